// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the chooser lists of one folder of the native file system, read with
// plain POSIX calls: its subfolders, whatever the pattern, then its files that
// match the pattern.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chooser/chooser_rules.h"

namespace fillora {

// Subfolders plus matching files of `folder` ("" is the root); -1 when the
// folder cannot be read. An empty pattern or "*" matches every file.
int CountListing(std::string_view folder, std::string_view pattern);

// The entries of `folder` in listing order: subfolders first, then the files
// matching `pattern` (letters compared without case, as logs from other
// systems may be named "CAR.FLRA"); several patterns are separated by ';'. A
// folder that cannot be read lists nothing.
std::vector<ChooserEntry> ListFolder(std::string_view folder, std::string_view pattern);

// True when `name` inside `folder` exists and is a folder (links followed).
bool IsFolder(std::string_view folder, std::string_view name);

// Moves `folder` into its subfolder `name` when there is one (and the path
// stays within the length limit), up one folder for "..", nowhere for ".";
// false leaves `folder` as it was.
bool EnterFolder(std::string& folder, std::string_view name);

}  // namespace fillora
