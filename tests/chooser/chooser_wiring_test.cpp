// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's "CSV 내보내기", "제품정보" and "파일 열기" commands with the
// export, about box and chooser plugged in as the program plugs them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app/program_hooks.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "mainscreen/screen_fixture.h"
#include "platform/locale_date.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

// The main screen with the chooser, the export and the about box plugged in.
class ChooserWiring : public test::ScreenTest {
protected:
    ChooserWiring() {
        InitApplication(context, QCoreApplication::applicationFilePath(), {});
        settings.showProgress = 0;
    }
    // Settings such as dataPath have to be in place before this call, because Open() already fills
    // the list from them. The hooks are moved into the screen, so all three must be wired first.
    MainScreen& MakeWired() {
        MainScreenHooks hooks;
        WireChooser(hooks);
        WireExport(hooks);
        WireAbout(hooks);
        MainScreen& s = Make(std::move(hooks));
        s.Open();
        return s;
    }
};

TEST_F(ChooserWiring, exportWithoutALogFails) {
    MainScreen& s = MakeWired();
    messages.seen.clear();  // whatever the start without a log said
    s.DispatchCommand(kCommandExportCsv);
    // Stops the test here if no message came, since the next lines index seen[0].
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, "Failure.");
    EXPECT_EQ(messages.seen[0].caption, "Export");
}

TEST_F(ChooserWiring, aLinkedCsvIsRefusedWithItsReasonAndLeftAlone) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    // The export of Car.flra goes to Car.CSV in this folder. With a link of that name already
    // there, writing through it would end up in victim.txt.
    const std::string victim = registry.dir().file("victim.txt");
    test::WriteBytes(victim, {'x'});
    std::filesystem::create_symlink(victim, registry.dir().file("Car.CSV"));
    MainScreen& s = MakeWired();
    messages.seen.clear();
    s.DispatchCommand(kCommandExportCsv);
    ASSERT_EQ(messages.seen.size(), 1u);
    // The reason follows "Failure." on a second line; the export without a log shows the first
    // line alone.
    EXPECT_EQ(messages.seen[0].text, "Failure.\nthe CSV file is a symbolic link (refused)");
    EXPECT_EQ(messages.seen[0].caption, "Export");
    // Still the single byte x, so nothing was written through the link.
    EXPECT_EQ(test::ReadBytes(victim), std::vector<std::uint8_t>{'x'});
}

TEST_F(ChooserWiring, aboutOpensTheVersionBoxOverTheScreen) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& s = MakeWired();
    QString title;
    // Starts as null so that a box that never opens fails the parent check below.
    QWidget* parent = nullptr;
    {
        // Set up before the command is dispatched, because a modal box holds up the caller until
        // it is closed. Title and parent are copied out while the box still exists, and accept()
        // then lets DispatchCommand return.
        test::WhenModal step([&](QWidget* box) {
            title = box->windowTitle();
            parent = box->parentWidget();
            if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->accept();
        });
        s.DispatchCommand(kCommandAbout);
    }
    EXPECT_EQ(title, "Version");
    EXPECT_EQ(parent, &s);
}

std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Reads column 0 of the view's model from top to bottom, so the result follows the order the user
// sorted the list into.
std::vector<std::string> ListDates(const MainScreen& screen) {
    std::vector<std::string> dates;
    const QAbstractItemModel* model = screen.ListView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        dates.push_back(model->data(model->index(row, 0)).toString().toStdString());
    return dates;
}

// Drives the chooser that the open command opens: `steps` act on it, then it
// is cancelled if still open.
void OpenWithChooser(MainScreen& screen, const std::function<void(QDialog&)>& steps) {
    test::WhenModal step(
        [&](QWidget* dialog) {
            auto* chooser = qobject_cast<QDialog*>(dialog);
            // EXPECT notes a wrong title but carries on, so the condition below keeps the steps
            // from running on some other box that lacks the chooser's controls.
            EXPECT_EQ(dialog->windowTitle(), "Choose file");
            if (chooser && dialog->windowTitle() == "Choose file") steps(*chooser);
        },
        test::LeftOpen::Cancel);
    screen.DispatchCommand(kCommandOpen);
}

// setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made by the
// user. It is emitted by hand so that slots connected to it run.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Sends real key events, as a user would. The field is cleared first so that the text is exactly
// `name`, without anything the chooser had put there; Return then confirms it.
void TypeAndConfirm(QDialog& chooser, const QString& name) {
    auto* edit = FindControlAs<QLineEdit>(&chooser, 1007);
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(ChooserWiring, exportWritesTheListInTheOrderTheUserSorted) {
    // Days of one month with two digits each, so the date texts sort as the dates do.
    settings.dataPath = WriteLog("Car.flra", {test::Fill(2005, 3, 11, 1000, 40, true),
                                              test::Fill(2005, 3, 18, 1300, 20, false),
                                              test::Fill(2005, 3, 25, 1500, 15, true)});
    MainScreen& s = MakeWired();
    const QHeaderView* header = s.ListView()->header();
    // A point 5 pixels into the date column's header, at half its height. The clicks go to the
    // viewport because that is the widget that receives a scroll area's mouse events.
    const QPoint date(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, date);  // date ascending
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, date);  // date descending
    const auto dates = ListDates(s);
    // An ASSERT, as dates[0] to dates[2] are used to build the expected text.
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates, (std::vector<std::string>{FormatLocaleShortDate(2005, 3, 25),
                                               FormatLocaleShortDate(2005, 3, 18),
                                               FormatLocaleShortDate(2005, 3, 11)}));

    s.DispatchCommand(kCommandExportCsv);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, "완료");
    EXPECT_EQ(messages.seen[0].caption, "내보내기");
    // Rows follow the sorted list, but the figures still follow the dates: 1500 - 1300 = 200 and
    // 1300 - 1000 = 300. The entry of the 18th, made with false, shows dashes for km/L and its 20
    // litres count towards the next one: (300 + 200) / (20 + 15) = 14.29. The earliest entry has
    // no predecessor, so its distance is dashes and its km/L empty.
    EXPECT_EQ(ReadText(registry.dir().file("Car.CSV")),
              "\r\n=========== Car ===========\r\n날짜,총주행,주행,주유량,km/L\r\n" + dates[0] +
                  ",1500.0,200.0,15.00,14.29\r\n" + dates[1] + ",1300.0,300.0,20.00,----\r\n" +
                  dates[2] + ",1000.0,----,40.00,\r\n");
}

TEST_F(ChooserWiring, openTakesAChosenLogOnlyWhenItLoads) {
    const std::string first = WriteLog("First.flra", {test::Fill(2020, 1, 1, 100, 10, true)});
    const std::string second = WriteLog("Second.flra", test::WorkedExample());
    // Made from the same fills as Second.flra; the two calls differ only in the file name.
    WriteLog("notes.txt", test::WorkedExample());
    settings.dataPath = first;
    MainScreen& s = MakeWired();
    const auto firstRows = ListDates(s);
    ASSERT_EQ(firstRows.size(), 1u);

    // Cancelled: the list and the current log stay as they were.
    std::vector<std::string> offered;
    OpenWithChooser(s, [&](QDialog& chooser) {
        auto* list = FindControlAs<QTreeWidget>(&chooser, 1006);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            offered.push_back(list->topLevelItem(i)->text(0).toStdString());
    });
    // notes.txt lies in the same folder but is missing here, as the chooser starts with a filter
    // that leaves it out.
    EXPECT_EQ(offered,
              (std::vector<std::string>{"First.flra", "Second.flra"}));  // the log's folder
    EXPECT_EQ(settings.dataPath, first);
    EXPECT_EQ(Stored().dataPath, first);
    EXPECT_EQ(ListDates(s), firstRows);

    // A file that is no log does not load: the current log stays.
    OpenWithChooser(s, [](QDialog& chooser) {
        // Index 0 lifts the filter before the name is typed, so the refusal is not down to the
        // filter.
        Choose(FindControlAs<QComboBox>(&chooser, 1010), 0);  // "All (*.*)"
        TypeAndConfirm(chooser, "notes.txt");
    });
    // Checked both in memory and in the stored settings, since a path saved too early would show
    // up only in the second.
    EXPECT_EQ(settings.dataPath, first);
    EXPECT_EQ(Stored().dataPath, first);

    // A log that loads becomes the current one.
    OpenWithChooser(s, [](QDialog& chooser) { TypeAndConfirm(chooser, "Second.flra"); });
    EXPECT_EQ(settings.dataPath, second);
    EXPECT_EQ(Stored().dataPath, second);
    // Three rows from the worked example in place of the single one from First.flra, so the list
    // was reloaded and not just the path changed.
    EXPECT_EQ(ListDates(s).size(), 3u);
}

}  // namespace
}  // namespace fillora
