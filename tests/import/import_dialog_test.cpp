// SPDX-License-Identifier: GPL-3.0-or-later
// The import preview on the offscreen platform: what it shows of a file, the
// choices it asks for, and what OK and Cancel leave on disk.
#include "import/import_dialog.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "dialogs/dialog_test_logs.h"
#include "import/import_fixture.h"
#include "logdata/log_test_files.h"
#include "logdata/rewrite_hook.h"
#include "shell/message_box.h"
#include "support/message_recorder.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::FixturePath;
using test::WhenModal;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder
// and can judge the import by what is in it.
class ImportDialogTest : public ::testing::Test {
protected:
    ImportDialogRequest Request(const std::string& fixture) const {
        ImportDialogRequest request;
        request.title = QStringLiteral("Fillora");
        request.filePath = FixturePath(fixture);
        // The folder is passed with its closing slash. currentLog keeps its default, so a test
        // that wants an open log sets it itself.
        request.folder = dir.path().string() + "/";
        return request;
    }
    // The order is whatever the directory iterator gives, so sort the names before comparing them
    // with a list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::TempDir dir;
};

// A missing label gives an empty string, so the comparison fails instead of the test crashing.
QString Text(QWidget* dialog, int id) {
    if (auto* label = test::Control<QLabel>(dialog, id)) return label->text();
    return {};
}

// isVisible is true only while the parents are visible too, so this must be asked while the dialog
// is open. A control that does not exist counts as hidden.
bool Shown(QWidget* dialog, int id) {
    QWidget* control = FindControl(dialog, id);
    return control && control->isVisible();
}

// Waits until the preview's worker is done: the plan shown, or the write over.
void Settle(QWidget* dialog) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* bar = FindControl(dialog, kImportProgress);
            return bar && bar->isHidden();
        },
        20000))
        << "the preview is still at work";
}

void Choose(QWidget* dialog, int id, int index) {
    auto* combo = test::Control<QComboBox>(dialog, id);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    Settle(dialog);
}

// The buttons go by number: 1 is OK, and 2 is the Cancel button used further down.
QPushButton* Ok(QWidget* dialog) {
    return test::Control<QPushButton>(dialog, 1);
}

// OK, and the write it starts waited for.
void ClickOk(QWidget* dialog) {
    Ok(dialog)->click();
    Settle(dialog);
}

TEST_F(ImportDialogTest, showsWhatTheFileHoldsAndOkMakesTheVehiclesLog) {
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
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
        ClickOk(dialog);
    });
    std::string shown;
    EXPECT_TRUE(RunImportDialog(Request("fuelio.csv"), shown));
    EXPECT_EQ(shown, dir.file("Blue hatch.flra"));
    EXPECT_EQ(fs::file_size(shown), 24u + 3 * 24u);
    EXPECT_TRUE(fs::exists(shown + ".extras"));
}

TEST_F(ImportDialogTest, aNewLogLeavesTheExtrasADeletedLogOfItsNameLeftAsideAndSaysSo) {
    const std::string stale = dir.file("Blue hatch.flra.extras");
    const std::vector<std::uint8_t> rows = {'o', 'l', 'd', '\n'};
    test::WriteBytes(stale, rows);
    test::MessageRecorder messages;
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
        ClickOk(dialog);
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("fuelio.csv"), shown));
    EXPECT_EQ(test::ReadBytes(stale + ".old"), rows);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].icon, QMessageBox::Information);
    EXPECT_TRUE(messages.seen[0].text.endsWith(QString::fromStdString(stale + ".old")))
        << messages.seen[0].text.toStdString();
    // The new log's own extras are the file's, not the old rows.
    EXPECT_NE(test::ReadBytes(stale), rows);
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
        Settle(dialog);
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
        Settle(dialog);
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
        ClickOk(dialog);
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
        Settle(dialog);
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
        ClickOk(dialog);
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("fuelly.csv"), shown));
    EXPECT_EQ(shown, dir.file("Red van.flra"));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].distanceUnit, 1);
    EXPECT_EQ(records[0].volumeUnit, 2);

    // aCar's "gal" without the vehicle's kind of gallon: said as such, and chosen.
    std::string acar = test::Fixture("acar.csv");
    acar.replace(acar.find("\"IMPERIAL_GALLON\""), 17, "\"\"");
    ImportDialogRequest request = Request("acar.csv");
    request.filePath = dir.file("gallons.csv");
    test::WriteBytes(request.filePath, std::vector<std::uint8_t>(acar.begin(), acar.end()));
    WhenModal gallons([&](QWidget* dialog) {
        Settle(dialog);
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "파일에 적힌 단위");  // Blue hatch's litres
        Choose(dialog, kImportVehicle, 1);                                 // Old truck
        Settle(dialog);
        EXPECT_EQ(test::Control<QComboBox>(dialog, kImportVolume)->currentIndex(), -1);
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "파일에는 갤런이라고만 적혀 있음");
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        Choose(dialog, kImportVolume, 2);
        EXPECT_EQ(Text(dialog, kImportVolumeReason), "직접 선택");
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        dialog->close();
    });
    EXPECT_FALSE(RunImportDialog(request, shown));
}

// Rows in units of their own: so shown, overridden by a choice, and the last
// item goes back to them.
TEST_F(ImportDialogTest, unitsThatDifferByRowCanBeOverriddenAndTakenBack) {
    std::string acar = test::Fixture("acar.csv");
    acar.replace(acar.find("\"44,672\",\"km\""), 13, "\"44,672\",\"mi\"");
    ImportDialogRequest request = Request("acar.csv");
    request.filePath = dir.file("mixed.csv");
    test::WriteBytes(request.filePath, std::vector<std::uint8_t>(acar.begin(), acar.end()));
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
        auto* distance = test::Control<QComboBox>(dialog, kImportDistance);
        ASSERT_EQ(distance->count(), 3);
        EXPECT_EQ(distance->currentIndex(), 2);
        EXPECT_EQ(distance->currentText(), "행마다 파일대로");
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "행마다 파일에 적힌 단위");
        Choose(dialog, kImportDistance, 0);
        EXPECT_EQ(distance->currentIndex(), 0);
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "직접 선택 (파일: 행마다 다름)");
        Choose(dialog, kImportDistance, 2);
        EXPECT_EQ(distance->currentIndex(), 2);
        EXPECT_EQ(Text(dialog, kImportDistanceReason), "행마다 파일에 적힌 단위");
        // Old truck's rows agree: no such item.
        Choose(dialog, kImportVehicle, 1);
        EXPECT_EQ(distance->count(), 2);
        EXPECT_EQ(distance->currentIndex(), 1);
        Choose(dialog, kImportVehicle, 0);
        ClickOk(dialog);
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(request, shown));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].distanceUnit, records[1].distanceUnit) << "each row's own unit";
}

TEST_F(ImportDialogTest, severalVehiclesAreAChoiceAndCancelWritesNothing) {
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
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
        Settle(dialog);
        EXPECT_TRUE(Text(dialog, kImportTarget).startsWith("현재 기록 파일에 추가"));
        ClickOk(dialog);  // "no": the dialog stays, nothing is written
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(fs::file_size(current), 48u);
        answer = QMessageBox::Yes;
        ClickOk(dialog);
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
        WhenModal first([&](QWidget* dialog) {
            Settle(dialog);
            ClickOk(dialog);
        });
        ASSERT_TRUE(RunImportDialog(request, shown));
    }
    ASSERT_EQ(messages.size(), 1u);  // the question before adding
    const auto before = test::ReadBytes(current);
    {
        WhenModal again([&](QWidget* dialog) {
            Settle(dialog);
            EXPECT_EQ(Text(dialog, kImportPresent), "3건");
            ClickOk(dialog);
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
        Settle(dialog);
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
        Settle(dialog);
        EXPECT_FALSE(Shown(dialog, kImportProblem));
        EXPECT_TRUE(Shown(dialog, kImportStartOdometer));
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        ClickOk(dialog);
    });
    std::string shown;
    ASSERT_TRUE(RunImportDialog(Request("kraftstoff.csv"), shown));
    const auto records = test::StoredRecords(shown);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].odometer, 44100);
    EXPECT_EQ(records[1].odometer, 44672);
    EXPECT_EQ(records[2].odometer, 45210);
}

// Holds the preview's worker at the first report of `stage` in the middle of
// the file, as a slow disk would, until it is asked to stop (or let go by the
// test); counts the reports that come after.
struct WorkerHold {
    explicit WorkerHold(ImportStage at, bool armNow = true) : stage(at), armed(armNow) {
        SetImportWorkHook([this](const ImportProgress& progress, ImportStage step, std::size_t done,
                                 std::size_t total) {
            if (over) {
                ++reportsAfter;
                return;
            }
            if (step != stage || done == 0 || done >= total || !armed.exchange(false)) return;
            held = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!progress.Stopped() && !released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = progress.Stopped();
            over = true;
        });
    }
    ~WorkerHold() {
        released = true;
        SetImportWorkHook({});
    }
    void WaitUntilHeld() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return held.load(); }, 20000)) << "never held";
    }
    // The held worker was asked to stop while the dialog is still up.
    void WaitUntilStopped() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return over.load(); }, 20000)) << "never let go";
        EXPECT_TRUE(stopped) << "let go without a stop";
    }

    const ImportStage stage;
    std::atomic<bool> armed, held{false}, released{false}, over{false}, stopped{false};
    std::atomic<int> reportsAfter{0};
};

// A file large enough to be read and planned in many pieces, held at each
// step in turn and ended there each way a user can: the window answers while
// the worker is busy, shows how far it is, and the worker stops at its next
// report; nothing is written.
TEST_F(ImportDialogTest, aLargeFileCanBeCancelledWhileItIsReadOrPlanned) {
    const std::string file = dir.file("big.csv");
    const std::string text = test::GeneratedFuellyExport(20000);
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    ImportDialogRequest request = Request("fuelly.csv");
    request.filePath = file;
    struct Case {
        ImportStage stage;
        const char* how;
        std::function<void(QWidget*)> end;
    };
    const Case cases[] = {
        {ImportStage::Reading, "the window closed", [](QWidget* d) { d->close(); }},
        {ImportStage::Scanning, "Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {ImportStage::Rows, "Cancel",
         [](QWidget* d) { test::Control<QPushButton>(d, 2)->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        WorkerHold hold(c.stage);
        WhenModal step([&](QWidget* dialog) {
            hold.WaitUntilHeld();
            auto* bar = test::Control<QProgressBar>(dialog, kImportProgress);
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 20000));
            EXPECT_TRUE(bar->isVisible());
            EXPECT_LT(bar->value(), bar->maximum());
            EXPECT_EQ(Text(dialog, kImportStatus),
                      c.stage == ImportStage::Reading
                          ? QStringLiteral("파일을 읽는 중…")
                          : QStringLiteral("가져올 내용을 확인하는 중…"));
            EXPECT_FALSE(Ok(dialog)->isEnabled());
            c.end(dialog);
            EXPECT_FALSE(dialog->isVisible());
            hold.WaitUntilStopped();
        });
        std::string shown;
        EXPECT_FALSE(RunImportDialog(request, shown));
        // The dialog has waited for its worker, which stopped where it was held.
        EXPECT_EQ(hold.reportsAfter, 0);
        EXPECT_EQ(Files(), std::vector<std::string>{"big.csv"});
    }
}

// A choice made while the plan of the one before is still running: that plan
// is stopped and the newest shown at once; OK imports the newest.
TEST_F(ImportDialogTest, aNewChoiceSupersedesThePlanStillRunningForTheOldOne) {
    const std::string file = dir.file("two.csv");
    const std::string text = test::GeneratedFuellyExport(20000, 2);
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    ImportDialogRequest request = Request("fuelly.csv");
    request.filePath = file;
    WorkerHold hold(ImportStage::Rows, false);
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
        auto* vehicle = test::Control<QComboBox>(dialog, kImportVehicle);
        ASSERT_EQ(vehicle->count(), 2);
        hold.armed = true;
        vehicle->setCurrentIndex(1);  // Car 2: held in the middle of its rows
        Q_EMIT vehicle->activated(1);
        hold.WaitUntilHeld();
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        Choose(dialog, kImportVehicle, 0);  // Car 1 again: Car 2's plan is stopped
        hold.WaitUntilStopped();
        EXPECT_TRUE(Text(dialog, kImportTarget).endsWith("Car 1.flra"))
            << Text(dialog, kImportTarget).toStdString();
        EXPECT_TRUE(Text(dialog, kImportCount).startsWith(QStringLiteral("10000건")));
        ASSERT_TRUE(Ok(dialog)->isEnabled());
        ClickOk(dialog);
    });
    std::string shown;
    EXPECT_TRUE(RunImportDialog(request, shown));
    EXPECT_EQ(shown, dir.file("Car 1.flra"));
    EXPECT_EQ(test::StoredRecords(shown).size(), 10000u);
    EXPECT_FALSE(fs::exists(dir.file("Car 2.flra")));
}

// The write runs off the interface thread too; once begun it is finished:
// Cancel, Escape and the window's close button wait, and the preview says so.
std::atomic<bool> writeHeld{false}, writeReleased{false};
void HoldTheWrite(detail::RewriteStep) {
    if (writeHeld.exchange(true)) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!writeReleased && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ImportDialogTest, aWriteBegunCannotBeCancelledAndIsFinishedWhole) {
    writeHeld = false;
    writeReleased = false;
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
        const auto previous = detail::SetRewriteHook(HoldTheWrite);
        Ok(dialog)->click();
        EXPECT_TRUE(QTest::qWaitFor([] { return writeHeld.load(); }, 20000));
        EXPECT_TRUE(Text(dialog, kImportStatus).contains(QStringLiteral("취소할 수 없습니다")))
            << Text(dialog, kImportStatus).toStdString();
        EXPECT_FALSE(test::Control<QPushButton>(dialog, 2)->isEnabled());
        EXPECT_FALSE(test::Control<QComboBox>(dialog, kImportDistance)->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
        writeReleased = true;
        Settle(dialog);
        detail::SetRewriteHook(previous);
    });
    std::string shown;
    EXPECT_TRUE(RunImportDialog(Request("fuelio.csv"), shown));
    EXPECT_EQ(shown, dir.file("Blue hatch.flra"));
    EXPECT_EQ(fs::file_size(shown), 24u + 3 * 24u);
}

// A file of many rows that cannot be read lists the first 500 and counts the
// rest: a line for each of a million would hold the window for seconds.
TEST_F(ImportDialogTest, manyUnreadableRowsAreCountedAndTheFirstListed) {
    // Every odometer (the fourth field) made unreadable.
    std::string text;
    std::size_t line = 0, field = 0;
    for (const char c : test::GeneratedFuellyExport(600)) {
        text += c;
        if (c == '\n') {
            ++line;
            field = 0;
        } else if (c == ',' && ++field == 3 && line > 0) {
            text += 'x';
        }
    }
    const std::string file = dir.file("bad.csv");
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    ImportDialogRequest request = Request("fuelly.csv");
    request.filePath = file;
    WhenModal step([&](QWidget* dialog) {
        Settle(dialog);
        const QStringList lines =
            test::Control<QPlainTextEdit>(dialog, kImportBadRows)->toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 1 + 500 + 1);
        EXPECT_EQ(lines.front(), QStringLiteral("600행은 가져오지 않습니다."));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2행: "))) << lines[1].toStdString();
        EXPECT_TRUE(lines[500].startsWith(QStringLiteral("501행: "))) << lines[500].toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("… 그 밖에 100행"));
        dialog->close();
    });
    std::string shown;
    EXPECT_FALSE(RunImportDialog(request, shown));
}

// What cannot be read says why, as before the reading moved off the interface thread.
TEST_F(ImportDialogTest, aSourceThatCannotBeReadSaysWhyAndOpensNothing) {
    const struct {
        std::string path;
        QString text;
    } cases[] = {
        {dir.file("none.csv"), QStringLiteral("파일을 읽을 수 없습니다.\n파일이 없습니다.")},
        {dir.path().string(),
         QStringLiteral("파일을 읽을 수 없습니다.\n폴더는 가져올 수 없습니다.")},
    };
    for (const auto& c : cases) {
        test::MessageRecorder messages;
        ImportDialogRequest request = Request("fuelio.csv");
        request.filePath = c.path;
        std::string shown;
        EXPECT_FALSE(RunImportDialog(request, shown));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].text, c.text);
        EXPECT_EQ(messages.seen[0].caption, "Fillora");
    }
    EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace fillora
