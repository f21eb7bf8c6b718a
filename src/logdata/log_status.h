// SPDX-License-Identifier: GPL-3.0-or-later
//
// Why a log operation did not take effect. The store's operations answer with a
// plain bool or count; callers that must tell the user more pass a LogStatus.
#pragma once

namespace fillora {

enum class LogError {
    None = 0,
    EmptyPath,             // no path given
    PathTooLong,           // longer than 259 UTF-16 code units
    NotALog,               // the name does not end in ".flra"
    NotFound,              // no such file or folder
    NotAFile,              // a folder, device or other non-regular file
    AccessDenied,          // the log (or its folder) may not be read or written
    FolderNotWritable,     // no new file can be made in the log's folder
    InUse,                 // another program held the log too long
    PendingDeletionCopy,   // "_VantroStcLibTemp.libt" is still in the folder
    LeftoverDeletionCopy,  // ... but left over from a finished deletion: safe to remove
    PartialRecord,         // the log ends in 1-23 stray bytes and takes no insertion
    NoSuchRecord,          // the index names no complete record
    InvalidArgument,       // a negative offset, length or index
    DiskFull,              // no space left, quota or file size limit
    ReadFailed,
    WriteFailed,
    SyncFailed,        // the new content could not be flushed to the disk
    ReplaceFailed,     // the finished copy could not be put in the log's place
    ChangedMeanwhile,  // the log was removed or replaced by someone else meanwhile
    RecordChanged,     // the record at the index is no longer the one the caller saw
    AlreadyExists,     // a new log was to be made where a file of that name exists
    ReadOnly,          // the log may be read but not changed by this user
    UnsafeLink,        // a symlinked log leads to a file that is no .flra log of this user
    OutOfMemory,       // the log does not fit in the memory the program may have
    UnsafeLockFile,    // the folder's ".fillora.lock" is another user's, a link or no file
    ExtrasUnreadable,  // the log's extras file is damaged or of a later version: left alone
    ExtrasUnsafe,      // the extras file is no regular file of this user's, or is read-only
};

struct LogStatus {
    LogError error = LogError::None;
    int sysError = 0;  // the errno behind it, 0 when none

    bool ok() const { return error == LogError::None; }
};

}  // namespace fillora
