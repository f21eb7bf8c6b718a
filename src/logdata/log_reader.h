// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading a whole log in file order, for loading it into the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"

namespace fillora {

// Reads a log from start to end under one shared lock, in large blocks. It
// follows CountRecords' rules: the name must end in ".flra" (any case), the log
// must exist and be a regular file (nothing is created, nothing waited for),
// and a trailing partial record is ignored. The record count
// is known as soon as Open succeeds, so a progress bar can be sized first:
//
//     LogReader reader;
//     if (!reader.Open(path, &status)) ...;
//     progress.setMaximum(reader.RecordCount());
//     FillUpRecord r;
//     while (reader.Next(r)) ...;
//     if (!reader.status().ok()) ...;   // a read failed part-way
class LogReader {
public:
    LogReader();
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // Opens the log and takes the shared lock, held until Close or destruction.
    bool Open(const std::string& path, LogStatus* status = nullptr);
    // The number of complete records the log held when it was opened.
    std::uint64_t RecordCount() const;
    // The bytes after the last complete record when it was opened: 1 to 23
    // for a log that ends in an incomplete record, else 0.
    std::uint64_t StrayBytes() const;
    // The next record in file order; false at the end or when a read fails.
    bool Next(FillUpRecord& record);
    // Fills up to out.size() next records; returns how many (0 at the end or on failure).
    std::size_t ReadBlock(std::span<FillUpRecord> out);
    // The next records as the log stores them, up to maxRecords whole ones of
    // 24 bytes (DecodeRecord reads each), straight from the reader's buffer:
    // valid until the next call. Empty at the end or on failure.
    std::span<const std::uint8_t> NextStored(std::size_t maxRecords);
    // Reads the same open file again from its first record, still under the
    // lock: for a second pass over exactly the records a first one read
    // (RecordCount stays). False, with status() set, when it cannot.
    bool Rewind();
    // None after a clean read to the end; the failure otherwise.
    const LogStatus& status() const;
    // Closes the file and releases the lock (also done by the destructor).
    void Close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads every record of a log (LogReader's rules) into `records`, replacing its
// content. False if the log could not be opened or a read failed part-way.
bool ReadAllRecords(const std::string& path, std::vector<FillUpRecord>& records,
                    LogStatus* status = nullptr);

namespace detail {

// A seam for the tests of a read that fails part-way, which no real disk does on
// demand: while set, every LogReader whose log holds more than `records` records
// delivers that many and then fails as a read error (EIO) would. Unset in the
// program, where it costs one load per block read. Not for use outside tests.
inline constexpr std::uint64_t kNoReadFailure = UINT64_MAX;
// Sets the point (kNoReadFailure clears it); returns the previous one.
std::uint64_t SetReadFailureAfter(std::uint64_t records);

}  // namespace detail

}  // namespace fillora
