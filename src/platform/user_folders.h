// SPDX-License-Identifier: GPL-3.0-or-later
//
// The user's own folders, where the program puts what it makes for the user.
// QtCore only.
#pragma once

#include <string>

namespace fillora {

// The user's documents folder with its trailing separator, as the file system's
// bytes: XDG_DOCUMENTS_DIR when it names an absolute folder, else the desktop's
// own (the user-dirs settings), else ~/Documents. It need not exist yet.
std::string DocumentsFolder();

}  // namespace fillora
