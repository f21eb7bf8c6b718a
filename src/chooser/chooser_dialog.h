// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's own file chooser (dialog 115, "Choose file"): one folder of
// the file system at a time, its subfolders first, then its files matching the
// caller's pattern; tapping a folder, "..", Backspace or the folder box moves
// between folders, tapping a file or typing a name and confirming chooses it.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace fillora {

// What the caller gives the chooser and what it gets back.
struct FileChooserRecord {
    // In: the folder to start in ("" = the root); none = where the chooser was
    // last left in this run of the program.
    std::optional<std::string> startFolder;
    // In: the file pattern offered besides "All (*.*)", e.g. "*.flra"; "" = none.
    std::string pattern;
    // Out, only when ChooseFile returns 1: folder + "/" + the chosen name (the
    // file need not exist).
    std::string chosenPath;
};

// Runs the chooser modally over `owner`. Returns 1 when a file was chosen
// (record.chosenPath written), 0 when the user cancelled (nothing written).
int ChooseFile(QWidget* owner, FileChooserRecord& record);

}  // namespace fillora
