// SPDX-License-Identifier: GPL-3.0-or-later
// What the running program writes to the registry: the settings it changed
// itself and nothing else, so a value set meanwhile with fillora-cli stays;
// and nothing at all, without waiting, when the registry is no file.
#include <gtest/gtest.h>

#include "mainscreen/screen_fixture.h"
#include "support/fifo.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

class SettingsSavingTest : public test::ScreenTest {};

TEST_F(SettingsSavingTest, aValueSetWithTheCliWhileTheProgramRunsIsNotOverwritten) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    settings.showProgress = 0;
    MainScreen& s = Make();
    s.Open();
    for (const auto& [name, value] : {std::pair{"Unit", "2"}, {"GrphUpper", "50"}}) {
        const auto r = test::RunCli({"settings", name, value});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    s.Settings().graphPoints = 30;  // the program's own change, as the sheet makes it
    s.ReloadLog();                  // saves after the load
    s.close();                      // saves the column widths

    const AppSettings stored = Stored();
    EXPECT_EQ(stored.unit, 2) << "fillora-cli's change stays";
    EXPECT_EQ(stored.graphUpper, 50);
    EXPECT_EQ(stored.graphPoints, 30) << "the program's own change is saved";
    EXPECT_EQ(stored.dataPath, settings.dataPath);
    EXPECT_EQ(s.Settings().unit, 0) << "the screen goes on with what it loaded";
}

TEST_F(SettingsSavingTest, aFifoInPlaceOfTheRegistryIsNeverWaitedOnNorReplaced) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    test::ScopedFifo fifo(registry.file());
    ASSERT_TRUE(fifo.Made());
    context.commandLinePath = QString::fromStdString(settings.dataPath);
    int newLogAsked = 0;
    MainScreenHooks hooks;
    hooks.newLogDialog = [&](MainScreen&) { return ++newLogAsked, kDialogCancel; };
    screen_ = std::make_unique<MainScreen>(context, settings, std::move(hooks));
    screen_->Open();
    EXPECT_EQ(newLogAsked, 0);
    EXPECT_EQ(List()->model()->rowCount(), 3) << "the log is shown all the same";
    EXPECT_EQ(settings.unit, AppSettings{}.unit) << "the settings take their defaults";
    screen_->close();
    EXPECT_EQ(fifo.ReadersFreed(), 0) << "the program waited on the FIFO";
    EXPECT_TRUE(fifo.StillAFifo()) << "no save replaced it";
}

}  // namespace
}  // namespace fillora
