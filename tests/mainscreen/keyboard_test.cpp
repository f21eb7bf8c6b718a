// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen from the keyboard: every command's key, shown in the menus,
// does what its button does and nothing its button could not.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "mainscreen/command_menus.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

// Sends key events to a shown main screen and checks which hook ran, which message appeared and
// whether the view changed. MakeRecording opens a screen whose hooks append a short text to calls,
// and its dialog hooks answer cancel, so a key's effect can be read without a real dialog. The
// tests compare the whole list of calls, so a key that acts twice or sets off a second command
// fails as well. Keys need an active window, hence the activation before them.
class KeyboardTest : public test::ScreenTest {
protected:
    // A screen over a log of `count` fill-ups whose hooks record every call.
    MainScreen& MakeRecording(int count = 6) {
        std::vector<FillUpRecord> records;
        // A new month begins after 28 fill-ups, so the day never passes 28 and the date exists: of
        // 200 records the last, i = 199, falls on 4 August. This holds up to 336 records.
        for (int i = 0; i < count; ++i)
            records.push_back(
                test::Fill(2024, 1 + i / 28, 1 + i % 28, 1000.0 + 400.0 * i, 30.0, true));
        settings.dataPath = WriteLog("Car.flra", records);
        MainScreenHooks hooks;
        // The index is the record's tag, or -1 when a new fill-up is entered, so the recorded text
        // tells an edit from an entry.
        hooks.fillUpDialog = [this](MainScreen&, int index) {
            calls.push_back("fillUp " + std::to_string(index));
            return kDialogCancel;
        };
        hooks.deleteDialog = [this](MainScreen&, int index, FillUpRecord&) {
            calls.push_back("delete " + std::to_string(index));
            return kDialogCancel;
        };
        hooks.chooseFile = [this](MainScreen&, const std::string&, const QString&, std::string&) {
            calls.push_back("open");
            return kDialogCancel;
        };
        // The comma operator records the call and then yields true. Unlike the cancelled dialogs
        // this counts as success and brings up a message, which the key test has to clear.
        hooks.exportCsv = [this](MainScreen&, QString&) { return calls.push_back("export"), true; };
        hooks.settingsSheet = [this](MainScreen&) { calls.push_back("settings"); };
        hooks.aboutBox = [this](MainScreen&) { calls.push_back("about"); };
        hooks.newLogDialog = [this](MainScreen&) {
            return calls.push_back("newLog"), kDialogCancel;
        };
        MainScreen& made = Make(std::move(hooks));
        made.Open();
        made.activateWindow();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&made));
        return made;
    }
    // Shortcuts reach the active window only; a dialog that was open may have left none active.
    static void Activate(MainScreen& screen) {
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen));
    }
    void Select(int row) {
        List()->setCurrentIndex(List()->model()->index(row, 0));
        List()->setFocus();
    }

    std::vector<std::string> calls;
};

TEST_F(KeyboardTest, everyCommandHasItsKeyAndTheMenusShowIt) {
    MainScreen& screen = MakeRecording();
    Select(1);
    // The hooks get the record's tag and not its row, so the expected texts are built from the
    // tag.
    const int tag = Tag(1);
    // Return and the keypad's Enter are different keys in Qt, and both have to edit the selected
    // row.
    const struct {
        QKeySequence key;
        std::string call;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), "fillUp -1"},
        {QKeySequence(Qt::Key_Return), "fillUp " + std::to_string(tag)},
        {QKeySequence(Qt::Key_Enter), "fillUp " + std::to_string(tag)},
        {QKeySequence(Qt::Key_Delete), "delete " + std::to_string(tag)},
        {QKeySequence(Qt::CTRL | Qt::Key_O), "open"},
        {QKeySequence(Qt::CTRL | Qt::Key_E), "export"},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), "settings"},
        {QKeySequence(Qt::Key_F1), "about"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), "newLog"},
    };
    for (const auto& k : keys) {
        calls.clear();
        Activate(screen);
        List()->setFocus();
        QTest::keySequence(List(), k.key);
        EXPECT_EQ(calls, std::vector<std::string>{k.call}) << k.key.toString().toStdString();
    }
    messages.seen.clear();  // the export's "완료"

    // A double-click on a row edits it.
    calls.clear();
    Activate(screen);
    const QRect cell = List()->visualRect(List()->model()->index(2, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(calls, std::vector<std::string>{"fillUp " + std::to_string(Tag(2))});

    // The menus show the keys.
    auto* bar = FindControlAs<QToolButton>(&screen, kMenuBarButton);
    QMenu* list = CreateCommandMenu(kMenuList, &screen, {});
    for (QMenu* menu : {bar->menu(), list}) {
        // An action carries its command's number as data, which ties the key shown in the menu to
        // CommandShortcut. Separators carry no command and are passed over.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            const int command = action->data().toInt();
            EXPECT_EQ(action->shortcut(), CommandShortcut(command)) << command;
            EXPECT_FALSE(action->shortcut().isEmpty()) << command;
        }
    }
    // This menu was made for the comparison alone and goes before more keys are sent, instead of
    // staying on beside the menu bar's own.
    delete list;

    // Ctrl+G switches to the graph and back, as the switch does.
    Activate(screen);
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(screen.State().graphMode);
    EXPECT_TRUE(FindControlAs<QAbstractButton>(&screen, kCommandViewSwitch)->isChecked());
    // In the graph the rows are out of sight: keys that act on them do nothing.
    calls.clear();
    QTest::keySequence(&screen, QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(calls.empty());
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_FALSE(screen.State().graphMode);

    // Ctrl+Q leaves as "종료" does.
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The window may close only once queued events have run, so this waits for it, for five
    // seconds at the longest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isVisible(); }, 5000));
}

TEST_F(KeyboardTest, returnWithNoRowSelectedSaysSoLikeTheEditButton) {
    MainScreen& screen = MakeRecording();
    List()->clearSelection();
    // Return is tried from the list and from two buttons, since the focused widget is the first to
    // see a key and a button could take it as a press of itself.
    for (QWidget* focus : {static_cast<QWidget*>(List()), FindControl(&screen, kCommandEnter),
                           FindControl(&screen, kCommandViewSwitch)}) {
        messages.seen.clear();
        calls.clear();
        Activate(screen);
        focus->setFocus();
        // Without this, a widget that refused the focus would leave the key going to another one
        // under the wrong name.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(calls.empty()) << focus->objectName().toStdString();
        ASSERT_EQ(messages.seen.size(), 1u) << focus->objectName().toStdString();
        EXPECT_EQ(messages.seen[0].text, "항목을 선택하세요.");
    }
}

TEST_F(KeyboardTest, everyKeyIsShownAndInTheGraphOnlyTheVisibleControlsKeysAct) {
    MainScreen& screen = MakeRecording();
    // Each button's tooltip names its key; Ctrl+G is in the menu like the others.
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kCommandViewSwitch})
        EXPECT_TRUE(FindControl(&screen, id)
                        ->toolTip()
                        .contains(CommandShortcut(id).toString(QKeySequence::NativeText)))
            << id;
    QList<QKeySequence> shown;
    for (QAction* action : FindControlAs<QToolButton>(&screen, kMenuBarButton)->menu()->actions())
        shown << action->shortcut();
    EXPECT_TRUE(shown.contains(QKeySequence(Qt::CTRL | Qt::Key_G)));

    // The graph hides the list's buttons: "입력"'s key is out of play with it.
    Activate(screen);
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_G));
    ASSERT_TRUE(screen.State().graphMode);
    calls.clear();
    // The three keys share one check afterwards: a key that got through would leave a call or a
    // message behind.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_N),
                                    QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Delete)})
        QTest::keySequence(&screen, key);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(messages.seen.empty());
    // The menu's item switches back as the button would.
    for (QAction* action : FindControlAs<QToolButton>(&screen, kMenuBarButton)->menu()->actions())
        if (action->data().toInt() == kCommandViewSwitch) action->trigger();
    EXPECT_FALSE(screen.State().graphMode);
    EXPECT_FALSE(FindControlAs<QAbstractButton>(&screen, kCommandViewSwitch)->isChecked());
    // The entry key acts again once its button is back in view, so the switch only suspends it.
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(calls, std::vector<std::string>{"fillUp -1"});
}

TEST_F(KeyboardTest, withoutALogTheKeysOfTheLogsCommandsDoNothing) {
    MainScreenHooks hooks;
    hooks.fillUpDialog = [this](MainScreen&, int) {
        return calls.push_back("fillUp"), kDialogCancel;
    };
    // Opening without a log asks for a new one. Cancelling here keeps the screen without a log,
    // which is the state under test.
    hooks.newLogDialog = [](MainScreen&) { return kDialogCancel; };
    MainScreen& screen = Make(std::move(hooks));
    screen.Open();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keySequence(&screen, QKeySequence(Qt::CTRL | Qt::Key_N));
    QTest::keySequence(&screen, QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(calls.empty());
    // Not even the message about choosing a row may appear, because there is no log to choose one
    // from.
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(KeyboardTest, afterASortTheSelectedRowIsInSightAndWithoutOneTheTop) {
    MainScreen& screen = MakeRecording(200);
    screen.resize(420, 400);
    QTest::qWait(50);
    const auto inSight = [this](int row) {
        // visualRect also gives a place for a row scrolled out of view, and intersects() accepts a
        // row that is only partly visible.
        const QRect place = List()->visualRect(List()->model()->index(row, 0));
        return List()->viewport()->rect().intersects(place);
    };
    // Oldest first, then newest first: the selected oldest row goes to the bottom.
    screen.SortListByColumn(0);
    Select(0);
    const int tag = Tag(0);
    screen.SortListByColumn(0);
    // The tag stays with the record while its row changes, so searching by tag finds the new place
    // of the fill-up that was selected.
    int row = 0;
    while (Tag(row) != tag) ++row;
    // With 200 rows the oldest should end near row 199. Had it stayed at the top, the sight check
    // below would prove nothing.
    EXPECT_GT(row, 100) << "the sort did not move the row";
    EXPECT_TRUE(inSight(row));

    List()->clearSelection();
    // Moves the top out of sight first, so that row 0 can only be visible afterwards if the sort
    // scrolled back to it.
    List()->scrollTo(List()->model()->index(150, 0));
    screen.SortListByColumn(1);
    EXPECT_TRUE(inSight(0));
}

}  // namespace
}  // namespace fillora
