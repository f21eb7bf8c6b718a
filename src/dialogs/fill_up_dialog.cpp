// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/fill_up_dialog.h"

#include <QCoreApplication>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/doubt_text.h"
#include "dialogs/entered_number.h"
#include "dialogs/keypad_edit.h"
#include "logdata/extras_store.h"
#include "logdata/fill_up_record.h"
#include "logdata/log_reader.h"
#include "logdata/log_store.h"
#include "logdata/money.h"
#include "logdata/units.h"
#include "shell/control_id.h"
#include "shell/core_texts.h"
#include "shell/dialog_layout.h"
#include "shell/message_box.h"
#include "shell/record_messages.h"
#include "stats/cost_figures.h"

namespace fillora {

namespace {

constexpr int kDateId = 1040;
constexpr int kOdometerId = 1041;
constexpr int kFuelId = 1042;
constexpr int kFirstKeypadId = 1043;  // "0" .. "9" are 1043..1052, "." 1053, "BS" 1054
constexpr int kLitresId = 1055;       // 1055..1057: litres, US gallons, UK gallons
constexpr int kKilometresId = 1058;   // 1058, 1059: kilometres, miles
constexpr int kFullTankId = 1060;
constexpr int kMissedId = 1093;  // "fill-ups were missed before this one"
// The extras' controls: what it cost, its currency, fuel, station and note.
constexpr int kTotalId = 1094;
constexpr int kUnitPriceId = 1095;
constexpr int kDerivedId = 1096;  // the amount not typed, computed from the one that was
constexpr int kCurrencyId = 1097;
constexpr int kFuelTypeId = 1098;
constexpr int kStationId = 1099;
constexpr int kNoteId = 1100;
constexpr const char* kTotalLabel = QT_TRANSLATE_NOOP("FillUpDialog", "결제 금액 :");
constexpr const char* kUnitPriceLabel = QT_TRANSLATE_NOOP("FillUpDialog", "단가 :");
constexpr const char* kOdometerLabel = QT_TRANSLATE_NOOP("FillUpDialog", "총 주행거리 :");
constexpr const char* kFuelLabel = QT_TRANSLATE_NOOP("FillUpDialog", "주유량 :");
// The fields read at most this many characters, so they hold no more.
constexpr int kFieldMaxLength = 255;

// The keypad as it stands on the screen, row by row.
constexpr std::array<KeypadKey, 12> kKeypadLayout = {
    KeypadKey::Digit1, KeypadKey::Digit2, KeypadKey::Digit3, KeypadKey::Digit4,
    KeypadKey::Digit5, KeypadKey::Digit6, KeypadKey::Digit7, KeypadKey::Digit8,
    KeypadKey::Digit9, KeypadKey::Digit0, KeypadKey::Point,  KeypadKey::Backspace};

QString KeypadKeyText(KeypadKey key, char decimalMark) {
    return key == KeypadKey::Backspace
               ? QStringLiteral("BS")
               : QString(QChar(KeypadKeyCharacter(key, static_cast<char16_t>(decimalMark))));
}

// The decimal mark of the fields: the comma where the system's numbers write
// one (de_DE, fr_FR, ...), so "45,25" is what it says there; the point
// everywhere else, as in the log's own texts.
char FieldDecimalMark(const QLocale& locale) {
    return locale.decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

// The locale's short date, but with the whole year: a two-digit year in the
// picker would move an old record into another century when it is edited.
QString FourDigitYearFormat(QString format) {
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

class FillUpDialog : public QDialog {
public:
    explicit FillUpDialog(const FillUpDialogRequest& request)
        : QDialog(request.parent),
          request_(request),
          editIndex_(request.editIndex),
          decimalMark_(FieldDecimalMark(QLocale())) {
        setWindowTitle(QStringLiteral("Edit"));
        BuildControls();
        CoverParentWindow(this, request.parent);
        focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
    }

    // ~QWidget below takes the focused field down, which changes the focus
    // once more; by then this part of the dialog is gone, so stop listening.
    ~FillUpDialog() override { disconnect(focusWatch_); }
    FillUpDialog(const FillUpDialog&) = delete;
    FillUpDialog& operator=(const FillUpDialog&) = delete;

    // New fill-up: today, the display units, empty fields, a full tank.
    void StartNew() {
        date_->setDate(QDate::currentDate());
        const std::int32_t unit = request_.unit;
        if (unit >= 0 && unit <= 2) {
            distance_[unit == 0 ? 0 : 1]->setChecked(true);
            volume_[unit]->setChecked(true);
        }
        fullTank_->setChecked(true);
        missed_->setChecked(false);
        SelectCurrency(request_.currency);
        odometer_->setFocus();
    }

    // Edit: the stored record as it is, in its own units.
    void StartEdit(const FillUpRecord& stored, const FillUpExtras& extras) {
        seen_ = stored;
        // The amounts as stored, with the fields' decimal mark; the one that
        // was not typed is shown computed, not kept.
        const bool unitPriceTyped = extras.Entered() == EnteredAmount::UnitPrice;
        if (!unitPriceTyped || extras.unitPrice.empty())
            total_->setText(FieldText(QString::fromStdString(extras.total)));
        if (unitPriceTyped || extras.total.empty())
            unitPrice_->setText(FieldText(QString::fromStdString(extras.unitPrice)));
        SelectCurrency(extras.currency.empty() && extras.total.empty() && extras.unitPrice.empty()
                           ? request_.currency
                           : extras.currency);
        fuelType_->setText(QString::fromStdString(extras.fuel));
        station_->setText(QString::fromStdString(extras.station));
        note_->setText(QString::fromStdString(extras.note));
        // A date that does not exist leaves the picker on today.
        date_->setDate(QDate::currentDate());
        const QDate date(stored.year, stored.month, stored.day);
        if (date.isValid()) date_->setDate(date);
        odometer_->setText(FieldText(QString::asprintf("%.01f", stored.odometer)));
        fuel_->setText(FieldText(QString::asprintf("%.02f", stored.fuelAmount)));
        if (stored.distanceUnit <= 1) distance_[stored.distanceUnit]->setChecked(true);
        if (stored.volumeUnit <= 2) volume_[stored.volumeUnit]->setChecked(true);
        fullTank_->setChecked(stored.fullTank != 0);
        missed_->setChecked(IsMissedFillUp(stored));
        odometer_->setFocus();
    }

    RecordDialogResult Result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // Showing a dialog gives its focused field the focus as if tabbed
        // into, which selects all of it; the keypad is to correct the stored
        // value, not to replace it with the first tap, so once the dialog is
        // up the caret waits at the end with nothing selected.
        QTimer::singleShot(0, odometer_, [field = odometer_] {
            field->deselect();
            field->end(false);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Enter in the odometer field goes on to the fuel field, as Tab
        // does; only Enter in the fuel field (or elsewhere) is OK, so a
        // half-entered fill-up is not saved with no fuel.
        if (event->type() == QEvent::KeyPress && watched == odometer_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                mods == Qt::NoModifier) {
                fuel_->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // A field forgets its selection when it loses the focus; keep what the
        // keypad is to act on before that happens.
        if (event->type() == QEvent::FocusOut && (watched == odometer_ || watched == fuel_ ||
                                                  watched == total_ || watched == unitPrice_)) {
            auto* field = static_cast<QLineEdit*>(watched);
            left_.field = field;
            left_.state.text = field->text().toStdU16String();
            left_.state.caret = field->cursorPosition();
            left_.state.selectionStart = field->hasSelectedText() ? field->selectionStart() : 0;
            left_.state.selectionLength = field->hasSelectedText() ? field->selectionLength() : 0;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // A number formatted with its point ("%.01f"), shown with the fields' mark.
    QString FieldText(QString formatted) const {
        if (decimalMark_ != '.') formatted.replace(QLatin1Char('.'), QLatin1Char(decimalMark_));
        return formatted;
    }

    struct LeftField {
        QLineEdit* field = nullptr;
        KeypadEditState state;
    };

    void BuildControls() {
        auto* fields = new QGridLayout;
        date_ = Numbered(new QDateEdit(this), kDateId);
        date_->setCalendarPopup(true);
        date_->setDisplayFormat(FourDigitYearFormat(QLocale().dateFormat(QLocale::ShortFormat)));
        date_->setMinimumDate(QDate(1601, 1, 1));
        date_->setMaximumDate(QDate(9999, 12, 31));
        odometer_ = Numbered(new QLineEdit(this), kOdometerId);
        fuel_ = Numbered(new QLineEdit(this), kFuelId);
        for (QLineEdit* field : {odometer_, fuel_}) {
            field->setMaxLength(kFieldMaxLength);
            field->installEventFilter(this);
        }
        const std::array<std::pair<const char*, QWidget*>, 3> rows = {
            {{QT_TRANSLATE_NOOP("FillUpDialog", "날짜 :"), date_},
             {kOdometerLabel, odometer_},
             {kFuelLabel, fuel_}}};
        for (int row = 0; row < 3; ++row) {
            auto* label =
                new QLabel(QCoreApplication::translate("FillUpDialog", rows[row].first), this);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setBuddy(rows[row].second);
            fields->addWidget(label, row, 0);
            fields->addWidget(rows[row].second, row, 1);
        }
        BuildExtrasControls(fields, 3);

        auto* keypad = new QGridLayout;
        for (std::size_t i = 0; i < kKeypadLayout.size(); ++i) {
            const KeypadKey key = kKeypadLayout[i];
            auto* button = Numbered(new QPushButton(KeypadKeyText(key, decimalMark_), this),
                                    kFirstKeypadId + static_cast<int>(key));
            if (key == KeypadKey::Backspace)
                button->setAccessibleName(QCoreApplication::translate("FillUpDialog", "지우기"));
            else if (key == KeypadKey::Point)
                button->setAccessibleName(QCoreApplication::translate("FillUpDialog", "소수점"));
            // The keypad acts when a tap takes the focus from a field; the
            // keyboard's Tab never lands on it, so tabbing out of a field
            // types nothing. Enter stays with OK.
            button->setFocusPolicy(Qt::ClickFocus);
            button->setAutoDefault(false);
            keypad->addWidget(button, static_cast<int>(i) / 3, static_cast<int>(i) % 3);
            keys_[button] = key;
        }

        auto* units = new QVBoxLayout;
        auto* distanceGroup = new QButtonGroup(this);
        const std::array<DistanceUnit, 2> distances = {DistanceUnit::Kilometres,
                                                       DistanceUnit::Miles};
        for (int i = 0; i < 2; ++i) {
            distance_[i] =
                Numbered(new QRadioButton(CoreText(DistanceUnitLabel(distances[i])), this),
                         kKilometresId + i);
            distanceGroup->addButton(distance_[i]);
            units->addWidget(distance_[i]);
        }
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        units->addWidget(rule);
        auto* volumeGroup = new QButtonGroup(this);
        const std::array<VolumeUnit, 3> volumes = {VolumeUnit::Litres, VolumeUnit::UsGallons,
                                                   VolumeUnit::UkGallons};
        for (int i = 0; i < 3; ++i) {
            const std::string_view label = VolumeUnitLabel(volumes[i]);
            volume_[i] = Numbered(new QRadioButton(CoreText(label), this), kLitresId + i);
            volumeGroup->addButton(volume_[i]);
            units->addWidget(volume_[i]);
        }
        units->addStretch();

        auto* middle = new QHBoxLayout;
        middle->addLayout(keypad, 3);
        middle->addLayout(units, 2);

        fullTank_ =
            Numbered(new QCheckBox(QCoreApplication::translate("FillUpDialog", "만탱크주유"), this),
                     kFullTankId);
        missed_ = Numbered(
            new QCheckBox(QCoreApplication::translate("FillUpDialog", "이전 주유 기록 누락"), this),
            kMissedId);
        missed_->setToolTip(QCoreApplication::translate(
            "FillUpDialog",
            "이 주유 전에 기록하지 않은 주유가 있었습니다. 이 구간의 연비는 계산하지 않습니다."));
        const OkCancelRow buttons = MakeOkCancelRow(this);
        buttons.ok->setDefault(true);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { OnOk(); });

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(fields);
        layout->addLayout(middle);
        layout->addWidget(fullTank_);
        layout->addWidget(missed_);
        layout->addStretch();
        layout->addLayout(buttons.row);
    }

    // Below the fuel: the total and the unit price (either one is typed, the
    // other shown computed), the currency, the fuel type, station and note.
    void BuildExtrasControls(QGridLayout* fields, int row) {
        total_ = Numbered(new QLineEdit(this), kTotalId);
        unitPrice_ = Numbered(new QLineEdit(this), kUnitPriceId);
        derived_ = Numbered(new QLabel(this), kDerivedId);
        currency_ = Numbered(new QComboBox(this), kCurrencyId);
        currency_->addItem(QCoreApplication::translate("FillUpDialog", "(없음)"), QString());
        for (const std::string_view code : CurrencyCodes()) {
            const QString text = QString::fromLatin1(code.data(), static_cast<int>(code.size()));
            currency_->addItem(text, text);
        }
        fuelType_ = Numbered(new QLineEdit(this), kFuelTypeId);
        station_ = Numbered(new QLineEdit(this), kStationId);
        note_ = Numbered(new QLineEdit(this), kNoteId);
        for (QLineEdit* field : {total_, unitPrice_}) {
            field->setMaxLength(kFieldMaxLength);
            field->installEventFilter(this);
            connect(field, &QLineEdit::textChanged, this, [this] { ShowDerived(); });
        }
        for (QLineEdit* field : {fuelType_, station_, note_}) field->setMaxLength(kFieldMaxLength);
        connect(currency_, &QComboBox::currentIndexChanged, this, [this] { ShowDerived(); });
        connect(fuel_, &QLineEdit::textChanged, this, [this] { ShowDerived(); });
        auto* prices = new QHBoxLayout;
        prices->addWidget(unitPrice_, 1);
        prices->addWidget(derived_, 1);
        const std::array<std::pair<const char*, QLayoutItem*>, 6> rows = {{
            {kTotalLabel, new QWidgetItem(total_)},
            {kUnitPriceLabel, prices},
            {QT_TRANSLATE_NOOP("FillUpDialog", "통화 :"), new QWidgetItem(currency_)},
            {QT_TRANSLATE_NOOP("FillUpDialog", "연료 :"), new QWidgetItem(fuelType_)},
            {QT_TRANSLATE_NOOP("FillUpDialog", "주유소 :"), new QWidgetItem(station_)},
            {QT_TRANSLATE_NOOP("FillUpDialog", "메모 :"), new QWidgetItem(note_)},
        }};
        const std::array<QWidget*, 6> buddies = {total_,    unitPrice_, currency_,
                                                 fuelType_, station_,   note_};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto* label =
                new QLabel(QCoreApplication::translate("FillUpDialog", rows[i].first), this);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setBuddy(buddies[i]);
            fields->addWidget(label, row + static_cast<int>(i), 0);
            fields->addItem(rows[i].second, row + static_cast<int>(i), 1);
        }
    }

    void SelectCurrency(const std::string& code) {
        const int at = currency_->findData(QString::fromStdString(code));
        currency_->setCurrentIndex(at < 0 ? 0 : at);
    }

    std::string Currency() const { return currency_->currentData().toString().toStdString(); }

    // The amount in C notation as the field reads, "" for an empty field, or
    // nothing when it is no number.
    static std::optional<std::string> AmountText(const QLineEdit* field, char mark) {
        if (field->text().trimmed().isEmpty()) return std::string();
        const EnteredNumber read = ReadEnteredNumber(field->text().toStdString(), mark);
        if (read.kind != EnteredNumberKind::Number || !ParseDecimal(read.digits))
            return std::nullopt;
        return read.digits;
    }

    // The amount not typed, computed exactly from the one that was and the fuel.
    void ShowDerived() {
        const std::optional<std::string> total = AmountText(total_, decimalMark_);
        const std::optional<std::string> price = AmountText(unitPrice_, decimalMark_);
        const EnteredNumber fuel = ReadEnteredNumber(fuel_->text().toStdString(), decimalMark_);
        const std::int32_t decimals = AmountDecimals(Currency());
        QString text;
        if (fuel.kind == EnteredNumberKind::Number && total && price) {
            FillUpExtras e;
            e.total = *total;
            e.unitPrice = *price;
            e.currency = Currency();
            if (!total->empty() && price->empty()) {
                if (const auto units = ToMinorUnits(*ParseDecimal(*total), decimals))
                    if (const auto p = DerivedUnitPrice(*units, decimals, fuel.value))
                        text =
                            QStringLiteral("= ") +
                            FieldText(QString::fromStdString(FormatTenThousandths(*p, decimals)));
            } else if (total->empty() && !price->empty()) {
                if (const auto t = TotalOf(e, fuel.value))
                    text =
                        QCoreApplication::translate("FillUpDialog", "결제 금액 %1")
                            .arg(FieldText(QString::fromStdString(FormatMinorUnits(*t, decimals))));
            }
        }
        derived_->setText(text);
    }

    // The extras as the fields say, or nothing after telling what is wrong.
    std::optional<FillUpExtras> ExtrasFromControls() {
        FillUpExtras e;
        const std::optional<std::string> total = AmountText(total_, decimalMark_);
        const std::optional<std::string> price = AmountText(unitPrice_, decimalMark_);
        QLineEdit* bad = !total ? total_ : !price ? unitPrice_ : nullptr;
        if (bad == nullptr) {
            e.total = *total;
            e.unitPrice = *price;
            e.entered = !e.total.empty() ? "total" : !e.unitPrice.empty() ? "unit_price" : "";
            if (!e.total.empty() || !e.unitPrice.empty()) e.currency = Currency();
            e.fuel = fuelType_->text().trimmed().toStdString();
            e.station = station_->text().trimmed().toStdString();
            e.note = note_->text().trimmed().toStdString();
            const ExtrasProblem problem = CheckExtras(e);
            if (problem == ExtrasProblem::None) return e;
            bad = problem == ExtrasProblem::BadUnitPrice ? unitPrice_ : total_;
            if (problem == ExtrasProblem::LineBreak) bad = note_;
            if (problem == ExtrasProblem::TooManyDecimals) {
                ShowMessage(
                    this,
                    QCoreApplication::translate(
                        "FillUpDialog", "결제 금액 %1은(는) %2의 소수 자릿수(%3)보다 깁니다.")
                        .arg(total_->text().trimmed(), QString::fromStdString(e.currency),
                             QString::number(AmountDecimals(e.currency))),
                    request_.title, QMessageBox::Warning);
                total_->setFocus(Qt::OtherFocusReason);
                total_->selectAll();
                return std::nullopt;
            }
        }
        ShowMessage(
            this,
            QCoreApplication::translate("FillUpDialog", "%1 %2은(는) 금액으로 읽을 수 없습니다.")
                .arg(QCoreApplication::translate("FillUpDialog",
                                                 bad == unitPrice_ ? kUnitPriceLabel : kTotalLabel),
                     bad->text().trimmed()),
            request_.title, QMessageBox::Warning);
        bad->setFocus(Qt::OtherFocusReason);
        bad->selectAll();
        return std::nullopt;
    }

    // A keypad button acts only when it takes the focus from one of the two
    // fields; the focus then goes straight back. A tap while the focus is
    // elsewhere only moves the focus to the button.
    void OnFocusChanged(QWidget* old, QWidget* now) {
        const auto key = keys_.find(now);
        if (key == keys_.end() || old == nullptr || old != left_.field) return;
        QLineEdit* field = left_.field;
        field->setFocus(Qt::OtherFocusReason);
        const KeypadEditState edited =
            ApplyKeypadKey(left_.state, key->second, static_cast<char16_t>(decimalMark_));
        if (edited.text.size() > static_cast<std::size_t>(field->maxLength())) return;
        field->setText(QString::fromStdU16String(edited.text));
        field->setCursorPosition(edited.caret);
    }

    // The value of a number field; false, with the field's text selected and
    // the focus in it, when the text is no number or can be read two ways.
    bool ReadField(QLineEdit* field, const char* label, double& value) {
        const EnteredNumber read = ReadEnteredNumber(field->text().toStdString(), decimalMark_);
        if (read.kind == EnteredNumberKind::Number) {
            value = read.value;
            return true;
        }
        const QString typed = field->text().trimmed();
        const QString name = QCoreApplication::translate("FillUpDialog", label);
        const QString text =
            read.kind == EnteredNumberKind::Ambiguous
                ? QCoreApplication::translate("FillUpDialog",
                                              "%1 %2은(는) %3 또는 %4(으)로 읽힐 수 있습니다. "
                                              "뜻하는 값을 %3 또는 %4처럼 입력하세요.")
                      .arg(name, typed, FieldText(QString::fromStdString(read.otherReading)),
                           FieldText(QString::fromStdString(read.digits)))
                : QCoreApplication::translate(
                      "FillUpDialog",
                      "%1 %2은(는) 숫자로 읽을 수 없습니다. 소수점은 한 번만, "
                      "자릿수 구분 기호는 세 자리마다 쓸 수 있습니다.")
                      .arg(name, typed);
        ShowMessage(this, text, request_.title, QMessageBox::Warning);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return false;
    }

    // The record as the controls say, or nothing when a field cannot be read.
    std::optional<FillUpRecord> RecordFromControls() {
        FillUpRecord record{};  // all 24 bytes zero, so unused flag bits are written as 0
        const QDate date = date_->date();
        record.year = static_cast<std::uint16_t>(date.year());
        record.month = static_cast<std::uint8_t>(date.month());
        record.day = static_cast<std::uint8_t>(date.day());
        if (!ReadField(odometer_, kOdometerLabel, record.odometer) ||
            !ReadField(fuel_, kFuelLabel, record.fuelAmount))
            return std::nullopt;
        record.distanceUnit = distance_[1]->isChecked() ? 1 : 0;
        record.volumeUnit = 0;
        for (std::uint8_t i = 0; i < 3; ++i) {
            if (volume_[i]->isChecked()) {
                record.volumeUnit = i;
                break;
            }
        }
        record.fullTank = fullTank_->isChecked() ? 1 : 0;
        SetMissedFillUp(record, missed_->isChecked());
        return record;
    }

    // True when the values look right, or the user says to save them all the
    // same; false returns to the dialog. A log that cannot be read is not
    // judged here: the save tells what is wrong with it.
    bool ConfirmDoubts(const FillUpRecord& record, const FillUpExtras& extras) {
        const std::vector<Doubt> doubts = FindDoubtsInLog(request_.logPath, editIndex_, record);
        // A unit price far from the log's usual one (a total typed as a unit price).
        QStringList more;
        LogWithPrices priced;
        if ((!extras.total.empty() || !extras.unitPrice.empty()) &&
            LogHasExtrasFile(request_.logPath) && ReadLogWithPrices(request_.logPath, priced)) {
            if (const auto doubt = FindUnitPriceDoubt(priced, editIndex_, record, extras)) {
                const QString currency = QString::fromStdString(extras.currency);
                more << QCoreApplication::translate(
                            "FillUpDialog",
                            "단가(리터당 %1 %2)가 이 기록의 보통 단가(리터당 %3 %2)와 3배 넘게 "
                            "차이 납니다.")
                            .arg(FieldText(
                                     QString::fromStdString(FormatRatio(doubt->pricePerLitre, 2))),
                                 currency,
                                 FieldText(QString::fromStdString(
                                     FormatRatio(doubt->medianPerLitre, 2))));
            }
        }
        if (doubts.empty() && more.isEmpty()) return true;
        // Enter must never save a doubtful value: No is the default.
        return ShowMessage(this, DoubtQuestion(record, doubts, more), request_.title,
                           QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) == QMessageBox::Yes;
    }

    void OnOk() {
        const std::optional<FillUpRecord> read = RecordFromControls();
        if (!read) return;
        const std::optional<FillUpExtras> extras = ExtrasFromControls();
        if (!extras || !ConfirmDoubts(*read, *extras)) return;
        const FillUpRecord& record = *read;
        // A new fill-up without extras leaves the log without an extras file;
        // an edit writes what the fields show, none included.
        const FillUpExtras* given = editIndex_ >= 0 || !extras->empty() ? &*extras : nullptr;
        // Replace only the record that was shown. The store compares it with
        // the stored one while it holds the log for the rewrite, so no other
        // program can slip a change in between; if the log changed on disk
        // since, nothing is written and the screen shows the log as it is.
        LogStatus status;
        const auto save = [&] {
            return InsertRecord(request_.logPath, editIndex_, record, &status,
                                editIndex_ >= 0 ? &seen_ : nullptr, MissingRecord::Ignore, given);
        };
        bool saved = save();
        if (!saved && status.error == LogError::LeftoverDeletionCopy) {
            if (!OfferToRemoveLeftoverCopy(this, request_.title, request_.logPath, status)) {
                // Declined: the dialog stays open, nothing written.
                if (status.error != LogError::LeftoverDeletionCopy)
                    TellSaveFailed(this, request_.title, status);
                return;
            }
            saved = save();
        }
        if (saved) {
            if (request_.saved) *request_.saved = record;
            result_ = RecordDialogResult::Accepted;
            accept();
            return;
        }
        if (status.error == LogError::RecordChanged) {
            TellRecordNotCurrent(this, request_.title, RecordAction::Edit, status);
            result_ = RecordDialogResult::Refused;
            done(QDialog::Rejected);
            return;
        }
        // The log is as it was (a replacement takes the old record out in the
        // same rewrite), so the index still names the edited record and the
        // user can try again or cancel. Without a word the dialog would look
        // as if OK had not been pressed.
        TellSaveFailed(this, request_.title, status);
    }

    FillUpDialogRequest request_;
    std::int64_t editIndex_;
    char decimalMark_;  // '.' or ',': what the fields show and read as the decimal mark
    FillUpRecord seen_{};
    RecordDialogResult result_ = RecordDialogResult::Cancelled;
    QDateEdit* date_ = nullptr;
    QLineEdit* odometer_ = nullptr;
    QLineEdit* fuel_ = nullptr;
    std::array<QRadioButton*, 2> distance_{};
    std::array<QRadioButton*, 3> volume_{};
    QCheckBox* fullTank_ = nullptr;
    QCheckBox* missed_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* unitPrice_ = nullptr;
    QLabel* derived_ = nullptr;
    QComboBox* currency_ = nullptr;
    QLineEdit* fuelType_ = nullptr;
    QLineEdit* station_ = nullptr;
    QLineEdit* note_ = nullptr;
    std::map<QWidget*, KeypadKey> keys_;
    LeftField left_;
    QMetaObject::Connection focusWatch_;
};

}  // namespace

RecordDialogResult RunFillUpDialog(const FillUpDialogRequest& request) {
    FillUpDialog dialog(request);
    if (request.editIndex < 0) {
        dialog.StartNew();
    } else {
        // The record the user chose must still be there to be edited; a log
        // rewritten since the list was read is shown again instead.
        FillUpRecord stored{};
        LogStatus status;
        if (!ReadRecord(request.logPath, request.editIndex, stored, &status)) {
            TellRecordNotCurrent(request.parent, request.title, RecordAction::Edit, status);
            return RecordDialogResult::Refused;
        }
        // Its extras, when the log has any: read with the records, matched by
        // key (the file kept as its bytes, the record's row read out of them).
        FillUpExtras extras;
        LogWithPrices withExtras;
        if (LogHasExtrasFile(request.logPath) && ReadLogWithPrices(request.logPath, withExtras)) {
            const auto index = static_cast<std::size_t>(request.editIndex);
            if (index < withExtras.records.size() &&
                EncodeRecord(withExtras.records[index]) == EncodeRecord(stored))
                if (std::optional<FillUpExtras> e = withExtras.ExtrasOf(index)) extras = *e;
        }
        dialog.StartEdit(stored, extras);
    }
    dialog.exec();
    return dialog.Result();
}

}  // namespace fillora
