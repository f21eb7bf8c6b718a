// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the main screen tells about a log's surroundings: prices whose
// fill-ups another program changed, once per opening of the log, and a file
// under the deletion copy's name that is not the user's, after each change
// that went on without a copy.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logdata/extras_store.h"
#include "logdata/log_store.h"
#include "mainscreen/log_list_model.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

using test::Fill;

class ChangeNotesTest : public test::ScreenTest {
protected:
    // The messages seen so far that contain `text`.
    int Seen(const char* text) const {
        int n = 0;
        for (const MessageRequest& m : messages.seen) n += m.text.contains(QString::fromUtf8(text));
        return n;
    }

    std::vector<FillUpRecord> records = {Fill(2024, 1, 1, 1000, 40, true),
                                         Fill(2024, 1, 15, 1500, 41, true),
                                         Fill(2024, 2, 1, 2000, 42, true)};
};

// With the totals column on, the load's read of the extras also counts the
// prices that match no fill-up; without it the note reads them itself.
class OrphanNoteTest : public ChangeNotesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OrphanNoteTest, orphanPricesAreNamedOncePerOpeningNotOnReloads) {
    settings.showTotalColumn = GetParam() ? 1 : 0;
    const std::string log = WriteLog("Car.flra", records);
    const std::string clean = WriteLog("Van.flra", records);
    FillUpExtras price;
    price.total = "60", price.entered = "total", price.currency = "EUR";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SetRecordExtras(log, i, records[i], price));
        ASSERT_TRUE(SetRecordExtras(clean, i, records[i], price));
    }
    // Another program rewrites the log with the first two fill-ups changed.
    std::vector<FillUpRecord> changed = records;
    changed[0].fuelAmount = 39;
    changed[1].fuelAmount = 44;
    test::WriteBytes(log, test::LogBytes(changed));
    const std::string plain = WriteLog("Bike.flra", records);  // no extras file at all

    settings.dataPath = log;
    MainScreenHooks hooks;
    hooks.fillUpDialog = [&](MainScreen& s, int index) {
        FillUpRecord edited = changed[static_cast<std::size_t>(index)];
        edited.fuelAmount += 1;
        return InsertRecord(s.Settings().dataPath, index, edited) ? kDialogOk : kDialogCancel;
    };
    MainScreen& s = Make(hooks);
    s.Open();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(Seen("주유 기록 2개의 가격이 더 이상"), 1) << messages.seen[0].text.toStdString();
    if (GetParam()) {
        // Only the fill-up the other program left alone shows its price.
        const QStringList expected = {"", "", "60.00 EUR"};
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Cell(row, kTotalColumn), expected[Tag(row)]) << row;
    }

    // Reloads after the user's own changes and a plain reload say nothing again.
    messages.seen.clear();
    List()->setCurrentIndex(List()->model()->index(2, 0));
    s.DispatchCommand(kCommandEdit);
    SendReloadLog(&s);
    EXPECT_TRUE(messages.seen.empty()) << messages.seen[0].text.toStdString();

    // Opened again it is named again; logs whose prices all match, or without
    // any, are not named.
    EXPECT_TRUE(s.OpenLog(clean));
    EXPECT_TRUE(s.OpenLog(plain));
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_TRUE(s.OpenLog(log));
    EXPECT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(Seen("주유 기록 2개의 가격이"), 1);
    // Nothing was written by reading.
    EXPECT_FALSE(std::filesystem::exists(plain + ".extras"));
}
INSTANTIATE_TEST_SUITE_P(TotalsColumn, OrphanNoteTest, ::testing::Bool());

TEST_F(ChangeNotesTest, aDeletionCopyNameThatIsNotTheUsersIsNamedAfterEachChange) {
    settings.dataPath = WriteLog("Car.flra", records);
    const std::string planted = registry.dir().file(kDeletionCopyName);
    const std::string target = registry.dir().file("target");
    test::WriteBytes(target, {'k', 'e', 'e', 'p'});
    MainScreenHooks hooks;
    hooks.deleteDialog = [](MainScreen& s, int index, FillUpRecord& shown) {
        return ReadRecord(s.Settings().dataPath, index, shown) ? kDialogOk : kDialogCancel;
    };
    hooks.fillUpDialog = [](MainScreen& s, int index) {
        FillUpRecord edited{};
        if (!ReadRecord(s.Settings().dataPath, index, edited)) return kDialogCancel;
        edited.fuelAmount += 1;
        return InsertRecord(s.Settings().dataPath, index, edited) ? kDialogOk : kDialogCancel;
    };
    MainScreen& s = Make(hooks);
    s.Open();

    // Without anything planted, a deletion says nothing.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    s.DispatchCommand(kCommandDelete);
    EXPECT_TRUE(messages.seen.empty());
    ASSERT_EQ(List()->model()->rowCount(), 2);

    std::filesystem::create_symlink(target, planted);
    for (const int command : {kCommandEdit, kCommandDelete}) {
        messages.seen.clear();
        List()->setCurrentIndex(List()->model()->index(0, 0));
        s.DispatchCommand(command);
        ASSERT_EQ(messages.seen.size(), 1u) << command;
        EXPECT_TRUE(messages.seen[0].text.contains(QString::fromUtf8(kDeletionCopyName)));
        EXPECT_TRUE(messages.seen[0].text.contains("Car.flra"));
    }
    EXPECT_EQ(List()->model()->rowCount(), 1);
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
}

}  // namespace
}  // namespace fillora
