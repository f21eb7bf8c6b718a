// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/resource.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include "app/program_hooks.h"
#include "logdata/log_store.h"
#include "mainscreen/screen_fixture.h"
#include "platform/locale_date.h"
#include "report/report_view.h"
#include "shell/control_routines.h"
#include "support/address_space.h"
#include "support/read_failure.h"

namespace fillora {
namespace {

using test::Fill;

// Takes the main screen through loading, sorting, changing and leaving logs, and checks the list,
// the summary panel, the controls and the stored settings after each step. A test typically writes
// small logs into the fixture's folder, puts a path into settings, calls Make with hooks standing
// in for the dialogs, and then Open. Two rules run through the tests: a row's tag names its record
// however the list is sorted, and the stored path moves to another log only when that log loads
// whole. Failures are caused from outside, by cutting a read short, removing the file or limiting
// the process's address space.
class LogLoadingTest : public test::ScreenTest {};

// Expected dates go through the formatter for the locale's short date, so the tests do not depend
// on the locale they run under.
QString Date(int y, int m, int d) {
    return QString::fromStdString(FormatLocaleShortDate(y, m, d));
}

TEST_F(LogLoadingTest, theWorkedExampleFillsListPanelAndHeader) {
    const std::string path = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = path;
    MainScreen& s = Make();
    s.Open();

    // The second row shows "----" and its fuel counts towards the next figure: 300 + 200 = 500 km
    // on 20 + 15 = 35 L gives the 14.29 on the last row.
    const QStringList expected[] = {
        {Date(2005, 3, 1), "1000.0", "----", "40.00", ""},
        {Date(2005, 3, 8), "1300.0", "300.0", "20.00", "----"},
        {Date(2005, 3, 15), "1500.0", "200.0", "15.00", "14.29"},
    };
    ASSERT_EQ(List()->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(r, c), expected[r][c]) << r << "," << c;
        EXPECT_EQ(Tag(r), r);
    }
    // The log yields a single economy figure, so average and best agree, and 35 L over 500 km is
    // 7.00 L/100km. The fill-ups lie 7 days apart, which puts the next one 7 days after 15 March.
    const std::pair<int, QString> panel[] = {
        {kSummaryGroup, "Car"},
        {kAverageEconomy, "14.29"},
        {kBestEconomy, "14.29"},
        {kAverageUnit, "km/L"},
        {kBestUnit, "km/L"},
        {kAverageConsumption, "7.00L/100km"},
        {kBestConsumption, "7.00L/100km"},
        {kAverageDays, "7.0"},
        {kNextFillUp, "Next -- " + Date(2005, 3, 22)},
        {kDaysUnit, "일"},
    };
    for (const auto& [id, text] : panel) EXPECT_EQ(Text(id), text) << id;
    EXPECT_EQ(List()->model()->headerData(4, Qt::Horizontal).toString(), "km/L");
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        EXPECT_TRUE(Enabled(id));
    EXPECT_EQ(Stored().dataPath, path);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LogLoadingTest, theEmptyEconomyOfAMissedFillUpSaysWhyInItsTooltip) {
    std::vector<FillUpRecord> records = test::WorkedExample();
    FillUpRecord missed = Fill(2005, 4, 15, 2500, 30, true);
    SetMissedFillUp(missed, true);
    records.push_back(missed);
    settings.dataPath = WriteLog("Car.flra", records);
    Make().Open();
    ASSERT_EQ(List()->model()->rowCount(), 4);
    const auto tip = [this](int row, int column) {
        return List()->model()->index(row, column).data(Qt::ToolTipRole).toString();
    };
    // The odometer rose by 1000 from the row before and 30 L went in, yet the flag keeps the cell
    // empty: litres nobody recorded would make the figure wrong.
    EXPECT_EQ(Cell(3, 4), "");
    EXPECT_EQ(tip(3, 4),
              "이 주유 전에 기록하지 않은 주유가 있었습니다. 이 구간의 연비는 계산하지 않습니다.");
    // Only the flagged row's economy cell: not its other cells, not an unflagged empty one.
    EXPECT_EQ(tip(3, 2), "");
    EXPECT_EQ(Cell(0, 4), "");
    EXPECT_EQ(tip(0, 4), "");
}

TEST_F(LogLoadingTest, aLogThatCannotBeShownLeavesTheScreenAsItsCaseSays) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string text = WriteLog("Car.txt", test::WorkedExample());
    settings.dataPath = car;
    MainScreen& s = Make();
    s.Open();
    ASSERT_EQ(List()->model()->rowCount(), 3);
    // Sorted by fuel, to see the rows come back sorted by odometer.
    s.SortListByColumn(3);
    // Shared by the cases below: whatever stops a load from showing a log, the panel must not go
    // on showing the figures of the log before it.
    const auto expectPlaceholders = [&] {
        const std::pair<int, QString> panel[] = {
            {kSummaryGroup, "mileage"},       {kAverageEconomy, "0.00"},     {kBestEconomy, "0.00"},
            {kAverageConsumption, "---/100"}, {kBestConsumption, "---/100"}, {kAverageDays, "0.0"},
            {kNextFillUp, "------"},
        };
        for (const auto& [id, t] : panel) EXPECT_EQ(Text(id), t) << id;
    };

    // Not a log by its name: the old rows stay, in odometer order; the buttons stay on.
    EXPECT_FALSE(s.LoadLogIntoScreen(text));
    expectPlaceholders();
    // The sort by fuel had put 1500.0 first, as 15 L is the least. Seeing 1000.0 first again shows
    // that even a refused load sorts the rows back by odometer.
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0", "1500.0"}));
    EXPECT_TRUE(Enabled(kCommandEnter) && Enabled(kListView));
    EXPECT_EQ(Stored().dataPath, car);

    // A folder named like a log cannot be opened: the same.
    std::filesystem::create_directory(registry.dir().file("Folder.flra"));
    EXPECT_FALSE(s.LoadLogIntoScreen(registry.dir().file("Folder.flra")));
    expectPlaceholders();
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Stored().dataPath, car);

    // A log name with no file (a log that vanished): the same, and nothing is made.
    const std::string fresh = registry.dir().file("New.flra");
    EXPECT_FALSE(s.LoadLogIntoScreen(fresh));
    // The load must not create the file it was asked for, or a mistyped or vanished name would
    // turn into an empty log.
    EXPECT_FALSE(std::filesystem::exists(fresh));
    expectPlaceholders();
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Stored().dataPath, car);

    // No path: placeholders, the rows untouched, the buttons and the list off.
    WriteLog("New.flra", test::WorkedExample());
    // This load succeeds, so New.flra is the stored path from here on, and the empty path that
    // follows must not replace it. The three rows that remain are its rows.
    EXPECT_TRUE(s.LoadLogIntoScreen(fresh));
    EXPECT_FALSE(s.LoadLogIntoScreen(""));
    expectPlaceholders();
    EXPECT_EQ(List()->model()->rowCount(), 3);
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Stored().dataPath, fresh);
    // Called directly, a refused load brings up no message in these cases. The way in through the
    // chooser, tested further down, does tell the user.
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LogLoadingTest, aReadThatFailsPartWayShowsWhatWasReadAndLeavesTheCurrentLogAlone) {
    const std::string van = WriteLog(
        "Van.flra", {Fill(2006, 1, 1, 5000, 40, true), Fill(2006, 1, 11, 5500, 25, true),
                     Fill(2006, 1, 21, 6000, 30, true), Fill(2006, 1, 31, 6400, 20, true)});
    // The failure lasts as long as the local object, so only this one load is affected. It lets
    // two records through and then makes the read fail.
    const auto failingLoad = [&](const std::string& path) {
        test::ReadFailureAfter failure(2);
        return screen_->LoadLogIntoScreen(path);
    };
    // Two records give one interval: 500 km on 25 L is 20.00 km/L or 5.00 L/100km, and 10 days
    // from 11 January lead to the 21st. The group keeps its placeholder, since the log did not
    // load whole.
    const auto expectTwoRecordsShown = [&] {
        EXPECT_EQ(Column(1), QStringList({"5000.0", "5500.0"}));
        const std::pair<int, QString> panel[] = {
            {kSummaryGroup, "mileage"}, {kAverageEconomy, "20.00"},
            {kBestEconomy, "20.00"},    {kAverageConsumption, "5.00L/100km"},
            {kAverageDays, "10.0"},     {kNextFillUp, "Next -- " + Date(2006, 1, 21)},
        };
        for (const auto& [id, text] : panel) EXPECT_EQ(Text(id), text) << id;
    };
    const auto expectControlsEnabled = [&](bool on) {
        for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
            EXPECT_EQ(Enabled(id), on) << id;
    };

    // With no log yet the buttons and the list stay off, and no log becomes current.
    MainScreenHooks hooks;
    // Cancelling the question for a new log leaves the screen without one, which the first half of
    // the test needs.
    hooks.newLogDialog = [](MainScreen&) { return kDialogCancel; };
    MainScreen& s = Make(hooks);
    s.Open();
    EXPECT_FALSE(failingLoad(van));
    expectTwoRecordsShown();
    expectControlsEnabled(false);
    EXPECT_EQ(settings.dataPath, "");
    EXPECT_EQ(Stored().dataPath, "");

    // With another log shown, that log stays the current one, but the rows
    // are Van's now: edit, delete and entry would reach the wrong file, and
    // the export would put Van's rows beside Car, so they are switched off.
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    ASSERT_TRUE(s.LoadLogIntoScreen(car));
    EXPECT_FALSE(failingLoad(van));
    expectTwoRecordsShown();
    expectControlsEnabled(false);
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_EQ(Stored().dataPath, car);
    WireExport(s.Hooks());
    s.DispatchCommand(kCommandExportCsv);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, "Failure.");
    EXPECT_FALSE(std::filesystem::exists(registry.dir().file("Car.CSV")));

    // The current log failing part-way still shows its own records under
    // their own tags, so the controls come back with the rows of the reload.
    ASSERT_TRUE(s.LoadLogIntoScreen(car));
    // Car.flra is rewritten under the same path with three records, so the read that stops after
    // two is a failed load of the current log itself and not of another one.
    WriteLog("Car.flra", {Fill(2006, 1, 1, 5000, 40, true), Fill(2006, 1, 11, 5500, 25, true),
                          Fill(2006, 1, 21, 6000, 30, true)});
    EXPECT_FALSE(failingLoad(car));
    expectTwoRecordsShown();
    expectControlsEnabled(true);
    EXPECT_EQ(Stored().dataPath, car);
}

TEST_F(LogLoadingTest, withNoLogAtStartTheScreenIsEmptyAndOffAndAsksForANewLog) {
    int newLogAsked = 0;
    MainScreenHooks hooks;
    hooks.newLogDialog = [&](MainScreen&) {
        ++newLogAsked;
        return kDialogCancel;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    EXPECT_EQ(newLogAsked, 1);
    EXPECT_EQ(List()->model()->rowCount(), 0);
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Text(kSummaryGroup), "mileage");
    s.Open();  // a second activation opens nothing more
    EXPECT_EQ(newLogAsked, 1);
}

TEST_F(LogLoadingTest, theProgressBarMovesInAtMostFiftyStepsWhileTheDialogShows) {
    // The samples fit record * range / records rounded down. With 51 records, record 2 gives 2 *
    // 50 / 51 = 1.96 and so position 1, and record 50 gives 49.02 and so position 49.
    const struct {
        int records;
        int range;
        std::vector<std::pair<int, int>> positions;  // (record, position) samples
    } cases[] = {
        {50, 50, {{0, 0}, {1, 1}, {49, 49}}},
        {51, 50, {{0, 0}, {1, 0}, {2, 1}, {50, 49}}},
        {200, 50, {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {199, 49}}},
    };
    MainScreen& s = Make();
    for (const auto& c : cases) {
        std::vector<FillUpRecord> records;
        // The dates start again after 28 records, but the odometer rises by 10 each time. Sorted
        // by odometer the rows therefore keep the file's order, and the last record read is the
        // last row.
        for (int i = 0; i < c.records; ++i)
            records.push_back(Fill(2005, 1, 1 + i % 28, 1000 + 10 * i, 5, true));
        const std::string path = WriteLog("Long.flra", records);
        // A report carries the record, the bar's position, the range and whether the dialog is
        // showing, in that order; the checks below read them by number.
        QSignalSpy spy(&s, &MainScreen::loadProgressReported);
        ASSERT_TRUE(s.LoadLogIntoScreen(path));
        // One report for the first record and one for each record that moves
        // the bar: every position once, in order, with the dialog on screen.
        ASSERT_EQ(spy.count(), c.range) << c.records;
        std::map<int, int> seen;
        int expectedPosition = 0;
        for (const QList<QVariant>& report : spy) {
            seen[report[0].toInt()] = report[1].toInt();
            EXPECT_EQ(report[1].toInt(), expectedPosition++) << "record " << report[0].toInt();
            EXPECT_EQ(report[2].toInt(), c.range);
            EXPECT_TRUE(report[3].toBool()) << "dialog hidden at record " << report[0].toInt();
        }
        // A sampled record may have had no report of its own, because only those that move the bar
        // send one. Its position is then checked through ProgressPosition alone.
        for (const auto& [record, position] : c.positions) {
            const auto found = seen.find(record);
            if (found != seen.end()) {
                EXPECT_EQ(found->second, position) << c.records << " records, record " << record;
            }
            // A record left unreported leaves the bar where the one before set it.
            EXPECT_EQ(ProgressPosition(c.records, c.range, record), position)
                << c.records << ", " << record;
        }
        // The dialog pointer and the range are reset when the load ends, while the total keeps the
        // number of records of the last load.
        EXPECT_EQ(s.Progress().progressDialog, nullptr);
        EXPECT_EQ(s.Progress().progressRange, 0);
        EXPECT_EQ(s.Progress().progressTotal, c.records);
        // The list ends showing the last record read.
        const QRect last = List()->visualRect(List()->model()->index(c.records - 1, 0));
        EXPECT_TRUE(List()->viewport()->rect().contains(last.center())) << c.records;
    }

    // The record after a report is the first one to move the bar.
    for (const int total : {1, 50, 51, 199, 200, 1234, 99999}) {
        const int range = std::min(total, 50);
        for (int i = 0; i < total; ++i) {
            // Finds the answer the slow way, by walking on until the position changes, and holds
            // NextProgressStep to it. With 200 records and a range of 50, the walk from record 0
            // stops at record 4.
            int next = i + 1;
            while (next < total &&
                   ProgressPosition(total, range, next) == ProgressPosition(total, range, i))
                ++next;
            // Near the end no later record moves the bar; the walk then runs up to total and
            // leaves nothing to compare.
            if (next < total) {
                ASSERT_EQ(NextProgressStep(total, range, i), std::uint64_t(next))
                    << total << ", " << i;
            }
        }
    }

    // An empty log opens no dialog; neither does any log with the setting off.
    QSignalSpy spy(&s, &MainScreen::loadProgressReported);
    EXPECT_TRUE(s.LoadLogIntoScreen(WriteLog("Empty.flra", {})));
    s.Settings().showProgress = 0;
    EXPECT_TRUE(s.LoadLogIntoScreen(WriteLog("Car.flra", test::WorkedExample())));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(LogLoadingTest, closingTheScreenAfterAHeaderSortReadsNoRowThatIsGone) {
    // Taking the screen down lays the list out once more; its model must not
    // read the rows of the view, which go first (the sanitizer build stops on it).
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& s = Make();
    s.Open();
    QHeaderView* header = List()->header();
    // The header's sections take the mouse on its viewport, so the click goes there, at the middle
    // of the fuel column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2,
                             header->height() / 2));
    ASSERT_EQ(Column(3), QStringList({"15.00", "20.00", "40.00"}));
    screen_.reset();
}

TEST_F(LogLoadingTest, headerTapsSortAscendingThenAlternateAndAnotherColumnStartsAscending) {
    // Fuel 30, 10, 20 at rising odometers; trips "----", 100, 100.
    settings.dataPath =
        WriteLog("Car.flra", {Fill(2005, 3, 1, 1000, 30, true), Fill(2005, 3, 8, 1100, 10, true),
                              Fill(2005, 3, 15, 1200, 20, true)});
    MainScreen& s = Make();
    s.Open();
    QHeaderView* header = List()->header();
    QCursor* cursorDuringSort = nullptr;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // layoutAboutToBeChanged comes in the middle of the sort, the only moment the wait cursor can
    // be seen. The shape is copied at once because the cursor object belongs to QApplication and
    // goes when the override is lifted; the pointer is later only compared with null.
    QObject::connect(List()->model(), &QAbstractItemModel::layoutAboutToBeChanged, [&] {
        cursorDuringSort = QApplication::overrideCursor();
        if (cursorDuringSort) shape = cursorDuringSort->shape();
    });
    auto tap = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    };
    EXPECT_EQ(s.State().lastSortColumn, -1);
    EXPECT_EQ(s.State().lastSortDirection, 0);
    // Each tap builds on the ones before it. Sorted by odometer, the fuel column reads 30, 10, 20,
    // the amounts at 1000, 1100 and 1200. The last tap returns to column 3, which must start
    // ascending again instead of carrying on from its earlier direction.
    const struct {
        int column;
        int direction;
        QStringList fuel;
    } taps[] = {
        {3, 1, {"10.00", "20.00", "30.00"}},  {3, -1, {"30.00", "20.00", "10.00"}},
        {3, 1, {"10.00", "20.00", "30.00"}},  {1, 1, {"30.00", "10.00", "20.00"}},
        {1, -1, {"20.00", "10.00", "30.00"}}, {3, 1, {"10.00", "20.00", "30.00"}},
    };
    for (const auto& t : taps) {
        tap(t.column);
        EXPECT_EQ(s.State().lastSortColumn, t.column);
        EXPECT_EQ(s.State().lastSortDirection, t.direction);
        EXPECT_EQ(Column(3), t.fuel) << t.column << " " << t.direction;
    }
    ASSERT_NE(cursorDuringSort, nullptr);
    EXPECT_EQ(shape, Qt::WaitCursor);
    // The override has to be lifted after the sort, or the whole application would keep the wait
    // cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // "----" counts as 0 in the trip column; equal rows keep their order.
    tap(2);
    EXPECT_EQ(Column(2), QStringList({"----", "100.0", "100.0"}));

    // A reload sorts by odometer again and keeps the header's sort state.
    SendReloadLog(&s);
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1100.0", "1200.0"}));
    EXPECT_EQ(s.State().lastSortColumn, 2);
    EXPECT_EQ(s.State().lastSortDirection, 1);
}

TEST_F(LogLoadingTest, theViewSwitchKeepsRowsAndSelection) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& s = Make();
    s.Open();
    EXPECT_EQ(Text(kCommandViewSwitch), "그래프");
    List()->setCurrentIndex(List()->model()->index(2, 0));
    auto* viewSwitch = FindControlAs<QAbstractButton>(&s, kCommandViewSwitch);
    viewSwitch->click();
    viewSwitch->click();
    // Asking for the tag and not just the row makes sure that the same record is still selected
    // after going to the graph and back.
    EXPECT_EQ(GetSelectedRowTag(List()), 2);
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_TRUE(List()->isVisible());

    s.DispatchCommand(kCommandViewSwitch);  // not checked: stays in the list, caption set
    EXPECT_EQ(Text(kCommandViewSwitch), "GRPH");
}

TEST_F(LogLoadingTest, aLogShownOrOpenedInTheReportIsTheOneTheReportShows) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string other = WriteLog("Van.flra", {Fill(2007, 6, 1, 500, 30, true)});
    settings.dataPath = car;
    MainScreen& s = Make();
    s.Open();
    s.DispatchCommand(kCommandReport);
    // Dates are compared as one number, year * 10000 + month * 100 + day, so 1 March 2005 is
    // 20050301.
    ASSERT_EQ(s.Report()->Report().firstDate, 20050301);
    EXPECT_TRUE(s.OpenLog(other));
    EXPECT_EQ(s.Report()->Report().firstDate, 20070601);
    EXPECT_TRUE(s.ShowLog(car));
    EXPECT_EQ(s.Report()->Report().firstDate, 20050301);
    // Both ways of changing the log have to stay in the report, so the list must not have come
    // back into view.
    EXPECT_FALSE(List()->isVisible());
}

TEST_F(LogLoadingTest, theFirstReloadNamesTheViewSwitch) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& s = Make();
    s.Open();
    SendReloadLog(&s);
    // After Open alone the caption is still "그래프", as the view switch test checks; it is the
    // reload that sets this text.
    EXPECT_EQ(Text(kCommandViewSwitch), "GRPH");
}

TEST_F(LogLoadingTest, zeroWidthColumnsStayHiddenThroughAutoSizing) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    // A width of 0 in the settings means a hidden column. Auto-sizing, switched on below, must
    // widen columns that are too narrow without bringing these two back.
    settings.tripColumnWidth = 0;
    settings.dateColumnWidth = 0;
    settings.odometerColumnWidth = 5;  // far too narrow: auto-sizing widens it
    settings.autoSizeColumns = 1;
    MainScreen& s = Make();
    s.Open();
    // The first pass checks the state after opening and the second the state after a reload, which
    // sizes the columns again.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(List()->isColumnHidden(0));
        EXPECT_TRUE(List()->isColumnHidden(2));
        const QFontMetrics metrics(List()->font());
        // The column has to fit both its widest text and its header, whichever needs more room.
        EXPECT_GE(List()->columnWidth(1), metrics.horizontalAdvance("1500.0"));
        EXPECT_GE(List()->columnWidth(1), List()->header()->sectionSizeHint(1));
        EXPECT_FALSE(List()->isColumnHidden(4));
        SendReloadLog(&s);
    }
    // Without auto-sizing every column takes its setting.
    s.Settings().autoSizeColumns = 0;
    SendReloadLog(&s);
    EXPECT_EQ(List()->columnWidth(1), 5);
    EXPECT_EQ(List()->columnWidth(3), settings.fuelColumnWidth);
}

TEST_F(LogLoadingTest, leavingStoresTheWidthsButNeverAZeroForColumnsOneToFour) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    // With auto-sizing off the widths come from the settings and from the drags below, so the
    // stored numbers can be told exactly.
    settings.autoSizeColumns = 0;
    settings.tripColumnWidth = 44;
    MainScreen& s = Make();
    s.Open();
    List()->setColumnWidth(0, 0);  // dragged to nothing
    List()->setColumnWidth(1, 77);
    List()->setColumnWidth(2, 0);
    s.DispatchCommand(kCommandExit);
    EXPECT_FALSE(s.isVisible());
    const AppSettings stored = Stored();
    // The date column may be stored as 0. The trip column was also dragged to 0 but keeps the 44
    // from the settings; a stored 0 would hide it at the next start.
    EXPECT_EQ(stored.dateColumnWidth, 0);
    EXPECT_EQ(stored.odometerColumnWidth, 77);
    EXPECT_EQ(stored.tripColumnWidth, 44);
    EXPECT_EQ(stored.fuelColumnWidth, 50);
    EXPECT_EQ(stored.dataPath, settings.dataPath);
}

TEST_F(LogLoadingTest, autoSizedWidthsAreStoredOnLeaving) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    settings.odometerColumnWidth = 5;
    MainScreen& s = Make();
    s.Open();
    const int sized = List()->columnWidth(1);
    // Without this the test would also pass if auto-sizing had done nothing, since 5 would then
    // simply be stored again.
    ASSERT_GT(sized, 5);
    // Leaves by closing the window and not by the exit command, so this way out is shown to store
    // the widths as well.
    s.close();
    EXPECT_EQ(Stored().odometerColumnWidth, sized);
}

TEST_F(LogLoadingTest, aChangedLogIsReadAgainBeforeTheCommandReturns) {
    const std::string path = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = path;
    MainScreenHooks hooks;
    // The hook plays the whole dialog: it writes the new record to the file itself and answers OK,
    // and that answer is what makes the screen read the log again. The index -1 stands for a new
    // fill-up.
    hooks.fillUpDialog = [&](MainScreen& screen, int index) {
        EXPECT_EQ(index, -1);
        EXPECT_TRUE(
            InsertRecord(screen.Settings().dataPath, -1, Fill(2005, 3, 22, 1800, 20, true)));
        return kDialogOk;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    s.DispatchCommand(kCommandEnter);
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0", "1500.0", "1800.0"}));
    EXPECT_EQ(Text(kAverageEconomy), "14.55");  // 800 km on the 55 L bought after the first fill-up

    // Someone else changes the file; the reload message reads it again at once.
    WriteLog("Car.flra", {Fill(2005, 3, 1, 1000, 40, true)});
    SendReloadLog(&s);
    EXPECT_EQ(List()->model()->rowCount(), 1);
}

TEST_F(LogLoadingTest, deleteRemovesTheRecordTheSelectedRowShowsWhateverTheOrder) {
    const std::string path = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = path;
    int askedFor = -1;
    MainScreenHooks hooks;
    // The dialog only reads the record and hands back what it showed; removing it is left to the
    // screen once the answer is OK. The index it gets is noted to check which record was asked
    // for.
    hooks.deleteDialog = [&](MainScreen&, int index, FillUpRecord& shown) {
        askedFor = index;
        return ReadRecord(path, index, shown) ? kDialogOk : kDialogCancel;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    s.SortListByColumn(3);  // fuel ascending: 15 (record 2), 20 (record 1), 40 (record 0)
    List()->setCurrentIndex(List()->model()->index(1, 0));
    s.DispatchCommand(kCommandDelete);
    EXPECT_EQ(askedFor, 1);
    // The list was sorted by fuel before the delete. It is back in odometer order now, because the
    // delete ends in a reload.
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1500.0"}));
    EXPECT_EQ(CountRecords(path), 2u);
}

TEST_F(LogLoadingTest, aDeleteAnsweredWithAChangedLogDeletesNothingAndShowsTheLogAsItIs) {
    const std::string path = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = path;
    MainScreenHooks hooks;
    hooks.deleteDialog = [&](MainScreen&, int index, FillUpRecord& shown) {
        // Another program adds a fill-up while the dialog is open; the
        // dialog notices and says so.
        EXPECT_TRUE(ReadRecord(path, index, shown));
        EXPECT_TRUE(InsertRecord(path, -1, Fill(2005, 2, 20, 900, 30, true)));
        // With this answer the screen must not delete, since the index was chosen in a log that
        // has changed since. It still has to read the file again, so that the added fill-up shows.
        return kDialogLogChanged;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    List()->setCurrentIndex(List()->model()->index(1, 0));
    s.DispatchCommand(kCommandDelete);
    // Three records plus the one added while the dialog was open: had the delete gone ahead, there
    // would be three.
    EXPECT_EQ(CountRecords(path), 4u);
    EXPECT_EQ(Column(1), QStringList({"900.0", "1000.0", "1300.0", "1500.0"}));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LogLoadingTest, openingFromTheChooserChangesTheLogOnlyWhenTheChosenOneLoads) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string other = WriteLog("Van.flra", {Fill(2006, 1, 1, 500, 30, true)});
    const std::string broken = WriteLog("Van.txt", {});
    settings.dataPath = car;
    // The hook reads answer and result by reference, so changing them between the steps changes
    // what the same chooser gives back.
    std::string answer;
    int result = kDialogCancel;
    std::string startFolder;
    QString pattern;
    MainScreenHooks hooks;
    hooks.chooseFile = [&](MainScreen&, const std::string& folder, const QString& p,
                           std::string& chosen) {
        startFolder = folder;
        pattern = p;
        chosen = answer;
        return result;
    };
    MainScreen& s = Make(hooks);
    s.Open();

    EXPECT_FALSE(s.OpenLogFromChooser());  // cancelled
    // The chooser starts in the folder of the log that is shown, not in the program's working
    // folder.
    EXPECT_EQ(startFolder, registry.dir().path().string());
    EXPECT_EQ(pattern, "*.flra");
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Text(kSummaryGroup), "Car");

    result = kDialogOk;
    answer = broken;
    // True tells that a file was chosen, not that it loaded: the refused file gives true as well,
    // and the stored path and the panel show that the log did not change.
    EXPECT_TRUE(s.OpenLogFromChooser());
    EXPECT_EQ(Stored().dataPath, car);
    EXPECT_EQ(Text(kSummaryGroup), "Car");

    answer = other;
    s.DispatchCommand(kCommandOpen);
    EXPECT_EQ(Stored().dataPath, other);
    EXPECT_EQ(Text(kSummaryGroup), "Van");
    EXPECT_EQ(List()->model()->rowCount(), 1);
}

TEST_F(LogLoadingTest, aChosenFileThatIsNoLogLeavesTheShownLogAsItWas) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    // Four records, of which the failing read below lets three through: Car's
    // three read whole.
    const std::string van = WriteLog(
        "Van.flra", {Fill(2006, 1, 1, 5000, 40, true), Fill(2006, 1, 11, 5500, 25, true),
                     Fill(2006, 1, 21, 6000, 30, true), Fill(2006, 1, 31, 6400, 20, true)});
    const std::string notes = WriteLog("notes.txt", test::WorkedExample());
    std::filesystem::create_directory(registry.dir().file("Folder.flra"));
    settings.dataPath = car;
    std::string answer;
    MainScreenHooks hooks;
    hooks.chooseFile = [&](MainScreen&, const std::string&, const QString&, std::string& chosen) {
        chosen = answer;
        return kDialogOk;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    List()->setCurrentIndex(List()->model()->index(1, 0));
    const QStringList rows = Column(1);
    const QString average = Text(kAverageEconomy);
    ASSERT_EQ(s.windowTitle(), "Car \u2014 Fillora");

    // Three kinds of refusal: a name that is no log's, a folder, and a log whose read breaks off
    // after three records. Unlike a direct LoadLogIntoScreen, which shows the rows it got, the
    // chooser's way in leaves the screen as it was.
    for (const std::string& refused : {notes, registry.dir().file("Folder.flra"), van}) {
        messages.seen.clear();
        answer = refused;
        {
            // The failure ends with this block, so the checks below run with reads working again.
            test::ReadFailureAfter failure(3);
            EXPECT_TRUE(s.OpenLogFromChooser()) << refused;
        }
        EXPECT_EQ(messages.seen.size(), 1u) << refused;
        EXPECT_EQ(s.windowTitle(), "Car \u2014 Fillora") << refused;
        EXPECT_EQ(Text(kSummaryGroup), "Car") << refused;
        EXPECT_EQ(Text(kAverageEconomy), average) << refused;
        // Van's three rows would give the same row count as Car's, so the odometer texts are
        // compared and not the number of rows.
        EXPECT_EQ(Column(1), rows) << refused;
        EXPECT_EQ(GetSelectedRow(List()), 1) << refused;
        for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
            EXPECT_TRUE(Enabled(id)) << id << " " << refused;
        EXPECT_EQ(settings.dataPath, car);
        EXPECT_EQ(Stored().dataPath, car);
    }
}

TEST_F(LogLoadingTest, theShownLogGoneOrAFolderClearsTheListWithThePanel) {
    for (const bool folder : {false, true}) {
        const std::string car = WriteLog("Car.flra", test::WorkedExample());
        settings.dataPath = car;
        MainScreen& s = Make();
        s.Open();
        ASSERT_EQ(List()->model()->rowCount(), 3);
        std::filesystem::remove(car);
        // In the second round the path exists but names a folder, so a test for existence alone
        // would not notice that the log is gone.
        if (folder) std::filesystem::create_directory(car);
        s.ReloadLog();
        // Here the shown log itself is gone, so its old rows would offer records that no longer
        // exist. A failed load of some other path leaves the rows in place instead.
        EXPECT_EQ(List()->model()->rowCount(), 0) << folder;
        EXPECT_EQ(Text(kSummaryGroup), "mileage") << folder;
        EXPECT_EQ(Text(kAverageEconomy), "0.00") << folder;
        EXPECT_EQ(s.windowTitle(), "Fillora") << folder;
        for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
            EXPECT_FALSE(Enabled(id)) << id << " " << folder;
        screen_.reset();
        // The next round needs a screen that opens its log afresh, so the flag kept in the context
        // is lowered along with taking the old screen down.
        context.mainScreenOpened = false;
        // Removes the file or the empty folder, whichever is there, so that the next round can
        // write Car.flra again. In the first round nothing is left to remove, which is no error.
        std::filesystem::remove(car);
    }
}

TEST_F(LogLoadingTest, importChoosesACsvFileThenShowsTheLogThePreviewImportedInto) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string van = WriteLog("Van.flra", {Fill(2006, 1, 1, 500, 30, true)});
    settings.dataPath = car;
    const std::string exports = registry.dir().file("exports");
    std::filesystem::create_directory(exports);
    QString pattern;
    std::string previewed, startFolder;
    int previewResult = kDialogCancel;
    MainScreenHooks hooks;
    hooks.chooseFile = [&](MainScreen&, const std::string& folder, const QString& p,
                           std::string& chosen) {
        pattern = p;
        startFolder = folder;
        // Only the path is passed on to the preview hook, so the file itself is never made and the
        // folder stays empty.
        chosen = exports + "/Fuelly Export.csv";
        return kDialogOk;
    };
    hooks.importDialog = [&](MainScreen&, const std::string& exportPath, std::string& shown) {
        previewed = exportPath;
        // The path is filled in on cancel as well, so the first import below also checks that the
        // screen ignores it unless the answer is OK.
        shown = van;
        return previewResult;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    // Cancelled in the preview: the current log stays.
    s.DispatchCommand(kCommandImport);
    EXPECT_EQ(pattern, "*.csv;*.txt;*.xml");
    EXPECT_EQ(startFolder, registry.dir().path().string());  // the log's, at first
    EXPECT_EQ(previewed, exports + "/Fuelly Export.csv");
    EXPECT_EQ(Text(kSummaryGroup), "Car");
    previewResult = kDialogOk;
    s.DispatchCommand(kCommandImport);
    EXPECT_EQ(startFolder, exports);  // where the last import's file was
    EXPECT_EQ(Text(kSummaryGroup), "Van");
    EXPECT_EQ(Stored().dataPath, van);
    EXPECT_EQ(Stored().importFolder, exports);

    // The next run starts there too, while the folder is there; once it is
    // gone, where the open command starts (the log's folder).
    for (const bool gone : {false, true}) {
        screen_.reset();
        // This call removes a folder only when it is empty, which holds because the chosen file
        // was never written there.
        if (gone) std::filesystem::remove(exports);
        // Starts from what was stored and not from what the test holds, as a new run of the
        // program would.
        settings = Stored();
        previewResult = kDialogCancel;
        MainScreen& next = Make(hooks);
        next.Open();
        next.DispatchCommand(kCommandImport);
        EXPECT_EQ(startFolder, gone ? registry.dir().path().string() : exports) << gone;
    }
}

TEST_F(LogLoadingTest, aLogWhoseNameIsNotUtf8OpensThatVeryFileAndNoOther) {
    // The byte 0xff occurs nowhere in valid UTF-8. Turned into a QString and back, the name would
    // come out with U+FFFD in its place, the bytes EF BF BD looked for at the end, and would then
    // name another file.
    const std::string bad = WriteLog("bad\xffname.flra", test::WorkedExample());
    MainScreenHooks hooks;
    hooks.chooseFile = [&](MainScreen&, const std::string&, const QString&, std::string& chosen) {
        chosen = bad;
        return kDialogOk;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    EXPECT_TRUE(s.OpenLogFromChooser());
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(s.Settings().dataPath, bad);
    // Nothing was made under the name the replacement character would give.
    for (const auto& entry : std::filesystem::directory_iterator(registry.dir().path()))
        EXPECT_EQ(entry.path().filename().string().find("\xef\xbf\xbd"), std::string::npos);
}

TEST_F(LogLoadingTest, settingsAreFollowedByTheAssociationAndAReloadHoweverTheSheetCloses) {
    const std::string path = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = path;
    std::vector<std::string> calls;
    MainScreenHooks hooks;
    // The hook returns nothing, so the screen is not told how the sheet was closed. It therefore
    // has to apply the association and reload each time.
    hooks.settingsSheet = [&](MainScreen& screen) {
        calls.push_back("sheet");
        screen.Settings().unit = 2;  // as a sheet that was left with OK
        screen.Settings().fileAssociation = 1;
    };
    hooks.applyFileAssociation = [&](MainScreen&, std::uint32_t dataLink) {
        calls.push_back("association " + std::to_string(dataLink));
    };
    MainScreen& s = Make(hooks);
    s.Open();
    s.DispatchCommand(kCommandSettings);
    // The order counts: the association has to come after the sheet, because it is handed the
    // value the sheet has just set.
    EXPECT_EQ(calls, (std::vector<std::string>{"sheet", "association 1"}));
    // The unit texts change only if the panel is filled again after the sheet, so "mpg" here shows
    // that the reload took place.
    for (int id : {kAverageUnit, kBestUnit}) EXPECT_EQ(Text(id), "mpg");
    EXPECT_EQ(List()->model()->headerData(4, Qt::Horizontal).toString(), "mpg");
}

// This process's address space in bytes, as the kernel counts it for RLIMIT_AS.
rlim_t AddressSpaceInUse() {
    // The kernel gives the size in kB after a 7-character label, hence substr(7) and the factor
    // 1024: a line with 204800 kB gives 209715200 bytes. stoull skips the blanks before the number
    // and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return rlim_t{std::stoull(line.substr(7))} * 1024;
    // Without a VmSize line the answer is 0, which the caller's ASSERT_GT catches before it sets a
    // limit.
    return 0;
}

TEST_F(LogLoadingTest, aLogTooBigForMemorySaysSoAndSwitchesTheLogsControlsOff) {
    if (!test::kAddressSpaceLimitWorks) GTEST_SKIP() << "no address-space limit in this build";
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    settings.dataPath = car;
    settings.showProgress = 0;
    MainScreen& s = Make();
    s.Open();
    ASSERT_EQ(List()->model()->rowCount(), 3);

    // 200 million records of zeros, 4.8 GB that take no room on the disk,
    // read with 384 MB more address space than the screen has now.
    const std::string huge = registry.dir().file("Huge.flra");
    ASSERT_TRUE(test::WriteSparseLog(huge, 200'000'000));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // Measured with the screen already open, because the limit covers all that is mapped so far
    // and not only what the load adds.
    const rlim_t inUse = AddressSpaceInUse();
    ASSERT_GT(inUse, 0u);
    rlimit tight = old;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without special rights.
    tight.rlim_cur = inUse + (rlim_t{384} << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const bool loaded = s.LoadLogIntoScreen(huge);
    // The old limit returns before the result is checked, which is why the result is kept in a
    // variable: the checks and their messages need memory too, and a failed ASSERT must not leave
    // the limit on for later tests.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);

    EXPECT_FALSE(loaded);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("메모리가 부족")))
        << messages.seen[0].text.toStdString();
    // Unlike a read that fails part-way, running out of memory leaves no rows at all, neither
    // Car's nor some of the big log's.
    EXPECT_EQ(List()->model()->rowCount(), 0);
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        EXPECT_FALSE(Enabled(id)) << id;
    // The log that could not be held must not become the stored one, or the next start would try
    // to load it again.
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_EQ(Stored().dataPath, car);

    // The current log reads again as before.
    ASSERT_TRUE(s.LoadLogIntoScreen(car));
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_TRUE(Enabled(kCommandEnter));
}

}  // namespace
}  // namespace fillora
