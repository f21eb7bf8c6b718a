// SPDX-License-Identifier: GPL-3.0-or-later
// The store's temporary files, "FLR" + six letters or digits in the log's own
// folder, and the sweep that removes those a killed rewrite left behind.
// Internal to src/logdata.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "logdata/posix_file.h"

namespace fillora::detail {

// A temporary file, created inside an open folder and locked (flock, exclusive)
// for as long as its descriptor is open, so that no sweep takes it from a live
// writer.
struct TempFile {
    std::string name;  // within the folder
    UniqueFd fd;       // open for writing, mode 0600
};

// Creates a new, empty, locked temporary file in `folder` (a directory
// descriptor). False with errno set.
bool CreateTempFile(int folder, TempFile& out);

// Whether `name` is exactly what CreateTempFile makes: "FLR" and six of
// [A-Za-z0-9].
bool IsTempFileName(std::string_view name);

// How old a leftover must be before a sweep may take it.
inline constexpr std::chrono::minutes kStaleTempAge{10};

// Removes from `folder` the temporary files that are provably leftovers of
// this program: the exact name pattern, a regular file with one link, owned by
// this user, unchanged for kStaleTempAge, not locked by any process, and
// holding what a rewrite writes (the log's zero header and whole records
// after it, or the extras file's first line and header, after the ".next"
// file's line when it is one). A file the user named "FLRreport" fails the last test and stays:
// a temporary left behind costs less than a user's file lost. Run
// only under the folder's exclusive lock, which no other writer of this program
// holds at the same time. Returns how many were removed.
int SweepStaleTempFiles(int folder);

}  // namespace fillora::detail
