// SPDX-License-Identifier: GPL-3.0-or-later

#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_test_logs.h"
#include "dialogs/fill_up_dialog.h"
#include "logdata/extras_store.h"
#include "logdata/log_store.h"
#include "platform/locale_date.h"
#include "support/message_recorder.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

using test::Control;
using test::Tap;
using test::WhenModal;

// Plays a user at the fill-up dialog and then checks what reached the log on disk. RunFillUpDialog
// blocks until the dialog closes, so a test first writes the log, then creates a WhenModal step,
// and then makes the call; the step runs from a timer inside that call. It finds controls by
// numeric id, types, and must close the dialog itself unless OK already did. Back in the test, the
// result, the stored records and the messages caught by the fixture's recorder are compared with
// what was typed.
constexpr int kOk = 1, kCancel = 2, kDate = 1040, kOdometer = 1041, kFuel = 1042;
constexpr int kPoint = 1053, kBackspace = 1054, kFullTank = 1060, kMissed = 1093;
// The digit keys have consecutive ids, so d must stay within 0 to 9: Digit(0) is 1043, Digit(5) is
// 1048 and Digit(9) is 1052. A 10 would give 1053, which is kPoint.
constexpr int Digit(int d) {
    return 1043 + d;
}

class FillUpDialogTest : public ::testing::Test {
protected:
    // An index of -1 asks for a new fill-up; 0 or more is the zero-based position of the stored
    // record to edit. The unit is the display setting that a new fill-up starts from, while an
    // edit takes its units from the record.
    FillUpDialogRequest Request(std::int64_t index, std::int32_t unit = 0) const {
        return {nullptr, QStringLiteral("Fillora"), log, unit, index};
    }
    void WriteLog(const std::vector<FillUpRecord>& records) {
        test::WriteBytes(log, test::LogBytes(records));
    }

    // Must stay above the log path: members are initialised in declaration order, and the path's
    // initialiser calls dir.file().
    test::TempDir dir;
    std::string log = dir.file("Car.flra");
    // Tests set `answer` before a question can come up and read `seen` afterwards. Entries add up
    // over several dialogs in one test, so a loop that counts messages per case has to clear
    // `seen` itself.
    test::MessageRecorder recorder;
};

// The pointer belongs to the dialog, so use it inside a step while the dialog exists and not after
// RunFillUpDialog has returned.
QLineEdit* Field(QWidget* dialog, int id) {
    return Control<QLineEdit>(dialog, id);
}

// Selecting everything first makes the typed keys replace a prefilled value: "12345.7" becomes
// "950", not "12345.7950". Real key events are sent, so the field reacts as it does to a user,
// which a plain setText would not guarantee.
void Retype(QWidget* dialog, int id, const QString& text) {
    QLineEdit* field = Field(dialog, id);
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST_F(FillUpDialogTest, newFillUpStartsFromTodayInTheDisplayUnitsAndStoresThem) {
    const struct {
        std::int32_t unit;
        int distanceRadio, volumeRadio;  // 0 = none checked
        std::uint8_t distanceUnit, volumeUnit;
    } cases[] = {
        {0, 1058, 1055, 0, 0},
        {1, 1059, 1056, 1, 1},
        {2, 1059, 1057, 1, 2},
        {7, 0, 0, 0, 0},  // an unknown setting checks nothing and stores kilometres, litres
    };
    // The log is emptied for each row, so the record stored by that row is the sole one and can be
    // compared as a whole vector.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        test::WriteBytes(log, {});
        WhenModal step([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Edit");
            // Ids 1055 to 1057 are the volume units and 1058 to 1059 the distance units. Comparing
            // isChecked with the expected ids also catches a wrong button left on: for unit 2,
            // 1057 and 1059 must be checked and the other three not. The 0 in the last row matches
            // no id, so nothing may be checked.
            for (int id = 1055; id <= 1059; ++id) {
                EXPECT_EQ(Control<QRadioButton>(dialog, id)->isChecked(),
                          id == c.distanceRadio || id == c.volumeRadio)
                    << id;
            }
            EXPECT_TRUE(Control<QCheckBox>(dialog, kFullTank)->isChecked());
            EXPECT_EQ(Control<QDateEdit>(dialog, kDate)->date(), QDate::currentDate());
            EXPECT_EQ(Field(dialog, kOdometer)->text(), "");
            EXPECT_EQ(Field(dialog, kFuel)->text(), "");
            EXPECT_EQ(QApplication::focusWidget(), Field(dialog, kOdometer));
            QTest::keyClicks(Field(dialog, kOdometer), "100");
            QTest::keyClicks(Field(dialog, kFuel), "40.5");
            Tap(dialog, kOk);
        });
        EXPECT_EQ(RunFillUpDialog(Request(-1, c.unit)), RecordDialogResult::Accepted);
        const QDate today = QDate::currentDate();
        // The trailing 1 is the full-tank mark, which this step leaves ticked as the dialog offers
        // it.
        const FillUpRecord expected = test::Dated(today.year(), today.month(), today.day(), 100,
                                                  40.5, c.distanceUnit, c.volumeUnit, 1);
        EXPECT_EQ(test::StoredRecords(log), std::vector<FillUpRecord>{expected});
    }
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(FillUpDialogTest, keypadEditsTheFieldThatHadTheFocusAndGivesItBack) {
    test::WriteBytes(log, {});
    WhenModal step([&](QWidget* dialog) {
        QLineEdit* odometer = Field(dialog, kOdometer);
        QLineEdit* fuel = Field(dialog, kFuel);
        QTest::keyClicks(odometer, "12");
        // A click moves the focus to the button, so the dialog has to remember which field had it,
        // insert there and hand it back. The text goes from "12" to "125", and the focus check
        // shows that the next key press would land in the field again.
        Tap(dialog, Digit(5));
        EXPECT_EQ(odometer->text(), "125");
        EXPECT_EQ(QApplication::focusWidget(), odometer);
        Tap(dialog, kBackspace);
        EXPECT_EQ(odometer->text(), "12");

        // The keypad must insert at the caret rather than append: with the caret at 1 in "12", the
        // mark gives "1.2" and the caret moves on to 2.
        QTest::keyClick(odometer, Qt::Key_Left);  // caret between 1 and 2
        Tap(dialog, kPoint);
        EXPECT_EQ(odometer->text(), "1.2");
        EXPECT_EQ(odometer->cursorPosition(), 2);

        QTest::keyClick(odometer, Qt::Key_Home);  // BS at the first position does nothing
        Tap(dialog, kBackspace);
        EXPECT_EQ(odometer->text(), "1.2");

        QTest::keyClick(odometer, Qt::Key_A, Qt::ControlModifier);  // a selection is replaced
        Tap(dialog, Digit(7));
        EXPECT_EQ(odometer->text(), "7");

        // Clicking the other field changes the keypad's target. The last check on the odometer,
        // still "7", shows that the backspace meant for the fuel did not reach the field used
        // before.
        QTest::mouseClick(fuel, Qt::LeftButton);
        QTest::keyClicks(fuel, "40.25");
        QTest::keyClick(fuel, Qt::Key_A, Qt::ControlModifier);
        Tap(dialog, kBackspace);  // BS with everything selected clears the field
        EXPECT_EQ(fuel->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), fuel);
        EXPECT_EQ(odometer->text(), "7");

        // From the date picker a tap only takes the focus, and the next tap
        // comes from a button, so it does nothing either.
        QTest::mouseClick(Control(dialog, kDate), Qt::LeftButton);
        Tap(dialog, Digit(5));
        EXPECT_EQ(QApplication::focusWidget(), Control(dialog, Digit(5)));
        Tap(dialog, Digit(5));
        EXPECT_EQ(odometer->text(), "7");
        EXPECT_EQ(fuel->text(), "");
        Tap(dialog, kCancel);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Cancelled);
    // The log was written empty, so a size of 0 shows that Cancel wrote nothing, not even a
    // header.
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

TEST_F(FillUpDialogTest, aDialogClosedWithTheFocusInAFieldGoesWithoutActingOnItself) {
    // The focused field goes down with the dialog, which moves the focus once
    // more; the keypad's focus watch must not run on the half-destroyed
    // dialog then (the sanitizer build stops on it).
    test::WriteBytes(log, {});
    for (const int id : {kOdometer, kFuel}) {
        WhenModal step([&](QWidget* dialog) {
            QLineEdit* field = Field(dialog, id);
            field->setFocus();
            QTest::keyClicks(field, "12");
            EXPECT_EQ(QApplication::focusWidget(), field);
            // Escape closes the dialog while the field still has the focus. A mouse tap on Cancel
            // could move the focus to the button first, and the case under test would not arise.
            QTest::keyClick(field, Qt::Key_Escape);
        });
        EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Cancelled) << id;
    }
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

TEST_F(FillUpDialogTest, okStoresWhatWasTypedAndAnEmptyFieldAsZero) {
    const struct {
        const char *odometer, *fuel;
        double storedOdometer, storedFuel;
    } cases[] = {
        {"12,345.6", "1.2", 12345.6, 1.2},
        {"", "", 0.0, 0.0},
    };
    // The answer is set before the loop because the second row leaves the fuel empty and so raises
    // a question. With No, the dialog would stay open and the call below would not return.
    recorder.answer = QMessageBox::Yes;  // "" has no fuel: saved all the same
    for (const auto& c : cases) {
        test::WriteBytes(log, {});
        WhenModal step([&](QWidget* dialog) {
            QTest::keyClicks(Field(dialog, kOdometer), c.odometer);
            QTest::keyClicks(Field(dialog, kFuel), c.fuel);
            Tap(dialog, kOk);
        });
        // The fatal checks here and on the size guard stored[0], which would read past the end of
        // an empty vector if nothing had been saved.
        ASSERT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
        const auto stored = test::StoredRecords(log);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].odometer, c.storedOdometer) << c.odometer;
        EXPECT_EQ(stored[0].fuelAmount, c.storedFuel) << c.fuel;
    }
}

// Sets the locale the dialog follows for as long as it lives.
class DefaultLocale {
public:
    // The previous default is already in saved_ when this body runs, since members are initialised
    // before it. The object must be created before the dialog opens and outlive it; at the end of
    // the scope the old default returns, so later tests are not affected.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    // A copy would restore the old locale in its own destructor, possibly while the original is
    // still meant to be in force.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    // A default-constructed QLocale takes the current default, so this needs no initialiser, but
    // it must not be assigned after setDefault has run.
    QLocale saved_;
};

// The order is part of the tests' data: the tables of outcomes, keypad marks and shown texts below
// are indexed by the position here. Adding or moving a locale means changing those tables in the
// same way.
const struct {
    QLocale::Language language;
    QLocale::Territory territory;
} kLocales[] = {
    {QLocale::German, QLocale::Germany},
    {QLocale::French, QLocale::France},
    {QLocale::English, QLocale::UnitedStates},
    {QLocale::Korean, QLocale::SouthKorea},
};

TEST_F(FillUpDialogTest, aTypedNumberMeansTheSameInEveryLocaleOrIsRefusedWithBothReadings) {
    // What the odometer field stores in de_DE, fr_FR, en_US and ko_KR: a
    // value, "?A|B" for a refusal that names both readings, "!" for one that
    // says the text is no number.
    const struct {
        const char* typed;
        std::array<const char*, 4> outcome;
    } cases[] = {
        {"60000.5", {"60000.5", "60000.5", "60000.5", "60000.5"}},
        {"60000,5", {"60000.5", "60000.5", "60000.5", "60000.5"}},
        {"60.600", {"?60600|60,6", "?60600|60,6", "60.6", "60.6"}},
        {"60,600", {"60.6", "60.6", "?60600|60.6", "?60600|60.6"}},
        {"60.600,5", {"60600.5", "60600.5", "60600.5", "60600.5"}},
        {"1.234.567", {"1234567", "1234567", "1234567", "1234567"}},
        {"1.2.3", {"!", "!", "!", "!"}},
    };
    for (std::size_t l = 0; l < std::size(kLocales); ++l) {
        // Declared inside the loop so that the default is restored before the next locale is set,
        // and so before the next object saves it.
        const DefaultLocale locale(QLocale(kLocales[l].language, kLocales[l].territory));
        for (const auto& c : cases) {
            const QString outcome = QString::fromUtf8(c.outcome[l]);
            SCOPED_TRACE(QLocale().name().toStdString() + " \"" + c.typed + '"');
            test::WriteBytes(log, {});
            recorder.seen.clear();
            // Noted inside the step because the field is gone once the call returns. It starts as
            // false, so a refusal that wrongly closed the dialog fails the later check.
            bool stayed = false;
            WhenModal entry([&](QWidget* dialog) {
                QTest::keyClicks(Field(dialog, kOdometer), c.typed);
                QTest::keyClicks(Field(dialog, kFuel), "45.25");
                Tap(dialog, kOk);
                // An accepted number has closed the dialog, so there is no refusal to look at and
                // no need for Cancel.
                if (!dialog->isVisible()) return;
                // Refused: the field waits, its text selected for retyping.
                stayed = Field(dialog, kOdometer)->hasFocus() &&
                         Field(dialog, kOdometer)->selectedText() == c.typed;
                // After a refusal the dialog is still running, and the call below would not return
                // without this. It is also why a refused text ends as Cancelled.
                Tap(dialog, kCancel);
            });
            const RecordDialogResult result = RunFillUpDialog(Request(-1));
            const auto stored = test::StoredRecords(log);
            if (outcome.startsWith('?') || outcome == "!") {
                EXPECT_EQ(result, RecordDialogResult::Cancelled);
                EXPECT_TRUE(stored.empty());
                EXPECT_TRUE(stayed);
                ASSERT_EQ(recorder.seen.size(), 1u);
                const QString& text = recorder.seen[0].text;
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.typed))) << text.toStdString();
                if (outcome == "!") {
                    EXPECT_TRUE(text.contains(QString::fromUtf8("숫자로 읽을 수 없습니다")))
                        << text.toStdString();
                } else {
                    // Both readings must be in the message, written with the locale's own mark.
                    // For "60.600" in de_DE, "?60600|60,6" splits into "60600", the point taken as
                    // grouping, and "60,6", the point taken as the decimal mark.
                    for (const QString& reading : outcome.mid(1).split('|'))
                        EXPECT_TRUE(text.contains(reading)) << text.toStdString();
                }
            } else {
                EXPECT_EQ(result, RecordDialogResult::Accepted);
                ASSERT_EQ(stored.size(), 1u);
                EXPECT_EQ(stored[0].odometer, outcome.toDouble());
                EXPECT_EQ(stored[0].fuelAmount, 45.25);
                EXPECT_TRUE(recorder.seen.empty());
            }
        }
    }
}

TEST_F(FillUpDialogTest, theKeypadAndAnEditShowTheDecimalMarkOfTheSystemsNumbers) {
    const char* const pointKey[] = {",", ",", ".", "."};
    const char* const shown[][2] = {
        {"12345,7", "40,26"}, {"12345,7", "40,26"}, {"12345.7", "40.26"}, {"12345.7", "40.26"}};
    for (std::size_t l = 0; l < std::size(kLocales); ++l) {
        const DefaultLocale locale(QLocale(kLocales[l].language, kLocales[l].territory));
        SCOPED_TRACE(QLocale().name().toStdString());
        test::WriteBytes(log, {});
        // The keypad's mark key types the locale's mark.
        WhenModal entry([&](QWidget* dialog) {
            EXPECT_EQ(Control<QPushButton>(dialog, kPoint)->text(), pointKey[l]);
            for (const int id : {kOdometer, kFuel}) {
                // The click gives the field the focus, which makes it the target of the mark key.
                // The result is "4,25" or "4.25", stored as 4.25 in both cases; with two digits
                // after the mark, neither can be taken for a thousand.
                QTest::mouseClick(Field(dialog, id), Qt::LeftButton);
                QTest::keyClicks(Field(dialog, id), "4");
                Tap(dialog, kPoint);
                QTest::keyClicks(Field(dialog, id), "25");
            }
            Tap(dialog, kOk);
        });
        ASSERT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
        auto stored = test::StoredRecords(log);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].odometer, 4.25);
        EXPECT_EQ(stored[0].fuelAmount, 4.25);

        // An edit shows the stored numbers with the same mark and, untouched,
        // stores them as shown.
        WriteLog({test::Dated(2005, 3, 14, 12345.67, 40.256, 0, 0, 1)});
        // The odometer is shown with one decimal and the fuel with two, so 12345.67 appears as
        // 12345.7 and 40.256 as 40.26. OK reads the fields back, and the rounded values replace
        // the stored ones even though nothing was typed.
        WhenModal edit([&](QWidget* dialog) {
            EXPECT_EQ(Field(dialog, kOdometer)->text(), shown[l][0]);
            EXPECT_EQ(Field(dialog, kFuel)->text(), shown[l][1]);
            Tap(dialog, kOk);
        });
        ASSERT_EQ(RunFillUpDialog(Request(0)), RecordDialogResult::Accepted);
        stored = test::StoredRecords(log);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].odometer, 12345.7);
        EXPECT_EQ(stored[0].fuelAmount, 40.26);
    }
}

TEST_F(FillUpDialogTest, enterInTheOdometerFieldGoesOnToTheFuelFieldAndEnterThereIsOk) {
    test::WriteBytes(log, {});
    WhenModal step([&](QWidget* dialog) {
        QTest::keyClicks(Field(dialog, kOdometer), "100");
        // Both keys are tried because Qt reports the main Enter key as Key_Return and the one on
        // the numeric pad as Key_Enter with the keypad modifier. The focus is put back for the
        // second round, since the first has moved it to the fuel field.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            Field(dialog, kOdometer)->setFocus();
            QTest::keyClick(Field(dialog, kOdometer), key,
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Field(dialog, kFuel));
            // The log is still empty here, so Enter in the odometer field has not triggered OK
            // behind the focus change.
            EXPECT_EQ(std::filesystem::file_size(log), 0u);
        }
        QTest::keyClicks(Field(dialog, kFuel), "40");
        QTest::keyClick(Field(dialog, kFuel), Qt::Key_Return);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
    const auto stored = test::StoredRecords(log);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].odometer, 100.0);
    EXPECT_EQ(stored[0].fuelAmount, 40.0);
}

TEST_F(FillUpDialogTest, editShowsTheStoredRecordAndOkStoresItAsShown) {
    // Miles, US gallons, a partial fill: the dialog shows the stored units.
    WriteLog({test::Dated(2005, 3, 14, 12345.67, 40.256, 1, 1, 0)});
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(Control<QDateEdit>(dialog, kDate)->date(), QDate(2005, 3, 14));
        EXPECT_EQ(Field(dialog, kOdometer)->text(), "12345.7");
        // The caret waits at the end, so a first keypad tap corrects the value.
        EXPECT_FALSE(Field(dialog, kOdometer)->hasSelectedText());
        // "12345.7" has seven characters, so position 7 is just behind the last one and a keypad
        // backspace would remove the 7.
        EXPECT_EQ(Field(dialog, kOdometer)->cursorPosition(), 7);
        EXPECT_EQ(Field(dialog, kFuel)->text(), "40.26");
        for (int id = 1055; id <= 1059; ++id) {
            // The request carries unit 0, for which a new fill-up would check 1058 and 1055. Here
            // 1059 and 1056 are expected, so the units of the record win over the display setting;
            // otherwise OK would relabel miles as kilometres without converting them.
            EXPECT_EQ(Control<QRadioButton>(dialog, id)->isChecked(), id == 1059 || id == 1056)
                << id;
        }
        EXPECT_FALSE(Control<QCheckBox>(dialog, kFullTank)->isChecked());
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(0)), RecordDialogResult::Accepted);
    EXPECT_EQ(test::StoredRecords(log),
              std::vector<FillUpRecord>{test::Dated(2005, 3, 14, 12345.7, 40.26, 1, 1, 0)});
}

TEST_F(FillUpDialogTest, theMissedBoxSitsBelowFullTankUntickedAndIsKeptOnEdit) {
    WriteLog({test::Fill(100)});
    WhenModal entry([&](QWidget* dialog) {
        auto* full = Control<QCheckBox>(dialog, kFullTank);
        auto* missed = Control<QCheckBox>(dialog, kMissed);
        EXPECT_EQ(missed->text(), QStringLiteral("이전 주유 기록 누락"));
        EXPECT_GT(missed->geometry().top(), full->geometry().top());
        EXPECT_FALSE(missed->isChecked());
        Retype(dialog, kOdometer, "900");
        Retype(dialog, kFuel, "30");
        missed->setChecked(true);
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
    auto stored = test::StoredRecords(log);
    ASSERT_EQ(stored.size(), 2u);
    // The tick is kept in the record's `reserved` field. The new fill-up is at index 1 because its
    // odometer, 900, is above the 100 already stored; the edits below rely on that position.
    EXPECT_EQ(stored[1].reserved, kMissedFillUpFlag);

    // An edit shows the flag, keeps it unless unticked, and unticking clears it.
    WhenModal keep([&](QWidget* dialog) {
        EXPECT_TRUE(Control<QCheckBox>(dialog, kMissed)->isChecked());
        Retype(dialog, kOdometer, "950");
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(1)), RecordDialogResult::Accepted);
    stored = test::StoredRecords(log);
    EXPECT_EQ(stored[1].odometer, 950);
    EXPECT_EQ(stored[1].reserved, kMissedFillUpFlag);
    // Several steps can live in one scope because each stops its timer when it runs. Create a step
    // just before its own dialog, though: one created earlier would still be waiting and would act
    // on the dialog before.
    WhenModal clear([&](QWidget* dialog) {
        Control<QCheckBox>(dialog, kMissed)->setChecked(false);
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(1)), RecordDialogResult::Accepted);
    EXPECT_EQ(test::StoredRecords(log)[1].reserved, 0);
}

TEST_F(FillUpDialogTest, editBeyondTheLastOdometerMovesTheRecordToTheEnd) {
    WriteLog({test::Fill(100), test::Fill(200), test::Fill(300)});
    WhenModal step([&](QWidget* dialog) {
        Retype(dialog, kOdometer, "400");
        Tap(dialog, kOk);
    });
    // Raising 100 to 400 takes the record from the front to behind 300, since its place follows
    // the odometer. An edit can thus change the index of its own record and of the others.
    EXPECT_EQ(RunFillUpDialog(Request(0)), RecordDialogResult::Accepted);
    EXPECT_EQ(test::StoredOdometers(log), (std::vector<double>{200, 300, 400}));
}

TEST_F(FillUpDialogTest, editOfALogChangedOnDiskRewritesNothing) {
    WriteLog({test::Fill(100), test::Fill(200), test::Fill(300)});
    WhenModal step([&](QWidget* dialog) {
        // Another copy of the program adds a fill-up while this one edits
        // record 1, which now names the fill-up at 100. The dialog reads
        // nothing again on OK: the store's check under the rewrite's lock is
        // what keeps the fill-up at 100.
        ASSERT_TRUE(InsertRecord(log, -1, test::Fill(50)));
        Retype(dialog, kOdometer, "250");
        Tap(dialog, kOk);
        // Unlike a failed write, this refusal closes the dialog: index 1 now names another
        // fill-up, so a second OK could not succeed either.
        EXPECT_FALSE(dialog->isVisible());
    });
    // The insertion moved 100 to index 1 and 200 to index 2. Refused tells the caller that the
    // edit was turned down, as opposed to Cancelled by the user, and the list below must hold
    // neither a 250 nor a missing 100.
    EXPECT_EQ(RunFillUpDialog(Request(1)), RecordDialogResult::Refused);
    EXPECT_EQ(test::StoredOdometers(log), (std::vector<double>{50, 100, 200, 300}));
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.contains("바뀌어")) << recorder.seen[0].text.toStdString();
    EXPECT_EQ(recorder.seen[0].caption, "Fillora");
}

TEST_F(FillUpDialogTest, aFailedReplacementKeepsTheDialogOpenAndTheSecondOkReplacesTheSameRecord) {
    WriteLog({test::Fill(100), test::Fill(200), test::Fill(300)});
    // A file of this name beside the log stops the replacement, which gives a write failure that
    // the test can lift at will by removing the file.
    const std::string pending = dir.file(kDeletionCopyName);
    test::WriteBytes(pending, {1});
    WhenModal step([&](QWidget* dialog) {
        Retype(dialog, kOdometer, "250");
        Tap(dialog, kOk);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(test::StoredOdometers(log), (std::vector<double>{100, 200, 300}));
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_TRUE(recorder.seen[0].text.startsWith("저장하지 못했습니다."));
        EXPECT_TRUE(recorder.seen[0].text.contains(kDeletionCopyName));
        // With the obstacle gone, the same dialog is used again. It must still aim at index 1: the
        // result is 100, 250, 300, with 200 replaced once and nothing added.
        std::filesystem::remove(pending);
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(1)), RecordDialogResult::Accepted);
    EXPECT_EQ(test::StoredOdometers(log), (std::vector<double>{100, 250, 300}));
}

TEST_F(FillUpDialogTest, aNewFillUpThatCannotBeWrittenSaysWhy) {
    // A log ending in stray bytes takes no insertion.
    test::WriteBytes(log, test::LogBytes({test::Fill(100)}, 0, 5));
    // The whole file is compared rather than its records, because the five stray bytes at the end
    // are not part of a record and a change to them would go unnoticed.
    const auto before = test::ReadBytes(log);
    WhenModal step([&](QWidget* dialog) {
        QTest::keyClicks(Field(dialog, kOdometer), "200");
        QTest::keyClicks(Field(dialog, kFuel), "30");
        Tap(dialog, kOk);
        EXPECT_TRUE(dialog->isVisible());
        Tap(dialog, kCancel);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Cancelled);
    EXPECT_EQ(test::ReadBytes(log), before);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.startsWith("저장하지 못했습니다."));
}

TEST_F(FillUpDialogTest, editOfARecordNoLongerThereOpensNothing) {
    WriteLog({test::Fill(100)});
    // There is one record, so index 3 does not exist. No step is prepared, because the refusal has
    // to come before the dialog opens; an opened dialog would wait here with nobody to close it.
    EXPECT_EQ(RunFillUpDialog(Request(3)), RecordDialogResult::Refused);
    EXPECT_EQ(test::StoredOdometers(log), std::vector<double>{100});
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.contains("바뀌어"));
}

TEST_F(FillUpDialogTest, aValueThatLooksMistypedIsAskedAboutAndNoReturnsToTheDialog) {
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(test::Dated(2024, 1 + i, 10, 58000.0 + 400.0 * i, 30.0, 0, 0, 1));
    WriteLog(records);
    const auto before = test::StoredRecords(log);
    // No: the dialog stays, as the user left it, and nothing is saved; Yes saves.
    recorder.answer = QMessageBox::No;
    bool stayed = false;
    WhenModal step([&](QWidget* dialog) {
        // The date is fixed so that the fill-up is later than the last record whatever day the
        // test runs. That record is from 2024-06-10 at 58000 + 400 * 5 = 60000 km, far above the
        // 5813.2 typed.
        Control<QDateEdit>(dialog, kDate)->setDate(QDate(2024, 7, 10));
        QTest::keyClicks(Field(dialog, kOdometer), "5813.2");
        QTest::keyClicks(Field(dialog, kFuel), "30");
        Tap(dialog, kOk);
        stayed = dialog->isVisible() && Field(dialog, kOdometer)->text() == "5813.2";
        EXPECT_EQ(test::StoredRecords(log), before);
        // The answer can change while the dialog is open, so one dialog covers both paths: the
        // first OK is turned back by No, the second saves unchanged values after Yes. That makes
        // two messages in all.
        recorder.answer = QMessageBox::Yes;
        Tap(dialog, kOk);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(recorder.seen[0].defaultButton, QMessageBox::No);  // Enter never saves it
    // The values as read, with their units; dates as the list shows them.
    const QString date = QString::fromStdString(FormatLocaleShortDate(2024, 6, 10));
    EXPECT_TRUE(recorder.seen[0].text.startsWith(
        QString::fromUtf8("입력한 값: 총 주행거리 5813.2 km, 주유량 30.00 L, 날짜 %1\n\n"
                          "총 주행거리 5813.2 km이(가) 더 이른 날짜(%2)의 기록 60000.0 km보다 "
                          "작습니다.")
            .arg(QString::fromStdString(FormatLocaleShortDate(2024, 7, 10)), date)))
        << recorder.seen[0].text.toStdString();
    const auto stored = test::StoredRecords(log);
    // Six records were there before, so seven means that the two presses of OK saved the fill-up
    // once.
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored[0].odometer, 5813.2);  // placed by its odometer, as the user chose
}

TEST_F(FillUpDialogTest, aFillUpTickedInKilometresOnALogInMilesIsAskedAboutInOneUnit) {
    WriteLog({test::Dated(2024, 5, 10, 36000, 10, 1, 1, 1),
              test::Dated(2024, 6, 10, 36250, 10, 1, 1, 1)});
    const auto before = test::StoredRecords(log);
    recorder.answer = QMessageBox::No;
    // Compared as bare numbers, 40000 after 36250 looks like a normal rise. In kilometres the last
    // record is at 58338.6, so the odometer would run backwards, and the question must show both
    // figures in one unit. The request's unit 1 presets miles and US gallons; the click changes
    // the distance alone, which is why the fuel is still named in gallons.
    WhenModal step([&](QWidget* dialog) {
        Control<QDateEdit>(dialog, kDate)->setDate(QDate(2024, 6, 10));
        Control<QRadioButton>(dialog, 1058)->click();  // km, where the log says miles
        QTest::keyClicks(Field(dialog, kOdometer), "40000");
        QTest::keyClicks(Field(dialog, kFuel), "30");
        Tap(dialog, kOk);
        Tap(dialog, kCancel);
    });
    EXPECT_EQ(RunFillUpDialog(Request(-1, 1)), RecordDialogResult::Cancelled);
    EXPECT_EQ(test::StoredRecords(log), before);
    ASSERT_EQ(recorder.seen.size(), 1u);
    const QString& text = recorder.seen[0].text;
    EXPECT_TRUE(text.contains(QString::fromUtf8("주유량 30.00 gal (US)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("총 주행거리 40000.0 km이(가) 바로 앞 기록")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("36250.0 mi (58338.6 km)")) << text.toStdString();
}

}  // namespace
}  // namespace fillora

namespace fillora {
namespace {

// Ids of the price and note controls. kDerived is a label that shows the amount worked out from
// the others, kCurrency is a combo box, and the rest are line edits.
constexpr int kTotal = 1094, kUnitPrice = 1095, kDerived = 1096, kCurrency = 1097;
constexpr int kFuelType = 1098, kStation = 1099, kNote = 1100;

TEST_F(FillUpDialogTest, aPriceTypedBelowTheFuelIsKeptBesideTheLogAndShownAgainOnEdit) {
    test::WriteBytes(log, {});
    FillUpDialogRequest request = Request(-1);
    request.currency = "EUR";
    WhenModal step([&](QWidget* dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, kCurrency)->currentText(), "EUR");
        Retype(dialog, kOdometer, "1000");
        Retype(dialog, kFuel, "40");
        Retype(dialog, kUnitPrice, "1.499");
        // The total not typed is shown, computed exactly.
        EXPECT_EQ(Control<QLabel>(dialog, kDerived)->text(), "결제 금액 59.96");
        // The keypad types into the price field that had the focus.
        Field(dialog, kUnitPrice)->setFocus();
        // Moves the caret behind the last digit and drops a selection, so the backspace turns
        // "1.499" into "1.49" instead of clearing the field.
        Field(dialog, kUnitPrice)->end(false);
        Tap(dialog, kBackspace);
        EXPECT_EQ(Field(dialog, kUnitPrice)->text(), "1.49");
        Retype(dialog, kStation, "Shell, Main St");
        Retype(dialog, kNote, "receipt lost");
        Tap(dialog, kOk);
    });
    ASSERT_EQ(RunFillUpDialog(request), RecordDialogResult::Accepted);
    LogWithExtras read;
    ASSERT_TRUE(ReadLogWithExtras(log, read));
    // ExtrasOf returns a pointer that can be null, so this has to be a fatal check ahead of the
    // dereference below.
    ASSERT_NE(read.ExtrasOf(0), nullptr);
    // The total stays empty because it was computed and not typed; "unit_price" records which of
    // the two amounts the user gave. The station's comma has to come back intact.
    EXPECT_EQ(*read.ExtrasOf(0), (FillUpExtras{"", "1.49", "unit_price", "EUR", "",
                                               "Shell, Main St", "receipt lost"}));

    // An edit shows them; clearing the price and the station keeps the note.
    WhenModal edit([&](QWidget* dialog) {
        EXPECT_EQ(Field(dialog, kUnitPrice)->text(), "1.49");
        EXPECT_EQ(Field(dialog, kTotal)->text(), "");
        EXPECT_EQ(Field(dialog, kStation)->text(), "Shell, Main St");
        Field(dialog, kUnitPrice)->clear();
        Field(dialog, kStation)->clear();
        Retype(dialog, kFuelType, "Diesel");
        Tap(dialog, kOk);
    });
    ASSERT_EQ(RunFillUpDialog(Request(0)), RecordDialogResult::Accepted);
    ASSERT_TRUE(ReadLogWithExtras(log, read));
    ASSERT_NE(read.ExtrasOf(0), nullptr);
    // With both amounts empty, the price basis and the currency are blanked as well, so no
    // currency stays behind without a price. The note was not touched and survives beside the new
    // fuel type.
    EXPECT_EQ(*read.ExtrasOf(0), (FillUpExtras{"", "", "", "", "Diesel", "", "receipt lost"}));
}

TEST_F(FillUpDialogTest, aFillUpWithoutAPriceMakesNoExtrasFileAndABadAmountIsRefused) {
    test::WriteBytes(log, {});
    WhenModal step([&](QWidget* dialog) {
        Retype(dialog, kOdometer, "1000");
        Retype(dialog, kFuel, "40");
        Control<QComboBox>(dialog, kCurrency)->setCurrentText("KRW");
        Retype(dialog, kTotal, "45.5");  // KRW has no decimals
        Tap(dialog, kOk);
        EXPECT_TRUE(dialog->isVisible());
        // Emptying the total removes the bad amount and leaves the currency chosen. The second OK
        // must then pass without another message, hence the single entry in `seen`.
        Field(dialog, kTotal)->clear();
        Tap(dialog, kOk);
    });
    ASSERT_EQ(RunFillUpDialog(Request(-1)), RecordDialogResult::Accepted);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.contains("KRW")) << recorder.seen[0].text.toStdString();
    EXPECT_EQ(test::StoredRecords(log).size(), 1u);
    // A chosen currency alone is not worth keeping: without an amount or another text, no extras
    // file is created beside the log.
    EXPECT_FALSE(std::filesystem::exists(ExtrasPathOf(log)));
}

}  // namespace
}  // namespace fillora

namespace fillora {
namespace {

TEST_F(FillUpDialogTest, aUnitPriceFarFromTheLogsUsualOneIsQuestioned) {
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 5; ++i)
        records.push_back(test::Dated(2024, 1, 1 + i, 1000.0 * (i + 1), 40, 0, 0, 1));
    WriteLog(records);
    // 60.00 for 40 litres makes 1.50 a litre, the usual price that the question is expected to
    // quote. The 15.00 typed below is ten times that.
    const FillUpExtras usual{"60.00", "", "total", "EUR", "", "", ""};
    // The extras are attached by index together with the record itself, so the log must already be
    // written and the records passed in the order in which they are stored.
    for (std::int64_t i = 0; i < 5; ++i)
        ASSERT_TRUE(SetRecordExtras(log, i, records[static_cast<std::size_t>(i)], usual));
    FillUpDialogRequest request = Request(-1);
    request.currency = "EUR";
    recorder.answer = QMessageBox::No;
    WhenModal step([&](QWidget* dialog) {
        // 6000 continues the steps of 1000 and 40 is the usual fill, so the unit price is the one
        // thing left to ask about and a single message is expected.
        Retype(dialog, kOdometer, "6000");
        Retype(dialog, kFuel, "40");
        Retype(dialog, kUnitPrice, "15.00");  // a total typed as the unit price
        Tap(dialog, kOk);
        EXPECT_TRUE(dialog->isVisible());  // No: back to the dialog
        Tap(dialog, kCancel);
    });
    EXPECT_EQ(RunFillUpDialog(request), RecordDialogResult::Cancelled);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].text.contains("15.00 EUR")) << recorder.seen[0].text.toStdString();
    EXPECT_TRUE(recorder.seen[0].text.contains("1.50 EUR"));
    EXPECT_EQ(test::StoredRecords(log).size(), 5u);
}

}  // namespace
}  // namespace fillora
