// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/new_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fileio/file_io.h"

namespace fillora {

NewLogPath MakeNewLogPath(std::string_view folder, std::string_view name) {
    NewLogPath out;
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

int CreateEmptyLog(const std::string& path) {
    fileio::FileError error;
    fileio::UniqueFd fd = fileio::CreateNewAt(AT_FDCWD, path, O_RDWR, 0666, &error);
    if (!fd.valid()) return error.sysError;
    if (!fd.Close()) return errno;
    return 0;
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
