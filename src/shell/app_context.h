// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program-wide texts and handles, filled once at start and read by every
// window: the title that captions the main screen and its messages, the
// version and copyright the about box shows, the device's host name, where the
// program file lives, and the log named on the command line.
#pragma once

#include <QString>

class QWidget;

namespace fillora {

struct AppContext {
    QWidget* mainWindow = nullptr;  // the main screen, the program's one top-level window
    QWidget* menuBar = nullptr;  // the main screen's bottom bar with "메뉴"; set by the main screen
    QString title;               // string 1, "Fillora"
    QString version;             // string 2, "0.17"
    QString copyright;           // string 3
    QString deviceName;          // the host name; "" when it cannot be had
    QString programFolder;       // folder of the program file, ending in the separator
    QString programName;         // program file name without extension
    QString programExtension;    // program file extension with its point, or ""
    QString commandLinePath;     // the log named on the command line; "" when none
    bool mainScreenOpened = false;  // set once the main screen has been opened; never cleared
};

// Fills `context` from scratch: texts from the string table, the program
// file's folder/name/extension, the host name, and `commandLinePath` from the
// arguments after the program name (one argument is the path; several are
// joined with single spaces, as a shell that passes an unquoted path would
// split it). A path longer than kMaxPathUnits (split_path.h) is dropped, so it is never
// taken for a shorter one.
void InitApplication(AppContext& context, const QString& programFilePath,
                     const QStringList& arguments);

// True when `path` is not empty and names something that exists and is not a folder.
bool FileExists(const QString& path);

}  // namespace fillora
