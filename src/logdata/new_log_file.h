// SPDX-License-Identifier: GPL-3.0-or-later
//
// The file behind "new car": a vehicle's name becomes <folder><name>.flra,
// created empty and never over an existing file. The name is a file name,
// not a path, so nothing can be created outside the folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "logdata/log_store.h"
#include "logdata/split_path.h"

namespace fillora {

struct NewLogPath {
    std::string path;  // folder + name + ".flra" when error is 0
    int error = 0;     // 0, EINVAL (a separator or NUL in the name) or ENAMETOOLONG
};

// The new log's path for a vehicle name in `folder` (which ends with the
// separator). A name holding the path separator or a NUL is refused with EINVAL,
// a path longer than kMaxPathUnits with ENAMETOOLONG. An empty name gives ".flra".
NewLogPath MakeNewLogPath(std::string_view folder, std::string_view name);

// Creates `path` as an empty log that must not exist yet (a symbolic link
// counts as existing), as CreateLogWithRecords makes one: the extras a
// deleted log of that name left are set aside first, and `setAside` receives
// where they went ("" when there were none). Returns 0 or the errno of the
// failure.
int CreateEmptyLog(const std::string& path, std::string* setAside = nullptr);

// Where a new log goes: the folder of the current log `dataPath` when there is
// one, else the user's documents folder (never the program's own folder, which
// may be writable but is no place for a user's data). Folders are passed and
// returned with their trailing separator; a current log named without any
// folder counts as none.
std::string ChooseNewLogFolder(const std::string& dataPath, const std::string& documentsFolder);

}  // namespace fillora
