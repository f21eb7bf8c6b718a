// SPDX-License-Identifier: GPL-3.0-or-later
//
// The editing of a mimeapps.list text, free of any file: which desktop entry
// is a MIME type's default application. Only the lines of the type and entry
// concerned change; every other byte stays.
#pragma once

#include <string>
#include <string_view>

namespace fillora {

// mimeapps.list text with desktopId made the first default (and an added
// association) for mimeType; every other line stays as it was.
std::string SetMimeAppsDefault(std::string_view text, std::string_view mimeType,
                               std::string_view desktopId);
// What becomes of a group that holds nothing once an entry is taken out.
enum class EmptiedGroups {
    Drop,  // it goes, with the blank line before it at the end of the text
    Keep,  // it stays (the entry is replaced by another right after)
};

// mimeapps.list text with desktopId taken out of mimeType's default and added
// lists (a line left empty goes, and with Drop a group left empty by that as
// well); every other line stays as it was.
std::string RemoveMimeAppsDefault(std::string_view text, std::string_view mimeType,
                                  std::string_view desktopId,
                                  EmptiedGroups emptied = EmptiedGroups::Drop);

}  // namespace fillora
