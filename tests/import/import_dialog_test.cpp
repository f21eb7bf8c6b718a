// SPDX-License-Identifier: GPL-3.0-or-later
// The import preview on the offscreen platform: what it shows of a file, the
// choices it asks for, and what OK and Cancel leave on disk.
#include "import/import_dialog.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>

#include "dialogs/dialog_test_logs.h"
#include "import/import_fixture.h"
#include "logdata/log_test_files.h"
#include "shell/message_box.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::FixturePath;
using test::WhenModal;
namespace fs = std::filesystem;

class ImportDialogTest : public ::testing::Test {
protected:
    ImportDialogRequest Request(const std::string& fixture) const {
        ImportDialogRequest request;
        request.title = QStringLiteral("Fillora");
        request.filePath = FixturePath(fixture);
        request.folder = dir.path().string() + "/";
        return request;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::TempDir dir;
};

QString Text(QWidget* dialog, int id) {
    if (auto* label = test::Control<QLabel>(dialog, id)) return label->text();
    return {};
}

bool Shown(QWidget* dialog, int id) {
    QWidget* control = FindControl(dialog, id);
    return control && control->isVisible();
}

void Choose(QWidget* dialog, int id, int index) {
    auto* combo = test::Control<QComboBox>(dialog, id);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QPushButton* Ok(QWidget* dialog) {
    return test::Control<QPushButton>(dialog, 1);
}

TEST_F(ImportDialogTest, showsWhatTheFileHoldsAndOkMakesTheVehiclesLog) {
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(Text(dialog, kImportFormat), "Fuelio");
        EXPECT_EQ(Text(dialog, kImportCount), "3건 (2024-05-30 ~ 2024-06-21)");
        EXPECT_EQ(test::Control<QPlainTextEdit>(dialog, kImportBadRows)->toPlainText(), "없음");
        EXPECT_EQ(Text(dialog, kImportPresent), "0건");
        // Its prices and notes go into the extras: nothing is left out.
        EXPECT_EQ(Text(dialog, kImportLeftOut), "없음");
        EXPECT_TRUE(Text(dialog, kImportTarget).endsWith("Blue hatch.flra"))
            << Text(dialog, kImportTarget).toStdString();
        // The file says its units and has one vehicle and tank: nothing to
        // choose, the units shown with their reason.
        for (int id : {kImportVehicle, kImportTank, kImportDates})
            EXPECT_FALSE(Shown(dialog, id)) << id;
        for (int id : {kImportDistance, kImportVolume}) {
            EXPECT_TRUE(Shown(dialog, id)) << id;
            EXPECT_EQ(test::Control<QComboBox>(dialog, id)->currentIndex(), 0) << id;
        }
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "파일에 적힌 단위");
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "파일에 적힌 단위");
        EXPECT_FALSE(Shown(dialog, kImportProblem));
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    });
    std::string shown;
    EXPECT_TRUE(RunImportDialog(Request("fuelio.csv"), shown));
    EXPECT_EQ(shown, dir.file("Blue hatch.flra"));
    EXPECT_EQ(fs::file_size(shown), 24u + 3 * 24u);
    EXPECT_TRUE(fs::exists(shown + ".extras"));
}

TEST_F(ImportDialogTest, rowsEnteredTwiceAndOdometersGoingDownAreShownBeforeOk) {
    const std::string file = dir.file("twice.csv");
    const std::string text =
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
        "date_added,tags,notes,missed_fuelup,partial_fuelup\n"
        "Van,,0,1000,0,10,,,2024-06-21,,,,0,0\n"
        "Van,,0,1000,0,10,,,2024-06-21,,,,0,0\n"
        "Van,,0,900,0,10,,,2024-06-22,,,,0,0\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    ImportDialogRequest request = Request("fuelly.csv");
    request.filePath = file;
    WhenModal step([&](QWidget* dialog) {
        const QString check = Text(dialog, kImportCheck);
        EXPECT_TRUE(check.contains(QStringLiteral("1행은 한 번만 가져옵니다 (3행)")))
            << check.toStdString();
        EXPECT_TRUE(check.contains(QStringLiteral("주행거리가 줄어드는 1행 (4행)")))
            << check.toStdString();
        EXPECT_EQ(Text(dialog, kImportCount).left(2), QStringLiteral("2건"));
        dialog->close();
    });
    std::string shown;
    EXPECT_FALSE(RunImportDialog(request, shown));
    EXPECT_EQ(Files(), std::vector<std::string>{"twice.csv"});
}

TEST_F(ImportDialogTest, unitsTheFileDoesNotSayMustBeChosenFirst) {
    WhenModal step([&](QWidget* dialog) {
        EXPECT_TRUE(Shown(dialog, kImportDistance));
        EXPECT_TRUE(Shown(dialog, kImportVolume));
        EXPECT_EQ(test::Control<QComboBox>(dialog, kImportDistance)->currentIndex(), -1);
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "파일에 없음");
        EXPECT_TRUE(Shown(dialog, kImportProblem));
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        Choose(dialog, kImportDistance, 1);  // miles
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        Choose(dialog, kImportVolume, 2);  // UK gallons
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "직접 선택");
        EXPECT_FALSE(Shown(dialog, kImportProblem));
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("lubelogger.csv"), shown));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].distanceUnit, 1);
    EXPECT_EQ(records[0].volumeUnit, 2);
}

// A UK Fuelly user's gallons: the rule's US gallons are shown as such, and a
// choice of UK gallons (or kilometres over the file's miles) is what is stored.
TEST_F(ImportDialogTest, eachUnitShowsWhyAndTheUserMayChangeItOverTheFile) {
    WhenModal step([&](QWidget* dialog) {
        auto* distance = test::Control<QComboBox>(dialog, kImportDistance);
        auto* volume = test::Control<QComboBox>(dialog, kImportVolume);
        ASSERT_TRUE(Shown(dialog, kImportDistance) && Shown(dialog, kImportVolume));
        EXPECT_EQ(distance->currentIndex(), 1);  // miles, from the trip column's name
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "파일에 적힌 단위");
        EXPECT_EQ(volume->currentIndex(), 1);  // US gallons
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "Fuelly (web) 형식의 규칙: 미국 갤런");
        EXPECT_TRUE(Ok(dialog)->isEnabled());

        Choose(dialog, kImportVolume, 2);
        EXPECT_EQ(volume->currentIndex(), 2);
        EXPECT_EQ(Text(dialog, kImportVolumeReason),
                  "직접 선택 (Fuelly (web) 형식의 규칙: 미국 갤런)");
        // The file's own unit again: back to the file's reason.
        Choose(dialog, kImportDistance, 0);
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "직접 선택 (파일: 마일)");
        Choose(dialog, kImportDistance, 1);
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "파일에 적힌 단위");
        // Another vehicle keeps the choice.
        Choose(dialog, kImportVehicle, 1);
        EXPECT_EQ(volume->currentIndex(), 2);
        EXPECT_TRUE(Text(dialog, kImportTarget).endsWith("Red van.flra"));

        // The reason in English, as the words have it.
        QTranslator english;
        ASSERT_TRUE(english.load(QStringLiteral(":/i18n/fillora_en")));
        QCoreApplication::installTranslator(&english);
        const QString rule = QCoreApplication::translate("ImportDialog", "%1 형식의 규칙: %2")
                                 .arg(QStringLiteral("Fuelly (web)"),
                                      QCoreApplication::translate("ImportDialog", "미국 갤런"));
        const QString chosen = QCoreApplication::translate("ImportDialog", "직접 선택");
        const QString file = QCoreApplication::translate("ImportDialog", "파일에 적힌 단위");
        QCoreApplication::removeTranslator(&english);
        EXPECT_EQ(rule, "Fuelly (web) means US gallons");
        EXPECT_EQ(chosen, "you chose");
        EXPECT_EQ(file, "from the file");
        Ok(dialog)->click();
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("fuelly.csv"), shown));
    EXPECT_EQ(shown, dir.file("Red van.flra"));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].distanceUnit, 1);
    EXPECT_EQ(records[0].volumeUnit, 2);
}

TEST_F(ImportDialogTest, severalVehiclesAreAChoiceAndCancelWritesNothing) {
    WhenModal step([&](QWidget* dialog) {
        auto* vehicle = test::Control<QComboBox>(dialog, kImportVehicle);
        EXPECT_TRUE(vehicle->isVisible());
        ASSERT_EQ(vehicle->count(), 2);
        EXPECT_EQ(vehicle->currentText(), "Blue hatch");
        Choose(dialog, kImportVehicle, 1);
        EXPECT_EQ(Text(dialog, kImportCount), "1건 (2020-09-26 ~ 2020-09-26)");
        EXPECT_TRUE(Text(dialog, kImportTarget).endsWith("Red van.flra"));
        test::Control<QPushButton>(dialog, 2)->click();
    });
    std::string shown;
    EXPECT_FALSE(RunImportDialog(Request("fuelly.csv"), shown));
    EXPECT_TRUE(Files().empty());
}

TEST_F(ImportDialogTest, theCurrentLogOfTheVehiclesNameTakesTheFillUpsAfterAsking) {
    const std::string current = dir.file("Blue hatch.flra");
    test::WriteBytes(current, test::LogBytes({test::Fill(100)}));
    ImportDialogRequest request = Request("fuelio.csv");
    request.currentLog = current;
    int asked = 0;
    QMessageBox::StandardButton answer = QMessageBox::No;
    SetMessageHook([&](const MessageRequest&) {
        ++asked;
        return answer;
    });
    WhenModal step([&](QWidget* dialog) {
        EXPECT_TRUE(Text(dialog, kImportTarget).startsWith("현재 기록 파일에 추가"));
        Ok(dialog)->click();  // "no": the dialog stays, nothing is written
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(fs::file_size(current), 48u);
        answer = QMessageBox::Yes;
        Ok(dialog)->click();
    });
    std::string shown;
    EXPECT_TRUE(RunImportDialog(request, shown));
    SetMessageHook({});
    EXPECT_EQ(shown, current);
    EXPECT_EQ(test::StoredRecords(current).size(), 4u);
}

// A file whose fill-ups the log holds already: OK asks nothing, says so and
// writes nothing; the count of rows left out follows the plural rules.
TEST_F(ImportDialogTest, aLogThatHoldsEveryFillUpIsNotAskedAboutAndRowsLeftOutAreCounted) {
    const std::string current = dir.file("Blue hatch.flra");
    test::WriteBytes(current, test::LogBytes({test::Fill(100)}));
    ImportDialogRequest request = Request("fuelio.csv");
    request.currentLog = current;
    std::vector<MessageRequest> messages;
    SetMessageHook([&](const MessageRequest& m) {
        messages.push_back(m);
        return QMessageBox::Yes;
    });
    std::string shown;
    {
        WhenModal first([&](QWidget* dialog) { Ok(dialog)->click(); });
        ASSERT_TRUE(RunImportDialog(request, shown));
    }
    ASSERT_EQ(messages.size(), 1u);  // the question before adding
    const auto before = test::ReadBytes(current);
    {
        WhenModal again([&](QWidget* dialog) {
            EXPECT_EQ(Text(dialog, kImportPresent), "3건");
            Ok(dialog)->click();
        });
        EXPECT_TRUE(RunImportDialog(request, shown));
    }
    SetMessageHook({});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].buttons, QMessageBox::Ok) << "no question";
    EXPECT_EQ(messages[1].text, "3건 모두 이미 기록 파일에 있습니다. 추가할 주유 기록이 없습니다.");
    EXPECT_EQ(shown, current);
    EXPECT_EQ(test::ReadBytes(current), before);

    // One unreadable row and two: the count reads in the language's plural.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/fillora_en")));
    QCoreApplication::installTranslator(&english);
    const QString one =
        QCoreApplication::translate("ImportDialog", "%n행은 가져오지 않습니다.\n", nullptr, 1);
    const QString two =
        QCoreApplication::translate("ImportDialog", "%n행은 가져오지 않습니다.\n", nullptr, 2);
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(one, "1 row is not imported.\n");
    EXPECT_EQ(two, "2 rows are not imported.\n");
}

TEST_F(ImportDialogTest, aFileOfTripsAsksForTheOdometerAtItsFirstFillUp) {
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(Text(dialog, kImportFormat), "Kraftstoff");
        EXPECT_TRUE(Shown(dialog, kImportStartOdometer));
        EXPECT_TRUE(Shown(dialog, kImportProblem));
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        // Its header says kilometres and litres: no unit to choose.
        EXPECT_FALSE(Shown(dialog, kImportDistance));
        EXPECT_FALSE(Shown(dialog, kImportVolume));
        auto* start = test::Control<QLineEdit>(dialog, kImportStartOdometer);
        start->setText(QStringLiteral("44100"));
        Q_EMIT start->editingFinished();
        EXPECT_FALSE(Shown(dialog, kImportProblem));
        EXPECT_TRUE(Shown(dialog, kImportStartOdometer));
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("kraftstoff.csv"), shown));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].odometer, 44100);
    EXPECT_EQ(records[1].odometer, 44672);
    EXPECT_EQ(records[2].odometer, 45210);
}

}  // namespace
}  // namespace fillora
