// SPDX-License-Identifier: GPL-3.0-or-later
//
// The file chooser's rules, free of any widget: how paths are joined and taken
// apart with "/" as the root, what the folder box offers, how sizes read and in
// which order entries sort. The dialog shows what these decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/split_path.h"

namespace fillora {

// One listed item of the chooser.
struct ChooserEntry {
    bool isFolder = false;
    std::string name;                // file name, UTF-8
    std::string typeName;            // the desktop's type name; "" until the shell fills it in
    std::uint64_t size = 0;          // bytes; the whole size, so large files read right
    std::int64_t lastWriteTime = 0;  // nanoseconds since 1970-01-01 UTC
};

// The header sort kept for the whole run: column of the last tap (-1 before
// the first) and +1 ascending / -1 descending (0 before the first tap).
struct ChooserSortState {
    int column = -1;
    int direction = 0;
};

// "folder/name" (for the root "" : "/name"); nothing when the result would be
// longer than kMaxPathUnits, so a long path is refused, never cut.
std::optional<std::string> JoinChooserPath(std::string_view folder, std::string_view name);

// The folder above `path`: "/a/b/" -> "/a/", "/a/b" -> "/a", "/a" -> "/";
// the root ("" or "/") stays the root.
std::string GoUpOneFolder(std::string_view path);

// Entries of the folder box: "/" followed by each component of `folder`.
// The last entry is the one to select.
std::vector<std::string> FolderComboEntries(std::string_view folder);

// The folder that selecting entry `selection` of the box names: "" (the root)
// for entry 0, "/" + entry 1 + "/" ... + entry s otherwise; nothing without a
// valid selection.
std::optional<std::string> FolderFromComboEntries(const std::vector<std::string>& entries,
                                                  int selection);

// The "Size" column's text: "" for a folder; "0 KB" for an empty file, "1 KB"
// up to 1024 bytes, above that the whole kilobytes ("2048" -> "2 KB").
std::string FormatSizeKb(const ChooserEntry& entry);

// Case-insensitive comparison of two names (<0, 0, >0), letters folded as the
// desktop's file lists fold them.
int CompareNamesNoCase(std::string_view a, std::string_view b);

// Order of two entries under sort code k (+-1 name, +-2 type, +-3 size,
// +-4 date; negative = descending): folders before files, then by the key; a
// descending sort reverses both.
int CompareEntries(const ChooserEntry& a, const ChooserEntry& b, int sortCode);

// A tap on header column `column` (0..3): the same column again flips the
// direction, another starts ascending. Returns the sort code to apply.
int SortByColumn(ChooserSortState& state, int column);

}  // namespace fillora
