// SPDX-License-Identifier: GPL-3.0-or-later
//
// "설정" (command 40006) on the main screen: the sheet, then the file
// association brought into line with DataLink, then the log read again,
// however the sheet was closed.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QTabWidget>

#include "app/program_hooks.h"
#include "logdata/log_store.h"
#include "mainscreen/screen_fixture.h"
#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

std::string RegisteredCommand() {
    RegistryKey key;
    if (OpenRegistryKey(RegistryRoot::ClassesRoot, "flrafile\\Shell\\Open\\Command", &key) !=
        kRegOk)
        return "";
    std::string text;
    QueryRegistryString(key, "", &text);
    CloseRegistryKey(&key);
    return text;
}

fs::path DesktopEntry() {
    return fs::path(CurrentXdgLocations().dataHome) / "applications" / kFilloraDesktopId;
}

class SettingsCommandTest : public test::ScreenTest {
protected:
    void SetUp() override {
        log = WriteLog("Car.flra", test::WorkedExample());
        settings.dataPath = log;
        settings.showProgress = 0;
        context.programFolder = QString::fromStdString(registry.dir().file("bin/"));
        context.programName = QStringLiteral("fillora");
    }

    // Runs "설정" with `drive` working the sheet; a sheet it left open is cancelled.
    void RunSettingsCommand(const std::function<void(QWidget*)>& drive) {
        test::WhenModal step(drive, test::LeftOpen::Cancel);
        screen_->DispatchCommand(kCommandSettings);
    }

    // The screen with the sheet's wiring as the program has it.
    MainScreen& MakeWired() {
        MainScreenHooks hooks;
        WireSettings(hooks);
        return Make(std::move(hooks));
    }

    static void Click(QWidget* sheet, int id) {
        FindControlAs<QAbstractButton>(sheet, id)->click();
    }

    std::string log;
};

TEST_F(SettingsCommandTest, CancelStillAppliesTheAssociationAndReloads) {
    settings.fileAssociation = 1;
    MakeWired().Open();
    ASSERT_EQ(List()->model()->rowCount(), 3);
    ASSERT_TRUE(InsertRecord(
        log, -1, test::Fill(2005, 3, 22, 1800, 20, true)));  // changed behind the screen
    const AppSettings before = settings;

    RunSettingsCommand([](QWidget* sheet) { Click(sheet, 2); });
    EXPECT_EQ(settings, before);
    EXPECT_EQ(List()->model()->rowCount(), 4) << "the log was read again";
    EXPECT_EQ(RegisteredCommand(), "\"" + registry.dir().file("bin/fillora") + "\" \"%1\"");
    EXPECT_TRUE(fs::exists(DesktopEntry()));

    // Unticked and confirmed: the association goes again.
    RunSettingsCommand([](QWidget* sheet) {
        Click(sheet, 1080);
        Click(sheet, 1);
    });
    EXPECT_EQ(settings.fileAssociation, 0u);
    EXPECT_EQ(RegisteredCommand(), "");
    EXPECT_FALSE(fs::exists(DesktopEntry()));
}

TEST_F(SettingsCommandTest, AUnitChangedBeforeATabSwitchSurvivesCancelAndTheListShowsIt) {
    MakeWired().Open();
    ASSERT_EQ(Text(kAverageEconomy), "14.29");  // 500 km on 35 L
    RunSettingsCommand([](QWidget* sheet) {
        Click(sheet, 1068);
        sheet->findChild<QTabWidget*>()->setCurrentIndex(1);
        Click(sheet, 2);
    });
    EXPECT_EQ(settings.unit, 1);
    EXPECT_EQ(Text(kAverageEconomy), "33.60");  // the same in miles per US gallon
    EXPECT_EQ(Stored().unit, 1) << "the reload saved the live settings";
}

}  // namespace
}  // namespace fillora
