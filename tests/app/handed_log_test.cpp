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
    settings.dataPath = car;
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
    EXPECT_EQ(settings.dataPath, car);
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.windowTitle() == "Big Van \u2014 Fillora"; }));
    EXPECT_EQ(Stored().dataPath, van);
}

TEST_F(HandedLogTest, whatNoCommandLineWouldOpenIsIgnored) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    WriteLog("Van.flra", {});
    settings.dataPath = car;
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
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_EQ(Stored().dataPath, car);
}

TEST_F(HandedLogTest, aFileThatIsNoLogIsToldAndTheShownLogStays) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string notes = registry.dir().file("notes.txt");
    test::WriteBytes(notes, {0x6e, 0x6f, 0x74, 0x65});
    settings.dataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    messages.seen.clear();
    OpenHandedLog(screen, Bytes(notes));
    // The user is told why, as when the chooser opens such a file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.seen.empty(); }));
    EXPECT_EQ(messages.seen[0].text,
              "기록 파일(.flra)이 아닙니다.\n" + QString::fromStdString(notes));
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_EQ(Text(kSummaryGroup), "Car");
}

TEST_F(HandedLogTest, aRelativeNameIsIgnoredEvenWhereItExists) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    WriteLog("Van.flra", {});
    settings.dataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    // The second copy's folder is not this one's: "Van.flra" here is not its Van.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(registry.dir().path());
    OpenHandedLog(screen, "Van.flra");
    QTest::qWait(400);
    std::filesystem::current_path(before);
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(HandedLogTest, aLogRemovedWhileTheWindowWasBusyIsNotOpened) {
    const std::string car = WriteLog("Car.flra", test::WorkedExample());
    const std::string van = WriteLog("Van.flra", {});
    settings.dataPath = car;
    MainScreen& screen = Make();
    screen.Open();
    QDialog dialog(&screen);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    OpenHandedLog(screen, Bytes(van));
    QTest::qWait(300);
    std::filesystem::remove(van);
    dialog.close();
    QTest::qWait(700);
    EXPECT_EQ(screen.windowTitle(), "Car \u2014 Fillora");
    EXPECT_EQ(settings.dataPath, car);
    EXPECT_EQ(Stored().dataPath, car);
    EXPECT_FALSE(std::filesystem::exists(van));  // nothing was made in its place
    EXPECT_TRUE(messages.seen.empty());
}

}  // namespace
}  // namespace fillora
