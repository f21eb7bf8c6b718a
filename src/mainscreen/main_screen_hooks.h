// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where the other windows of the program plug into the main screen's commands.
//
// The main screen owns every command's flow (which command opens what, the
// "항목을 선택하세요." message, deleting after a confirmed delete, reloading
// after an OK); the windows it opens are reached through these hooks. A
// command whose hook is empty does nothing at all.
//
// The program fills them in src/app/ (ProgramHooks); tests replace single
// hooks on a screen with MainScreen::Hooks().
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "logdata/fill_up_record.h"

namespace fillora {

class MainScreen;

// What a modal dialog ended with.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
// OK, but it could not take effect because the log changed on disk (the user
// has been told); the screen reads the log again.
inline constexpr int kDialogLogChanged = 3;

struct MainScreenHooks {
    // Dialog 117: a new fill-up (recordIndex -1) or the record `recordIndex`
    // of the current log (DataPath). Writes the log itself; returns kDialogOk
    // or kDialogCancel. The main screen reloads after kDialogOk.
    std::function<int(MainScreen& screen, int recordIndex)> fillUpDialog;
    // Dialog 118: asks whether record `recordIndex` is to be deleted; returns
    // kDialogOk or kDialogCancel, and with kDialogOk the record it showed in
    // `shown`; kDialogLogChanged when the log no longer holds what the list
    // showed. It deletes nothing: after kDialogOk the main screen deletes the
    // record, but only while it still is `shown` (saying why when that fails),
    // and reloads; after kDialogLogChanged it only reloads.
    std::function<int(MainScreen& screen, int recordIndex, FillUpRecord& shown)> deleteDialog;
    // Dialog 116: a new vehicle log. On kDialogOk the new file is already the
    // current log (DataPath saved); the main screen then reloads.
    std::function<int(MainScreen& screen)> newLogDialog;

    // The settings sheet (edits screen.Settings() and saves them); its result
    // is ignored. Afterwards, however it was closed, applyFileAssociation
    // runs with the DataLink setting, then the main screen reloads.
    std::function<void(MainScreen& screen)> settingsSheet;
    std::function<void(MainScreen& screen, std::uint32_t dataLink)> applyFileAssociation;

    // The file chooser over `startFolder` with `pattern` ("*.flra"); on
    // kDialogOk `chosenPath` holds the full path of the chosen file. Paths are
    // the file system's bytes, which need not be valid UTF-8.
    std::function<int(MainScreen& screen, const std::string& startFolder, const QString& pattern,
                      std::string& chosenPath)>
        chooseFile;
    // Appends the list to the CSV file beside the current log; true on
    // success. On failure `why` may name the reason in a line of its own (a
    // CSV that is a link or no file of the user's, a full disk).
    std::function<bool(MainScreen& screen, QString& why)> exportCsv;
    // The preview of another app's export `exportPath` (chosen with
    // chooseFile); kDialogOk when fill-ups were imported, with `shownLog` the
    // log they went to, which the main screen then shows.
    std::function<int(MainScreen& screen, const std::string& exportPath, std::string& shownLog)>
        importDialog;
    // The about box (dialog 114); its result is ignored.
    std::function<void(MainScreen& screen)> aboutBox;
};

}  // namespace fillora
