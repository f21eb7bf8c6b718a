// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settings_sheet.h"

#include <QCoreApplication>
#include <array>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "appsettings/app_settings.h"
#include "shell/control_id.h"
#include "shell/control_routines.h"
#include "shell/dialog_layout.h"

namespace fillora {

namespace {

// Control numbers of the two pages.
enum : int {
    kMainPage = 120,
    kGraphPage = 121,
    // The three unit buttons must stay consecutive and in this order: LoadMainPage and
    // StoreMainPage treat them as one range, and a button's position in it is the value kept in
    // the settings.
    kUnitKmPerLitre = 1067,
    kUnitMpgUs = 1068,
    kUnitMpgUk = 1069,
    kUnitGroup = 1070,
    // The four column boxes are addressed as kShowDate + i in StoreMainPage, so their numbers must
    // run without a gap in the order of kNewColumnWidth.
    kShowDate = 1071,
    kShowOdometer = 1072,
    kShowTrip = 1073,
    kShowCharge = 1074,
    kColumnsGroup = 1075,
    // Manual comes first and auto second, because StoreMainPage takes position 1 of this range as
    // automatic sizing.
    kResizeManual = 1076,
    kResizeAuto = 1077,
    kResizeGroup = 1078,
    kShowProgress = 1079,
    kDataLink = 1080,
    kUpperLabel = 1081,
    kUpperEdit = 1082,
    kUpperUpDown = 1083,
    kLowerLabel = 1084,
    kLowerEdit = 1085,
    kLowerUpDown = 1086,
    kScaleGroup = 1087,
    kPointsLabel = 1088,
    kPointsEdit = 1089,
    kPointsUpDown = 1090,
    kShowTotal = 1091,
};

// Width given to a column whose box is ticked while its width is 0, in the
// order date, odometer, trip, fuel amount.
constexpr std::array<std::uint16_t, 4> kNewColumnWidth = {60, 60, 60, 50};

// An unticked box hides its column; a ticked one keeps a visible width and
// gives a hidden column its width for a newly shown column.
std::uint16_t ApplyColumnRule(bool ticked, std::uint16_t width, std::uint16_t newWidth) {
    // Zero means hidden, so unticking discards the old width. A column 85 wide that is unticked
    // and stored becomes 0; ticked again later, it comes back with newWidth, not 85.
    if (!ticked) return 0;
    return width != 0 ? width : newWidth;
}

// The edit's text read as an unsigned decimal number, 0 when it is none.
unsigned EditNumber(QWidget* page, int editId) {
    auto* edit = FindControlAs<QLineEdit>(page, editId);
    bool ok = false;
    // A missing edit, an empty text or one such as "-3" leaves ok false and yields 0. Callers
    // therefore cannot tell an unreadable number from a real 0.
    const unsigned value = edit ? edit->text().trimmed().toUInt(&ok) : 0;
    return ok ? value : 0;
}

QSpinBox* UpDown(QWidget* page, int id) {
    return FindControlAs<QSpinBox>(page, id);
}

// The settings sheet: a modal dialog whose tab widget plays the property
// sheet, sending each page the events it would get there.
class SettingsSheet : public QDialog {
public:
    // Takes the working copy from live at this moment and keeps a reference to live for the
    // commits, so the caller's settings must outlive the sheet. Both pages are built before the
    // first Activate, since loading looks the controls up by number inside them.
    SettingsSheet(QWidget* owner, AppSettings& live)
        : QDialog(owner), live_(live), workingSettings(live) {
        setWindowTitle(QCoreApplication::translate("SettingsSheet", "설정"));
        setModal(true);
        tabs_ = new QTabWidget(this);
        tabs_->setTabPosition(QTabWidget::South);
        mainPage_ = BuildMainPage();
        graphPage_ = BuildGraphPage();
        // The order of the tabs matters: index 0 is taken as the main page and index 1 as the
        // graph page by Load, Store and initialised_.
        tabs_->addTab(mainPage_, QStringLiteral("Main"));
        tabs_->addTab(graphPage_, QStringLiteral("Graph"));

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
        SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs_);
        layout->addWidget(buttons);

        // The start page is created and shown at once; the other only when first chosen.
        Activate(0);
        // Connected only after the tabs are added and page 0 is loaded. An empty tab widget emits
        // currentChanged when it gets its first tab, and the handler would then store controls
        // that had not been filled. Within the handler shown_ still names the page being left, so
        // Leave must come before Activate, which overwrites it.
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
            Leave(shown_);
            Activate(index);
        });
        CoverParentWindow(this, owner);
    }

private:
    // Creates the controls without values; LoadMainPage fills them later. No pointers to them are
    // kept, so the number given to each one is the only way the load and store methods reach it.
    QWidget* BuildMainPage() {
        auto* page = Numbered(new QWidget, kMainPage);
        auto* layout = new QVBoxLayout(page);

        auto* units = Numbered(
            new QGroupBox(QCoreApplication::translate("SettingsSheet", "주유 단위")), kUnitGroup);
        // Radio buttons exclude one another among those with the same parent. Giving the units
        // their own group box keeps them independent of the resize pair further down.
        auto* unitsLayout = new QVBoxLayout(units);
        unitsLayout->addWidget(Numbered(new QRadioButton(QStringLiteral("km/L")), kUnitKmPerLitre));
        unitsLayout->addWidget(
            Numbered(new QRadioButton(QStringLiteral("mile/gallon (USA)")), kUnitMpgUs));
        unitsLayout->addWidget(
            Numbered(new QRadioButton(QStringLiteral("mile/gallon (UK)")), kUnitMpgUk));
        layout->addWidget(units);

        auto* columns = Numbered(
            new QGroupBox(QCoreApplication::translate("SettingsSheet", "보기옵션")), kColumnsGroup);
        auto* columnsLayout = new QHBoxLayout(columns);
        columnsLayout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "날자")), kShowDate));
        columnsLayout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "주류량")), kShowOdometer));
        columnsLayout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "주행거리")), kShowTrip));
        // Named like the column it shows or hides.
        columnsLayout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "주유량")), kShowCharge));
        layout->addWidget(columns);
        // The list's column of what each fill-up cost, off unless asked for.
        layout->addWidget(
            Numbered(new QCheckBox(QCoreApplication::translate("SettingsSheet", "금액 열 표시")),
                     kShowTotal));

        auto* resize = Numbered(
            new QGroupBox(QCoreApplication::translate("SettingsSheet", "칼럼 조정")), kResizeGroup);
        auto* resizeLayout = new QHBoxLayout(resize);
        resizeLayout->addWidget(Numbered(
            new QRadioButton(QCoreApplication::translate("SettingsSheet", "수동")), kResizeManual));
        resizeLayout->addWidget(Numbered(
            new QRadioButton(QCoreApplication::translate("SettingsSheet", "자동")), kResizeAuto));
        layout->addWidget(resize);

        layout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "진행표시막대 보기")),
            kShowProgress));
        layout->addWidget(Numbered(
            new QCheckBox(QCoreApplication::translate("SettingsSheet", "*.flra (data) 파일 연결")),
            kDataLink));
        layout->addStretch();
        return page;
    }

    // A read-only, right-aligned number changed only with its arrows: the
    // spin box is the up-down control, its text field the edit.
    static QSpinBox* NumberWithArrows(int editId, int upDownId) {
        auto* spin = Numbered(new QSpinBox, upDownId);
        spin->setAlignment(Qt::AlignRight);
        // A spin box holds its text field as a child QLineEdit. Making only that child read-only
        // blocks typing but leaves the arrows working, and its own number lets EditNumber find it
        // apart from the spin box.
        if (auto* edit = spin->findChild<QLineEdit*>()) {
            edit->setReadOnly(true);
            SetControlId(edit, editId);
        }
        return spin;
    }

    QWidget* BuildGraphPage() {
        auto* page = Numbered(new QWidget, kGraphPage);
        auto* layout = new QVBoxLayout(page);
        auto* scale = Numbered(
            new QGroupBox(QCoreApplication::translate("SettingsSheet", "그래프 눈금 설정")),
            kScaleGroup);
        auto* form = new QFormLayout(scale);
        auto* upper = NumberWithArrows(kUpperEdit, kUpperUpDown);
        auto* lower = NumberWithArrows(kLowerEdit, kLowerUpDown);
        form->addRow(Numbered(new QLabel(QCoreApplication::translate("SettingsSheet", "최대:")),
                              kUpperLabel),
                     upper);
        form->addRow(Numbered(new QLabel(QCoreApplication::translate("SettingsSheet", "최소:")),
                              kLowerLabel),
                     lower);
        layout->addWidget(scale);
        auto* points = new QFormLayout;
        points->addRow(
            Numbered(new QLabel(QCoreApplication::translate("SettingsSheet", "포인트 설정:")),
                     kPointsLabel),
            NumberWithArrows(kPointsEdit, kPointsUpDown));
        layout->addLayout(points);
        layout->addStretch();

        // The lower bound stays below the upper one whichever arrow moved.
        connect(upper, &QSpinBox::valueChanged, this, [upper, lower] {
            // With bounds 50 and 40, lowering the upper one to 30 sets the lower one to 29. That
            // change fires the other handler, which finds 29 below 30 and stops, so the two do not
            // chase each other. The ranges set in LoadGraphPage always leave room: upper is at
            // least 1, so lower can go to 0.
            if (lower->value() >= upper->value()) lower->setValue(upper->value() - 1);
        });
        connect(lower, &QSpinBox::valueChanged, this, [upper, lower] {
            // The mirror case: with bounds 50 and 40, raising the lower one to 50 moves the upper
            // one to 51. Lower ends at 99, so upper never needs more than its maximum of 100.
            if (lower->value() >= upper->value()) upper->setValue(lower->value() + 1);
        });
        return page;
    }

    void LoadMainPage() {
        // A unit other than 1 or 2 selects km/L, so an unexpected value in the settings still
        // shows a choice.
        const int unit = workingSettings.unit == 1   ? kUnitMpgUs
                         : workingSettings.unit == 2 ? kUnitMpgUk
                                                     : kUnitKmPerLitre;
        SetRadioInRange(mainPage_, kUnitKmPerLitre, kUnitMpgUk, unit);
        // A column has no separate visibility flag: a width other than 0 is what ticks its box.
        SetCheck(mainPage_, kShowDate, workingSettings.dateColumnWidth != 0 ? 1 : 0);
        SetCheck(mainPage_, kShowOdometer, workingSettings.odometerColumnWidth != 0 ? 1 : 0);
        SetCheck(mainPage_, kShowTrip, workingSettings.tripColumnWidth != 0 ? 1 : 0);
        SetCheck(mainPage_, kShowCharge, workingSettings.fuelColumnWidth != 0 ? 1 : 0);
        SetCheck(mainPage_, kShowTotal, workingSettings.showTotalColumn != 0 ? 1 : 0);
        SetCheck(mainPage_, kShowProgress, workingSettings.showProgress != 0 ? 1 : 0);
        SetCheck(mainPage_, kDataLink, workingSettings.fileAssociation != 0 ? 1 : 0);
        SetRadioInRange(mainPage_, kResizeManual, kResizeAuto,
                        workingSettings.autoSizeColumns != 0 ? kResizeAuto : kResizeManual);
    }

    void StoreMainPage() {
        // The zero-based position in the range is the stored unit, the reverse of the mapping in
        // LoadMainPage: 0 for km/L, 1 for US and 2 for UK gallons.
        workingSettings.unit = GetRadioIndexInRange(mainPage_, kUnitKmPerLitre, kUnitMpgUk);
        // Listed in the order of the box numbers and of kNewColumnWidth, because one index picks
        // from all three. For example, i = 3 pairs kShowCharge (1074) with fuelColumnWidth and a
        // new width of 50.
        std::uint16_t* widths[] = {
            &workingSettings.dateColumnWidth, &workingSettings.odometerColumnWidth,
            &workingSettings.tripColumnWidth, &workingSettings.fuelColumnWidth};
        for (int i = 0; i < 4; ++i)
            *widths[i] = ApplyColumnRule(GetCheck(mainPage_, kShowDate + i) != 0, *widths[i],
                                         kNewColumnWidth[i]);
        workingSettings.showTotalColumn = GetCheck(mainPage_, kShowTotal) != 0 ? 1 : 0;
        workingSettings.showProgress = GetCheck(mainPage_, kShowProgress) != 0 ? 1 : 0;
        workingSettings.fileAssociation = GetCheck(mainPage_, kDataLink) != 0 ? 1 : 0;
        workingSettings.autoSizeColumns =
            GetRadioIndexInRange(mainPage_, kResizeManual, kResizeAuto) == 1 ? 1 : 0;
        CommitSettings();
    }

    void LoadGraphPage() {
        // The handlers from BuildGraphPage are active while these rows load. Settings with upper
        // 40 and lower 60 therefore show as 61 and 60, since loading the lower value pushes the
        // upper one up.
        const struct {
            int id, minimum, maximum, value;
        } pairs[] = {{kUpperUpDown, 1, 100, workingSettings.graphUpper},
                     {kLowerUpDown, 0, 99, workingSettings.graphLower},
                     {kPointsUpDown, 5, 100, workingSettings.graphPoints}};
        for (const auto& p : pairs) {
            QSpinBox* spin = UpDown(graphPage_, p.id);
            // The range has to precede the value: a new spin box stops at 99, so an upper bound of
            // 100 would be cut. Values outside the range are clamped, and the clamped number is
            // what StoreGraphPage later reads back.
            spin->setRange(p.minimum, p.maximum);
            spin->setValue(p.value);
        }
    }

    // True when the values were stored; bounds with the lower one not below
    // the upper one are not.
    bool StoreGraphPage() {
        const auto upper = static_cast<std::uint16_t>(EditNumber(graphPage_, kUpperEdit));
        const auto lower = static_cast<std::uint16_t>(EditNumber(graphPage_, kLowerEdit));
        // Tested before anything is assigned, so refused bounds also leave graphPoints and the
        // live settings unchanged. An unreadable upper text counts as 0 and is always refused
        // here.
        if (lower >= upper) return false;
        workingSettings.graphUpper = upper;
        workingSettings.graphLower = lower;
        workingSettings.graphPoints =
            static_cast<std::uint16_t>(EditNumber(graphPage_, kPointsEdit));
        CommitSettings();
        return true;
    }

    // Copies the whole structure, not just the fields of one page. A change made to the live
    // settings elsewhere while the sheet is open would be overwritten by the working copy.
    void CommitSettings() { live_ = workingSettings; }

    void Load(int page) { page == 0 ? LoadMainPage() : LoadGraphPage(); }
    // The cast gives both branches the type void and drops the result, so refused graph bounds
    // stop neither a tab change nor OK.
    void Store(int page) { page == 0 ? StoreMainPage() : static_cast<void>(StoreGraphPage()); }

    // The page comes up: its first showing initialises it, every showing loads it.
    void Activate(int page) {
        if (!initialised_[page]) {
            // Also tells Confirm which pages to store: the controls of a page never shown were not
            // loaded and do not reflect the settings.
            initialised_[page] = true;
            Load(page);
        }
        Load(page);
        shown_ = page;
    }

    void Leave(int page) { Store(page); }

    // OK: the page showing is left, then every page that was ever shown applies.
    void Confirm() {
        // The loop below stores this page a second time with the same outcome, since
        // ApplyColumnRule keeps a width it has just assigned.
        Leave(shown_);
        for (int page = 0; page < 2; ++page)
            if (initialised_[page]) Store(page);
        accept();
    }

    AppSettings& live_;
    // The load methods read from here and the store methods write here before committing, so edits
    // from both pages gather in one copy.
    AppSettings workingSettings;
    QTabWidget* tabs_ = nullptr;
    QWidget* mainPage_ = nullptr;
    QWidget* graphPage_ = nullptr;
    std::array<bool, 2> initialised_ = {false, false};
    int shown_ = 0;
};

}  // namespace

void OpenSettingsSheet(QWidget* owner, AppSettings& settings) {
    // The result of exec is not needed, because the pages have already written whatever was stored
    // into settings by the time it returns.
    SettingsSheet sheet(owner, settings);
    sheet.exec();
}

}  // namespace fillora
