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

#include "logdata/log_store.h"

namespace fillora::detail {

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

}  // namespace

bool ResolvePath(const std::string& path, ResolvedPath& out, LogStatus* status) {
    const std::string full = RealPath(path);
    if (full.empty()) return Fail(status, ErrorFromErrno(errno, LogError::NotFound), errno);
    // realpath gives an absolute path without "." or "..": its last separator
    // splits it into the real folder and the real name.
    auto [folder, name] = fileio::SplitFolderAndName(full);
    out.path = full;
    out.folder = std::move(folder);
    out.name = std::move(name);
    return true;
}

namespace {

// Whether this user may make and remove names in the open folder.
bool FolderWritable(int folder) {
    return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

bool FolderLock::Acquire(const std::string& folder, bool exclusive, long waitMs,
                         LogStatus* status) {
    lock_.Reset();
    folder_ = fileio::OpenFolderAt(AT_FDCWD, folder);
    if (!folder_.valid()) {
        const int err = errno;
        if (!exclusive && (err == EACCES || err == EPERM)) return true;
        return Fail(status, ErrorFromErrno(err, LogError::AccessDenied), err);
    }
    // A writer makes the lock file if it is missing; a reader never creates
    // anything, and where there is no lock file no writer of ours has been.
    fileio::FileError error;
    struct stat st {};
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW;  // flock needs no write access
    lock_ = exclusive ? fileio::OpenOrCreateRegularAt(folder_.get(), kLockFileName, kFlags, 0600,
                                                      nullptr, &error, &st)
                      : fileio::OpenRegularAt(folder_.get(), kLockFileName, kFlags, &error, &st);
    if (!exclusive && !lock_.valid() && error.kind == fileio::FileErrorKind::NotFound) return true;
    // Someone else's lock file may stand in a folder we cannot write (their
    // folder, read by us); we then read without it, as where none can be made.
    const bool foreign = lock_.valid() && st.st_uid != ::geteuid();
    if (!lock_.valid() || foreign) {
        lock_.Reset();
        const bool unsafe = error.kind == fileio::FileErrorKind::LinkRefused ||
                            error.kind == fileio::FileErrorKind::NotAFile || foreign;
        if (!FolderWritable(folder_.get())) {
            if (!exclusive) return true;
            return Fail(status, LogError::FolderNotWritable,
                        error.sysError ? error.sysError : EACCES);
        }
        // In a folder the user may write, a lock file that is not the user's
        // own is no lock of ours: a planted one must not hold every log up.
        if (unsafe || error.kind == fileio::FileErrorKind::AccessDenied)
            return Fail(status, LogError::UnsafeLockFile, error.sysError);
        return Fail(status, ErrorFromErrno(error.sysError, LogError::AccessDenied), error.sysError);
    }
    const int op = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (::flock(lock_.get(), op) == 0) return true;
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) return Fail(status, LogError::AccessDenied, err);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lock_.Reset();
            folder_.Reset();
            return Fail(status, LogError::InUse, 0);
        }
        // flock has no timed wait; poll, backing off so a long wait costs little.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(50'000));
    }
}

}  // namespace fillora::detail
