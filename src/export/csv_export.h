// SPDX-License-Identifier: GPL-3.0-or-later
//
// CSV export: appends what the list shows, as the list shows it, to a text
// file beside the log, one section per export under a banner with the
// vehicle's name.
//
// Section: "\r\n=========== <name> ===========\r\n", the five column titles,
// then one line per row in the list's current order, all five columns (hidden
// ones too); fields unquoted, separated by ",", lines ended by "\r\n". Text is
// UTF-8 and each piece (banner part, name, title, cell) is cut to at most 255
// bytes, never inside a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "viewmodel/log_view.h"

namespace fillora {

// At most `maxBytes` bytes of UTF-8 text, cut before any character that would
// not fit whole.
std::string CutUtf8(std::string_view text, std::size_t maxBytes = 255);

// The section of a view's list under the vehicle name `name`: ColumnTitle
// and CellText of every column, rows in the order of view.rows, written in
// place into the one text. Line breaks and other control characters in the
// name become blanks, so a file name can never start a line of its own.
std::string FormatCsvSection(const LogView& view, std::string_view name);

// Why an export did not take effect.
enum class ExportError {
    None = 0,
    NoLog,         // no log path, or one SplitPath refuses
    SymbolicLink,  // the CSV's name is a symbolic link: refused, never followed
    NotAFile,      // a folder, FIFO, device or other non-regular file has the CSV's name
    NotOwned,      // the CSV belongs to another user: never appended to
    HardLinked,    // the CSV has more than one name: appending would change another file too
    OpenFailed,    // the CSV could not be opened or created (see sysError)
    WriteFailed,   // writing or flushing the section failed (see sysError)
    OutOfMemory,   // not enough memory to put the section together
};

struct ExportStatus {
    ExportError error = ExportError::None;
    int sysError = 0;  // the errno behind it, 0 when none
    bool ok() const { return error == ExportError::None; }
};

// Appends the section of `view` to the export file of `logPath`, its folder +
// its name + ".CSV", under the log's name. The file is opened without
// following a symbolic link and without waiting on a FIFO, and only a regular
// file of this user is appended to. False when the path is empty or the file
// cannot be had or written; a failed export leaves nothing it made: a
// section cut short is taken back, leaving earlier sections as they were, and
// a file it created is removed again. `outputPath`, when given, receives the
// file's path, `status` why it failed.
bool ExportCsv(const LogView& view, const std::string& logPath, std::string* outputPath = nullptr,
               ExportStatus* status = nullptr);

}  // namespace fillora
