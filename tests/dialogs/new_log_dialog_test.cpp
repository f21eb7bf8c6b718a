// SPDX-License-Identifier: GPL-3.0-or-later

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <QLineEdit>

#include "appsettings/app_settings.h"
#include "appsettings/settings_store.h"
#include "dialogs/new_log_dialog.h"
#include "support/message_recorder.h"
#include "support/modal_driver.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

using test::Control;
using test::Tap;
using test::WhenModal;

// Runs RunNewLogDialog the way a user would and checks its return value, the path left in the
// settings and the files on disk. A WhenModal step has to exist before the call, since the call
// returns only once the dialog has closed and the step is what types and taps inside it. The
// fixture supplies a temporary folder, the settings passed in and a recorder of message boxes, so
// a refusal can be checked by its text while the dialog stays open.
constexpr int kName = 1021;
namespace fs = std::filesystem;

class NewLogDialogTest : public ::testing::Test {
protected:
    // Types the name and taps OK.
    static void Enter(QWidget* dialog, const QString& name) {
        // Found by its id in the dialog, so that this helper works on whichever dialog the step is
        // handed.
        QLineEdit* field = Control<QLineEdit>(dialog, kName);
        // keyClicks adds to the text already there, and the refused names are entered one after
        // another into the same open dialog.
        field->clear();
        QTest::keyClicks(field, name);
        Tap(dialog, 1);
    }

    // Must stay above folder, whose initializer reads dir: members are built in the order they are
    // declared.
    test::TempDir dir;
    // Ends in a slash so that a test can append a bare file name.
    std::string folder = dir.path().string() + "/";
    AppSettings settings;
    AppSettings stored;  // what the registry held for the program
    test::MessageRecorder recorder;
};

TEST_F(NewLogDialogTest, createsAnEmptyLogBesideTheCurrentOneAndMakesItCurrent) {
    settings.dataPath = folder + "Old.flra";
    test::WriteBytes(settings.dataPath, {});
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "new car");
        // The name field has the focus from the start, so typing works without a click.
        EXPECT_EQ(QApplication::focusWidget(), Control(dialog, kName));
        Enter(dialog, "Car 2");
    });
    // An ASSERT, because the checks below read the file that this call should have made.
    ASSERT_TRUE(RunNewLogDialog(nullptr, settings, stored));
    const std::string created = folder + "Car 2.flra";
    EXPECT_EQ(fs::file_size(created), 0u);
    EXPECT_EQ(settings.dataPath, created);
    // Read afresh into a second object, which shows that the new path was stored and not only set
    // in memory.
    AppSettings saved;
    LoadSettings(saved);
    EXPECT_EQ(saved.dataPath, created);
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(NewLogDialogTest, theExtrasADeletedLogOfTheNameLeftAreSetAsideAndNamed) {
    settings.dataPath = folder + "Old.flra";
    // Named after the whole log name, extension included. No Car.flra exists here, so these extras
    // belong to no log.
    const std::string stale = folder + "Car.flra.extras";
    const std::vector<std::uint8_t> rows = {'r', 'o', 'w', 's', '\n'};
    test::WriteBytes(stale, rows);
    WhenModal step([&](QWidget* dialog) { Enter(dialog, "Car"); });
    ASSERT_TRUE(RunNewLogDialog(nullptr, settings, stored));
    EXPECT_EQ(settings.dataPath, folder + "Car.flra");
    EXPECT_FALSE(fs::exists(stale));
    // Equal bytes under the new name show that the extras were kept and not emptied or rewritten.
    EXPECT_EQ(test::ReadBytes(stale + ".old"), rows);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].icon, QMessageBox::Information);
    // Only the end of the message is compared, which leaves its wording free but requires the full
    // path of the file set aside.
    EXPECT_TRUE(recorder.seen[0].text.endsWith(QString::fromStdString(stale + ".old")))
        << recorder.seen[0].text.toStdString();
}

TEST_F(NewLogDialogTest, aDecomposedNameNamesTheComposedLog) {
    settings.dataPath = folder + "Old.flra";
    // The composed letter is the two bytes C3 A9. The decomposed spelling is a plain "e" followed
    // by CC 81, a different name to a file system that compares bytes.
    const std::string composed = folder + "Caf\xc3\xa9.flra";
    // Typed as a text (an input method's), not as keys: "e" + U+0301.
    const auto type = [](QWidget* dialog, const char* utf8) {
        Control<QLineEdit>(dialog, kName)->setText(QString::fromUtf8(utf8));
        Tap(dialog, 1);
    };
    WhenModal step([&](QWidget* dialog) { type(dialog, "Cafe\xcc\x81"); });
    ASSERT_TRUE(RunNewLogDialog(nullptr, settings, stored));
    EXPECT_EQ(settings.dataPath, composed);
    EXPECT_TRUE(fs::exists(composed));
    // Without this, a program that made both spellings would pass.
    EXPECT_FALSE(fs::exists(folder + "Cafe\xcc\x81.flra"));
    // Typed composed, it is the log that exists now; and decomposed again too.
    WhenModal again([&](QWidget* dialog) {
        for (const char* name : {"Caf\xc3\xa9", "Cafe\xcc\x81"}) {
            // Emptied on each round so that the count of one below belongs to this attempt alone.
            recorder.seen.clear();
            type(dialog, name);
            EXPECT_TRUE(dialog->isVisible()) << name;
            ASSERT_EQ(recorder.seen.size(), 1u) << name;
            // Built with strerror at run time, so the expected text follows the language the test
            // runs in.
            EXPECT_EQ(recorder.seen[0].text, QString::fromLocal8Bit(std::strerror(EEXIST)));
        }
        // The refusals left the dialog open, so the step has to dismiss it or the call below would
        // not return.
        Tap(dialog, 2);
    });
    EXPECT_FALSE(RunNewLogDialog(nullptr, settings, stored));
}

TEST_F(NewLogDialogTest, anEmptyNameCreatesDotFlra) {
    settings.dataPath = folder + "Old.flra";
    WhenModal step([&](QWidget* dialog) { Enter(dialog, ""); });
    ASSERT_TRUE(RunNewLogDialog(nullptr, settings, stored));
    // The extension is added to the empty text, which gives a name made of the extension alone.
    EXPECT_EQ(settings.dataPath, folder + ".flra");
    EXPECT_TRUE(fs::exists(folder + ".flra"));
}

TEST_F(NewLogDialogTest, refusedNamesShowTheSystemTextAndKeepTheDialogOpen) {
    // The log lives one level down, so "../" would land in the test's own folder.
    const std::string logs = folder + "logs/";
    fs::create_directory(logs);
    settings.dataPath = logs + "Old.flra";
    // Three known bytes, so that emptying or overwriting the existing log would show at the end.
    test::WriteBytes(settings.dataPath, {1, 2, 3});
    fs::create_directory(logs + "sub");
    // In the last case 260 letters and the five characters of ".flra" make 265 bytes, above the
    // 255 that common Linux file systems allow in one name.
    const struct {
        QString name;
        int error;
    } cases[] = {
        {"Old", EEXIST},      // the existing log is left as it is
        {"sub/Car", EINVAL},  // a name, not a path, even into a folder that exists
        {"../Car", EINVAL},   // nothing goes outside the folder
        {QString(260, 'x'), ENAMETOOLONG},
    };
    // One dialog takes all the names in turn, which also shows that a refusal leaves it usable for
    // the next try.
    WhenModal step([&](QWidget* dialog) {
        for (const auto& c : cases) {
            recorder.seen.clear();
            Enter(dialog, c.name);
            EXPECT_TRUE(dialog->isVisible()) << c.name.toStdString();
            ASSERT_EQ(recorder.seen.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(recorder.seen[0].text, QString::fromLocal8Bit(std::strerror(c.error)));
            EXPECT_EQ(recorder.seen[0].caption, "Error");
            EXPECT_EQ(recorder.seen[0].icon, QMessageBox::Information);
            // The focus is back in the name field after the message, ready for a correction.
            EXPECT_EQ(QApplication::focusWidget(), Control(dialog, kName));
        }
        Tap(dialog, 2);
    });
    EXPECT_FALSE(RunNewLogDialog(nullptr, settings, stored));
    EXPECT_EQ(settings.dataPath, logs + "Old.flra");
    EXPECT_EQ(test::ReadBytes(logs + "Old.flra"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(fs::is_empty(logs + "sub"));
    // Where "../Car" would have landed: one level up from logs/.
    EXPECT_FALSE(fs::exists(folder + "Car.flra"));
}

TEST_F(NewLogDialogTest, withoutACurrentLogItGoesToTheDocumentsFolderMadeIfMissing) {
    const std::string home = qgetenv("HOME").toStdString();
    // Neither Papers nor Cars exists at first, so both levels have to be made.
    const std::string named = folder + "Papers/Cars/";
    const struct {
        const char* documentsVariable;  // XDG_DOCUMENTS_DIR; nullptr: unset
        std::string expectedFolder;
    } cases[] = {
        {named.c_str(), named},                   // the desktop's documents folder, made
        {nullptr, home + "/Documents/"},          // without one, ~/Documents
        {"relative/docs", home + "/Documents/"},  // a relative one names no folder
    };
    for (const auto& c : cases) {
        if (c.documentsVariable)
            qputenv("XDG_DOCUMENTS_DIR", c.documentsVariable);
        else
            qunsetenv("XDG_DOCUMENTS_DIR");
        // The round before left its new log here, and a current log would decide the folder
        // instead of the documents setting.
        settings.dataPath.clear();
        fs::remove_all(c.expectedFolder);
        WhenModal step([&](QWidget* dialog) { Enter(dialog, "Car"); });
        ASSERT_TRUE(RunNewLogDialog(nullptr, settings, stored));
        EXPECT_EQ(settings.dataPath, c.expectedFolder + "Car.flra");
        EXPECT_TRUE(fs::exists(c.expectedFolder + "Car.flra"));
    }
    // The environment belongs to the whole process, so a value left here would reach later tests.
    qunsetenv("XDG_DOCUMENTS_DIR");
    fs::remove_all(home + "/Documents");
}

}  // namespace
}  // namespace fillora
