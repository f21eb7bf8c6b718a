// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/fill_up_record.h"

#include "logdata/log_test_files.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

// 2005-03-14, kilometres, litres, full, odometer 12345.6, fuel 40.25.
const RecordBytes kWorkedExample = {0xd5, 0x07, 0x03, 0x0e, 0x00, 0x00, 0x01, 0x00,
                                    0xcd, 0xcc, 0xcc, 0xcc, 0xcc, 0x1c, 0xc8, 0x40,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x44, 0x40};

TEST(FillUpRecord, workedExample_encodesAndDecodesByteForByte) {
    const FillUpRecord r = test::WorkedExampleRecord();
    // Fixed bytes catch an encoder and decoder that are wrong in the same way. The low byte comes
    // first: d5 07 is 0x07d5, the year 2005.
    EXPECT_EQ(EncodeRecord(r), kWorkedExample);
    EXPECT_EQ(DecodeRecord(kWorkedExample.data()), r);
}

TEST(FillUpRecord, everyByteSurvivesARoundTrip) {
    RecordBytes bytes{};
    // Gives 24 different bytes, wrapping past 255: i = 15 gives 262, stored as 6.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0x11 * i + 7);
    EXPECT_EQ(EncodeRecord(DecodeRecord(bytes.data())), bytes);
}

TEST(FillUpRecord, recordOffsetsAre64Bit) {
    EXPECT_EQ(RecordOffset(0), 24u);
    EXPECT_EQ(RecordOffset(1), 48u);
    // This offset is 4,800,000,024, more than 32 bits can hold; the first 24 bytes come before
    // record 0.
    EXPECT_EQ(RecordOffset(200'000'000), 24u + 24u * 200'000'000ull);
}

}  // namespace
}  // namespace fillora
