// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading a whole log into a LogView the way the main screen does it, for the
// screen itself, fillora-cli and the CSV export alike:
//
//   1. 1028/1030 name the unit; the summary panel gets its placeholders and the
//      economy history is emptied;
//   2. an empty path stops here (the list keeps its rows);
//   3. the log is opened under a shared lock (an existing regular file with a
//      ".flra" name, any case; nothing is created); if it cannot be, the list
//      keeps the rows it had;
//   4. once open: ResetLogView, then every complete record in file order goes
//      to AddFillUp, a trailing partial record being ignored;
//   5. on success the caption (1025) becomes the log's name;
//   6. whether or not it succeeded, once past step 2 the rows are sorted by the
//      odometer ascending (kLoadSortKey), ties keeping file order. While the
//      log is read the list holds only part of the rows added so far (the
//      sort takes some aside as it goes); all of them are there at the end.
//
// The screen's progress dialog hangs on the hooks: `opened` gives the number
// of records before the first one is added, `record` is called with a
// record's index just before it is added, for the records it asks for. Making the loaded log the
// current one (DataPath) and saving the settings is the caller's business.
//
//     LogView view;
//     view.formatDate = FormatLocaleShortDate;
//     LoadResult result = LoadLogIntoView(view, path, {settings.unit});
//     for (const ListRow& row : view.rows) ... CellText(view, row, column) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "logdata/log_status.h"
#include "viewmodel/log_view.h"

namespace fillora {

struct LoadOptions {
    std::int32_t unit = 0;  // the Unit setting: display units of rows and figures
    // False: the panel and the history only, no list rows (a summary).
    bool rows = true;
};

struct LoadHooks {
    std::function<void(std::uint64_t recordCount)> opened;  // the log is open, ResetLogView done
    // Before record `index` is added; returns the index of the next record it
    // wants to hear of (index + 1 for every one; a bar moving in 50 steps asks
    // for the next step only). Called first for record 0.
    std::function<std::uint64_t(std::uint64_t index)> record;
};

enum class LoadOutcome {
    NoPath,      // empty path: placeholders only, rows untouched, no sort
    NotOpened,   // wrong extension, missing, unreadable: placeholders, old rows re-sorted
    ReadFailed,  // a read failed part-way: the rows and figures of the records read so far;
                 // out of memory (LogError::OutOfMemory): no rows, placeholders only
    Loaded,      // the whole log was read
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NoPath;
    LogStatus status;               // why it failed, for the callers that tell the user
    std::uint64_t recordCount = 0;  // records added to the view
    // Bytes after the log's last whole record (LogReader::StrayBytes), once opened.
    std::uint64_t strayBytes = 0;
    bool ok() const { return outcome == LoadOutcome::Loaded; }
};

// Runs the whole load described above into `view` (whose formatDate is kept).
// Running out of memory is a failed load, never an exception.
LoadResult LoadLogIntoView(LogView& view, const std::string& path, const LoadOptions& options,
                           const LoadHooks& hooks = {});

// The caption a loaded log gives the panel: its file name without folder and
// extension ("Car" for "/home/me/Car.flra" and for "Car.flra").
std::string LogCaption(const std::string& path);

}  // namespace fillora
