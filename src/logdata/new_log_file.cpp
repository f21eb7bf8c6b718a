// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/new_log_file.h"

#include <cerrno>
#include <utility>

namespace fillora {

// Prepares a new log in three separate steps: picking its folder, joining folder and vehicle name
// into a checked path, and creating the empty file. Folders travel with their trailing separator,
// because MakeNewLogPath joins the pieces without adding one. No state is kept between the calls.
NewLogPath MakeNewLogPath(std::string_view folder, std::string_view name) {
    NewLogPath out;
    // A NUL must go too: CreateEmptyLog passes c_str(), so the system would see the path end
    // there.
    if (name.find(kPathSeparator) != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        out.error = EINVAL;
        return out;
    }
    std::string path;
    path.reserve(folder.size() + name.size() + kLogExtension.size());
    path.append(folder).append(name).append(kLogExtension);
    if (Utf16Length(path) > kMaxPathUnits) {
        out.error = ENAMETOOLONG;
        return out;
    }
    out.path = std::move(path);
    return out;
}

int CreateEmptyLog(const std::string& path, std::string* setAside) {
    // Made as the store makes every new log: under the folder's lock, whole,
    // never over anything, with what a deleted log of the name left set aside.
    LogStatus status;
    if (CreateLogWithRecords(path, {}, &status, true, setAside)) return 0;
    if (status.sysError != 0) return status.sysError;
    switch (status.error) {
        case LogError::AlreadyExists:
            return EEXIST;
        case LogError::NotFound:
            return ENOENT;
        case LogError::PathTooLong:
            return ENAMETOOLONG;
        case LogError::InUse:
            return EBUSY;
        case LogError::AccessDenied:
        case LogError::FolderNotWritable:
        case LogError::UnsafeLockFile:
            return EACCES;
        case LogError::DiskFull:
            return ENOSPC;
        default:
            return EIO;
    }
}

std::string ChooseNewLogFolder(const std::string& dataPath, const std::string& documentsFolder) {
    std::string folder;
    // Without a separator SplitPath would give the log's own name as its folder.
    if (!dataPath.empty() && SplitPath(dataPath, &folder, nullptr, nullptr) && !folder.empty() &&
        folder.back() == kPathSeparator) {
        return folder;
    }
    return documentsFolder;
}

}  // namespace fillora
