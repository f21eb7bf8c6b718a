// SPDX-License-Identifier: GPL-3.0-or-later

#include "status_words.h"

#include <cstring>

namespace fillora {
namespace {

// Returns string literals, so the pointer stays valid for the whole run and nobody frees it. The
// switch has no default, which lets a compiler's switch warning point out an enumerator without a
// case.
const char* Reason(LogError error) {
    switch (error) {
        // Success has words too, so an empty string is no sign of it.
        case LogError::None:
            return "no error";
        case LogError::EmptyPath:
            return "no log path given";
        case LogError::PathTooLong:
            return "path longer than 259 characters";
        case LogError::NotALog:
            return "not a .flra log";
        case LogError::NotFound:
            return "no such file";
        case LogError::NotAFile:
            return "not a regular file";
        case LogError::AccessDenied:
            return "permission denied";
        case LogError::FolderNotWritable:
            return "folder not writable";
        case LogError::InUse:
            return "log in use by another program (gave up waiting)";
        // This text and the next tell the user what to do with the copy, and the difference
        // matters: a pending one must be checked before it is removed, while the result of a
        // finished deletion is already in the log. DescribeLogStatus adds no errno to either.
        case LogError::PendingDeletionCopy:
            return "a pending _VantroStcLibTemp.libt in the log's folder (left by an unfinished "
                   "deletion; check it and remove it)";
        case LogError::LeftoverDeletionCopy:
            return "a _VantroStcLibTemp.libt in the log's folder left over from a finished "
                   "deletion (the log already holds its result; it may be removed)";
        case LogError::PartialRecord:
            return "the log ends in a partial record and takes no insertion";
        case LogError::NoSuchRecord:
            return "no record at that index";
        case LogError::InvalidArgument:
            return "negative index, offset or length";
        // One text serves three kinds of bad number, so it does not say which of them was
        // negative.
        case LogError::DiskFull:
            return "disk full or file too large";
        case LogError::ReadFailed:
            return "read failed";
        case LogError::WriteFailed:
            return "write failed";
        case LogError::SyncFailed:
            return "could not flush the new log to the disk";
        case LogError::ReplaceFailed:
            return "could not put the new log in place";
        // This concerns the log file as a whole; RecordChanged below concerns the content at a
        // single index.
        case LogError::ChangedMeanwhile:
            return "the log was removed or replaced by another program meanwhile";
        case LogError::RecordChanged:
            return "the record at that index was changed by another program meanwhile";
        case LogError::AlreadyExists:
            return "a file of that name already exists";
        case LogError::ReadOnly:
            return "the log is read-only";
        case LogError::UnsafeLink:
            return "a symbolic link to a file that is not a .flra log of yours (not followed)";
        case LogError::OutOfMemory:
            return "not enough memory for the log";
        case LogError::UnsafeLockFile:
            return "the folder's .fillora.lock belongs to another user or is no regular file";
        case LogError::ExtrasUnreadable:
            return "the log's .extras file cannot be read (damaged, or of a later version)";
        case LogError::ExtrasUnsafe:
            return "the log's .extras file is not a writable regular file of yours";
    }
    // Reached only by a value that matches no case, so the caller gets a usable string even then.
    return "unknown error";
}

}  // namespace

// Starts from the fixed words of Reason and adds the system's own in parentheses: AccessDenied
// with EACCES gives "permission denied (Permission denied)".
std::string DescribeLogStatus(const LogStatus& status) {
    std::string text = Reason(status.error);
    // Zero means that no errno was recorded, and strerror(0) would add a misleading success text.
    // The two deletion-copy kinds are left out even with an errno, since their texts already end
    // in a parenthesis with the advice.
    if (status.sysError != 0 && status.error != LogError::PendingDeletionCopy &&
        status.error != LogError::LeftoverDeletionCopy) {
        text += " (";
        // The text is copied at once, as a later strerror call may overwrite the buffer it points
        // to.
        text += std::strerror(status.sysError);
        text += ")";
    }
    return text;
}

// Picks the words for the kind first, then adds the errno text in one place for every kind; unlike
// DescribeLogStatus, it makes no exceptions.
std::string DescribeExportStatus(const ExportStatus& status) {
    std::string text;
    switch (status.error) {
        case ExportError::None:
            text = "no error";
            break;
        case ExportError::NoLog:
            text = "no log to export";
            break;
        case ExportError::SymbolicLink:
            text = "the CSV file is a symbolic link (refused)";
            break;
        case ExportError::NotAFile:
            text = "the CSV file is not a regular file";
            break;
        case ExportError::NotOwned:
            text = "the CSV file belongs to another user";
            break;
        case ExportError::HardLinked:
            text = "the CSV file is a hard link to another file (refused)";
            break;
        case ExportError::OpenFailed:
            text = "cannot open the CSV file";
            break;
        case ExportError::WriteFailed:
            text = "cannot write the CSV file";
            break;
        case ExportError::OutOfMemory:
            text = "not enough memory";
            break;
    }
    // The explicit std::string is needed because two plain char pointers cannot be joined with +.
    // With sysError 0 the text stays as chosen above, for example "no log to export".
    if (status.sysError != 0) text += std::string(" (") + std::strerror(status.sysError) + ")";
    return text;
}

}  // namespace fillora
