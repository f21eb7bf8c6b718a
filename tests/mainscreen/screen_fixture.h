// SPDX-License-Identifier: GPL-3.0-or-later
//
// A main screen over a private registry and a temporary folder of logs, with
// every message recorded instead of shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTreeView>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "stats/stats_fixture.h"
#include "support/message_recorder.h"
#include "support/private_registry.h"

namespace fillora::test {

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() { context.title = QStringLiteral("Fillora"); }

    // A log file of the temporary folder holding `records`.
    std::string WriteLog(const std::string& name, const std::vector<FillUpRecord>& records) {
        const std::string path = registry.dir().file(name);
        WriteBytes(path, LogBytes(records));
        return path;
    }

    // Saves `settings` (the screen loads them from the registry), then builds
    // and shows the screen.
    MainScreen& Make(MainScreenHooks hooks = {}) {
        EXPECT_TRUE(SaveSettings(settings));
        screen_ = std::make_unique<MainScreen>(context, settings, std::move(hooks));
        screen_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen_.get()));
        return *screen_;
    }

    QString Text(int id) const {
        if (auto* label = FindControlAs<QLabel>(screen_.get(), id)) return label->text();
        if (auto* group = FindControlAs<QGroupBox>(screen_.get(), id)) return group->title();
        if (auto* button = FindControlAs<QAbstractButton>(screen_.get(), id)) return button->text();
        return "<no control>";
    }
    bool Enabled(int id) const { return FindControl(screen_.get(), id)->isEnabled(); }
    QTreeView* List() const { return FindControlAs<QTreeView>(screen_.get(), kListView); }
    QString Cell(int row, int column) const {
        return List()->model()->index(row, column).data().toString();
    }
    int Tag(int row) const { return List()->model()->index(row, 0).data(Qt::UserRole + 1).toInt(); }
    // The cells of column `column` from top to bottom.
    QStringList Column(int column) const {
        QStringList cells;
        for (int r = 0; r < List()->model()->rowCount(); ++r) cells << Cell(r, column);
        return cells;
    }
    AppSettings Stored() const {
        AppSettings stored;
        LoadSettings(stored);
        return stored;
    }

    PrivateRegistry registry;
    AppContext context;
    AppSettings settings;
    MessageRecorder messages;
    std::unique_ptr<MainScreen> screen_;
};

}  // namespace fillora::test
