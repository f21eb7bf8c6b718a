// The main screen's commands as they run with the program's own dialogs.
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "modal_driver.h"
#include "settings/app_settings.h"

namespace fillora {
namespace {

class DialogCommandsTest : public ::testing::Test {
protected:
    DialogCommandsTest() { context.title = QStringLiteral("Fillora"); }

    AppContext context;
    AppSettings settings;
    test::MessageRecorder recorder;
};

TEST_F(DialogCommandsTest, editAndDeleteWithoutASelectionOnlySaySo) {
    MainScreen screen(context, settings);
    screen.show();
    // Should a dialog open all the same, close it so the test ends and fails.
    bool dialogOpened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogOpened = true;
            dialog->close();
        }
    });
    guard.start(5);
    for (int command : {kCommandEdit, kCommandDelete}) {
        recorder.messages.clear();
        screen.DispatchCommand(command);
        ASSERT_EQ(recorder.messages.size(), 1u) << command;
        EXPECT_EQ(recorder.messages[0].text, "항목을 선택하세요.");
        EXPECT_EQ(recorder.messages[0].caption, "Fillora");
    }
    EXPECT_FALSE(dialogOpened);
}

}  // namespace
}  // namespace fillora
