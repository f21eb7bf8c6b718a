// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/utf16.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fillora {
namespace {

// Converts one string holding a one-, two-, three- and four-byte character in both directions,
// then feeds in malformed UTF-8 and unpaired surrogates, which must give no result rather than a
// repaired text.
TEST(Utf16, convertsEveryPlaneBothWays) {
    const std::string utf8 = "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x9A\x97";  // a é 한 🚗
    const std::u16string utf16 = u"a\u00E9\uD55C\U0001F697";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8)->size(), 5u) << "the car takes two units";
}

TEST(Utf16, refusesMalformedText) {
    const std::vector<std::string> bad{"\x80",
                                       "\xC3",
                                       "\xC0\xAF",
                                       "\xE0\x80\xAF",
                                       "\xED\xA0\x80",
                                       "\xF4\x90\x80\x80",
                                       "\xF8\x88\x80\x80\x80",
                                       "ok\xE2\x82"};
    for (const auto& s : bad) {
        EXPECT_FALSE(Utf8ToUtf16(s)) << testing::PrintToString(s);
        EXPECT_FALSE(IsValidUtf8(s)) << testing::PrintToString(s);
        // Inside long runs of ASCII, which are checked a word at a time, at
        // every alignment.
        for (std::size_t before = 0; before < 9; ++before)
            EXPECT_FALSE(IsValidUtf8(std::string(before + 8, 'a') + s + std::string(9, 'z')))
                << testing::PrintToString(s) << " after " << before + 8;
    }
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));
    for (std::size_t before = 0; before < 9; ++before)
        EXPECT_TRUE(IsValidUtf8(std::string(before + 8, 'a') + "\xEA\xB0\x80\xF4\x8F\xBF\xBF" +
                                std::string(before, 'z')));
    EXPECT_FALSE(Utf16ToUtf8(u"\xD800"));
    EXPECT_FALSE(Utf16ToUtf8(u"\xDC00x"));
    EXPECT_FALSE(Utf16ToUtf8(std::u16string{u'\xD83D', u'a'}));
}

TEST(Utf16, findsAFaultAnywhereInALongAsciiRun) {
    // Runs long enough to be checked thirty-two bytes at a time, the fault
    // (or a valid character) at every place of such a step and the ones after.
    for (std::size_t before = 0; before < 72; ++before) {
        const std::string ascii(before, 'a');
        EXPECT_FALSE(IsValidUtf8(ascii + "\x80" + std::string(40, 'z'))) << before;
        EXPECT_FALSE(IsValidUtf8(ascii + "ok\xE2\x82")) << before;
        EXPECT_TRUE(IsValidUtf8(ascii + "\xEA\xB0\x80" + std::string(before % 37, 'z'))) << before;
    }
}

}  // namespace
}  // namespace fillora
