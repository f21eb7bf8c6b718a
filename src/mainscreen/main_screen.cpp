// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/main_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "graph/economy_graph.h"
#include "logdata/log_store.h"
#include "logdata/split_path.h"
#include "mainscreen/column_fit.h"
#include "mainscreen/command_menus.h"
#include "mainscreen/flat_list_view.h"
#include "mainscreen/log_list_model.h"
#include "mainscreen/main_screen_ids.h"
#include "mainscreen/press_and_hold.h"
#include "mainscreen/startup_log.h"
#include "platform/locale_date.h"
#include "platform/registry.h"
#include "platform/user_folders.h"
#include "report/report_view.h"
#include "resources/icons/program_icon.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "shell/control_routines.h"
#include "shell/core_texts.h"
#include "shell/dialog_layout.h"
#include "shell/elided_text.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"
#include "shell/record_messages.h"
#include "shell/string_table.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace fillora {

namespace {

const QEvent::Type kReloadLogEvent =
    static_cast<QEvent::Type>(QEvent::registerEventType(kReloadLogMessage));

QLabel* PanelLabel(const QString& text, int id, Qt::Alignment align, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    if (id) SetControlId(label, id);
    return label;
}

}  // namespace

MainScreen::MainScreen(AppContext& context, AppSettings& settings, MainScreenHooks hooks,
                       QWidget* parent)
    : QWidget(parent), context_(context), settings_(settings), hooks_(std::move(hooks)) {
    SetControlId(this, kDialogMainScreen);
    setWindowTitle(context_.title);
    setWindowIcon(ProgramIcon());
    view_.formatDate = FormatLocaleShortDate;
    if (!LoadSettings(settings_))
        qWarning("fillora: cannot read the settings from %s; the defaults are used",
                 RegistryFilePath().c_str());
    storedSettings_ = settings_;
    BuildControls();
    BuildMenuBar();
    BuildShortcuts();
    NameForScreenReaders();
    resize(420, 620);
    KeepOnScreen(this);
}

MainScreen::~MainScreen() {
    // The list's model reads the rows of view_, which goes with the other
    // members before ~QWidget takes the list down, and the list lays itself
    // out once more on the way. Detached first, it has nothing left to read.
    if (state_.listView) state_.listView->setModel(nullptr);
    delete model_;
    model_ = nullptr;
}

void MainScreen::BuildControls() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 0);
    root->setSpacing(4);

    // The summary panel, its figures first reading as those of a view no log
    // was read into.
    const LogView unread;
    const auto placeholder = [&unread](int control) {
        return QString::fromStdString(PanelText(unread, control));
    };
    auto* group = Numbered(new ElidedGroupBox(placeholder(kSummaryGroup), this), kSummaryGroup);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;
    grid->addWidget(
        PanelLabel(QCoreApplication::translate("MainScreen", "평균 :"), 0, right, group), 0, 0);
    grid->addWidget(
        PanelLabel(QCoreApplication::translate("MainScreen", "최고 :"), 0, right, group), 1, 0);
    grid->addWidget(
        PanelLabel(QCoreApplication::translate("MainScreen", "경과 :"), 0, right, group), 2, 0);
    const auto figure = [&](int control, Qt::Alignment alignment) {
        return PanelLabel(placeholder(control), control, alignment, group);
    };
    grid->addWidget(figure(kAverageEconomy, right), 0, 1);
    grid->addWidget(figure(kBestEconomy, right), 1, 1);
    grid->addWidget(figure(kAverageDays, right), 2, 1);
    grid->addWidget(figure(kAverageUnit, left), 0, 2);
    grid->addWidget(figure(kBestUnit, left), 1, 2);
    grid->addWidget(
        PanelLabel(QCoreApplication::translate("MainScreen", "일"), kDaysUnit, left, group), 2, 2);
    grid->addWidget(figure(kNextFillUp, left), 3, 2, 1, 2);
    grid->addWidget(figure(kAverageConsumption, right), 0, 3);
    grid->addWidget(figure(kBestConsumption, right), 1, 3);
    grid->setColumnStretch(3, 1);
    root->addWidget(group);

    // The button row; the graph's two check boxes take the place of the
    // first three buttons in graph mode, so the two sets are never seen together.
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    const struct {
        const char* text;
        int id;
    } buttons[] = {{QT_TRANSLATE_NOOP("MainScreen", "입력"), kCommandEnter},
                   {QT_TRANSLATE_NOOP("MainScreen", "편집"), kCommandEdit},
                   {QT_TRANSLATE_NOOP("MainScreen", "삭제"), kCommandDelete}};
    for (const auto& b : buttons) {
        auto* button = Numbered(
            new QPushButton(QCoreApplication::translate("MainScreen", b.text), this), b.id);
        button->setAutoDefault(false);
        const int command = b.id;
        connect(button, &QPushButton::clicked, this, [this, command] { DispatchCommand(command); });
        row->addWidget(button);
    }
    const struct {
        const char* text;
        int id;
    } checks[] = {{QT_TRANSLATE_NOOP("MainScreen", "평균"), kShowAverageLine},
                  {QT_TRANSLATE_NOOP("MainScreen", "최고"), kShowBestLine}};
    for (const auto& c : checks) {
        auto* check =
            Numbered(new QCheckBox(QCoreApplication::translate("MainScreen", c.text), this), c.id);
        check->hide();
        const int command = c.id;
        connect(check, &QCheckBox::clicked, this, [this, command] { DispatchCommand(command); });
        row->addWidget(check);
    }
    row->addStretch(1);
    auto* viewSwitch =
        Numbered(new QPushButton(QCoreApplication::translate("MainScreen", "그래프"), this),
                 kCommandViewSwitch);
    viewSwitch->setCheckable(true);
    viewSwitch->setAutoDefault(false);
    connect(viewSwitch, &QPushButton::clicked, this,
            [this] { DispatchCommand(kCommandViewSwitch); });
    row->addWidget(viewSwitch);
    root->addLayout(row);

    // The list, spanning the width less 2 pixels on each side; in graph mode
    // the graph takes its place.
    listOrGraph_ = new QStackedWidget(this);
    auto* list = Numbered(new FlatListView(listOrGraph_), kListView);
    model_ = new LogListModel(view_, list);
    // The list's dates as view_.formatDate writes them, made as QStrings.
    model_->SetDateText(LocaleShortDateText);
    list->setModel(model_);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->setWordWrap(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(false);
    list->header()->setMinimumSectionSize(0);  // a column dragged to nothing is hidden
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SortListByColumn(column);
        QApplication::restoreOverrideCursor();
    });
    listOrGraph_->addWidget(list);
    graph_ = new EconomyGraph(settings_, listOrGraph_);
    graph_->setObjectName(QStringLiteral("economyGraph"));
    graph_->SetSource([this] { return GraphSourceOf(view_); });
    listOrGraph_->addWidget(graph_);
    report_ = new ReportView(listOrGraph_);
    listOrGraph_->addWidget(report_);
    root->addWidget(listOrGraph_, 1);

    // The titles are the view model's, as the export and fillora-cli show them.
    const auto title = [this](int column) { return CoreText(ColumnTitle(view_, column)); };
    const ListColumn columns[kListColumns] = {
        {title(0), settings_.dateColumnWidth, false},
        {title(1), settings_.odometerColumnWidth, true},
        {title(2), settings_.tripColumnWidth, true},
        {title(3), settings_.fuelColumnWidth, true},
        {title(4), settings_.economyColumnWidth, true},
    };
    state_.listView = CreateListColumns(this, kListView, columns);
    ApplyColumnWidths(false);

    // The list's menu opens on a right-click and on a press-and-hold.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](QPoint pos) {
        ShowCommandMenu(kMenuList, list->viewport()->mapToGlobal(pos));
    });
    new PressAndHold(this, list->viewport(),
                     [this](QPoint global) { ShowCommandMenu(kMenuList, global); });
    // The background's menu: presses that no control (and not the graph's
    // plot) takes reach the screen itself, which reports them (mousePressEvent).
    backgroundHold_ = new PressAndHold(
        this, nullptr, [this](QPoint global) { ShowCommandMenu(kMenuBackground, global); });
}

void MainScreen::BuildMenuBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* button = Numbered(new QToolButton(bar), kMenuBarButton);
    button->setText(LoadString(kStringMenuButton));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(
        CreateCommandMenu(kMenuMain, button, [this](int command) { RunKeyCommand(command); }));
    layout->addWidget(button);
    layout->addStretch(1);
    static_cast<QVBoxLayout*>(this->layout())->addWidget(bar);
    context_.menuBar = bar;
}

void MainScreen::Open() {
    if (context_.mainScreenOpened) return;
    context_.mainScreenOpened = true;
    context_.mainWindow = this;
    // Until a log has loaded nothing on the screen belongs to one; a start-up
    // file that is no log (the command line may name any file) must never be
    // written to by an entry, an edit or a deletion.
    SetLogControlsEnabled(false);
    // The panel reads as the load's first step leaves it from the first paint
    // on, however long the log then takes to read.
    SetUnitLabels(view_, settings_.unit);
    ResetSummaryPanel(view_);
    ShowPanel();
    KeepOnScreen(this);
    show();
    // The window manager places the window first, so that the progress dialog
    // and the new vehicle log dialog come up over it where the user sees it.
    WaitUntilExposed(this);
    KeepOnScreen(this);
    const bool named = !context_.commandLinePath.isEmpty();
    const bool namedExists = FileExists(context_.commandLinePath);
    const std::string previous = settings_.dataPath;
    ChooseStartupLog(context_, settings_, storedSettings_);
    if (named && !namedExists) {
        // A log named on the command line that is not there: the user is told,
        // and the screen goes on with the log of the last run.
        LogStatus missing;
        missing.error = LogError::NotFound;
        TellCannotOpen(missing, QFile::encodeName(context_.commandLinePath).toStdString());
    }
    // The start reads the log without applying the view mode: the screen
    // shows the list as it was built, its switch still reading "그래프".
    bool loaded = named && namedExists ? ReadLogAsAsked(settings_.dataPath)
                                       : LoadLogIntoScreen(settings_.dataPath);
    if (!loaded && named && namedExists && !previous.empty() && previous != settings_.dataPath &&
        FileExists(QFile::decodeName(QByteArray::fromStdString(previous)))) {
        // A named file that is no log (told by OpenLog) does not take the
        // place of the log of the last run.
        settings_.dataPath = previous;
        SaveSettingsChanges();
        loaded = LoadLogIntoScreen(previous);
    }
    if (loaded) {
        OfferTailRepair();
        TellOrphanExtras();
    }
    if (!loaded) DispatchCommand(kCommandNewLog);
}

bool MainScreen::ShowLog(const std::string& path) {
    const bool loaded = LoadLogIntoScreen(path);
    ApplyViewMode(state_.graphMode);
    return loaded;
}

bool MainScreen::OpenLog(const std::string& path) {
    const bool opened = ReadLogAsAsked(path);
    ApplyViewMode(state_.graphMode);
    return opened;
}

bool MainScreen::ReadLogAsAsked(const std::string& path) {
    const bool another = path != settings_.dataPath;
    // A file that is no log, or cannot be opened, is refused before the
    // screen lets go of what it shows.
    LogStatus refused;
    if (another && !CanOpenLog(path, &refused)) {
        TellCannotOpen(refused, path);
        return false;
    }
    const ListPlace place = TakePlace();
    // Opened again, a log kept read-only is offered its repair again.
    ForgetDeclinedRepair();
    if (LoadLogIntoScreen(path)) {
        OfferTailRepair();
        TellOrphanExtras();
        return true;
    }
    const LogStatus failure = lastLoadStatus_;
    // One that fails part-way gives the screen back to the log shown before.
    if (another) ShowCurrentLogAgain(place);
    // Running out of memory has been told by the load itself.
    if (failure.error != LogError::OutOfMemory) TellCannotOpen(failure, path);
    return false;
}

void MainScreen::TellCannotOpen(const LogStatus& status, const std::string& path) {
    // The path it tried, on a line of its own: a typed name may not be the file the user meant.
    ShowMessage(this,
                LogFailureText(status) + QLatin1Char('\n') +
                    QFile::decodeName(QByteArray::fromStdString(path)),
                context_.title);
}

void MainScreen::ShowCommandMenu(int resource, QPoint globalPos) {
    QMenu* menu = CreateCommandMenu(resource, this, {});
    if (!menu) return;
    // The chosen command runs once the menu is closed and gone.
    QAction* chosen = menu->exec(globalPos);
    const int command = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (command) DispatchCommand(command);
}

void MainScreen::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    ShowCommandMenu(kMenuBackground, event->globalPos());
}

void MainScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    backgroundHold_->Press(event->globalPosition().toPoint());
}

void MainScreen::mouseMoveEvent(QMouseEvent* event) {
    backgroundHold_->Move(event->globalPosition().toPoint());
}

void MainScreen::mouseReleaseEvent(QMouseEvent*) {
    backgroundHold_->Cancel();
}

void MainScreen::DispatchCommand(int command) {
    switch (command) {
        case kCommandDone:
        case kCommandExit:
            close();
            break;
        case kCommandEnter:
            if (RefuseWhileReadOnly()) break;
            if (hooks_.fillUpDialog && hooks_.fillUpDialog(*this, -1) == kDialogOk) ReloadLog();
            break;
        case kCommandEdit:
            EditSelected();
            break;
        case kCommandDelete:
            DeleteSelected();
            break;
        case kCommandViewSwitch:
            // From the report the switch goes back to the list or the graph.
            state_.reportMode = false;
            state_.graphMode = GetCheck(this, kCommandViewSwitch) != 0;
            ApplyViewMode(state_.graphMode);
            break;
        case kCommandShowAverage:
            graph_->SetShowAverageLine(GetCheck(this, command) != 0);
            break;
        case kCommandShowBest:
            graph_->SetShowBestLine(GetCheck(this, command) != 0);
            break;
        case kCommandAbout:
            if (hooks_.aboutBox) hooks_.aboutBox(*this);
            break;
        case kCommandNewLog:
            if (hooks_.newLogDialog && hooks_.newLogDialog(*this) == kDialogOk) ReloadLog();
            break;
        case kCommandOpen:
            OpenLogFromChooser();
            break;
        case kCommandImport:
            ImportFromChooser();
            break;
        case kCommandReport:
            ShowReport(!state_.reportMode);
            break;
        case kCommandSettings:
            if (!hooks_.settingsSheet) break;
            hooks_.settingsSheet(*this);
            if (hooks_.applyFileAssociation)
                hooks_.applyFileAssociation(*this, settings_.fileAssociation);
            ReloadLog();
            break;
        case kCommandExportCsv: {
            if (!hooks_.exportCsv) break;
            QString why;
            if (hooks_.exportCsv(*this, why)) {
                ShowMessage(this, QCoreApplication::translate("MainScreen", "완료"),
                            QCoreApplication::translate("MainScreen", "내보내기"));
            } else {
                // The handheld's own English words, shown as they are in Korean
                // and in English (the English translation has no entry for
                // them), but through the translation for any other language.
                const QString failure = QCoreApplication::translate("MainScreen", "Failure.");
                ShowMessage(this, why.isEmpty() ? failure : failure + u'\n' + why,
                            QCoreApplication::translate("MainScreen", "Export"));
            }
            break;
        }
        default:
            break;  // 2, 30000, 40001 and every other number do nothing
    }
}

void MainScreen::ShowNoSelection() {
    ShowMessage(this, LoadString(kStringSelectEntry), context_.title);
}

void MainScreen::EditSelected() {
    if (RefuseWhileReadOnly()) return;
    const int tag = GetSelectedRowTag(state_.listView);
    if (tag == -1) return ShowNoSelection();
    if (!hooks_.fillUpDialog || !RowShowsStoredRecord(tag, nullptr, RecordAction::Edit)) return;
    if (hooks_.fillUpDialog(*this, tag) != kDialogOk) return;
    ReloadLog();
    TellForeignDeletionCopy();
}

void MainScreen::DeleteSelected() {
    if (RefuseWhileReadOnly()) return;
    const int tag = GetSelectedRowTag(state_.listView);
    if (tag == -1) return ShowNoSelection();
    if (!hooks_.deleteDialog || !RowShowsStoredRecord(tag, nullptr, RecordAction::Delete)) return;
    FillUpRecord shown{};
    const int result = hooks_.deleteDialog(*this, tag, shown);
    if (result == kDialogLogChanged) return ReloadLog();
    if (result != kDialogOk) return;
    // What the user confirmed must be the row's record too: the log can
    // change between the check above and the dialog's own reading.
    if (!RowShowsStoredRecord(tag, &shown, RecordAction::Delete)) return;
    // Only the record the user confirmed is removed: the store compares it with
    // the one at the index while it holds the log, so a log another program
    // rewrote after the confirmation loses nothing. A deletion that fails
    // leaves the log as it was; the user is told why, and the reload shows the
    // log as it is on disk.
    LogStatus status;
    bool deleted = DeleteRecord(settings_.dataPath, tag, &status, &shown);
    if (!deleted && status.error == LogError::LeftoverDeletionCopy) {
        if (!OfferToRemoveLeftoverCopy(this, context_.title, settings_.dataPath, status)) {
            if (status.error != LogError::LeftoverDeletionCopy)  // the removal itself failed
                TellRecordNotDone(this, context_.title, RecordAction::Delete, status);
            return ReloadLog();
        }
        deleted = DeleteRecord(settings_.dataPath, tag, &status, &shown);
    }
    if (deleted)
        KeepPlaceOfDeleted(tag);
    else
        TellRecordNotDone(this, context_.title, RecordAction::Delete, status);
    ReloadLog();
    if (deleted) TellForeignDeletionCopy();
}

// Edit and delete act on the record at the selected row's tag. Another program
// may have changed the log since it was read (a deletion, an entry with a lower
// odometer), and the index then names another record: unless the record there
// (or `confirmed`, the one a dialog showed) is what the row shows, nothing
// opens, the user is told and the screen reads the log again.
bool MainScreen::RowShowsStoredRecord(int tag, const FillUpRecord* confirmed, RecordAction action) {
    const ListRow* row = nullptr;
    for (const ListRow& r : view_.rows) {
        if (r.recordIndex == tag) {
            row = &r;
            break;
        }
    }
    FillUpRecord stored{};
    LogStatus status;
    if (confirmed)
        stored = *confirmed;
    else if (row && !ReadRecord(settings_.dataPath, tag, stored, &status))
        row = nullptr;
    if (row && RowShowsRecord(view_, *row, stored)) return true;
    TellRecordNotCurrent(this, context_.title, action, status);
    ReloadLog();
    return false;
}

void MainScreen::ReloadLog() {
    const ListPlace place = TakePlace();
    ShowLog(settings_.dataPath);
    ReturnToPlace(place);
}

std::string MainScreen::ChooserStartFolder() const {
    std::string folder;
    if (!settings_.dataPath.empty()) SplitPath(settings_.dataPath, &folder, nullptr, nullptr);
    // Paths stay the file system's bytes: a name that is not UTF-8 must open
    // the very file it names. Without a log: the user's documents, never the
    // program's own folder.
    std::string start = folder;
    if (start.empty()) start = DocumentsFolder();
    if (!QFileInfo(QFile::decodeName(QByteArray::fromStdString(start))).isDir())
        start = QFile::encodeName(QDir::homePath()).toStdString();
    if (start.size() > 1 && start.back() == kPathSeparator) start.pop_back();
    return start;
}

std::string MainScreen::ImportStartFolder() const {
    // This run's last import, then the last one of any run (the ImportFolder
    // setting), while it is still a folder; else where the chooser opens.
    for (const std::string& folder : {state_.lastImportFolder, settings_.importFolder})
        if (!folder.empty() &&
            QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir())
            return folder;
    return ChooserStartFolder();
}

bool MainScreen::ImportFromChooser() {
    if (!hooks_.chooseFile || !hooks_.importDialog) return false;
    std::string chosen;
    if (hooks_.chooseFile(*this, ImportStartFolder(), QStringLiteral("*.csv;*.txt;*.xml"),
                          chosen) != kDialogOk)
        return false;
    // The next import starts where this one's file was: exports pile up in
    // one folder. Kept for the next runs too where the setting can hold it
    // (an absolute UTF-8 path); a folder whose name is not UTF-8 only for this run.
    std::string folder;
    if (SplitPath(chosen, &folder, nullptr, nullptr) && !folder.empty()) {
        if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
        state_.lastImportFolder = folder;
        if (folder.front() == kPathSeparator && FitsTextSetting(folder)) {
            settings_.importFolder = folder;
            SaveSettingsChanges();
        }
    }
    std::string shown;
    if (hooks_.importDialog(*this, chosen, shown) != kDialogOk) return false;
    ShowLog(shown);
    return true;
}

bool MainScreen::OpenLogFromChooser() {
    if (!hooks_.chooseFile) return false;
    std::string chosen;
    if (hooks_.chooseFile(*this, ChooserStartFolder(), QStringLiteral("*.flra"), chosen) !=
        kDialogOk)
        return false;
    OpenLog(chosen);
    return true;
}

void MainScreen::ApplyViewMode(bool graph) {
    const bool report = state_.reportMode;
    if (report) RefreshReport();
    listOrGraph_->setCurrentWidget(report  ? static_cast<QWidget*>(report_)
                                   : graph ? static_cast<QWidget*>(graph_)
                                           : state_.listView);
    // One set of the row's controls goes before the other comes: seen together
    // for a moment, they would widen the window for good.
    const auto showRowControls = [this, graph, report](bool visible) {
        for (int id : {kCommandEnter, kCommandEdit, kCommandDelete})
            if (QWidget* w = FindControl(this, id); w && (!graph && !report) == visible)
                w->setVisible(visible);
        for (int id : {kShowAverageLine, kShowBestLine})
            if (QWidget* w = FindControl(this, id); w && (graph && !report) == visible)
                w->setVisible(visible);
    };
    showRowControls(false);
    showRowControls(true);
    if (auto* viewSwitch = FindControlAs<QAbstractButton>(this, kCommandViewSwitch))
        // After the first switch the button names the other view with the
        // handheld's own English captions, which the Korean program shows too.
        // They go through the translation so that a language may name them;
        // English has no entry for them: it shows them as they are.
        viewSwitch->setText(graph ? QCoreApplication::translate("MainScreen", "LIST")
                                  : QCoreApplication::translate("MainScreen", "GRPH"));
    if (graph) graph_->update();
}

void MainScreen::SortListByColumn(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    if (column != state_.lastSortColumn) {
        state_.lastSortColumn = column;
        state_.lastSortDirection = 1;
    } else {
        state_.lastSortDirection = state_.lastSortDirection == -1 ? 1 : -1;
    }
    model_->Sort(state_.lastSortDirection * (column + 1));
    // The selected row stays in sight wherever the sort put it; without one the list shows its top.
    QTreeView* list = state_.listView;
    const QModelIndexList selected =
        list && list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    if (!selected.isEmpty())
        list->scrollTo(selected.first());
    else if (list)
        list->scrollToTop();
}

void MainScreen::ApplyColumnWidths(bool autoSize) {
    QTreeView* list = state_.listView;
    if (!list) return;
    const int widths[kListColumns] = {settings_.dateColumnWidth, settings_.odometerColumnWidth,
                                      settings_.tripColumnWidth, settings_.fuelColumnWidth,
                                      settings_.economyColumnWidth};
    if (autoSize) {
        const auto fitting = FittingColumnWidths(*list, view_);
        for (int column = 0; column < kListColumns; ++column)
            if (widths[column] != 0) list->setColumnWidth(column, fitting[column]);
        return;
    }
    // A width still at its default shows the whole title in any language
    // and any short date of the locale; one the user set is kept as it is.
    const AppSettings defaults;
    const int defaultWidths[kListColumns] = {defaults.dateColumnWidth, defaults.odometerColumnWidth,
                                             defaults.tripColumnWidth, defaults.fuelColumnWidth,
                                             defaults.economyColumnWidth};
    const auto least = DefaultColumnWidths(*list, view_.formatDate);
    for (int column = 0; column < kListColumns; ++column) {
        int width = widths[column];
        list->setColumnHidden(column, width == 0);
        if (width == defaultWidths[column]) width = std::max(width, least[column]);
        if (width != 0) list->setColumnWidth(column, width);
    }
}

void MainScreen::SaveColumnWidths() {
    QTreeView* list = state_.listView;
    if (!list) return;
    auto current = [list](int column) {
        return static_cast<std::uint16_t>(list->isColumnHidden(column) ? 0
                                                                       : list->columnWidth(column));
    };
    // The date column's width is stored whatever it is, 0 included: dragged
    // shut, the column stays hidden until the settings sheet's switch for it
    // shows it again. Columns 1 to 4 have no such switch, so a 0 would hide
    // one for good: their settings take only a width that is not 0 (a column
    // hidden by its setting reads 0 and keeps that setting, 0, as it is).
    settings_.dateColumnWidth = current(0);
    std::uint16_t* rest[] = {&settings_.odometerColumnWidth, &settings_.tripColumnWidth,
                             &settings_.fuelColumnWidth, &settings_.economyColumnWidth};
    for (int column = 1; column < kListColumns; ++column)
        if (const std::uint16_t width = current(column); width != 0) *rest[column - 1] = width;
    // The totals column likewise, while the list has it; its own switch shows or hides it.
    if (model_->columnCount() > kTotalColumn)
        if (const std::uint16_t width = current(kTotalColumn); width != 0)
            settings_.totalColumnWidth = width;
    SaveSettingsChanges();
}

bool MainScreen::SaveSettingsChanges() {
    return SaveChangedSettings(settings_, storedSettings_);
}

void MainScreen::closeEvent(QCloseEvent* event) {
    // The load lets the progress dialog be drawn; a close that arrives
    // meanwhile waits until the log is read.
    if (loading_) {
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!ended_) {
        ended_ = true;
        SaveColumnWidths();
    }
    event->accept();
}

bool MainScreen::event(QEvent* event) {
    if (event->type() == kReloadLogEvent) {
        ReloadLog();
        return true;
    }
    return QWidget::event(event);
}

void SendReloadLog(QWidget* screen) {
    if (!screen) return;
    QEvent event(kReloadLogEvent);
    QApplication::sendEvent(screen, &event);
}

}  // namespace fillora
