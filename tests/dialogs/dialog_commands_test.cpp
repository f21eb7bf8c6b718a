// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's commands as they run with the program's own dialogs.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "app/program_hooks.h"
#include "logdata/log_store.h"
#include "mainscreen/screen_fixture.h"
#include "platform/locale_date.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::Fill;
using test::Tap;
using test::WhenModal;

// Runs main screen commands from dispatch to stored log with the dialogs of ProgramHooks. Open
// writes a log, makes it current in the settings and opens a screen on it. A test then sets up a
// WhenModal step and dispatches a command; the step must come first, since the command does not
// return while its dialog is open. Afterwards the list, the recorded messages and the log on disk
// are compared, and the kept path in log lets a test change the file behind the screen's back.
class DialogCommandsTest : public test::ScreenTest {
protected:
    MainScreen& Open(const std::vector<FillUpRecord>& records,
                     MainScreenHooks hooks = ProgramHooks()) {
        log = WriteLog("Car.flra", records);
        // Set before the screen is made and opened, so that it starts on this log and no new-log
        // dialog comes up.
        settings.DataPath = log;
        MainScreen& screen = Make(std::move(hooks));
        screen.Open();
        return screen;
    }
    static void Type(QWidget* dialog, int id, const QString& text) {
        auto* field = FindControlAs<QLineEdit>(dialog, id);
        // A fatal assertion returns from Type only: a missing field is reported and not
        // dereferenced, but the calling step carries on.
        ASSERT_NE(field, nullptr);
        // Typing replaces the selection; without it the new digits would join whatever the field
        // already holds.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    std::string log;
};

TEST_F(DialogCommandsTest, editAndDeleteWithoutASelectionOnlySaySo) {
    MainScreen& screen = Open({});
    // Should a dialog open all the same, close it so the test ends and fails.
    bool dialogOpened = false;
    // A modal dialog runs its own event loop inside DispatchCommand, so code after that call could
    // not close it. A timer still fires in that loop.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogOpened = true;
            dialog->close();
        }
    });
    guard.start(5);
    for (int command : {kCommandEdit, kCommandDelete}) {
        // Cleared for each command, so the count of one below belongs to this command alone.
        messages.seen.clear();
        screen.DispatchCommand(command);
        ASSERT_EQ(messages.seen.size(), 1u) << command;
        EXPECT_EQ(messages.seen[0].text, "항목을 선택하세요.");
        EXPECT_EQ(messages.seen[0].caption, "Fillora");
    }
    EXPECT_FALSE(dialogOpened);
}

TEST_F(DialogCommandsTest, enterAndEditShowTheirResultAfterOk) {
    MainScreen& screen = Open(test::WorkedExample());
    {
        // The braces end this step's lifetime before the next dialog gets its own.
        WhenModal step([&](QWidget* dialog) {
            Type(dialog, 1041, "1700");
            Type(dialog, 1042, "30");
            Tap(dialog, 1);
        });
        screen.DispatchCommand(kCommandEnter);
    }
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0", "1500.0", "1700.0"}));

    // A plain entry raises no question, unlike the edit below.
    EXPECT_TRUE(messages.seen.empty());

    // The oldest fill-up moved past later ones is asked about; Yes saves it.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    // Set before the command, because the question is asked and answered while the command is
    // still running.
    messages.answer = QMessageBox::Yes;
    {
        WhenModal step([&](QWidget* dialog) {
            Type(dialog, 1041, "1600");
            Tap(dialog, 1);
        });
        screen.DispatchCommand(kCommandEdit);
    }
    // Going from 1000 to 1600 passes 1300 and 1500 but not 1700, so the edited record moves from
    // row 0 to row 2.
    EXPECT_EQ(Column(1), QStringList({"1300.0", "1500.0", "1600.0", "1700.0"}));
    ASSERT_EQ(messages.seen.size(), 1u);
    // Yes and No together show that this was a question and not just a notice.
    EXPECT_EQ(messages.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(DialogCommandsTest, deleteAfterSortingByDateDescendingRemovesTheSelectedRowsRecord) {
    // Two-digit days of one month sort by their text in date order whatever
    // the locale's short format.
    MainScreen& screen = Open({Fill(2005, 3, 13, 1000, 40, true), Fill(2005, 3, 11, 1300, 20, true),
                               Fill(2005, 3, 12, 1500, 15, true)});
    screen.SortListByColumn(0);
    screen.SortListByColumn(0);  // descending: 13th (record 0), 12th (record 2), 11th (record 1)
    ASSERT_EQ(Column(1), QStringList({"1000.0", "1500.0", "1300.0"}));
    // Row 1 is record 2 here, while record 1 sits in row 2. Using the row number as the record
    // index would delete the fill-up at 1300.
    List()->setCurrentIndex(List()->model()->index(1, 0));
    WhenModal step([&](QWidget* dialog) {
        // The dialog must already show the selected row's record before OK is tapped.
        EXPECT_EQ(FindControlAs<QLabel>(dialog, 1062)->text(),
                  QString::fromStdString(FormatLocaleShortDate(2005, 3, 12)));
        EXPECT_EQ(FindControlAs<QLabel>(dialog, 1063)->text(), "1500.0");
        Tap(dialog, 1);
    });
    screen.DispatchCommand(kCommandDelete);
    // 1300 is still there, so the row was translated to its record.
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0"}));
    EXPECT_EQ(CountRecords(log), 2u);
}

TEST_F(DialogCommandsTest, aDeleteRefusedForAChangedLogRemovesNothingAndShowsTheLogAsItIs) {
    MainScreen& screen = Open(test::WorkedExample());
    List()->setCurrentIndex(List()->model()->index(1, 0));
    WhenModal step([&](QWidget* dialog) {
        // Written while the dialog is open. The new first record shifts the rest, so index 1
        // changes from 1300 to 1000.
        ASSERT_TRUE(InsertRecord(log, -1, Fill(2005, 2, 20, 900, 30, true)));
        Tap(dialog, 1);
    });
    screen.DispatchCommand(kCommandDelete);
    EXPECT_EQ(CountRecords(log), 4u);
    // The list includes the 900 added from outside, so the screen has read the log again even
    // though nothing was deleted.
    EXPECT_EQ(Column(1), QStringList({"900.0", "1000.0", "1300.0", "1500.0"}));
    // One message in all: the screen adds none of its own to the dialog's refusal.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains("바뀌어"));
}

TEST_F(DialogCommandsTest, aLogRewrittenBetweenTheConfirmationAndTheDeletionLosesNothing) {
    // Another program adds a fill-up after the dialog's own check has passed
    // and before the screen deletes: record 1 is then the fill-up at 1000,
    // which the user never saw. Only the store's check can still catch it.
    MainScreenHooks hooks = ProgramHooks();
    // The capture copies the program's hook before the assignment replaces it, so confirm calls
    // the real dialog and not this wrapper. It is held by value because hooks is moved into the
    // screen later.
    hooks.deleteDialog = [confirm = hooks.deleteDialog, this](MainScreen& screen, int index,
                                                              FillUpRecord& shown) {
        // shown is handed on by reference, so what the dialog reports there reaches the screen
        // unchanged.
        const int result = confirm(screen, index, shown);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns int.
        EXPECT_EQ(result, kDialogOk);
        EXPECT_TRUE(InsertRecord(log, -1, Fill(2005, 2, 20, 900, 30, true)));
        return result;
    };
    MainScreen& screen = Open(test::WorkedExample(), std::move(hooks));
    List()->setCurrentIndex(List()->model()->index(1, 0));  // 1300, record 1
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(FindControlAs<QLabel>(dialog, 1063)->text(), "1300.0");
        Tap(dialog, 1);
    });
    screen.DispatchCommand(kCommandDelete);
    EXPECT_EQ(Column(1), QStringList({"900.0", "1000.0", "1300.0", "1500.0"}));
    EXPECT_EQ(CountRecords(log), 4u);
    ASSERT_EQ(messages.seen.size(), 1u);
    // The message first says that the item was not deleted and then gives the changed log as the
    // reason.
    EXPECT_TRUE(messages.seen[0].text.startsWith("이 항목을 지우지 않았습니다."))
        << messages.seen[0].text.toStdString();
    EXPECT_TRUE(messages.seen[0].text.contains("바뀌어")) << messages.seen[0].text.toStdString();
}

TEST_F(DialogCommandsTest, aDeletionThatFailsSaysWhyAndLeavesTheLogAsItWas) {
    MainScreen& screen = Open(test::WorkedExample());
    // A copy left by a deletion that broke off blocks every later one in the folder.
    const std::string leftover = registry.dir().file(kDeletionCopyName);
    test::WriteBytes(leftover, {1, 2, 3});
    const auto before = test::ReadBytes(log);
    List()->setCurrentIndex(List()->model()->index(1, 0));
    WhenModal step([&](QWidget* dialog) { Tap(dialog, 1); });
    screen.DispatchCommand(kCommandDelete);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].caption, "Fillora");
    EXPECT_TRUE(messages.seen[0].text.startsWith("이 항목을 지우지 않았습니다."))
        << messages.seen[0].text.toStdString();
    // The message names the file in the way, so the user can find it.
    EXPECT_TRUE(messages.seen[0].text.contains(kDeletionCopyName));
    EXPECT_EQ(test::ReadBytes(log), before);
    // The leftover is neither overwritten nor removed by the failed attempt.
    EXPECT_EQ(test::ReadBytes(leftover), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0", "1500.0"}));
}

TEST_F(DialogCommandsTest, aReadOnlyLogStaysAsItIsAndEveryChangeSaysWhy) {
    MainScreen& screen = Open(test::WorkedExample());
    // Done after opening, so the screen starts normally and meets the read-only file when it
    // changes something. The mode alone would not stop a new copy from being renamed over the log,
    // since POSIX asks for write permission on the folder for that.
    ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
    const auto before = test::ReadBytes(log);
    // Call once after each command: it expects exactly one message and clears it, so the next
    // command starts from none.
    const auto saysReadOnly = [&](const char* start) {
        ASSERT_EQ(messages.seen.size(), 1u) << start;
        EXPECT_TRUE(messages.seen[0].text.startsWith(QString::fromUtf8(start)))
            << messages.seen[0].text.toStdString();
        EXPECT_TRUE(messages.seen[0].text.contains("읽기 전용"))
            << messages.seen[0].text.toStdString();
        messages.seen.clear();
    };
    {
        WhenModal step([&](QWidget* dialog) {
            Type(dialog, 1041, "1700");
            Type(dialog, 1042, "30");
            Tap(dialog, 1);
            Tap(dialog, 2);  // the entry stays open after the failure; the user gives up
        });
        screen.DispatchCommand(kCommandEnter);
    }
    saysReadOnly("저장하지 못했습니다.");
    List()->setCurrentIndex(List()->model()->index(1, 0));
    {
        WhenModal step([&](QWidget* dialog) { Tap(dialog, 1); });
        screen.DispatchCommand(kCommandDelete);
    }
    saysReadOnly("이 항목을 지우지 않았습니다.");
    // Compared once at the end, so it covers both the failed entry and the failed deletion.
    EXPECT_EQ(test::ReadBytes(log), before);
    EXPECT_EQ(Column(1), QStringList({"1000.0", "1300.0", "1500.0"}));
}

TEST_F(DialogCommandsTest, theNewLogCommandMakesTheNewEmptyLogCurrent) {
    MainScreen& screen = Open(test::WorkedExample());
    WhenModal step([&](QWidget* dialog) {
        Type(dialog, 1021, "Van");
        Tap(dialog, 1);
    });
    screen.DispatchCommand(kCommandNewLog);
    // The typed name gets the log extension, and the file lands in the folder of the log that was
    // open.
    const std::string van = registry.dir().file("Van.flra");
    EXPECT_EQ(settings.DataPath, van);
    // Checked apart from the settings in memory: the new path must also have been saved.
    EXPECT_EQ(Stored().DataPath, van);
    // The three rows of the previous log are gone, yet entering a fill-up stays possible.
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_TRUE(Enabled(kCommandEnter));
}

TEST_F(DialogCommandsTest, withNoLogAtStartTheNewLogDialogOpensByItself) {
    // Set before Make. The fixture's Open is not used here, as it would name a log in the
    // settings.
    context.programFolder = QString::fromStdString(registry.dir().path().string() + "/");
    MainScreen& screen = Make(ProgramHooks());
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "new car");
        Type(dialog, 1021, "Car");
        Tap(dialog, 1);
    });
    // The dialog opens within this call, so the step above has to be waiting already.
    screen.Open();
    EXPECT_EQ(settings.DataPath, registry.dir().file("Car.flra"));
    // With the log created, entry and the list are both usable without a further command.
    EXPECT_TRUE(Enabled(kCommandEnter));
    EXPECT_TRUE(Enabled(kListView));
}

}  // namespace
}  // namespace fillora
