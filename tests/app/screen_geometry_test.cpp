// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen and its dialogs on a screen of its own size: everything fits
// the usable part of the screen, whatever the log holds, and the screen tells
// the user why a log they asked for did not open.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QWindow>

#include "app/program_hooks.h"
#include "mainscreen/screen_fixture.h"
#include "shell/dialog_layout.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::Fill;
using test::WhenModal;

// Adds the geometry checks to the shared screen fixture. OnScreen compares in screen coordinates,
// InsideItsWindow in those of the window, so their rectangles must not be mixed.
class ScreenGeometryTest : public test::ScreenTest {
protected:
    // True when `widget`'s window, frame included, lies inside the usable area.
    static bool OnScreen(const QWidget* widget) {
        const QRect area = AvailableArea(widget);
        // The frame belongs to the top-level window, so a child widget may be passed as well. A
        // frame that just touches the edge of the area still counts as inside.
        return area.contains(widget->window()->frameGeometry());
    }
    // True when `child` lies wholly inside its window, so the user can reach it.
    static bool InsideItsWindow(const QWidget* child) {
        const QWidget* window = child->window();
        // mapTo adds up the offsets of all parents in between, so a button nested in a group box
        // is still measured against the window itself.
        return window->rect().contains(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
    }
    static void ExpectFits(QWidget* dialog, const char* what) {
        EXPECT_TRUE(OnScreen(dialog))
            << what << ": " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y()
            << " " << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        // A dialog without one of these buttons is not failed for it; only the buttons that are
        // found are checked.
        for (int id : {1, 2}) {
            if (auto* button = FindControlAs<QAbstractButton>(dialog, id)) {
                EXPECT_TRUE(InsideItsWindow(button)) << what << " button " << id;
            }
        }
    }
};

TEST_F(ScreenGeometryTest, theWindowAndItsDialogsFitTheScreenWhateverTheLogHolds) {
    // A 255-digit odometer (a mistyped figure) and a vehicle name of many letters.
    settings.dataPath =
        WriteLog(std::string(120, 'V') + ".flra",
                 {Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1e254, 20, true),
                  Fill(2005, 3, 15, 1e254 + 1e240, 15, true)});
    settings.autoSizeColumns = 1;
    MainScreen& screen = Make(ProgramHooks());
    screen.Open();
    const QRect area = AvailableArea(&screen);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(OnScreen(&screen));
    EXPECT_LE(screen.minimumSizeHint().width(), area.width());
    EXPECT_LE(screen.minimumSizeHint().height(), area.height());
    EXPECT_TRUE(InsideItsWindow(FindControl(&screen, kMenuBarButton)));
    // The huge figure is cut short in its cell; the other columns stay in sight.
    QTreeView* list = List();
    for (int column = 1; column < kListColumns; ++column)
        EXPECT_LT(list->columnWidth(column), list->viewport()->width() / 2) << column;
    // The whole figures are kept: only their display is cut.
    EXPECT_GT(Text(kBestEconomy).size(), 100);

    {
        WhenModal entry([](QWidget* dialog) { ExpectFits(dialog, "entry"); },
                        test::LeftOpen::Cancel);
        screen.DispatchCommand(kCommandEnter);
    }
    list->setCurrentIndex(list->model()->index(2, 0));
    {
        WhenModal edit([](QWidget* dialog) { ExpectFits(dialog, "edit"); }, test::LeftOpen::Cancel);
        screen.DispatchCommand(kCommandEdit);
    }
    {
        WhenModal remove([](QWidget* dialog) { ExpectFits(dialog, "delete"); },
                         test::LeftOpen::Cancel);
        screen.DispatchCommand(kCommandDelete);
    }
    {
        WhenModal newLog([](QWidget* dialog) { ExpectFits(dialog, "new log"); },
                         test::LeftOpen::Cancel);
        screen.DispatchCommand(kCommandNewLog);
    }
    {
        WhenModal sheet([](QWidget* dialog) { ExpectFits(dialog, "settings"); },
                        test::LeftOpen::Cancel);
        screen.DispatchCommand(kCommandSettings);
    }
}

TEST_F(ScreenGeometryTest, theFirstLoadShowsTheLoadsPlaceholdersAndItsDialogOverThePlacedWindow) {
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 400; ++i)
        records.push_back(Fill(2005, 1 + i % 12, 1 + i % 28, 1000.0 + 100 * i, 8, true));
    settings.dataPath = WriteLog("Car.flra", records);
    settings.showProgress = 1;
    ASSERT_TRUE(SaveSettings(settings));
    MainScreen screen(context, settings, {});
    QStringList seen;
    bool exposed = false, dialogOverWindow = false;
    QObject::connect(&screen, &MainScreen::loadProgressReported,
                     [&](qulonglong index, int, int, bool) {
                         if (index != 0) return;
                         for (int id : {kAverageUnit, kBestUnit, kNextFillUp})
                             seen << FindControlAs<QLabel>(&screen, id)->text();
                         exposed = screen.windowHandle() && screen.windowHandle()->isExposed();
                         if (QWidget* dialog = FindControl(&screen, kDialogProgress))
                             dialogOverWindow =
                                 screen.frameGeometry().contains(dialog->frameGeometry().center());
                     });
    screen.Open();
    EXPECT_EQ(seen, (QStringList{"km/L", "km/L", "------"}));
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(dialogOverWindow);
}

TEST_F(ScreenGeometryTest, aLogAskedForThatCannotBeReadIsToldInOneMessage) {
    const std::string notALog = registry.dir().file("Car.txt");
    test::WriteBytes(notALog, {'t', 'e', 'x', 't'});
    const std::string good = WriteLog("Good.flra", {Fill(2005, 3, 1, 1000, 40, true)});

    struct Case {
        const char* what;
        QString commandLine;
        const char* expected;
    } cases[] = {
        {"a file that is no log", QString::fromStdString(notALog), "기록 파일(.flra)이 아닙니다."},
        {"a log that is not there", QString::fromStdString(registry.dir().file("Gone.flra")),
         "기록 파일이나 그 폴더가 없습니다."},
    };
    for (const Case& c : cases) {
        settings.dataPath = good;
        context.mainScreenOpened = false;
        context.commandLinePath = c.commandLine;
        messages.seen.clear();
        MainScreen& screen = Make();
        screen.Open();
        ASSERT_EQ(messages.seen.size(), 1u) << c.what;
        // The path it tried follows on a line of its own.
        EXPECT_EQ(messages.seen[0].text, QString::fromUtf8(c.expected) + '\n' + c.commandLine)
            << c.what;
        EXPECT_EQ(messages.seen[0].caption, "Fillora");
    }

    // From the file chooser.
    context.commandLinePath.clear();
    context.mainScreenOpened = false;
    settings.dataPath = good;
    MainScreenHooks hooks;
    hooks.chooseFile = [&](MainScreen&, const std::string&, const QString&, std::string& chosen) {
        chosen = notALog;
        return kDialogOk;
    };
    MainScreen& screen = Make(std::move(hooks));
    screen.Open();
    messages.seen.clear();
    EXPECT_TRUE(screen.OpenLogFromChooser());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text,
              "기록 파일(.flra)이 아닙니다.\n" + QString::fromStdString(notALog));
    // A log that opens says nothing.
    messages.seen.clear();
    EXPECT_TRUE(screen.OpenLog(good));
    EXPECT_TRUE(messages.seen.empty());
}

}  // namespace
}  // namespace fillora
