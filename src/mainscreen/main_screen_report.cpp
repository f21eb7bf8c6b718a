// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's report mode: the report view in the list's or the
// graph's place, read from the current log each time it is shown and after
// every reading of the log while it is.
#include <QFile>
#include <QTableView>
#include <QWidget>

#include "mainscreen/main_screen.h"
#include "report/report_view.h"
#include "viewmodel/load_log.h"
#include "viewmodel/report_periods.h"

namespace fillora {

void MainScreen::ShowReport(bool on) {
    state_.reportMode = on;
    ApplyViewMode(state_.graphMode);
    // The keyboard goes to the table, as it goes to the list in the list's view.
    if (on) report_->Table()->setFocus();
}

void MainScreen::RefreshReport() {
    const std::string& path = settings_.dataPath;
    const QString vehicle = QFile::decodeName(QByteArray::fromStdString(LogCaption(path)));
    LogReport report;
    // A log that cannot be read shows an empty report, as the list shows no
    // rows; the list's own reading has told the user why.
    if (path.empty() || !LoadReport(report, path, settings_.unit)) report = LogReport{};
    report_->SetReport(std::move(report), vehicle);
}

}  // namespace fillora
