// SPDX-License-Identifier: GPL-3.0-or-later
//
// A log that ends in an incomplete record, opened on the main screen: the
// repair is offered; declined, the log stays read-only with one reason for
// every change.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "logdata/log_store.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

using test::Fill;

// Each test starts from a log of two whole records followed by five stray bytes, already set as
// the stored log, so Open() meets the damage by itself. The recorder's answer stands in for the
// user's click on the repair question.
class TailRepairTest : public test::ScreenTest {
protected:
    void SetUp() override {
        log = registry.dir().file("Car.flra");
        test::WriteBytes(log, test::LogBytes(records, 0, 5));
        settings.dataPath = log;
    }
    // The hooks take the place of the real dialogs: they count and cancel, so nothing blocks the
    // test and `dialogs` tells how many commands got past the read-only check.
    MainScreen& MakeCounting() {
        MainScreenHooks hooks;
        hooks.fillUpDialog = [this](MainScreen&, int) {
            ++dialogs;
            return kDialogCancel;
        };
        hooks.deleteDialog = [this](MainScreen&, int, FillUpRecord&) {
            ++dialogs;
            return kDialogCancel;
        };
        return Make(hooks);
    }
    // Tells the repair question from a plain notice by its Yes and No buttons and by the count of
    // 5 that SetUp() appended. The size is checked first, so a missing message gives false instead
    // of an out-of-range read.
    bool Asked(std::size_t message) const {
        return messages.seen.size() > message &&
               messages.seen[message].buttons == (QMessageBox::Yes | QMessageBox::No) &&
               messages.seen[message].text.contains(QString::fromUtf8("5바이트로 끝납니다"));
    }

    std::vector<FillUpRecord> records = {Fill(2005, 3, 1, 1000, 40, true),
                                         Fill(2005, 3, 8, 1300, 20, true)};
    std::string log;
    int dialogs = 0;
};

TEST_F(TailRepairTest, declinedTheLogStaysReadOnlyWithOneReasonForEveryChange) {
    // The answer has to be in place before Open(), because the question is asked and answered
    // inside that call.
    messages.answer = QMessageBox::No;
    MainScreen& s = MakeCounting();
    s.Open();
    ASSERT_TRUE(Asked(0)) << (messages.seen.empty() ? "" : messages.seen[0].text.toStdString());
    EXPECT_TRUE(messages.seen[0].text.contains("Car.flra.tail"));
    EXPECT_EQ(List()->model()->rowCount(), 2);
    const auto before = test::ReadBytes(log);

    // With a row current, a refusal of edit or delete can't be put down to an empty selection.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    for (const int command : {kCommandEnter, kCommandEdit, kCommandDelete}) {
        // Cleared on each round, so a size of 1 means one message for this command alone.
        messages.seen.clear();
        s.DispatchCommand(command);
        ASSERT_EQ(messages.seen.size(), 1u) << command;
        EXPECT_TRUE(messages.seen[0].text.contains(QString::fromUtf8("읽기 전용")))
            << messages.seen[0].text.toStdString();
        EXPECT_TRUE(messages.seen[0].text.contains(QString::fromUtf8("5바이트"))) << command;
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(test::ReadBytes(log), before);
    EXPECT_FALSE(std::filesystem::exists(log + ".tail"));

    // A reload asks nothing again; opening the log again does.
    messages.seen.clear();
    SendReloadLog(&s);
    EXPECT_TRUE(messages.seen.empty());
    messages.answer = QMessageBox::Yes;
    // With Yes as the answer now, the same path is repaired and the file shrinks to its two whole
    // records.
    EXPECT_TRUE(s.OpenLog(log));
    EXPECT_TRUE(Asked(0));
    EXPECT_EQ(test::ReadBytes(log), test::LogBytes(records));
    messages.seen.clear();
    s.DispatchCommand(kCommandEnter);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(TailRepairTest, acceptedTheStrayBytesAreKeptAndTheLogTakesFillUpsAgain) {
    messages.answer = QMessageBox::Yes;
    MainScreen& s = MakeCounting();
    s.Open();
    ASSERT_TRUE(Asked(0));
    EXPECT_EQ(messages.seen[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(test::ReadBytes(log), test::LogBytes(records));
    // The bytes cut from the log must equal the last five of the file as SetUp() wrote it; the
    // repair moves them and loses none.
    const auto tail = test::ReadBytes(log + ".tail");
    const auto whole = test::LogBytes(records, 0, 5);
    EXPECT_EQ(tail, std::vector<std::uint8_t>(whole.end() - 5, whole.end()));
    EXPECT_EQ(List()->model()->rowCount(), 2);
    s.DispatchCommand(kCommandEnter);
    EXPECT_EQ(dialogs, 1);
}

}  // namespace
}  // namespace fillora
