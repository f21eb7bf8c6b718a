// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/posix_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fillora::detail {

// Wraps the system calls beneath the log store so that descriptors have one owner, interrupted or
// short transfers are continued, and failures become LogError values. UniqueFd carries ownership
// by moves alone; a moved-from object holds -1, and an assignment closes the old descriptor before
// taking the new one. ResolvePath yields the real folder of a log, which FolderLock then opens and
// locks, keeping the lock for as long as its descriptor stays open.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool UniqueFd::Close() {
    if (fd_ < 0) return true;
    // Ownership is given up before the close, so the destructor cannot close the same number again
    // after another open has reused it.
    const int fd = Release();
    // Linux releases the descriptor even when close reports EINTR; never retry.
    return ::close(fd) == 0;
}

namespace {

// Repeats `readSome(buffer, count, done)` over short reads until `len` bytes or the end.
template <typename ReadSome>
ssize_t ReadLoop(void* buf, std::size_t len, ReadSome&& readSome) {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < len) {
        // Passing `done` lets a positioned read work out its own offset, while a plain read relies
        // on the descriptor's position and ignores it.
        const ssize_t n = readSome(p + done, len - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // The end of the file is not an error: the caller sees a count smaller than `len`.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

ssize_t ReadFull(int fd, void* buf, std::size_t len) {
    return ReadLoop(
        buf, len, [fd](char* at, std::size_t count, std::size_t) { return ::read(fd, at, count); });
}

ssize_t PreadFull(int fd, void* buf, std::size_t len, off_t offset) {
    return ReadLoop(buf, len, [fd, offset](char* at, std::size_t count, std::size_t done) {
        // With offset 100 and 64 bytes wanted, a first read of 40 is followed by one of 24 at
        // offset 140.
        return ::pread(fd, at, count, offset + static_cast<off_t>(done));
    });
}

bool WriteAll(int fd, const void* buf, std::size_t len) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd, p + done, len - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Without this a write that makes no progress would loop forever; EIO is set because a
        // zero return leaves errno without a reason.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

LogError ErrorFromErrno(int err, LogError otherwise) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return LogError::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return LogError::AccessDenied;
        case ENOENT:
        case ENOTDIR:
            return LogError::NotFound;
        default:
            return otherwise;
    }
}

namespace {

std::string RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below. It
    // fails if any component of the path is missing.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

void SplitResolved(const std::string& full, ResolvedPath& out) {
    // The input is absolute, so a separator is always found. "/a/b.flra" gives "/a" and "b.flra";
    // for "/b.flra" the separator is at 0 and the folder has to stay "/" instead of becoming
    // empty.
    const auto sep = full.rfind('/');
    out.path = full;
    out.folder = sep == 0 ? "/" : full.substr(0, sep);
    out.name = full.substr(sep + 1);
}

}  // namespace

bool ResolvePath(const std::string& path, ResolvedPath& out, LogStatus* status) {
    const std::string full = RealPath(path);
    // An empty result can only mean failure, since a resolved path has at least the "/".
    if (full.empty()) return Fail(status, ErrorFromErrno(errno, LogError::NotFound), errno);
    SplitResolved(full, out);
    return true;
}

bool FolderLock::Acquire(const std::string& folder, bool exclusive, long waitMs,
                         LogStatus* status) {
    fd_ = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_.valid()) {
        const int err = errno;
        if (!exclusive && (err == EACCES || err == EPERM)) return true;
        return Fail(status, ErrorFromErrno(err, LogError::AccessDenied), err);
    }
    const int op = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (::flock(fd_.get(), op) == 0) return true;
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) return Fail(status, LogError::AccessDenied, err);
        const auto now = std::chrono::steady_clock::now();
        // The lock is tried before the clock is checked, so a wait of 0 still makes one attempt.
        if (now >= deadline) {
            fd_.Reset();
            return Fail(status, LogError::InUse, 0);
        }
        // flock has no timed wait; poll, backing off so a long wait costs little.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        // The pauses run 0.5, 1, 2, 4, 8, 16, 32 and then 50 ms; the sleep above is also cut to
        // the time left, so the last attempt comes at about the deadline.
        pause = std::min(pause * 2, std::chrono::microseconds(50'000));
    }
}

}  // namespace fillora::detail
