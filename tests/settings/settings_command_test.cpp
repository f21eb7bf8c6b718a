// "설정" (command 40006) on the main screen: the sheet, then the file
// association brought into line with DataLink, then the log read again,
// however the sheet was closed.
#include <filesystem>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/app_context.h"
#include "logdata/fill_up_record.h"
#include "mainscreen/controls/control_id.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "platform/desktop_association.h"
#include "platform/registry.h"
#include "settings/app_settings.h"
#include "support/temp_dir.h"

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

class SettingsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = tmp_.file("Car.flra");
        test::WriteBytes(log_, std::vector<std::uint8_t>(kHeaderSize, 0));
        settings_.DataPath = log_;
        settings_.Progress = 0;
        context_.title = QStringLiteral("Fillora");
        context_.programFolder = QString::fromStdString(tmp_.file("bin/"));
        context_.programName = QStringLiteral("fillora");
        screen_ = std::make_unique<MainScreen>(context_, settings_);
        screen_->show();
        screen_->ReloadLog();
    }

    // Runs "설정" with `drive` working the sheet; a sheet it left open is cancelled.
    void RunSettingsCommand(const std::function<void(QWidget*)>& drive) {
        QTimer::singleShot(0, [&] {
            QWidget* sheet = QApplication::activeModalWidget();
            ASSERT_NE(sheet, nullptr);
            drive(sheet);
            if (QApplication::activeModalWidget() == sheet)
                FindControlAs<QAbstractButton>(sheet, 2)->click();
        });
        screen_->DispatchCommand(kCommandSettings);
    }

    test::TempDir tmp_;
    std::string log_;
    AppContext context_;
    AppSettings settings_;
    std::unique_ptr<MainScreen> screen_;
};

TEST_F(SettingsCommandTest, CancelStillAppliesTheAssociation) {
    settings_.DataLink = 1;
    const AppSettings before = settings_;

    RunSettingsCommand([](QWidget* sheet) { FindControlAs<QAbstractButton>(sheet, 2)->click(); });
    EXPECT_EQ(settings_, before);
    EXPECT_EQ(RegisteredCommand(), "\"" + tmp_.file("bin/fillora") + "\" \"%1\"");
    EXPECT_TRUE(fs::exists(DesktopEntry()));

    // Unticked and confirmed: the association goes again.
    RunSettingsCommand([](QWidget* sheet) {
        FindControlAs<QAbstractButton>(sheet, 1080)->click();
        FindControlAs<QAbstractButton>(sheet, 1)->click();
    });
    EXPECT_EQ(settings_.DataLink, 0u);
    EXPECT_EQ(RegisteredCommand(), "");
    EXPECT_FALSE(fs::exists(DesktopEntry()));
}

}  // namespace
}  // namespace fillora
