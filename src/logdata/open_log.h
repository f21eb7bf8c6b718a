// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the store opens an existing log, for reading it and for
// rewriting it. Internal to src/logdata.
//
// The name is checked first (not empty, at most 259 UTF-16 units, ending in
// ".flra" in any case), then resolved through every symlink, the log's folder
// locked (shared to read, exclusive to rewrite) and the log opened inside that
// very folder without following a link and without blocking, so that a FIFO
// or a device named like a log is refused instead of hanging the caller.
// Nothing is ever created: a missing log is LogError::NotFound.
//
// A rewrite also requires the log to be writable by the user (a log of mode
// 0444 stays as it is, even for root) and follows a symlinked log only to a
// regular file whose own name ends in ".flra" and which the user owns.
#pragma once

#include <string>

#include <sys/stat.h>

#include "logdata/log_status.h"
#include "logdata/posix_file.h"

namespace fillora::detail {

enum class LogUse { Read, Rewrite };

// An open log and the lock that protects it, both released on destruction.
struct OpenedLog {
    ResolvedPath where;  // the real file the path leads to
    FolderLock lock;     // on where.folder; its fd() is -1 only for an unlockable read
    UniqueFd fd;         // the log, opened for reading, in blocking mode
    struct stat st {};   // what fd is, as it was opened
};

// Opens the log at `path` for `use`. False with the reason in `status`.
bool OpenLog(const std::string& path, LogUse use, OpenedLog& out, LogStatus* status);

}  // namespace fillora::detail
