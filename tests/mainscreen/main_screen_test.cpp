// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "appsettings/app_settings.h"
#include "graph/economy_graph.h"
#include "graph/graph_layout.h"
#include "logdata/extras_store.h"
#include "mainscreen/log_list_model.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "mainscreen/press_and_hold.h"
#include "mainscreen/screen_fixture.h"
#include "settings/settings_sheet.h"
#include "shell/control_id.h"
#include "shell/message_box.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

// Drives a whole main screen as a user would, by clicks, presses, key strokes, context-menu events
// and command numbers, then checks the widgets, messages, settings and hook calls that result. A
// test that needs a log or settings prepares them first, builds the screen through the helper that
// passes hooks on, and calls Open when it wants the log loaded. Hooks replace dialogs so that a
// command can be observed without opening them. Menus and modal sheets hold up the call that opens
// them, so the code that answers them is queued beforehand. Fill-ups are identified by their tag,
// not their row, because sorting moves rows.
class MainScreenTest : public test::ScreenTest {
protected:
    // Hides the base class version to hand back a pointer, which suits the FindControl calls
    // below; without arguments the screen gets an empty set of hooks.
    MainScreen* Make(MainScreenHooks hooks = {}) { return &ScreenTest::Make(std::move(hooks)); }

    // Chooses the item for `command` in the next popup menu that opens.
    static void ChooseInNextMenu(int command, int* menuSeen) {
        // The zero timer fires once an event loop runs, including the menu's own. Call this before
        // the action that opens the menu. The pointer is written later, so the caller's variable
        // must live until the menu has been handled.
        QTimer::singleShot(0, [command, menuSeen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open yet the helper queues itself again, so it polls on every pass of
            // the event loop until a menu appears. One call therefore also survives a step that
            // opens no menu and catches the next one that does.
            if (!menu) return ChooseInNextMenu(command, menuSeen);
            *menuSeen = menu->property("menuId").toInt();
            // Items are matched by the command number stored in their data, so the choice does not
            // depend on text or position.
            for (QAction* action : menu->actions())
                if (action->data().toInt() == command) {
                    // Making the item current and pressing Return goes through the menu's own key
                    // handling, so the item is triggered and the menu closes as it would for a
                    // user.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Reached when no item carries the command. The menu id has been noted by then, so
            // passing -1 is a way to learn which menu opened without running anything.
            menu->close();
        });
    }
};

TEST_F(MainScreenTest, controlsStandInTheirOrderWithTheirTexts) {
    MainScreen* screen = Make();
    // These are the texts before any log is opened: economies and days read zero, while the
    // consumption labels show dashes in place of a number.
    const struct {
        int id;
        const char* text;
    } labels[] = {{kAverageEconomy, "0.00"},    {kBestEconomy, "0.00"},
                  {kAverageDays, "0.0"},        {kDaysUnit, "일"},
                  {kNextFillUp, "(next)"},      {kAverageConsumption, "---/100"},
                  {kBestConsumption, "---/100"}};
    for (const auto& l : labels) {
        auto* label = FindControlAs<QLabel>(screen, l.id);
        ASSERT_NE(label, nullptr) << l.id;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.id;
    }
    auto* group = FindControlAs<QGroupBox>(screen, kSummaryGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "mileage");
    auto* enter = FindControlAs<QAbstractButton>(screen, kCommandEnter);
    auto* viewSwitch = FindControlAs<QAbstractButton>(screen, kCommandViewSwitch);
    auto* list = FindControlAs<QTreeView>(screen, kListView);
    auto* menu = FindControlAs<QToolButton>(screen, kMenuBarButton);
    // Stops here if a control is missing, since the pointers are dereferenced from now on.
    ASSERT_TRUE(enter && viewSwitch && list && menu);
    EXPECT_EQ(enter->text(), "입력");
    EXPECT_EQ(FindControlAs<QAbstractButton>(screen, kCommandEdit)->text(), "편집");
    EXPECT_EQ(FindControlAs<QAbstractButton>(screen, kCommandDelete)->text(), "삭제");
    EXPECT_EQ(viewSwitch->text(), "그래프");
    EXPECT_EQ(menu->text(), "메뉴");
    EXPECT_EQ(screen->windowTitle(), "Fillora");
    EXPECT_EQ(context.menuBar, menu->parentWidget());

    // Panel, buttons, list, bar from top to bottom; the list spans the width less 2 px a side.
    EXPECT_LT(group->geometry().bottom(), enter->geometry().top());
    // The list's own geometry is relative to its parent, so its corner is mapped to the screen
    // before it is compared with the screen's edges and the buttons.
    const QRect listPlace(list->mapTo(screen, QPoint(0, 0)), list->size());
    EXPECT_LT(enter->geometry().bottom(), listPlace.top());
    // QRect's bottom is top + height - 1, so the strict comparison still accepts neighbours that
    // touch: a list at 100 with height 50 ends at 149, and a bar may start at 150.
    EXPECT_LT(listPlace.bottom(), menu->mapTo(screen, QPoint(0, 0)).y());
    EXPECT_EQ(listPlace.left(), 2);
    EXPECT_EQ(list->width(), screen->width() - 4);

    // The list: full rows, one at a time, the five headers.
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    const char* headers[] = {"날짜", "총주행", "주행", "주유량", "Mileage"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(),
                  QString::fromUtf8(headers[c]));
    // The role may also carry vertical alignment bits; the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The check boxes for the reference lines belong to the graph view and start hidden.
    for (int id : {kShowAverageLine, kShowBestLine})
        EXPECT_FALSE(FindControl(screen, id)->isVisible());
}

TEST_F(MainScreenTest, koreanTextsHaveRealGlyphs) {
    MainScreen* screen = Make();
    for (int id :
         {kCommandEnter, kCommandEdit, kCommandDelete, kCommandViewSwitch, kMenuBarButton}) {
        auto* button = FindControlAs<QAbstractButton>(screen, id);
        // Shapes the caption with the button's own font, so the glyphs examined come from the font
        // the button uses, including any fallback Qt picks for it.
        QTextLayout layout(button->text(), button->font());
        layout.beginLayout();
        // Glyph runs are produced for laid-out lines, so a line has to be created before the
        // layout is ended.
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes()) {
                EXPECT_NE(glyph, 0u) << "no glyph in "
                                     << button->text().toStdString();  // 0 is the missing-glyph box
                ++glyphs;
            }
        // Expects one glyph per UTF-16 unit, so "입력" must give 2 and "그래프" 3. This also fails when
        // no runs come back at all, a case in which the loop above would check nothing.
        EXPECT_EQ(glyphs, button->text().size()) << button->text().toStdString();
    }
}

// The button's caption names the view a click would lead to. Two clicks make a round trip, and
// both directions are checked because each must show one set of controls and hide the other.
TEST_F(MainScreenTest, viewSwitchShowsOneSetOfControlsAndNamesTheOtherView) {
    MainScreen* screen = Make();
    auto* viewSwitch = FindControlAs<QAbstractButton>(screen, kCommandViewSwitch);
    auto visible = [&](int id) { return FindControl(screen, id)->isVisible(); };

    viewSwitch->click();
    EXPECT_TRUE(screen->State().graphMode);
    EXPECT_EQ(viewSwitch->text(), "LIST");
    for (int id : {kListView, kCommandEnter, kCommandEdit, kCommandDelete})
        EXPECT_FALSE(visible(id)) << id;
    for (int id : {kShowAverageLine, kShowBestLine}) EXPECT_TRUE(visible(id)) << id;
    EXPECT_TRUE(screen->Graph()->isVisible());

    viewSwitch->click();
    EXPECT_FALSE(screen->State().graphMode);
    // After the round trip the caption is "GRPH", not the "그래프" the button starts with.
    EXPECT_EQ(viewSwitch->text(), "GRPH");
    for (int id : {kListView, kCommandEnter, kCommandEdit, kCommandDelete})
        EXPECT_TRUE(visible(id)) << id;
    for (int id : {kShowAverageLine, kShowBestLine}) EXPECT_FALSE(visible(id)) << id;
    EXPECT_FALSE(screen->Graph()->isVisible());
}

TEST_F(MainScreenTest, editAndDeleteWithoutASelectionSayWhatIsMissingAndOpenNothing) {
    int opened = 0;
    MainScreenHooks hooks;
    // Both hooks share one counter. The comma expression counts the call and then returns a
    // cancel, so a dialog opened by mistake would show up in the count without changing the log.
    hooks.fillUpDialog = [&](MainScreen&, int) { return ++opened, kDialogCancel; };
    hooks.deleteDialog = [&](MainScreen&, int, FillUpRecord&) { return ++opened, kDialogCancel; };
    MainScreen* screen = Make(hooks);
    for (int command : {kCommandEdit, kCommandDelete}) {
        // Cleared for each command, so the size check below counts the messages of this command
        // alone.
        messages.seen.clear();
        FindControlAs<QAbstractButton>(screen, command)->click();
        ASSERT_EQ(messages.seen.size(), 1u) << command;
        EXPECT_EQ(messages.seen[0].text, "항목을 선택하세요.");
        EXPECT_EQ(messages.seen[0].caption, "Fillora");
        EXPECT_EQ(messages.seen[0].parent, screen);
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(MainScreenTest, commandsReachTheirHooksAndUnknownNumbersDoNothing) {
    std::vector<std::pair<const char*, int>> calls;
    MainScreenHooks hooks;
    // The index is recorded as well, because the same hook can be asked for a new fill-up or an
    // existing one; entering a new one passes -1.
    hooks.fillUpDialog = [&](MainScreen&, int index) {
        return calls.push_back({"fillUp", index}), kDialogCancel;
    };
    hooks.newLogDialog = [&](MainScreen&) { return calls.push_back({"newLog", 0}), kDialogCancel; };
    hooks.aboutBox = [&](MainScreen&) { calls.push_back({"about", 0}); };
    // Returning false reports a failed export, which is what brings up the single message checked
    // at the end.
    hooks.exportCsv = [&](MainScreen&, QString&) { return calls.push_back({"export", 0}), false; };
    MainScreen* screen = Make(hooks);
    for (int command : {2, 30000, 40001}) screen->DispatchCommand(command);
    EXPECT_TRUE(calls.empty());
    // None of the unknown numbers may close the window either.
    EXPECT_TRUE(screen->isVisible());

    screen->DispatchCommand(kCommandEnter);
    screen->DispatchCommand(kCommandNewLog);
    screen->DispatchCommand(kCommandAbout);
    screen->DispatchCommand(kCommandExportCsv);
    const std::vector<std::pair<const char*, int>> expected = {
        {"fillUp", -1}, {"newLog", 0}, {"about", 0}, {"export", 0}};
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // The names are C strings, so they are compared by content; comparing the pairs directly
        // would compare pointers.
        EXPECT_STREQ(calls[i].first, expected[i].first) << i;
        EXPECT_EQ(calls[i].second, expected[i].second) << i;
    }
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, "Failure.");
    EXPECT_EQ(messages.seen[0].caption, "Export");
}

TEST_F(MainScreenTest, rightClickOnTheListOpensMenu107AndItsItemRunsItsCommand) {
    MainScreen* screen = Make();
    auto* list = FindControlAs<QTreeView>(screen, kListView);
    int menuSeen = 0;
    // Queued before the event is sent, because the handler does not return until the menu is gone.
    ChooseInNextMenu(kCommandEdit, &menuSeen);
    const QPoint at = list->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    // Checked with no wait in between: the menu has to open and be answered while sendEvent is
    // still running.
    EXPECT_EQ(menuSeen, kMenuList);
    ASSERT_EQ(messages.seen.size(), 1u);  // "편집" without a selection
    EXPECT_EQ(messages.seen[0].text, "항목을 선택하세요.");
}

TEST_F(MainScreenTest, pressAndHoldOnTheBackgroundOpensMenu106AndAPlainTapDoesNot) {
    MainScreen* screen = Make();
    // A label in the summary panel serves as background, so a press on it must reach the screen's
    // press-and-hold handling.
    QWidget* panelCaption = FindControl(screen, kAverageDays);
    int menuSeen = 0;

    QTest::mouseClick(panelCaption, Qt::LeftButton);
    // Waits 200 ms past the hold time, so a timer left running by the tap would have opened its
    // menu by now.
    QTest::qWait(kPressAndHoldMs + 200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    ChooseInNextMenu(kCommandExit, &menuSeen);
    // Press without release: the button stays down until the hold time runs out and the menu
    // appears.
    QTest::mousePress(panelCaption, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuSeen != 0; }, 5000));
    EXPECT_EQ(menuSeen, kMenuBackground);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 5000));  // "종료"
}

TEST_F(MainScreenTest, theGraphsCheckBoxesSetItsReferenceLines) {
    MainScreen* screen = Make();
    FindControlAs<QAbstractButton>(screen, kCommandViewSwitch)->click();
    EconomyGraph* graph = screen->Graph();
    EXPECT_FALSE(graph->ShowAverageLine());
    EXPECT_FALSE(graph->ShowBestLine());
    FindControlAs<QAbstractButton>(screen, kShowAverageLine)->click();
    FindControlAs<QAbstractButton>(screen, kShowBestLine)->click();
    EXPECT_TRUE(graph->ShowAverageLine());
    EXPECT_TRUE(graph->ShowBestLine());
    // Unticking one box must clear its own line and leave the other as it was.
    FindControlAs<QAbstractButton>(screen, kShowAverageLine)->click();
    EXPECT_FALSE(graph->ShowAverageLine());
    EXPECT_TRUE(graph->ShowBestLine());
}

TEST_F(MainScreenTest, inGraphModeThePlotTakesItsPressesAndTheRestOfTheSurfaceOpensMenu106) {
    settings.dataPath = WriteLog(
        "Car.flra", {test::Fill(2005, 3, 1, 1000, 40, true), test::Fill(2005, 3, 8, 1100, 10, true),
                     test::Fill(2005, 3, 15, 1165, 10, true)});
    MainScreen* screen = Make();
    screen->Open();
    FindControlAs<QAbstractButton>(screen, kCommandViewSwitch)->click();
    EconomyGraph* graph = screen->Graph();
    const GraphLayout& plot = graph->Layout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    // Paints at once instead of queueing an update. The wait before it matters because a window
    // not yet exposed may not paint.
    graph->repaint();
    const QPoint onPlot((plot.plotLeft + plot.plotRight) / 2, (plot.plotTop + plot.plotBottom) / 2);
    // Confirms that the midpoint counts as plot; otherwise the checks below would be exercising
    // the wrong area.
    ASSERT_TRUE(PlotHitTest(plot, onPlot.x(), onPlot.y()));

    // A press held on the plot is the graph's: a readout, never a menu.
    QTest::mousePress(graph, Qt::LeftButton, {}, onPlot);
    QTest::mouseMove(graph, onPlot + QPoint(1, 0));
    QTest::qWait(kPressAndHoldMs + 200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_NE(graph->LastReadoutX(), 0);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, onPlot + QPoint(1, 0));
    // Zero means no readout is shown, so releasing the button has to reset it.
    EXPECT_EQ(graph->LastReadoutX(), 0);

    // Held outside the plot, in the list's place all the same: menu 106.
    int menuSeen = 0;
    ChooseInNextMenu(-1, &menuSeen);  // no such item: the menu is closed
    QTest::mousePress(graph, Qt::LeftButton, {}, QPoint(2, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuSeen != 0; }, 5000));
    EXPECT_EQ(menuSeen, kMenuBackground);
    EXPECT_EQ(graph->LastReadoutX(), 0);

    // A right-click on the plot opens no menu either; off the plot it is menu 106.
    const auto rightClick = [graph](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->mapToGlobal(at));
        QApplication::sendEvent(graph, &event);
    };
    // Reset because it still holds the id from the previous menu. The one chooser queued next
    // serves both clicks: it keeps polling through the first, which opens nothing, and answers the
    // menu of the second.
    menuSeen = 0;
    ChooseInNextMenu(-1, &menuSeen);
    rightClick(onPlot);
    QTest::qWait(100);
    EXPECT_EQ(menuSeen, 0);
    rightClick(QPoint(2, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuSeen != 0; }, 5000));
    EXPECT_EQ(menuSeen, kMenuBackground);
}

TEST_F(MainScreenTest, theWindowKeepsItsWidthWhenTheGraphOrTheSettingsFirstShow) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreenHooks hooks;
    // An empty hook lets the settings command run to its end without a modal sheet.
    hooks.settingsSheet = [](MainScreen&) {};
    MainScreen& screen = *Make(hooks);
    screen.Open();
    QTest::qWait(20);
    // Taken after a short wait, so layout work still pending from the load is not mistaken for a
    // later change.
    const int width = screen.width();
    // The same button is clicked twice, first to the graph and then back to the list, and the
    // width is compared after each.
    for (const char* step : {"graph", "list again"}) {
        FindControlAs<QAbstractButton>(&screen, kCommandViewSwitch)->click();
        QTest::qWait(20);
        EXPECT_EQ(screen.width(), width) << step;
    }
    screen.DispatchCommand(kCommandSettings);
    QTest::qWait(20);
    EXPECT_EQ(screen.width(), width) << "settings";
}

TEST_F(MainScreenTest, theTotalsColumnIsOffUntilTickedThenShowsWhatEachFillUpCost) {
    const std::vector<FillUpRecord> records = {
        test::Fill(2024, 1, 1, 1000, 40, true), test::Fill(2024, 1, 15, 1500, 41, true),
        test::Fill(2024, 2, 1, 2000, 42.5, true), test::Fill(2024, 2, 20, 2500, 38, true)};
    settings.dataPath = WriteLog("Car.flra", records);
    FillUpExtras total;  // paid as entered
    total.total = "61.5", total.entered = "total", total.currency = "EUR";
    FillUpExtras unitPrice;  // 1.525 × 41 = 62.525, half away from zero
    unitPrice.unitPrice = "1.525", unitPrice.entered = "unit_price", unitPrice.currency = "EUR";
    FillUpExtras stationOnly;  // extras, but no price
    stationOnly.station = "Ring Road";
    // Extras are attached by the record's index together with the record itself. The fourth
    // fill-up gets none, so the blank cells cover both an entry without a price and no entry at
    // all.
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 0, records[0], total));
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 1, records[1], unitPrice));
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 2, records[2], stationOnly));

    MainScreenHooks hooks;
    // Opens the real sheet on the screen's own settings, since this test is about what ticking a
    // box there does to the list.
    hooks.settingsSheet = [](MainScreen& s) { OpenSettingsSheet(&s, s.Settings()); };
    MainScreen* screen = Make(hooks);
    screen->Open();
    // Off by default: the list has its five columns, priced log or not.
    EXPECT_EQ(List()->model()->columnCount(), kListColumns);
    EXPECT_EQ(List()->model()->rowCount(), 4);

    {
        // Set up before the command, because the sheet is modal and DispatchCommand returns only
        // after it has closed. The block keeps the helper alive for that whole call.
        test::WhenModal tick([](QWidget* sheet) {
            auto* box = FindControlAs<QAbstractButton>(sheet, 1091);
            ASSERT_NE(box, nullptr);
            box->click();
            FindControlAs<QAbstractButton>(sheet, 1)->click();
        });
        screen->DispatchCommand(kCommandSettings);
    }
    EXPECT_EQ(Stored().showTotalColumn, 1u);
    // The column is added to the model rather than unhidden, so the count itself grows by one.
    ASSERT_EQ(List()->model()->columnCount(), kListColumns + 1);
    EXPECT_FALSE(List()->isColumnHidden(kTotalColumn));
    EXPECT_EQ(List()->model()->headerData(kTotalColumn, Qt::Horizontal).toString(), "금액");
    // Each cell names its own fill-up's price, in any order of the list.
    const QStringList expected = {"61.50 EUR", "62.53 EUR", "", ""};
    // The expected texts are indexed by tag. In descending order row 0 has tag 3 and must be
    // blank, while row 3 has tag 0 and must read "61.50 EUR".
    for (const char* order : {"as loaded", "date ascending", "date descending"}) {
        // Emitting the header's signal stands for a click on the date column. The first sorts
        // ascending, and the second on the same column turns the order round.
        if (std::string_view(order) != "as loaded") Q_EMIT List()->header()->sectionClicked(0);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(Cell(row, kTotalColumn), expected[Tag(row)]) << order << " row " << row;
    }
    EXPECT_EQ(Tag(0), 3) << "the last sort is descending";
}

TEST_F(MainScreenTest, theTotalsColumnSortsByCurrencyThenAmountAndKeepsItsWidth) {
    const std::vector<FillUpRecord> records = {
        test::Fill(2024, 1, 1, 1000, 40, true), test::Fill(2024, 1, 15, 1500, 41, true),
        test::Fill(2024, 2, 1, 2000, 42.5, true), test::Fill(2024, 2, 20, 2500, 38, true),
        test::Fill(2024, 3, 1, 3000, 40, true)};
    settings.dataPath = WriteLog("Car.flra", records);
    const auto paid = [](const char* total, const char* currency) {
        FillUpExtras e;
        e.total = total, e.entered = "total", e.currency = currency;
        return e;
    };
    // 61.50 EUR, 80000 KRW, none, 9.99 EUR, 12000 KRW: 9.99 sorts below 61.50 as an
    // amount (not as text), and won never sort among euros by their number.
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 0, records[0], paid("61.50", "EUR")));
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 1, records[1], paid("80000", "KRW")));
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 3, records[3], paid("9.99", "EUR")));
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 4, records[4], paid("12000", "KRW")));
    settings.showTotalColumn = 1;
    // Automatic sizing is off, so the width set on the next line can be checked exactly.
    settings.autoSizeColumns = 0;
    settings.totalColumnWidth = 123;
    MainScreen* screen = Make();
    screen->Open();
    ASSERT_EQ(List()->model()->columnCount(), kListColumns + 1);
    EXPECT_EQ(List()->columnWidth(kTotalColumn), 123);

    const auto tags = [&] {
        std::vector<int> out;
        for (int row = 0; row < List()->model()->rowCount(); ++row) out.push_back(Tag(row));
        return out;
    };
    Q_EMIT List()->header()->sectionClicked(kTotalColumn);
    // EUR comes before KRW, and amounts rise within a currency: 9.99 (tag 3), 61.50 (0), then
    // 12000 (4), 80000 (1), with the unpriced tag 2 at the end.
    EXPECT_EQ(tags(), (std::vector<int>{3, 0, 4, 1, 2}));
    // Row 1 of the ascending order is tag 0. After the next click that fill-up stands in row 2, so
    // a selection tied to the row number would end up on tag 4.
    List()->selectionModel()->select(
        List()->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Q_EMIT List()->header()->sectionClicked(kTotalColumn);
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 3, 2}));  // the unpriced one still last
    // The selection follows its fill-up.
    const QModelIndexList selected = List()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(Tag(selected[0].row()), 0);

    // The width the user gives it is kept on leaving, and taken at the next start.
    List()->setColumnWidth(kTotalColumn, 140);
    // The new width is looked up in the stored settings only after the close, which is when it has
    // to have been saved.
    screen->close();
    EXPECT_EQ(Stored().totalColumnWidth, 140);
}

TEST_F(MainScreenTest, theNewestRowIsInSightOverAScrollBarTheLoadBrought) {
    std::vector<FillUpRecord> records;
    // Gives 60 valid, rising dates, as no day exceeds 28: i = 59 falls in month 1 + 59 / 28 = 3 on
    // day 1 + 59 % 28 = 4. The large odometer values make for wide cells.
    for (int i = 0; i < 60; ++i)
        records.push_back(
            test::Fill(2024, 1 + i / 28, 1 + i % 28, 90000000.0 + 400.0 * i, 300.0, true));
    settings.dataPath = WriteLog("Car.flra", records);
    // Narrow columns of the user's own, fitted by the load to a large font:
    // the horizontal scroll bar comes only with the load.
    settings.dateColumnWidth = settings.odometerColumnWidth = settings.tripColumnWidth =
        settings.fuelColumnWidth = settings.economyColumnWidth = 30;
    MainScreen& screen = *Make();
    QFont large = screen.font();
    large.setPointSize(large.pointSize() * 2);
    List()->setFont(large);
    // At the narrowest width the screen suggests, columns that grow with the load no longer fit,
    // and 400 px of height cannot show 60 rows.
    screen.resize(screen.minimumSizeHint().width(), 400);
    QTest::qWait(20);
    // The case depends on the bar being absent before the load: it must appear during it and take
    // height from a list that may already have scrolled.
    ASSERT_FALSE(List()->horizontalScrollBar()->isVisible());
    screen.Open();
    QTest::qWait(50);
    QTreeView* list = List();
    ASSERT_TRUE(list->horizontalScrollBar()->isVisible());
    // Looks for the last record by its tag, 59, so the test does not assume at which end the list
    // puts the newest one.
    int newest = 0;
    while (Tag(newest) != 59) ++newest;
    // Takes the rectangle of the first column alone, because a whole row is wider than the
    // viewport once the horizontal bar is there.
    const QRect row = list->visualRect(list->model()->index(newest, 0));
    // The viewport excludes the scroll bar, so a row partly hidden behind the bar fails this
    // check.
    EXPECT_TRUE(list->viewport()->rect().contains(row)) << row.top() << " " << row.bottom();
}

TEST_F(MainScreenTest, menuButtonDropsDownMenu105) {
    MainScreen* screen = Make();
    auto* button = FindControlAs<QToolButton>(screen, kMenuBarButton);
    ASSERT_NE(button->menu(), nullptr);
    QStringList items;
    // Separators become "-", so one comparison covers the items, their order and their grouping.
    for (QAction* a : button->menu()->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"새 항목", "파일 열기", "CSV 내보내기", "가져오기", "리포트",
                                  "그래프", "-", "설정", "-", "제품정보", "종료"}));
    int menuSeen = 0;
    // Picking the exit item shows that the drop-down is wired to the commands: the screen must go
    // away.
    ChooseInNextMenu(kCommandExit, &menuSeen);
    button->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 5000));
}

TEST_F(MainScreenTest, ctrlQLeavesLikeExit) {
    MainScreen* screen = Make();
    // Qt delivers shortcuts to the active window, so the screen is activated before the key is
    // sent.
    screen->activateWindow();
    QTest::keyClick(screen, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 5000));
}

}  // namespace
}  // namespace fillora
