// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen: the program's window. At the top the summary panel (group
// box 1025), below it the buttons "입력" "편집" "삭제" and the view switch
// 1036, then the list of fill-ups (1026) or, in graph mode, the economy graph
// in its place, and along the bottom the bar with "메뉴".
//
// Every user action arrives as a command number in DispatchCommand: from the
// buttons and check boxes, from the "메뉴" drop-down (menu 105), from the
// press-and-hold / right-click menus of the background (106) and of the list
// (107), and from closing the window (1). The windows that commands open are
// plugged in through MainScreenHooks (main_screen_hooks.h); after anything
// that changed the log or the settings the screen reads the whole log again
// (ReloadLog) before the command returns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QWidget>

#include "appsettings/app_settings.h"
#include "logdata/log_status.h"
#include "mainscreen/load_progress.h"
#include "mainscreen/main_screen_hooks.h"
#include "mainscreen/main_screen_state.h"
#include "shell/record_messages.h"
#include "viewmodel/log_view.h"

class QAbstractButton;
class QLabel;
class QGroupBox;
class QStackedWidget;
class QTreeView;

namespace fillora {

struct AppContext;
class EconomyGraph;
class ReportView;
class LogListModel;
class PressAndHold;

class MainScreen : public QWidget {
    Q_OBJECT
public:
    // Builds the screen over the program's context and settings, both kept by
    // reference for the screen's whole life, with the windows `hooks` open.
    MainScreen(AppContext& context, AppSettings& settings, MainScreenHooks hooks,
               QWidget* parent = nullptr);
    ~MainScreen() override;

    // Shows the screen, chooses the start-up log and reads it in; with no
    // log to show, runs the new vehicle log command. Runs once per process.
    void Open();

    // Reads the log at `path` (the file system's bytes) into the list, the
    // summary panel and the graph;
    // true when the whole log was read, which makes it the current log
    // (DataPath, saved). With an empty path the buttons and the list are
    // disabled. No message is ever shown.
    bool LoadLogIntoScreen(const std::string& path);

    // LoadLogIntoScreen, then the list, the graph or the report as the view
    // mode has it (ApplyViewMode): every reading of a log after the start
    // shows it through here or through OpenLog. True when the whole log was read.
    bool ShowLog(const std::string& path);

    // Opens the log at `path` as the user asked for it (from the file chooser
    // or a second copy of the program): ShowLog, and when the log cannot be
    // read, one message that says why while the screen goes on showing the
    // current log as it was (title, panel, list). True when the whole log was read.
    bool OpenLog(const std::string& path);

    // The open command: the file chooser over the current log's folder (or
    // the user's documents); true when a file was chosen, whether it loaded or not.
    bool OpenLogFromChooser();
    // "가져오기": the file chooser on CSV files over the folder of the last
    // import's file, kept across runs (at first, or when that folder is gone,
    // the open command's folder), then the import preview; true when
    // fill-ups were imported and their log is shown.
    bool ImportFromChooser();

    // Sorts the list after a tap on the header of `column`: ascending on a new
    // column, then alternating on the same one. The wait cursor shows meanwhile.
    void SortListByColumn(int column);

    // Runs command `command` as the screen does for its buttons and menus.
    void DispatchCommand(int command);

    // Reads the current log (DataPath) into the screen again, completely,
    // and shows the list or the graph as before. The user keeps the place in
    // the list (main_screen_place.cpp): the row selected before stays
    // selected and in view while it still shows the same fill-up.
    void ReloadLog();

    // The next ReloadLog selects the row that shows `saved` (a fill-up just
    // entered or edited), wherever its odometer put it, scrolls it into view
    // and gives the list the focus, so that Return edits it again.
    void SelectAfterReload(const FillUpRecord& saved);

    // Shows the list (false) or the graph (true) and captions 1036 "GRPH" or
    // "LIST"; in report mode the report, read afresh from the current log.
    void ApplyViewMode(bool graph);

    // Shows the report in the list's or the graph's place (true), or the
    // list or graph again (false) (main_screen_report.cpp).
    void ShowReport(bool on);
    // Reads the current log's report into the report view.
    void RefreshReport();

    // Sets the five columns' widths from the settings (0 hides a column), or,
    // with `autoSize`, fits every visible column to its header and cells.
    void ApplyColumnWidths(bool autoSize);

    // Stores the list's column widths into the settings and saves them: the
    // date column's whatever it is, the others' only when not 0.
    void SaveColumnWidths();

    // Saves what this program changed in the settings since it last read or
    // wrote them, and only that (SaveChangedSettings): a value that another
    // program, fillora-cli say, set meanwhile stays as that one set it.
    bool SaveSettingsChanges();

    AppContext& Context() { return context_; }
    AppSettings& Settings() { return settings_; }
    // The settings as this program last read them from or wrote them to the registry.
    AppSettings& StoredSettings() { return storedSettings_; }
    MainScreenState& State() { return state_; }
    const MainScreenState& State() const { return state_; }
    MainScreenHooks& Hooks() { return hooks_; }
    QTreeView* ListView() const { return state_.listView; }
    // The graph that takes the list's place in graph mode.
    EconomyGraph* Graph() const { return graph_; }
    // The report that takes their place in report mode.
    ReportView* Report() const { return report_; }
    // What the last load produced: rows in the list's order, panel, history.
    const LogView& View() const { return view_; }
    const LoadProgress& Progress() const { return progress_; }
    // True while a log is being read in (the progress dialog lets events through meanwhile).
    bool Loading() const { return loading_; }

Q_SIGNALS:
    // The bar of the progress dialog was set for record `index`; `range` is
    // its upper end (0 without a dialog).
    void loadProgressReported(qulonglong index, int position, int range, bool dialogVisible);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the file chooser opens: the current log's folder, else the user's documents.
    std::string ChooserStartFolder() const;
    // Where the import's chooser opens: the folder of the last import's file
    // (this run's, else the ImportFolder setting's) while it is there, else
    // ChooserStartFolder.
    std::string ImportStartFolder() const;
    void BuildControls();
    void BuildMenuBar();
    void BuildShortcuts();  // main_screen_keys.cpp
    void NameKeysInTooltips();
    // Names the list, the graph and the panel's figures for screen readers
    // (main_screen_access.cpp); run again whenever the figures change.
    void NameForScreenReaders();
    void RunKeyCommand(int command);
    void ShowCommandMenu(int resource, QPoint globalPos);
    void EditSelected();
    void DeleteSelected();
    bool RowShowsStoredRecord(int tag, const FillUpRecord* confirmed, RecordAction action);
    void ShowNoSelection();
    void ShowPanel();
    void SetLogControlsEnabled(bool enabled);
    void ShowLastAddedRow(std::uint64_t added);
    // Scrolls `row` into view, and again once the list is laid out anew.
    void ScrollToRow(int row);
    // The user's place in the list, taken before a reload and gone back to
    // after it (main_screen_place.cpp).
    struct ListPlace {
        std::optional<FillUpRecord> saved;  // SelectAfterReload's fill-up
        std::optional<ListRow> selected;    // the selected row, as it showed
        bool focusList = false;             // the list gets the focus back
    };
    ListPlace TakePlace();
    void ReturnToPlace(const ListPlace& place);
    void SelectRow(int row, bool focus);
    // After the selected row's record `deleted` is removed, the row that takes
    // its place in the list is selected by the next reload.
    void KeepPlaceOfDeleted(int deleted);
    // Opening a log (the chooser, the command line, a hand-over) that cannot
    // be read leaves the log shown as it was (main_screen_loading.cpp).
    void ShowCurrentLogAgain(const ListPlace& place);
    // OpenLog but for the view mode, which it leaves as it is.
    bool ReadLogAsAsked(const std::string& path);
    static bool CanOpenLog(const std::string& path, LogStatus* status);
    // Why the log at `path` could not be opened, naming that path.
    void TellCannotOpen(const LogStatus& status, const std::string& path);
    // A log that ends in an incomplete record (main_screen_repair.cpp): each
    // load notes its stray bytes; once a log is opened the repair is offered,
    // and declined, the log stays read-only until it is opened again.
    void NoteStrayBytes(const std::string& log, std::uint64_t strayBytes);
    void ForgetDeclinedRepair();
    void OfferTailRepair();
    // Once per opening of a log: how many rows of its extras file match no
    // fill-up (another program changed those fill-ups). Reloads say nothing.
    void TellOrphanExtras();
    // After an edit or a deletion: a file under the deletion copy's name that
    // is not the user's own was left alone, and the change made no copy.
    void TellForeignDeletionCopy();
    // True, with the reason told, while the current log is kept read-only.
    bool RefuseWhileReadOnly();
    void ClearList();

    AppContext& context_;
    AppSettings& settings_;
    AppSettings storedSettings_;
    MainScreenHooks hooks_;
    MainScreenState state_;
    LogView view_;
    LoadProgress progress_;
    LogListModel* model_ = nullptr;
    QStackedWidget* listOrGraph_ = nullptr;  // the list, or in graph mode the graph
    EconomyGraph* graph_ = nullptr;
    ReportView* report_ = nullptr;
    PressAndHold* backgroundHold_ = nullptr;
    bool loading_ = false;                      // inside LoadLogIntoScreen
    LogStatus lastLoadStatus_;                  // why the last LoadLogIntoScreen failed
    std::optional<FillUpRecord> pendingSaved_;  // SelectAfterReload's, until the next reload
    std::optional<ListRow> pendingNeighbour_;   // KeepPlaceOfDeleted's, until the next reload
    std::uint64_t strayBytes_ = 0;              // after the last whole record of the last load
    // How many rows of the extras of `orphansOf_` match no fill-up, when the
    // last load read its extras (for the totals column): the note needs no
    // read of its own then.
    std::optional<std::uint64_t> orphansRead_;
    std::string orphansOf_;
    bool tailRepairDue_ = false;  // the next OfferTailRepair asks
    std::string readOnlyLog_;     // the log whose repair the user declined
    bool ended_ = false;
};

// The window's title while it shows the log at `log` (the file system's
// bytes): "CAR — Fillora" for CAR.flra, `title` alone without a name.
QString WindowTitleFor(const QString& title, const std::string& log);

// Sends the main screen's private reload message to `screen`: the log is read
// again before this returns.
void SendReloadLog(QWidget* screen);

}  // namespace fillora
