// SPDX-License-Identifier: GPL-3.0-or-later
#include "logdata/open_log.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "logdata/log_store.h"
#include "logdata/split_path.h"

namespace fillora::detail {

namespace {

// Whether the user may change the file: some write permission must be set at
// all (root ignores the bits, but a log made read-only stays read-only), and
// the system must grant this user write access.
bool MayWrite(int folder, const std::string& name, const struct stat& st, int& err) {
    if ((st.st_mode & 0222) == 0) {
        err = EACCES;
        return false;
    }
    if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) {
        err = errno;
        return false;
    }
    return true;
}

}  // namespace

bool OpenLog(const std::string& path, LogUse use, OpenedLog& out, LogStatus* status) {
    if (path.empty()) return Fail(status, LogError::EmptyPath);
    if (!SplitPath(path, nullptr, nullptr, nullptr)) return Fail(status, LogError::PathTooLong);
    if (!HasLogExtension(path)) return Fail(status, LogError::NotALog);
    if (!ResolvePath(path, out.where, status)) return false;

    const bool rewrite = use == LogUse::Rewrite;
    if (!out.lock.Acquire(out.where.folder, rewrite, LogLockWait().count(), status)) return false;

    // Inside the locked folder, never through a link (the path was resolved
    // already: a link now means someone swapped the file meanwhile), and never
    // waiting for a writer at the other end of a FIFO.
    const int folder = out.lock.fd() >= 0 ? out.lock.fd() : AT_FDCWD;
    const std::string& name = out.lock.fd() >= 0 ? out.where.name : out.where.path;
    fileio::FileError error;
    out.fd = fileio::OpenRegularAt(folder, name, O_RDONLY | O_NOFOLLOW, &error, &out.st);
    if (!out.fd.valid()) {
        switch (error.kind) {
            case fileio::FileErrorKind::LinkRefused:
                return Fail(status, LogError::ChangedMeanwhile, error.sysError);
            case fileio::FileErrorKind::NotAFile:
                return Fail(status, LogError::NotAFile);
            default:
                return Fail(status, ErrorFromErrno(error.sysError, LogError::ReadFailed),
                            error.sysError);
        }
    }

    if (rewrite) {
        struct stat link {};
        const bool linked = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        // A link planted in a shared folder must not turn a change of "Car.flra"
        // into a cut through any file the user can write.
        if (linked && (!HasLogExtension(out.where.name) || out.st.st_uid != ::geteuid()))
            return Fail(status, LogError::UnsafeLink);
        int err = 0;
        if (!MayWrite(folder, name, out.st, err)) {
            if (err == EACCES || err == EPERM || err == EROFS)
                return Fail(status, LogError::ReadOnly, err);
            return Fail(status, ErrorFromErrno(err, LogError::ReadFailed), err);
        }
    }
    return true;
}

}  // namespace fillora::detail
