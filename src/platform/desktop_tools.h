// SPDX-License-Identifier: GPL-3.0-or-later
//
// Running the desktop's cache tools (update-mime-database,
// update-desktop-database) for the file association: an argument vector, no
// shell, output discarded, a time limit.
#pragma once

#include <string>
#include <vector>

namespace fillora {

// Runs a desktop tool with an argument vector (no shell, so a path is only
// ever an argument), its output discarded; true when it exits with 0 within
// 15 seconds. One that takes longer (stuck on a FIFO among the user's files)
// is killed.
bool RunDesktopTool(const std::vector<std::string>& args);

}  // namespace fillora
