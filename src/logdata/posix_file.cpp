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
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

void SplitResolved(const std::string& full, ResolvedPath& out) {
    const auto sep = full.rfind('/');
    out.path = full;
    out.folder = sep == 0 ? "/" : full.substr(0, sep);
    out.name = full.substr(sep + 1);
}

}  // namespace

bool ResolvePath(const std::string& path, ResolvedPath& out, LogStatus* status) {
    const std::string full = RealPath(path);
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
        if (now >= deadline) {
            fd_.Reset();
            return Fail(status, LogError::InUse, 0);
        }
        // flock has no timed wait; poll, backing off so a long wait costs little.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(50'000));
    }
}

}  // namespace fillora::detail
