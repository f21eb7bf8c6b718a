// SPDX-License-Identifier: GPL-3.0-or-later
//
// Plugs the CSV export into the main screen's "CSV 내보내기" command (see program_hooks.h).
#include <cstring>
#include <new>

#include <QCoreApplication>
#include <QTreeView>

#include "app/program_hooks.h"
#include "appsettings/app_settings.h"
#include "export/csv_export.h"
#include "mainscreen/main_screen.h"

namespace fillora {

namespace {

// Why an export failed, in the program's words: the English sentences it has
// always shown under "Failure." (the English translation has no entry for
// them), through the translation for any other language, and what the system
// said when it said something. The export itself returns only the kind.
QString ExportFailureText(const ExportStatus& status) {
    const char* reason = "no error";
    switch (status.error) {
        case ExportError::None:
            break;
        case ExportError::NoLog:
            reason = QT_TRANSLATE_NOOP("Export", "no log to export");
            break;
        case ExportError::SymbolicLink:
            reason = QT_TRANSLATE_NOOP("Export", "the CSV file is a symbolic link (refused)");
            break;
        case ExportError::NotAFile:
            reason = QT_TRANSLATE_NOOP("Export", "the CSV file is not a regular file");
            break;
        case ExportError::NotOwned:
            reason = QT_TRANSLATE_NOOP("Export", "the CSV file belongs to another user");
            break;
        case ExportError::HardLinked:
            reason = QT_TRANSLATE_NOOP("Export",
                                       "the CSV file is a hard link to another file (refused)");
            break;
        case ExportError::OpenFailed:
            reason = QT_TRANSLATE_NOOP("Export", "cannot open the CSV file");
            break;
        case ExportError::WriteFailed:
            reason = QT_TRANSLATE_NOOP("Export", "cannot write the CSV file");
            break;
        case ExportError::OutOfMemory:
            reason = QT_TRANSLATE_NOOP("Export", "not enough memory");
            break;
    }
    QString text = QCoreApplication::translate("Export", reason);
    if (status.sysError != 0)
        text += QStringLiteral(" (") + QString::fromStdString(std::strerror(status.sysError)) +
                QLatin1Char(')');
    return text;
}

}  // namespace

void WireExport(MainScreenHooks& hooks) {
    // The export writes what the list shows, in the order the user last chose:
    // the list is a view of the screen's view model, whose rows it sorts. A
    // list that is switched off holds no rows of the current log (none is
    // open, or another log failed part-way), so nothing goes beside it.
    // A failure other than having no log names its reason under "Failure.".
    hooks.exportCsv = [](MainScreen& screen, QString& why) {
        const QTreeView* list = screen.ListView();
        if (!list || !list->model() || !list->isEnabled()) return false;
        ExportStatus status;
        try {
            if (ExportCsv(screen.View(), screen.Settings().dataPath, nullptr, &status)) return true;
        } catch (const std::bad_alloc&) {
            status.error = ExportError::OutOfMemory;  // no room for the sheet: nothing was written
        }
        if (status.error != ExportError::NoLog) why = ExportFailureText(status);
        return false;
    };
}

}  // namespace fillora
