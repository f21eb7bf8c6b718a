// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <QLabel>

#include "dialog_test_logs.h"
#include "dialogs/delete_dialog.h"
#include "logdata/log_store.h"
#include "platform/locale_date.h"
#include "support/message_recorder.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::Control;
using test::Tap;
using test::WhenModal;

// Drives the delete confirmation over a log of three records and checks what it shows, what it
// returns and that confirming leaves the file unchanged. WhenModal has to be set up before
// ConfirmDeleteFillUp, because that call returns only after the dialog closes and the step plays
// the user inside it. The tests cover the results Accepted, Cancelled and Refused.
class DeleteDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(
            log, test::LogBytes({test::Fill(100), test::Dated(2005, 3, 14, 150, 10.567, 1, 1, 1),
                                 test::Fill(300)}));
    }
    DeleteDialogRequest Request(std::int64_t index) const {
        return {nullptr, QStringLiteral("Fillora"), log, index};
    }

    test::TempDir dir;
    // Declared after dir because its initializer calls dir.file, and members are initialized in
    // declaration order.
    std::string log = dir.file("Car.flra");
    test::MessageRecorder recorder;
};

QString Text(QWidget* dialog, int id) {
    return Control<QLabel>(dialog, id)->text();
}

TEST_F(DeleteDialogTest, showsTheRecordAsStoredAndOkConfirmsIt) {
    const auto before = test::ReadBytes(log);
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Remove Item");
        EXPECT_EQ(Text(dialog, 1061), "This item is remove.");
        EXPECT_EQ(Text(dialog, 1062), QString::fromStdString(FormatLocaleShortDate(2005, 3, 14)));
        // Miles and US gallons as stored, not in the list's display units.
        EXPECT_EQ(Text(dialog, 1063), "150.0");
        // The stored 10.567 is shown rounded to two places.
        EXPECT_EQ(Text(dialog, 1064), "10.57");
        Tap(dialog, 1);
    });
    EXPECT_EQ(ConfirmDeleteFillUp(Request(1)), RecordDialogResult::Accepted);
    EXPECT_EQ(test::ReadBytes(log), before);  // the main screen removes it
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(DeleteDialogTest, enterCancelsEvenWithTheFocusOnOk) {
    const auto before = test::ReadBytes(log);
    for (bool focusOnOk : {false, true}) {
        WhenModal step([&](QWidget* dialog) {
            if (focusOnOk) {
                QTest::keyClick(dialog, Qt::Key_Tab);
                // Makes sure Tab really reached OK; otherwise the second pass would only repeat
                // the first.
                EXPECT_EQ(QApplication::focusWidget(), Control(dialog, 1));
            }
            // Sent to the focused widget, as a keyboard would. In a Qt dialog a focused
            // auto-default button normally takes Return as a click, which is what must not happen
            // here.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(ConfirmDeleteFillUp(Request(1)), RecordDialogResult::Cancelled) << focusOnOk;
    }
    EXPECT_EQ(test::ReadBytes(log), before);
}

TEST_F(DeleteDialogTest, aLogChangedOnDiskWhileConfirmingLosesNothing) {
    WhenModal step([&](QWidget* dialog) {
        // Record 1 is now the fill-up at 100, which the user never saw here.
        ASSERT_TRUE(InsertRecord(log, -1, test::Fill(50)));
        Tap(dialog, 1);
    });
    // The new record at 50 moves the others up by one, so index 1 no longer means the 150 shown.
    // The result is Refused, not Cancelled, and one message tells the user.
    EXPECT_EQ(ConfirmDeleteFillUp(Request(1)), RecordDialogResult::Refused);
    EXPECT_EQ(test::StoredOdometers(log), (std::vector<double>{50, 100, 150, 300}));
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.contains("바뀌어"));
}

}  // namespace
}  // namespace fillora
