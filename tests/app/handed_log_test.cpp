// SPDX-License-Identifier: GPL-3.0-or-later
//
// A log handed over by a second copy: shown as the chooser would show it (a
// log that cannot be read is told in one message), but
// never under a dialog still open on the log before; and checked as any log
// named on the command line.
#include <filesystem>

#include <gtest/gtest.h>
#include <QDialog>
#include <QFile>
#include <QTest>

#include "app/handed_log.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

class HandedLogTest : public test::ScreenTest {
protected:
    static QByteArray Bytes(const std::string& path) { return QByteArray::fromStdString(path); }
};

TEST_F(HandedLogTest, theWindowShowsTheHandedLogOnceNoDialogIsOpenOverIt) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string van = WriteLog("Big Van.flra", {});
    settings.DataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");

    // An entry dialog open on Car's log: the hand-over waits until it closes.
    QDialog dialog(&screen);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    OpenHandedLog(screen, Bytes(van));
    QTest::qWait(700);
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(settings.DataPath, car);
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.windowTitle() == "Big Van \u2014 Fillora"; }));
    EXPECT_EQ(Stored().DataPath, van);
}

TEST_F(HandedLogTest, whatNoCommandLineWouldOpenIsIgnored) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    WriteLog("Van.flra", {});
    settings.DataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    const QByteArray ignored[] = {
        "Van.flra",                               // relative: whose folder?
        Bytes(registry.dir().path().string()),    // a folder
        Bytes(registry.dir().file("Gone.flra")),  // nothing there
        "/" + QByteArray(300, 'a') + ".flra",     // longer than any path
    };
    for (const QByteArray& path : ignored) OpenHandedLog(screen, path);
    QTest::qWait(400);
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(settings.DataPath, car);
    EXPECT_EQ(Stored().DataPath, car);
}

TEST_F(HandedLogTest, aFileThatIsNoLogLeavesTheWindowUnnamed) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string notes = registry.dir().file("notes.txt");
    test::WriteBytes(notes, {0x6e, 0x6f, 0x74, 0x65});
    settings.DataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    messages.seen.clear();
    OpenHandedLog(screen, Bytes(notes));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.windowTitle() == "Fillora"; }));
    // The user is told why, as when the chooser opens such a file.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, "기록 파일(.flra)이 아닙니다.");
}

}  // namespace
}  // namespace fillora
