// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/log_reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logdata/open_log.h"
#include "logdata/posix_file.h"

namespace fillora {

using detail::Fail;

namespace {

// 8192 records (192 KiB) per read: a million-record log takes 123 reads.
constexpr std::size_t kBlockRecords = 8192;

// One value for every reader in the process. Fill loads it relaxed because only the number itself
// matters: no other data is published through it.
std::atomic<std::uint64_t> g_readFailureAfter{detail::kNoReadFailure};

}  // namespace

// The bytes of buffer from bufferPos on are whole records not yet handed out. The delivering
// methods advance bufferPos and delivered together, so when Fill finds the buffer used up,
// delivered is also the number of records read so far and count - delivered is what remains.
struct LogReader::State {
    detail::OpenedLog log;
    std::uint64_t count = 0;
    std::uint64_t stray = 0;
    std::uint64_t delivered = 0;
    std::vector<std::uint8_t> buffer;
    std::size_t bufferPos = 0;  // next unread byte of buffer
    bool ended = false;
    LogStatus status;

    // Makes at least one record available in buffer; false at the end or on failure.
    bool Fill() {
        if (bufferPos < buffer.size()) return true;
        if (ended || delivered >= count) return false;
        const std::uint64_t failAfter = g_readFailureAfter.load(std::memory_order_relaxed);
        // Tested after the end of the log, so a log of exactly failAfter records still ends
        // without an error.
        if (delivered >= failAfter) return ReadError(EIO);
        // With 10000 records the first read asks for 8192 and the second for 1808.
        const std::uint64_t want =
            std::min({std::uint64_t{kBlockRecords}, count - delivered, failAfter - delivered});
        buffer.resize(static_cast<std::size_t>(want) * kRecordSize);
        const ssize_t got = detail::ReadFull(log.fd.get(), buffer.data(), buffer.size());
        if (got < 0) return ReadError(errno);
        // A log cut short by another program simply ends early, like a partial record.
        buffer.resize(static_cast<std::size_t>(got) / kRecordSize * kRecordSize);
        bufferPos = 0;
        // A short read may leave the file position inside a record, so no further read is tried:
        // 100 bytes give 4 records (96 bytes) and then the end.
        if (buffer.size() < want * kRecordSize) ended = true;
        return !buffer.empty();
    }

    bool ReadError(int error) {
        status = LogStatus{LogError::ReadFailed, error};
        ended = true;
        buffer.clear();
        return false;
    }
};

LogReader::LogReader() : state_(std::make_unique<State>()) {}
LogReader::~LogReader() = default;

bool LogReader::Open(const std::string& path, LogStatus* status) {
    Close();
    // A fresh state, so that no count, buffered record or error of an earlier log survives.
    state_ = std::make_unique<State>();
    State& s = *state_;
    if (!detail::OpenLog(path, detail::LogUse::Read, s.log, status)) {
        s.log = detail::OpenedLog{};
        return false;
    }
    const auto size = static_cast<std::uint64_t>(s.log.st.st_size);
    // The size test keeps the unsigned subtraction from wrapping on an empty file. A file of 100
    // bytes has 76 after the header: 3 records and 4 stray bytes.
    s.count = size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    s.stray = size > kHeaderSize ? (size - kHeaderSize) % kRecordSize : 0;
    if (s.count > 0 && ::lseek(s.log.fd.get(), static_cast<off_t>(kHeaderSize), SEEK_SET) < 0) {
        return Fail(status, LogError::ReadFailed, errno);
    }
    detail::Succeed(status);
    return true;
}

std::uint64_t LogReader::RecordCount() const {
    return state_->count;
}

std::uint64_t LogReader::StrayBytes() const {
    return state_->stray;
}

bool LogReader::Next(FillUpRecord& record) {
    State& s = *state_;
    // The descriptor is tested first because Close leaves the buffer filled; its remaining records
    // must not be delivered afterwards.
    if (!s.log.fd.valid() || !s.Fill()) return false;
    record = DecodeRecord(s.buffer.data() + s.bufferPos);
    s.bufferPos += kRecordSize;
    ++s.delivered;
    return true;
}

// Goes on over as many blocks as out needs. When a read fails part-way, the records already copied
// are still counted, so a short result needs a look at status().
std::size_t LogReader::ReadBlock(std::span<FillUpRecord> out) {
    State& s = *state_;
    std::size_t n = 0;
    while (n < out.size() && s.log.fd.valid() && s.Fill()) {
        const std::size_t available = (s.buffer.size() - s.bufferPos) / kRecordSize;
        const std::size_t take = std::min(available, out.size() - n);
        for (std::size_t i = 0; i < take; ++i) {
            out[n + i] = DecodeRecord(s.buffer.data() + s.bufferPos + i * kRecordSize);
        }
        s.bufferPos += take * kRecordSize;
        s.delivered += take;
        n += take;
    }
    return n;
}

// Hands out no more than the current block still holds, so fewer than maxRecords does not mean the
// end; only an empty span does.
std::span<const std::uint8_t> LogReader::NextStored(std::size_t maxRecords) {
    State& s = *state_;
    if (maxRecords == 0 || !s.log.fd.valid() || !s.Fill()) return {};
    const std::size_t available = (s.buffer.size() - s.bufferPos) / kRecordSize;
    const std::size_t take = std::min(available, maxRecords);
    const std::span<const std::uint8_t> stored(s.buffer.data() + s.bufferPos, take * kRecordSize);
    s.bufferPos += take * kRecordSize;
    s.delivered += take;
    return stored;
}

// Keeps count, so records appended since Open stay out of the second pass too.
bool LogReader::Rewind() {
    State& s = *state_;
    if (!s.log.fd.valid()) return false;
    s.buffer.clear();
    s.bufferPos = 0;
    s.delivered = 0;
    s.ended = false;
    s.status = LogStatus{};
    if (s.count > 0 && ::lseek(s.log.fd.get(), static_cast<off_t>(kHeaderSize), SEEK_SET) < 0)
        return s.ReadError(errno);
    return true;
}

const LogStatus& LogReader::status() const {
    return state_->status;
}

// Count, stray bytes and status stay readable until the next Open.
void LogReader::Close() {
    if (!state_) return;
    state_->log = detail::OpenedLog{};
}

std::uint64_t detail::SetReadFailureAfter(std::uint64_t records) {
    return g_readFailureAfter.exchange(records);
}

bool ReadAllRecords(const std::string& path, std::vector<FillUpRecord>& records,
                    LogStatus* status) {
    records.clear();
    LogReader reader;
    if (!reader.Open(path, status)) return false;
    records.resize(static_cast<std::size_t>(reader.RecordCount()));
    // ReadBlock fills the full-size vector before the outer resize trims it to the records really
    // read. After a failure those stay in it.
    records.resize(reader.ReadBlock(records));
    if (!reader.status().ok()) return Fail(status, reader.status().error, reader.status().sysError);
    return true;
}

}  // namespace fillora
