// SPDX-License-Identifier: GPL-3.0-or-later
//
// The POSIX plumbing under the log store: the error mapping, the folder lock
// and path resolution. Internal to src/logdata.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include "fileio/file_io.h"
#include "logdata/log_status.h"

namespace fillora::detail {

// The file plumbing itself lives in the file-I/O module.
using fileio::PreadFull;
using fileio::ReadFull;
using fileio::UniqueFd;
using fileio::WriteAll;

// Records `error` (with `sysError`) in `status` if the caller asked for it.
inline bool Fail(LogStatus* status, LogError error, int sysError = 0) {
    if (status) *status = LogStatus{error, sysError};
    return false;
}
inline void Succeed(LogStatus* status) {
    if (status) *status = LogStatus{};
}
// The error for a failed system call: disk-full and permission errno values get
// their own errors, everything else becomes `otherwise`.
LogError ErrorFromErrno(int err, LogError otherwise);

// A log path made absolute with every symlink resolved, split into the folder
// that holds the real file and its name there.
struct ResolvedPath {
    std::string path;    // folder + "/" + name
    std::string folder;  // no trailing separator ("/" for the root)
    std::string name;
};
// Resolves `path`, which must exist; a dangling symlink is NotFound.
bool ResolvePath(const std::string& path, ResolvedPath& out, LogStatus* status);

// The lock of a folder's logs, held until destruction: flock on the folder's
// own private lock file (kLockFileName, made 0600 by the first writer), which
// unlike a log outlives the renames that replace files in the folder, and
// which no other user can open to hold the lock. A reader never makes it:
// where it is missing, no writer of ours is at work.
class FolderLock {
public:
    // Waits up to `waitMs` for the lock. A lock file that is another user's, a
    // link or no regular file refuses every use (LogError::UnsafeLockFile). In
    // a folder the user may not write, where no lock file can be made, a
    // reader goes on unlocked and a writer fails with FolderNotWritable; so
    // does a reader that may not open the folder at all.
    bool Acquire(const std::string& folder, bool exclusive, long waitMs, LogStatus* status);
    // The folder's descriptor, for syncing it after a rename (-1 when the
    // folder could not be opened for an unlocked read).
    int fd() const { return folder_.get(); }

private:
    UniqueFd folder_;
    UniqueFd lock_;
};

}  // namespace fillora::detail
