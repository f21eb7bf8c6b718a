// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "mainscreen/screen_fixture.h"
#include "mainscreen/startup_log.h"

namespace fillora {
namespace {

class StartupLogTest : public test::ScreenTest {};

TEST_F(StartupLogTest, choosesTheCommandLineThenAStoredLogThatStillExists) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string van = WriteLog("Van.flra", {});
    const std::string gone = registry.dir().file("Gone.flra");
    const std::string folder = registry.dir().path().string();
    const struct {
        std::string commandLine;
        std::string stored;
        std::string chosen;
        bool saved;
    } cases[] = {
        {car, van, car, true},      // the command line wins, and is saved before anything is read
        {"", van, van, false},      // the stored log, nothing saved
        {gone, van, van, false},    // a command line naming nothing is ignored
        {folder, van, van, false},  // so is one naming a folder
        {"", gone, "", true},       // a stored log that is gone is forgotten at once
        {"", "", "", false},        // nothing changed: nothing to write
    };
    for (const auto& c : cases) {
        std::filesystem::remove(registry.file());
        context.commandLinePath = QString::fromStdString(c.commandLine);
        settings.dataPath = c.stored;
        AppSettings stored = settings;  // as the screen loaded them
        ChooseStartupLog(context, settings, stored);
        EXPECT_EQ(settings.dataPath, c.chosen) << c.commandLine << " / " << c.stored;
        EXPECT_EQ(std::filesystem::exists(registry.file()), c.saved)
            << c.commandLine << " / " << c.stored;
        if (c.saved) {
            EXPECT_EQ(Stored().dataPath, c.chosen);
        }
    }
}

TEST_F(StartupLogTest, aCommandLineFileThatFailsToLoadStaysTheStoredLogAndAsksForANewOne) {
    const std::string text = WriteLog("Car.txt", test::WorkedExample());
    context.commandLinePath = QString::fromStdString(text);
    int newLogAsked = 0, entryOpened = 0;
    MainScreenHooks hooks;
    hooks.newLogDialog = [&](MainScreen&) { return ++newLogAsked, kDialogCancel; };
    hooks.fillUpDialog = [&](MainScreen&, int) { return ++entryOpened, kDialogCancel; };
    MainScreen& s = Make(hooks);
    s.Open();
    EXPECT_EQ(newLogAsked, 1);
    EXPECT_EQ(Stored().dataPath, text);
    EXPECT_EQ(Text(kSummaryGroup), "mileage");
    // The file is no log: nothing on the screen may write to it.
    for (int id : {kCommandEnter, kCommandEdit, kCommandDelete, kListView})
        EXPECT_FALSE(Enabled(id)) << id;
    FindControlAs<QAbstractButton>(&s, kCommandEnter)->click();
    EXPECT_EQ(entryOpened, 0);
}

TEST_F(StartupLogTest, aCommandLineFileThatIsNoLogIsToldAndTheLastLogShows) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string notes = WriteLog("notes.txt", test::WorkedExample());
    settings.dataPath = car;
    context.commandLinePath = QString::fromStdString(notes);
    int newLogAsked = 0;
    MainScreenHooks hooks;
    hooks.newLogDialog = [&](MainScreen&) { return ++newLogAsked, kDialogCancel; };
    MainScreen& s = Make(hooks);
    s.Open();
    ASSERT_EQ(messages.seen.size(), 1u);
    // The path it tried, on a line of its own.
    EXPECT_EQ(messages.seen[0].text,
              "기록 파일(.flra)이 아닙니다.\n" + QString::fromStdString(notes));
    EXPECT_EQ(newLogAsked, 0);
    EXPECT_EQ(s.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_EQ(Stored().dataPath, car);
    EXPECT_TRUE(Enabled(kCommandEnter));
}

}  // namespace
}  // namespace fillora
