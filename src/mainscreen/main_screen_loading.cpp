// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading a log into the main screen: the core reads the whole log into the
// screen's view record (viewmodel/load_log.h); this side shows it, with the
// progress dialog while the records come in.
#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPersistentModelIndex>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "logdata/extras_file.h"
#include "logdata/extras_store.h"
#include "logdata/log_reader.h"
#include "logdata/money.h"
#include "mainscreen/log_list_model.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "shell/control_routines.h"
#include "shell/core_texts.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"
#include "viewmodel/load_log.h"

namespace fillora {

namespace {

// The totals column's keys for the log at `file`, one per record: what the
// fill-up cost with its currency ("61.50 EUR"), none where it has no price.
// None at all when the log holds other records than the `count` just read
// (it changed in between) or its extras cannot be read: no cell may then
// name another fill-up's price. `orphans` receives how many rows of the
// extras match no fill-up (0 when they cannot be read).
ListTotals TotalTexts(const std::string& file, std::uint64_t count, std::uint64_t& orphans) {
    orphans = 0;
    if (!LogHasExtrasFile(file)) return {};
    LogPrices log;
    if (!ReadLogPrices(file, log)) return {};
    orphans = log.match.orphans.size();
    if (log.records.size() != count) return {};
    ListTotals totals;
    totals.keys.resize(log.records.size());
    for (std::size_t i = 0; i < log.records.size(); ++i) {
        const std::optional<ExtrasPrice> price = log.PriceOf(i);
        if (!price) continue;
        const std::optional<std::int64_t> total = TotalOf(*price, log.FuelOf(i));
        if (!total) continue;
        totals.keys[i] = TotalSortKey::Of(price->currency, *total, price->decimals);
        if (!TotalSortKey::Writes(price->currency, price->decimals)) {
            std::string text = FormatMinorUnits(*total, price->decimals);
            if (!price->currency.empty()) (text += ' ') += price->currency;
            totals.otherTexts.emplace(static_cast<std::uint32_t>(i), QString::fromStdString(text));
        }
    }
    return totals;
}

}  // namespace

void MainScreen::ShowPanel() {
    for (const int control : kPanelControls) {
        const QString text = QString::fromStdString(PanelText(view_, control));
        if (control == kSummaryGroup) {
            if (auto* group = FindControlAs<QGroupBox>(this, control)) group->setTitle(text);
        } else if (auto* label = FindControlAs<QLabel>(this, control)) {
            label->setText(text);
        }
    }
    NameForScreenReaders();
    // Wider figures get their room before anything is drawn, not at the next turn of the loop.
    if (QLayout* grid = FindControl(this, kSummaryGroup)->layout()) grid->activate();
    if (layout()) layout()->activate();
}

void MainScreen::SetLogControlsEnabled(bool enabled) {
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        if (QWidget* control = FindControl(this, id)) control->setEnabled(enabled);
}

void MainScreen::ShowLastAddedRow(std::uint64_t added) {
    // Each record read is scrolled into view in turn, so the list ends on the
    // row of the last record of the file, wherever the sort put it.
    if (added == 0 || !state_.listView) return;
    const auto last = static_cast<std::int32_t>(added - 1);
    for (std::size_t row = 0; row < view_.rows.size(); ++row) {
        if (view_.rows[row].recordIndex == last) {
            ScrollToRow(static_cast<int>(row));
            return;
        }
    }
}

void MainScreen::ScrollToRow(int row) {
    QTreeView* list = state_.listView;
    const QPersistentModelIndex index(model_->index(row, 0));
    list->scrollTo(index);
    // The columns just fitted may bring the horizontal scroll bar at the
    // list's next layout, over the row: once that is done, once more.
    QTimer::singleShot(0, list, [list, index] {
        if (index.isValid()) list->scrollTo(index);
    });
}

bool MainScreen::CanOpenLog(const std::string& path, LogStatus* status) {
    LogReader reader;
    return reader.Open(path, status);
}

void MainScreen::ShowCurrentLogAgain(const ListPlace& place) {
    if (settings_.dataPath.empty()) {
        // No log was shown: the screen is left empty, as it was.
        LoadLogIntoScreen({});
        ClearList();
        return;
    }
    LoadLogIntoScreen(settings_.dataPath);
    ReturnToPlace(place);
}

void MainScreen::ClearList() {
    model_->BeginLoad();
    ListRows().swap(view_.rows);
    model_->EndLoad();
    update();
}

QString WindowTitleFor(const QString& title, const std::string& log) {
    const QString name =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(log))).completeBaseName();
    return name.isEmpty() ? title : name + QStringLiteral(" \u2014 ") + title;
}

bool MainScreen::LoadLogIntoScreen(const std::string& file) {
    LoadHooks hooks;
    // Once the log is open and the view record emptied: the list's economy
    // header and column widths afresh, then the progress dialog.
    hooks.opened = [this](std::uint64_t count) {
        SetColumnHeaderText(state_.listView, 4, CoreText(ColumnTitle(view_, 4)));
        ApplyColumnWidths(false);
        BeginLoadProgress(progress_, this, settings_.showProgress != 0, count);
    };
    // Called only for the records that move the bar.
    hooks.record = [this](std::uint64_t index) {
        const std::uint64_t next = ReportLoadProgress(progress_, index);
        if (progress_.progressBar)
            Q_EMIT loadProgressReported(index, progress_.progressBar->value(),
                                        progress_.progressRange,
                                        progress_.progressDialog->isVisible());
        return next;
    };

    loading_ = true;
    model_->BeginLoad();
    const LoadResult result = LoadLogIntoView(view_, file, {settings_.unit}, hooks);
    lastLoadStatus_ = result.status;
    // The extras are read only for the totals column, and only while it is on.
    orphansRead_.reset();
    if (settings_.showTotalColumn == 0) {
        model_->SetTotals(std::nullopt);
    } else if (!result.ok()) {
        model_->SetTotals(ListTotals());
    } else {
        std::uint64_t orphans = 0;
        model_->SetTotals(TotalTexts(file, result.recordCount, orphans));
        orphansRead_ = orphans;
        orphansOf_ = file;
    }
    model_->EndLoad();
    loading_ = false;
    ShowPanel();

    if (result.outcome == LoadOutcome::NoPath) {
        SetLogControlsEnabled(false);
        EndLoadProgress(progress_);
        setWindowTitle(context_.title);
        update();
        return false;
    }
    if (result.ok()) {
        NoteStrayBytes(file, result.strayBytes);
        settings_.dataPath = file;
        SaveSettingsChanges();
        SetLogControlsEnabled(true);
    } else if (result.status.error == LogError::OutOfMemory) {
        // The list is empty, not the log: nothing may act on it, and the user
        // is told why the log did not come up.
        SetLogControlsEnabled(false);
        EndLoadProgress(progress_);
        ShowMessage(this, LogFailureText(result.status), context_.title);
    } else if (result.outcome == LoadOutcome::NotOpened && file == settings_.dataPath) {
        // The current log vanished, or a folder took its name: none of its
        // rows may stay under the emptied panel, nor be acted on.
        ClearList();
        SetLogControlsEnabled(false);
    } else if (result.outcome == LoadOutcome::ReadFailed && file != settings_.dataPath) {
        // The list now holds rows of a log that did not become the current
        // one; their tags would name records of the current log, so editing,
        // deleting or entering from here would act on the wrong file.
        SetLogControlsEnabled(false);
    }
    if (settings_.autoSizeColumns != 0) ApplyColumnWidths(true);
    if (settings_.showTotalColumn != 0 && state_.listView) {
        // Fitted to what it shows like the others (AutoResize), else as the user left it.
        if (settings_.autoSizeColumns != 0 || settings_.totalColumnWidth == 0)
            state_.listView->resizeColumnToContents(kTotalColumn);
        else
            state_.listView->setColumnWidth(kTotalColumn, settings_.totalColumnWidth);
    }
    ShowLastAddedRow(result.recordCount);
    EndLoadProgress(progress_);
    // The window names the vehicle whose log it shows: "CAR — Fillora" for CAR.flra.
    setWindowTitle(result.ok() ? WindowTitleFor(context_.title, file) : context_.title);
    update();  // the graph, when shown, draws the new history
    return result.ok();
}

}  // namespace fillora
