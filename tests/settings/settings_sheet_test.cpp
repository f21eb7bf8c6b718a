// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settings_sheet.h"

#include <functional>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "appsettings/app_settings.h"
#include "shell/control_id.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

// Opens the sheet on `settings` with `drive` working it; a sheet it left open is cancelled.
void RunSheet(AppSettings& settings, const std::function<void(QWidget*)>& drive) {
    // The step has to be set up before the sheet opens, because the next call returns only once
    // the sheet is closed.
    test::WhenModal step(drive, test::LeftOpen::Cancel);
    OpenSettingsSheet(nullptr, settings);
}

// A failed assertion in here returns from Click alone: the step goes on with its next line, and
// the test is still reported as failed.
void Click(QWidget* sheet, int id) {
    auto* button = FindControlAs<QAbstractButton>(sheet, id);
    ASSERT_NE(button, nullptr) << "control " << id;
    // Controls on the page that is not showing are hidden, so a step has to call ShowTab before it
    // clicks one of them.
    ASSERT_TRUE(button->isVisible()) << "control " << id;
    // On the indicator, where a user taps a radio button or a check box.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Index 0 is Main and 1 is Graph. Moving to the other page commits the one being left, so a later
// Cancel no longer drops its values.
void ShowTab(QWidget* sheet, int index) {
    sheet->findChild<QTabWidget*>()->setCurrentIndex(index);
}

// Reads radio buttons and check boxes alike through their common base class. The id must belong to
// a button on the sheet.
bool Ticked(QWidget* sheet, int id) {
    return FindControlAs<QAbstractButton>(sheet, id)->isChecked();
}

// The arrows have an id apart from the box that shows the number: 1083 moves the value in 1082,
// and 1086 the one in 1085.
QSpinBox* Spin(QWidget* sheet, int id) {
    return FindControlAs<QSpinBox>(sheet, id);
}

// The modal driver presses the same button 2 when a step leaves the sheet open.
constexpr int kOk = 1, kCancel = 2;

TEST(SettingsSheet, ShowsTwoPagesWithTheirTabsAtTheBottom) {
    AppSettings settings;
    RunSheet(settings, [](QWidget* sheet) {
        auto* tabs = sheet->findChild<QTabWidget*>();
        // A failure here leaves only the lambda; RunSheet then cancels the open sheet, so the test
        // does not hang.
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Main");
        EXPECT_EQ(tabs->tabText(1), "Graph");
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(FindControlAs<QCheckBox>(sheet, 1072)->text(), "주류량");
        EXPECT_EQ(FindControlAs<QCheckBox>(sheet, 1080)->text(), "*.flra (data) 파일 연결");
        Click(sheet, kCancel);
    });
}

// A ticked box keeps a width that is not 0 and replaces a 0 with a fixed width; an unticked box
// sets the width to 0. The trip column comes back at 60, not at the 40 that a fresh AppSettings
// gives it.
TEST(SettingsSheet, ColumnBoxesFollowTheColumnRule) {
    struct Case {
        const char* name;
        // Position i in this array and in the two below belongs to check box 1071 + i.
        std::array<std::uint16_t, 4> before;  // date, odometer, trip, fuel
        std::array<bool, 4> ticks;
        std::array<std::uint16_t, 4> after;
    };
    const Case cases[] = {
        {"all off hides the four columns",
         {60, 60, 40, 50},
         {false, false, false, false},
         {0, 0, 0, 0}},
        {"ticked visible widths stay", {85, 61, 40, 7}, {true, true, true, true}, {85, 61, 40, 7}},
        {"newly shown columns get 60, 60, 60, 50",
         {0, 0, 0, 0},
         {true, true, true, true},
         {60, 60, 60, 50}},
        {"1072 governs the odometer column",
         {60, 60, 40, 50},
         {true, false, true, true},
         {60, 0, 40, 50}},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.dateColumnWidth = c.before[0], settings.odometerColumnWidth = c.before[1];
        settings.tripColumnWidth = c.before[2], settings.fuelColumnWidth = c.before[3];
        // None of the four boxes governs the economy width or the path, so both must come through
        // OK unchanged.
        settings.economyColumnWidth = 77;
        settings.dataPath = "/logs/Car.flra";
        RunSheet(settings, [&](QWidget* sheet) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Ticked(sheet, 1071 + i), c.before[i] != 0) << c.name;
                // A click toggles, so only a box whose state differs from the wanted one is
                // clicked.
                if (Ticked(sheet, 1071 + i) != c.ticks[i]) Click(sheet, 1071 + i);
            }
            Click(sheet, kOk);
        });
        // The inner parentheses keep the macro from taking the commas between the braces as
        // separators of its own arguments.
        EXPECT_EQ((std::array{settings.dateColumnWidth, settings.odometerColumnWidth,
                              settings.tripColumnWidth, settings.fuelColumnWidth}),
                  c.after)
            << c.name;
        EXPECT_EQ(settings.economyColumnWidth, 77) << c.name;
        EXPECT_EQ(settings.dataPath, "/logs/Car.flra") << c.name;
    }
}

TEST(SettingsSheet, MainPageShowsAndTakesBackItsSwitches) {
    AppSettings settings;
    settings.unit = 1, settings.autoSizeColumns = 5, settings.showProgress = 0,
    settings.fileAssociation = 0;
    RunSheet(settings, [](QWidget* sheet) {
        EXPECT_TRUE(Ticked(sheet, 1068));
        EXPECT_TRUE(Ticked(sheet, 1077));  // any non-zero AutoResize is "자동"
        EXPECT_FALSE(Ticked(sheet, 1079));
        EXPECT_FALSE(Ticked(sheet, 1080));
        EXPECT_FALSE(Ticked(sheet, 1091));  // the totals column is off by default
        EXPECT_EQ(FindControlAs<QCheckBox>(sheet, 1091)->text(), "금액 열 표시");
        // 1069 and 1076 are the alternatives to the ticked 1068 and 1077, so the unit goes from 1
        // to 2 and autoSizeColumns from 5 to 0. The three check boxes after them go from 0 to 1.
        Click(sheet, 1069);
        Click(sheet, 1076);
        Click(sheet, 1079);
        Click(sheet, 1080);
        Click(sheet, 1091);
        Click(sheet, kOk);
    });
    EXPECT_EQ(settings.unit, 2);
    EXPECT_EQ(settings.autoSizeColumns, 0u);
    EXPECT_EQ(settings.showProgress, 1u);
    EXPECT_EQ(settings.fileAssociation, 1u);
    EXPECT_EQ(settings.showTotalColumn, 1u);

    // Shown ticked, an unticked box turns the column off again.
    RunSheet(settings, [](QWidget* sheet) {
        EXPECT_TRUE(Ticked(sheet, 1091));
        Click(sheet, 1091);
        Click(sheet, kOk);
    });
    EXPECT_EQ(settings.showTotalColumn, 0u);
}

TEST(SettingsSheet, AnUnknownUnitShowsKmPerLitreAndIsStoredAsZero) {
    for (const bool leaveByTab : {false, true}) {
        AppSettings settings;
        settings.unit = 7;
        RunSheet(settings, [&](QWidget* sheet) {
            EXPECT_TRUE(Ticked(sheet, 1067));
            EXPECT_FALSE(Ticked(sheet, 1068) || Ticked(sheet, 1069));
            // Both ways out commit Main. The tab change does so before Cancel, which then drops
            // only the Graph page, so the 7 becomes 0 even though the sheet is cancelled.
            if (leaveByTab) {
                ShowTab(sheet, 1);
                Click(sheet, kCancel);
            } else {
                Click(sheet, kOk);
            }
        });
        EXPECT_EQ(settings.unit, 0) << (leaveByTab ? "left by tab" : "confirmed");
    }
}

TEST(SettingsSheet, LeavingAPageCommitsItAndCancelDropsOnlyThePageShowing) {
    AppSettings settings;
    // Captured by reference, so the step can look at the live settings while the sheet is still
    // open.
    RunSheet(settings, [&](QWidget* sheet) {
        Click(sheet, 1068);
        ShowTab(sheet, 1);
        EXPECT_EQ(settings.unit, 1) << "leaving Main made the unit live";
        // This raises the shown value from 12 to 13, and Cancel must keep the 13 out of the
        // settings.
        QTest::keyClick(Spin(sheet, 1083), Qt::Key_Up);
        Click(sheet, kCancel);
    });
    EXPECT_EQ(settings.unit, 1);
    EXPECT_EQ(settings.graphUpper, 12) << "the Graph page was showing when cancelled";

    // Open and cancel at once: nothing changes.
    AppSettings before = settings;
    RunSheet(settings, [](QWidget* sheet) {
        // Main is still showing at Cancel, so the choice of unit 2 is dropped and the unit stays
        // 1.
        Click(sheet, 1069);
        Click(sheet, kCancel);
    });
    EXPECT_EQ(settings, before);

    // Graph changed, back to Main, confirmed: both pages' values are live.
    RunSheet(settings, [&](QWidget* sheet) {
        ShowTab(sheet, 1);
        QTest::keyClick(Spin(sheet, 1090), Qt::Key_Down);
        // Leaving Graph commits its 23, one below the default 24, before OK is pressed with Main
        // showing.
        ShowTab(sheet, 0);
        Click(sheet, kOk);
    });
    EXPECT_EQ(settings.graphPoints, 23);
}

TEST(SettingsSheet, GraphValuesMoveOnlyWithTheArrowsInsideTheirRanges) {
    AppSettings settings;
    settings.graphUpper = 100, settings.graphLower = 0, settings.graphPoints = 5;
    RunSheet(settings, [](QWidget* sheet) {
        ShowTab(sheet, 1);
        auto* edit = FindControlAs<QLineEdit>(sheet, 1082);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
        QTest::keyClicks(edit, "7");
        EXPECT_EQ(edit->text(), "100");
        QTest::keyClick(Spin(sheet, 1083), Qt::Key_Up);    // already at the top of 1..100
        QTest::keyClick(Spin(sheet, 1090), Qt::Key_Down);  // already at the bottom of 5..100
        // The lower bound's range 0..99 sits one below the upper bound's 1..100, so either can
        // take any value of its range and still leave room for the other.
        EXPECT_EQ(Spin(sheet, 1086)->minimum(), 0);
        EXPECT_EQ(Spin(sheet, 1086)->maximum(), 99);
        Click(sheet, kOk);
    });
    EXPECT_EQ(settings.graphUpper, 100);
    EXPECT_EQ(settings.graphPoints, 5);
}

// The lower bound has to stay below the upper one, so an arrow that would make them meet moves the
// other bound too. From upper 99 and lower 98, Up on the lower bound gives 99 and pushes the upper
// one to 100.
TEST(SettingsSheet, TheBoundsPushEachOther) {
    struct Case {
        const char* name;
        std::uint16_t upper, lower;
        int spin, key;
        std::uint16_t upperAfter, lowerAfter;
    };
    const Case cases[] = {
        {"upper 1 forces lower 0", 2, 1, 1083, Qt::Key_Down, 1, 0},
        {"lower 99 forces upper 100", 99, 98, 1086, Qt::Key_Up, 100, 99},
        {"apart they move alone", 12, 3, 1086, Qt::Key_Up, 12, 4},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.graphUpper = c.upper, settings.graphLower = c.lower;
        RunSheet(settings, [&](QWidget* sheet) {
            ShowTab(sheet, 1);
            QTest::keyClick(Spin(sheet, c.spin), static_cast<Qt::Key>(c.key));
            // Read before OK, so the pushed bound has to show on the page at once and not only in
            // the settings afterwards.
            EXPECT_EQ(FindControlAs<QLineEdit>(sheet, 1082)->text(), QString::number(c.upperAfter))
                << c.name;
            EXPECT_EQ(FindControlAs<QLineEdit>(sheet, 1085)->text(), QString::number(c.lowerAfter))
                << c.name;
            Click(sheet, kOk);
        });
        EXPECT_EQ(settings.graphUpper, c.upperAfter) << c.name;
        EXPECT_EQ(settings.graphLower, c.lowerAfter) << c.name;
    }
}

TEST(SettingsSheet, APageNeverOpenedChangesNothing) {
    AppSettings settings;
    settings.graphUpper = 500, settings.graphLower = 0,
    settings.graphPoints = 2;  // written by another tool
    // Graph is not shown in this run, so OK leaves 500 and 2 alone although they lie outside
    // 1..100 and 5..100.
    RunSheet(settings, [](QWidget* sheet) { Click(sheet, kOk); });
    EXPECT_EQ(settings.graphUpper, 500);
    EXPECT_EQ(settings.graphPoints, 2);

    // Once shown, the page holds its values inside their ranges.
    RunSheet(settings, [](QWidget* sheet) {
        ShowTab(sheet, 1);
        Click(sheet, kOk);
    });
    // The 500 comes down to 100 and the 2 goes up to 5, though no arrow was pressed.
    EXPECT_EQ(settings.graphUpper, 100);
    EXPECT_EQ(settings.graphPoints, 5);
}

}  // namespace
}  // namespace fillora
