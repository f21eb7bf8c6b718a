// SPDX-License-Identifier: GPL-3.0-or-later
// "가져오기": the preview of an export before it is imported. It shows the
// format found, the vehicle (a choice when the file holds several), the tank
// (when two differ), the number of fill-ups and their dates, the units with
// where each comes from (each a choice, over the file's too), the odometer at the first fill-up
// (for a file that gives trips), the rows it cannot read, how many are in the log already and what
// will be left out. OK imports through the same plan as fillora-cli (rows that cannot be read are
// left out, as the preview says) into a new log beside the current one, or into the current log
// when the vehicle's name is the current log's, after asking. Cancel writes nothing; a failure says
// why and changes nothing. The file is read and planned off the interface
// thread, with a progress bar; Cancel stops that at once, and while the
// fill-ups are written (which cannot be stopped) Cancel waits.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QString>

#include "import/import_progress.h"

class QWidget;

namespace fillora {

// Control numbers of the preview.
inline constexpr int kImportFormat = 1101;
inline constexpr int kImportVehicle = 1102;   // a combo box when the file holds several
inline constexpr int kImportTank = 1103;      // combo box, shown for two tanks that differ
inline constexpr int kImportDistance = 1104;  // combo box: the file's unit, or the user's
inline constexpr int kImportVolume = 1105;    // combo box: the file's unit, or the user's
inline constexpr int kImportDates = 1106;     // combo box, shown where day and month could swap
inline constexpr int kImportCount = 1107;     // fill-ups and their date range
inline constexpr int kImportBadRows = 1108;   // the rows that cannot be read
inline constexpr int kImportPresent = 1110;   // already in the log
inline constexpr int kImportLeftOut = 1111;
inline constexpr int kImportTarget = 1112;   // the log it goes to
inline constexpr int kImportProblem = 1113;  // what stops the import, if anything
// A line edit, shown for files that give trips: the odometer at the first fill-up.
inline constexpr int kImportStartOdometer = 1114;
inline constexpr int kImportCheck = 1115;  // rows the file holds twice and odometers going down
// Beside each unit's choice: where the unit comes from (the file, the format's
// rule, the user's choice, or nothing).
inline constexpr int kImportDistanceReason = 1116;
inline constexpr int kImportVolumeReason = 1117;
// While the file is read and planned, or the fill-ups written: a bar and what is being done.
inline constexpr int kImportProgress = 1130;
inline constexpr int kImportStatus = 1131;

struct ImportDialogRequest {
    QWidget* parent = nullptr;
    QString title;           // the program's title, for the messages
    std::string filePath;    // the export chosen
    std::string currentLog;  // DataPath, "" when no log is open
    std::string folder;      // where a new log goes, with its trailing separator
};

// Runs the preview. True when fill-ups were imported (or were all there
// already); `shownLog` is then the log to show. The export is read and planned
// on a worker thread, with a progress bar; Cancel stops that work.
bool RunImportDialog(const ImportDialogRequest& request, std::string& shownLog);

// For tests: called on the worker at every step it reports, before it looks
// whether it is to stop (ImportProgress::observer); empty for none.
using ImportWorkHook =
    std::function<void(const ImportProgress&, ImportStage, std::size_t done, std::size_t total)>;
void SetImportWorkHook(ImportWorkHook hook);

}  // namespace fillora
