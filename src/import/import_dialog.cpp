// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_dialog.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "fileio/paths.h"
#include "import/import_plan.h"
#include "import/import_values.h"
#include "logdata/split_path.h"
#include "shell/control_id.h"
#include "shell/dialog_layout.h"
#include "shell/log_failure_text.h"
#include "shell/message_box.h"

namespace fillora {
namespace {

QString LeftOutText(const std::string& kind) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"prices", QT_TRANSLATE_NOOP("ImportDialog", "가격")},
        {"notes", QT_TRANSLATE_NOOP("ImportDialog", "메모")},
        {"tags", QT_TRANSLATE_NOOP("ImportDialog", "태그")},
        {"stations", QT_TRANSLATE_NOOP("ImportDialog", "주유소")},
        {"locations", QT_TRANSLATE_NOOP("ImportDialog", "위치")},
        {"payments", QT_TRANSLATE_NOOP("ImportDialog", "결제 수단")},
        {"services", QT_TRANSLATE_NOOP("ImportDialog", "정비 기록")},
        {"other costs", QT_TRANSLATE_NOOP("ImportDialog", "기타 비용")},
        {"trips", QT_TRANSLATE_NOOP("ImportDialog", "운행 기록")},
        {"AdBlue", QT_TRANSLATE_NOOP("ImportDialog", "요소수 (AdBlue)")}};
    for (const auto& [english, korean] : kNames)
        if (kind == english) return QCoreApplication::translate("ImportDialog", korean);
    return QString::fromStdString(kind);
}

QString Tr(const char* text) {
    return QCoreApplication::translate("ImportDialog", text);
}

QString Outside(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Value(const std::vector<std::string>& values, std::size_t i) {
    return i < values.size() ? Outside(values[i]) : QString();
}

// The row's field in the preview's words.
QString FieldText(ImportField field) {
    switch (field) {
        case ImportField::Date:
            return Tr("날짜");
        case ImportField::Odometer:
            return Tr("주행거리계");
        case ImportField::Fuel:
            return Tr("주유량");
        case ImportField::Full:
        case ImportField::FillToFull:
        case ImportField::FilledCompletely:
        case ImportField::FilledUp:
        case ImportField::FullTank:
        case ImportField::Fillup:
            return Tr("가득 주유 표시");
        case ImportField::Trip:
            return Tr("주행 거리");
        case ImportField::FillUpType:
            return Tr("주유 종류");
        case ImportField::DistanceUnit:
            return Tr("거리 단위");
        case ImportField::VolumeUnit:
            return Tr("연료 단위");
        case ImportField::Partial:
            return Tr("부분 주유 표시");
        case ImportField::Missed:
            return Tr("누락 표시");
        case ImportField::Unit:
            return Tr("단위");
        case ImportField::FullAndMissed:
            return Tr("가득 주유와 누락 표시");
    }
    return QString();
}

// Why a row cannot be read, in the program's words.
QString ProblemText(const RowProblem& p) {
    const QString value = Value(p.values, 0);
    switch (p.fault) {
        case RowFault::NoValue:
            return Tr("%1 없음").arg(FieldText(p.field));
        case RowFault::Unreadable:
        case RowFault::NoSuchDate:
            return Tr("%1 '%2'을(를) 읽을 수 없습니다").arg(FieldText(p.field), value);
        case RowFault::DecimalComma:
            return Tr("%1 '%2'을(를) 읽을 수 없습니다 (소수점이 쉼표입니까?)")
                .arg(FieldText(p.field), value);
        case RowFault::NotFinite:
            return Tr("%1 '%2'이(가) 너무 큽니다").arg(FieldText(p.field), value);
        case RowFault::Negative:
            return Tr("%1 '%2'이(가) 음수입니다").arg(FieldText(p.field), value);
        case RowFault::YearOutOfRange:
            return Tr("%1년은 기록할 수 없는 해입니다").arg(value);
        case RowFault::UnstorableUnit:
        case RowFault::UnknownFuelCode:
            return Tr("연료 단위 '%1'은(는) 기록 파일에 저장할 수 없습니다").arg(value);
        case RowFault::UnstorableDistanceUnit:
            return Tr("거리가 엔진 가동 시간으로 기록되어 있어 기록 파일에 저장할 수 없습니다");
        case RowFault::NotInValueLists:
            return Tr("'%1'은(는) 가득 주유(%2)도 부분 주유(%3)도 아닙니다")
                .arg(value, Value(p.values, 1), Value(p.values, 2));
    }
    return QString();
}

// A file of trips: the odometer at its first fill-up is wanted.
QString StartOdometerText(const QString& firstDate) {
    return Tr("이 파일에는 주행거리계 값 없이 주행 거리만 있습니다. 첫 주유(%1) 때의 "
              "주행거리계 값을 입력하세요.")
        .arg(firstDate);
}

// What stops the import, naming the preview's own controls.
QString ErrorText(const ImportError& e) {
    const QString a = Value(e.values, 0), b = Value(e.values, 1);
    switch (e.fault) {
        case ImportFault::UnknownFormat:
            return Tr("어느 앱이 만든 파일인지 알 수 없습니다.");
        case ImportFault::MissingColumn:
            return Tr("파일의 머리글에 '%1' 열이 없습니다.").arg(a);
        case ImportFault::MissingSection:
            return Tr("파일에 '%1' 구역이 없습니다.").arg(a);
        case ImportFault::NotFilloraTable:
            return Tr("Fillora CSV의 머리글이 아닙니다.");
        case ImportFault::MappingNotKeyName:
        case ImportFault::MappingUnknownKey:
        case ImportFault::MappingNoColumn:
        case ImportFault::MappingIncomplete:
        case ImportFault::MappingPartialAndFull:
        case ImportFault::MappingTwice:
        case ImportFault::MappingNoValues:
            return Tr("열 지정을 읽을 수 없습니다.");
        case ImportFault::UnusableDateFormat:
        case ImportFault::DatesUnreadable:
            return Tr("파일의 날짜를 읽을 수 없습니다.");
        case ImportFault::StartOdometerOpen:
            return StartOdometerText(a);
        case ImportFault::XmlUnreadable:
            return Tr("XML 파일의 %1행을 읽을 수 없습니다.").arg(a);
        case ImportFault::XmlEntities:
            return Tr(
                "XML 파일이 엔터티를 선언하고 있어 읽지 않습니다. 백업 파일에는 엔터티가 "
                "없습니다.");
        case ImportFault::NotMyCarsBackup:
            return Tr("My Cars 백업 파일이 아닙니다.");
        case ImportFault::Utf16OddLength:
            return Tr(
                "UTF-16 파일이 글자 중간에서 끝납니다. 파일이 잘렸을 수 있으니 다시 "
                "내보내세요.");
        case ImportFault::Utf16UnpairedSurrogate:
            return Tr("UTF-16 파일의 %1행에 깨진 글자가 있습니다. 다시 내보내세요.").arg(a);
        case ImportFault::AmbiguousDates:
            return Tr("날짜를 두 가지로 읽을 수 있습니다. 날짜 형식을 선택하세요.");
        case ImportFault::NoSuchVehicle:
            return Tr("파일에 차량 '%1'이(가) 없습니다.").arg(a);
        case ImportFault::IntoNeedsVehicle:
            return Tr("차량을 선택하세요.");
        case ImportFault::TanksDiffer:
            return Tr("가져올 탱크를 선택하세요.");
        case ImportFault::TankInUnstorableUnit:
            return Tr("이 탱크의 연료 단위는 기록 파일에 저장할 수 없습니다.");
        case ImportFault::NoFillUpsOfTank:
            return Tr("이 탱크의 주유 기록이 없습니다.");
        case ImportFault::DistanceUnitOpen:
        case ImportFault::VolumeUnitOpen:
        case ImportFault::GallonsOpen:
            return Tr("파일에 단위가 없습니다. 거리와 연료의 단위를 선택하세요.");
        case ImportFault::TargetMissing:
        case ImportFault::TargetUnreadable:
        case ImportFault::TargetNotRegular:
        case ImportFault::TargetNotLog:
            return Tr("기록 파일 '%1'을(를) 읽을 수 없습니다.")
                .arg(QFile::decodeName(
                    QByteArray::fromStdString(e.values.empty() ? std::string() : e.values[0])));
        case ImportFault::NameUnusable:
        case ImportFault::PathTooLong:
            return Tr("차량 이름 '%1'(으)로 기록 파일을 만들 수 없습니다.").arg(a);
        case ImportFault::LogExists:
            return Tr("같은 이름의 기록 파일이 이미 있습니다.");
        case ImportFault::RowsUnreadable:
            return Tr("읽을 수 없는 행이 있습니다.");
        case ImportFault::NoFillUps:
            return Tr("파일에 주유 기록이 없습니다.");
    }
    return QString();
}

QString DateText(const FillUpRecord& r) {
    return QString::asprintf("%04d-%02d-%02d", r.year, r.month, r.day);
}

// A unit by its whole name, as a reason names it.
QString UnitName(std::uint8_t unit, bool distance) {
    static const char* const kDistance[] = {QT_TRANSLATE_NOOP("ImportDialog", "킬로미터"),
                                            QT_TRANSLATE_NOOP("ImportDialog", "마일")};
    static const char* const kVolume[] = {QT_TRANSLATE_NOOP("ImportDialog", "리터"),
                                          QT_TRANSLATE_NOOP("ImportDialog", "미국 갤런"),
                                          QT_TRANSLATE_NOOP("ImportDialog", "영국 갤런")};
    if (distance) return Tr(kDistance[unit == 0 ? 0 : 1]);
    return Tr(kVolume[unit < 3 ? unit : 0]);
}

// Why a log's unit is the one shown: the file says it, its format's rule
// does, the user chose it (over what the file says), or nothing says it.
QString UnitReason(const PlannedUnit& u, bool distance, ImportFormat format) {
    const QString title = Outside(std::string(ImportFormatTitle(format)));
    // What the file says, for the reason of a unit chosen over it.
    QString file;
    if (u.fileSource == UnitSource::Format && u.fileUnit)
        file = Tr("%1 형식의 규칙: %2").arg(title, UnitName(*u.fileUnit, distance));
    else if (u.fileSource == UnitSource::File)
        file = Tr("파일: %1").arg(u.fileUnit ? UnitName(*u.fileUnit, distance) : Tr("행마다 다름"));
    switch (u.source) {
        case UnitSource::File:
            return u.unit ? Tr("파일에 적힌 단위") : Tr("행마다 파일에 적힌 단위");
        case UnitSource::Format:
            return u.unit ? Tr("%1 형식의 규칙: %2").arg(title, UnitName(*u.unit, distance))
                          : Tr("파일에 적힌 단위");
        case UnitSource::Chosen:
            return file.isEmpty() ? Tr("직접 선택") : Tr("직접 선택 (%1)").arg(file);
        case UnitSource::Open:
            break;
    }
    return Tr("파일에 없음");
}

// Why the export cannot be read, in the preview's words.
QString SourceText(const SourceStatus& read) {
    switch (read.fault) {
        case SourceFault::NotFound:
            return Tr("파일이 없습니다.");
        case SourceFault::Folder:
            return Tr("폴더는 가져올 수 없습니다.");
        case SourceFault::NotRegular:
            return Tr("일반 파일이 아닙니다 (파이프나 장치는 가져올 수 없습니다).");
        case SourceFault::TooLarge:
            return Tr("주유 기록의 내보내기 파일로는 너무 큽니다.");
        case SourceFault::System:
        case SourceFault::None:
        case SourceFault::Stopped:
            return QString::fromLocal8Bit(std::strerror(read.sysError));
    }
    return QString();
}

ImportWorkHook& WorkHook() {
    static ImportWorkHook hook;
    return hook;
}

// How much of the progress bar each step of a read and plan takes, in
// hundredths: roughly what each costs on a large file from a local disk.
constexpr int kStageShare[kImportStages] = {30, 15, 35, 10, 10};

// What a read or a plan on the worker hands back.
struct WorkResult {
    SourceStatus source;                       // the read of the export, for the first job
    std::shared_ptr<const std::string> bytes;  // the export's bytes, read by the first job
    ImportPlan plan;
    bool intoCurrent = false;
    bool outOfMemory = false;
};

// Plans as a new log first; when the file's one vehicle is the current log's,
// into that log.
void PlanBoth(std::string_view bytes, ImportRequest request, const std::string& currentLog,
              WorkResult& result) {
    result.plan = PlanImport(bytes, request);
    if (!currentLog.empty() && result.plan.logs.size() == 1 &&
        result.plan.logs[0].vehicle == fileio::StemOf(currentLog)) {
        request.into = currentLog;
        // The first plan (its records and extras) goes before the second is made.
        result.plan = ImportPlan();
        result.plan = PlanImport(bytes, request);
        result.intoCurrent = true;
    }
}

// The preview reads and plans on a worker thread, one job at a time that
// counts: a choice starts a new plan and stops the one before, whose result,
// should it still come, is dropped. The window keeps repainting, shows how far
// the work is, and Cancel stops it at its next report (ImportProgress). OK
// writes on a worker too; that cannot be stopped once begun (the store replaces
// a log whole, so it never leaves half of one), and the preview says so.
class ImportDialog : public QDialog {
public:
    explicit ImportDialog(const ImportDialogRequest& request)
        : QDialog(request.parent), request_(request) {
        setWindowTitle(QCoreApplication::translate("ImportDialog", "가져오기"));
        BuildControls();
        CoverParentWindow(this, request.parent);
        base_.read.baseName = ImportBaseName(request.filePath);
        base_.folder = request.folder;
        // The preview names the rows it cannot read; OK imports the others.
        base_.skipBad = true;
        ShowNothingYet();
        Start(base_, true);
    }

    // Every job is asked to stop, and waited for: none outlives what it uses.
    ~ImportDialog() override {
        for (auto& job : jobs_) job->progress.Stop();
        for (auto& job : jobs_) job->thread.join();
        if (writer_.joinable()) writer_.join();
    }

    const std::string& ShownLog() const { return shownLog_; }
    // Why the export could not be read, if it could not.
    const std::optional<SourceStatus>& ReadFailure() const { return readFailure_; }

    // Cancel, Escape and the window's close button: the work is stopped and
    // nothing is written. Refused while the fill-ups are being written.
    void reject() override {
        if (writing_) return;
        for (auto& job : jobs_) job->progress.Stop();
        QDialog::reject();
    }

private:
    struct Job {
        ImportProgress progress;
        std::thread thread;
        std::uint64_t serial = 0;
        bool reads = false;  // reads the export from the disk first
    };

    // Starts a plan of `request` (the first one also reads the export) and
    // stops every plan still running: only the newest is shown.
    void Start(ImportRequest request, bool read) {
        for (auto& job : jobs_) job->progress.Stop();
        auto job = std::make_unique<Job>();
        job->serial = ++newest_;
        job->reads = read;
        job->progress.observer = WorkHook();
        Job* const at = job.get();
        request.read.progress = &at->progress;
        job->thread = std::thread([this, at, request = std::move(request), bytes = bytes_,
                                   path = request_.filePath, currentLog = request_.currentLog] {
            auto result = std::make_shared<WorkResult>();
            try {
                result->bytes = bytes;
                if (!result->bytes) {
                    std::string text;
                    result->source = ReadImportSource(path, text, &at->progress);
                    if (result->source.ok())
                        result->bytes = std::make_shared<const std::string>(std::move(text));
                }
                if (result->bytes) PlanBoth(*result->bytes, request, currentLog, *result);
            } catch (const std::bad_alloc&) {
                result->outOfMemory = true;
            }
            QMetaObject::invokeMethod(
                this, [this, at, result] { Finished(at, *result); }, Qt::QueuedConnection);
        });
        jobs_.push_back(std::move(job));
        ShowBusy(true);
    }

    // A job's result, on the interface thread.
    void Finished(Job* job, WorkResult& result) {
        const auto found = std::find_if(jobs_.begin(), jobs_.end(),
                                        [job](const auto& j) { return j.get() == job; });
        if (found == jobs_.end()) return;
        const bool newest = job->serial == newest_ && !job->progress.Stopped();
        job->thread.join();  // it has handed its result back: at its end
        jobs_.erase(found);
        if (!newest) return;
        ShowBusy(false);
        if (result.outOfMemory) {
            ShowMessage(this,
                        Tr("가져올 수 없습니다.\n") + Tr("이 파일을 읽기에는 메모리가 부족합니다."),
                        request_.title);
            QDialog::reject();
            return;
        }
        if (!result.bytes) {
            readFailure_ = result.source;
            QDialog::reject();
            return;
        }
        bytes_ = std::move(result.bytes);
        plan_ = std::move(result.plan);
        intoCurrent_ = result.intoCurrent;
        Show();
    }

    // While a job runs: the bar and what it is doing; OK waits for the plan.
    void ShowBusy(bool busy) {
        progress_->setVisible(busy || writing_);
        status_->setVisible(busy || writing_);
        if (busy) {
            ok_->setEnabled(false);
            if (!ticker_.isActive()) ticker_.start();
            Tick();
        } else {
            ticker_.stop();
        }
    }

    // The bar of the newest job, from where its worker says it is.
    void Tick() {
        if (writing_ || jobs_.empty() || jobs_.back()->serial != newest_) return;
        const Job& job = *jobs_.back();
        const ImportProgress::Where where = job.progress.Now();
        const int stage = static_cast<int>(where.stage);
        const int first = job.reads ? 0 : kStageShare[0];
        double share = 0;
        for (int s = 0; s < stage && s < kImportStages; ++s) share += kStageShare[s];
        share += kStageShare[std::min(stage, kImportStages - 1)] * (where.millionths / 1e6);
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>((share - first) / (100 - first) * 1000));
        status_->setText(where.stage == ImportStage::Reading ? Tr("파일을 읽는 중…")
                                                             : Tr("가져올 내용을 확인하는 중…"));
    }

    // Before the first plan: only the file's name and the bar.
    void ShowNothingYet() {
        for (QWidget* row : std::initializer_list<QWidget*>{vehicle_, tank_, distanceRow_,
                                                            volumeRow_, dates_, startOdometer_})
            ShowRow(row, false);
        problem_->setVisible(false);
        ok_->setEnabled(false);
    }

    QLabel* Label(int id) { return Numbered(new QLabel(this), id); }

    QComboBox* Combo(int id, std::initializer_list<const char*> items) {
        auto* combo = Numbered(new QComboBox(this), id);
        for (const char* item : items)
            combo->addItem(QCoreApplication::translate("ImportDialog", item));
        connect(combo, &QComboBox::activated, this, [this] { Replan(); });
        return combo;
    }

    static int UnitCount(bool distance) { return distance ? 2 : 3; }

    // A unit's choice. The user's pick is taken over the file's unit, until
    // the user picks the file's own unit again.
    QComboBox* UnitCombo(int id, std::initializer_list<const char*> items, bool& chosen,
                         bool distance) {
        auto* combo = Numbered(new QComboBox(this), id);
        for (const char* item : items)
            combo->addItem(QCoreApplication::translate("ImportDialog", item));
        connect(combo, &QComboBox::activated, this, [this, &chosen, distance](int index) {
            const PlannedLog* log = plan_.logs.size() == 1 ? &plan_.logs.front() : nullptr;
            const PlannedUnit* unit = log ? (distance ? &log->distance : &log->volume) : nullptr;
            // The item after the units is "each row's own", shown where they differ.
            chosen =
                index < UnitCount(distance) && !(unit && unit->fileSource != UnitSource::Open &&
                                                 unit->fileUnit && *unit->fileUnit == index);
            Replan();
        });
        return combo;
    }

    // The choice beside its reason, as one row of the form.
    QWidget* UnitRow(QComboBox* combo, QLabel* reason) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(combo);
        layout->addWidget(reason, 1);
        reason->setWordWrap(true);
        return row;
    }

    void BuildControls() {
        format_ = Label(kImportFormat);
        vehicleLabel_ = Label(kImportVehicle + 1000);
        vehicle_ = Combo(kImportVehicle, {});
        tank_ = Combo(kImportTank, {QT_TRANSLATE_NOOP("ImportDialog", "탱크 1"),
                                    QT_TRANSLATE_NOOP("ImportDialog", "탱크 2")});
        distance_ = UnitCombo(kImportDistance, {"km", QT_TRANSLATE_NOOP("ImportDialog", "마일")},
                              distanceChosen_, true);
        volume_ = UnitCombo(kImportVolume,
                            {QT_TRANSLATE_NOOP("ImportDialog", "리터"),
                             QT_TRANSLATE_NOOP("ImportDialog", "갤론 (USA)"),
                             QT_TRANSLATE_NOOP("ImportDialog", "갤론 (UK)")},
                            volumeChosen_, false);
        distanceReason_ = Label(kImportDistanceReason);
        volumeReason_ = Label(kImportVolumeReason);
        distanceRow_ = UnitRow(distance_, distanceReason_);
        volumeRow_ = UnitRow(volume_, volumeReason_);
        dates_ = Combo(kImportDates, {});
        // Units and tanks start unchosen: the import never guesses them.
        for (QComboBox* c : {tank_, distance_, volume_}) {
            c->setPlaceholderText(QCoreApplication::translate("ImportDialog", "선택하세요"));
            c->setCurrentIndex(-1);
        }
        startOdometer_ = Numbered(new QLineEdit(this), kImportStartOdometer);
        connect(startOdometer_, &QLineEdit::editingFinished, this, [this] { Replan(); });
        count_ = Label(kImportCount);
        badRows_ = Numbered(new QPlainTextEdit(this), kImportBadRows);
        badRows_->setReadOnly(true);
        badRows_->setMaximumHeight(fontMetrics().height() * 5);
        present_ = Label(kImportPresent);
        check_ = Label(kImportCheck);
        check_->setWordWrap(true);
        leftOut_ = Label(kImportLeftOut);
        leftOut_->setWordWrap(true);
        target_ = Label(kImportTarget);
        target_->setWordWrap(true);
        problem_ = Label(kImportProblem);
        problem_->setWordWrap(true);
        problem_->setStyleSheet(QStringLiteral("color: #b00000"));

        form_ = new QFormLayout;
        form_->addRow(QCoreApplication::translate("ImportDialog", "형식"), format_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "차량"), vehicleLabel_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "차량"), vehicle_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "탱크"), tank_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "거리 단위"), distanceRow_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "연료 단위"), volumeRow_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "날짜 형식"), dates_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "첫 주유 때 주행거리계"),
                      startOdometer_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "주유 기록"), count_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "읽을 수 없는 행"), badRows_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "이미 있는 기록"), present_);
        form_->addRow(Tr("확인할 행"), check_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "가져오지 않는 정보"), leftOut_);
        form_->addRow(QCoreApplication::translate("ImportDialog", "저장할 곳"), target_);

        progress_ = Numbered(new QProgressBar(this), kImportProgress);
        progress_->setTextVisible(false);
        status_ = Label(kImportStatus);
        status_->setWordWrap(true);
        // Their place is kept while they are hidden: a plan of a few
        // milliseconds after each choice does not make the window jump.
        for (QWidget* shown : std::initializer_list<QWidget*>{progress_, status_}) {
            QSizePolicy policy = shown->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            shown->setSizePolicy(policy);
        }
        ticker_.setInterval(50);
        connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });

        const OkCancelRow buttons = MakeOkCancelRow(this);
        ok_ = buttons.ok;
        cancel_ = buttons.cancel;
        ok_->setDefault(true);
        connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form_);
        layout->addWidget(problem_);
        layout->addStretch();
        layout->addWidget(status_);
        layout->addWidget(progress_);
        layout->addLayout(buttons.row);
    }

    // Hides or shows the caption together with its field, which hiding the widget alone would not
    // do.
    void ShowRow(QWidget* field, bool shown) { form_->setRowVisible(field, shown); }

    ImportRequest CurrentRequest() const {
        ImportRequest request = base_;
        if (vehicle_->count() > 1 && vehicle_->currentIndex() >= 0)
            request.vehicle = vehicle_->currentText().toStdString();
        if (tank_->currentIndex() >= 0) request.tank = tank_->currentIndex() + 1;
        // A unit shown is the file's until the user chooses one.
        if (const int i = distance_->currentIndex();
            distanceChosen_ && i >= 0 && i < UnitCount(true))
            request.distanceUnit = static_cast<std::uint8_t>(i);
        if (const int i = volume_->currentIndex(); volumeChosen_ && i >= 0 && i < UnitCount(false))
            request.volumeUnit = static_cast<std::uint8_t>(i);
        if (dates_->currentIndex() >= 0)
            request.read.dateFormat = dates_->currentText().toStdString();
        // Read as the import reads numbers; the user's decimal mark, comma or point.
        const std::string start = startOdometer_->text().trimmed().toStdString();
        if (auto value = ParseExportNumber(start, false); value && *value >= 0)
            request.read.startOdometer = value;
        else if (value = ParseExportNumber(start, true); value && *value >= 0)
            request.read.startOdometer = value;
        return request;
    }

    // A choice changed: planned again, off this thread.
    void Replan() {
        if (!writing_ && bytes_) Start(CurrentRequest(), false);
    }

    // Everything the preview shows of the plan, part by part.
    void Show() {
        format_->setText(
            QString::fromUtf8(ImportFormatTitle(plan_.format).data(),
                              static_cast<int>(ImportFormatTitle(plan_.format).size())));
        if (plan_.format == ImportFormat::Auto)
            format_->setText(QCoreApplication::translate("ImportDialog", "알 수 없음"));
        if (!ShowChoices()) return;  // a vehicle was chosen: planned and shown again
        const PlannedLog* log = plan_.logs.size() == 1 ? &plan_.logs.front() : nullptr;
        ShowCounts(log);
        ShowChecks(log);
        ShowTarget(log);
        ShowProblem(log);
    }

    // The choices the file leaves open, each shown while it matters. False
    // when the first vehicle of several was just chosen (and shown by Replan).
    bool ShowChoices() {
        // The vehicles: a choice when there are several, the first chosen.
        if (vehicle_->count() == 0 && plan_.vehicles.size() > 1) {
            for (const auto& v : plan_.vehicles) vehicle_->addItem(QString::fromStdString(v));
            vehicle_->setCurrentIndex(0);
            Replan();
            return false;
        }
        const bool several = plan_.vehicles.size() > 1;
        ShowRow(vehicle_, several);
        ShowRow(vehicleLabel_, !several);
        vehicleLabel_->setText(
            plan_.vehicles.empty() ? QString() : QString::fromStdString(plan_.vehicles.front()));
        ShowRow(tank_, plan_.tankOpen || tank_->currentIndex() >= 0);
        // Each tank with its unit and fill-ups, as the file gives them.
        for (const auto& error : plan_.errors)
            for (const auto& t : error.tanks)
                if (t.tank >= 1 && t.tank <= 2)
                    tank_->setItemText(
                        t.tank - 1,
                        Tr("탱크 %1 (%2, %3건)").arg(t.tank).arg(Outside(t.unit)).arg(t.fillUps));
        ShowUnits();
        if (dates_->count() == 0 && !plan_.dateFormatChoices.empty()) {
            for (const auto& p : plan_.dateFormatChoices)
                dates_->addItem(QString::fromStdString(p));
            dates_->setPlaceholderText(QCoreApplication::translate("ImportDialog", "선택하세요"));
            dates_->setCurrentIndex(-1);
        }
        ShowRow(dates_, dates_->count() > 0);
        ShowRow(startOdometer_, plan_.startOdometerOpen || !startOdometer_->text().isEmpty());
        return true;
    }

    // The units the fill-ups are stored with and why, each a choice: shown
    // while a log is planned (but not before its tank is chosen), while one
    // is open or once the user chose one.
    void ShowUnits() {
        const PlannedLog* log = plan_.logs.size() == 1 ? &plan_.logs.front() : nullptr;
        const bool planned = log && !plan_.tankOpen;
        const struct {
            QComboBox* combo;
            QLabel* reason;
            QWidget* row;
            const PlannedUnit* unit;
            bool open, chosen, distance;
        } units[] = {
            {distance_, distanceReason_, distanceRow_, planned ? &log->distance : nullptr,
             plan_.distanceUnitOpen, distanceChosen_, true},
            {volume_, volumeReason_, volumeRow_, planned ? &log->volume : nullptr,
             plan_.volumeUnitOpen || plan_.gallonsOpen, volumeChosen_, false},
        };
        for (const auto& u : units) {
            ShowRow(u.row, u.unit || u.open || u.chosen);
            // Rows in units of their own: one more item, to go back to them.
            const int count = UnitCount(u.distance);
            const bool rowsDiffer =
                u.unit && u.unit->fileSource == UnitSource::File && !u.unit->fileUnit;
            if (rowsDiffer && u.combo->count() == count)
                u.combo->addItem(Tr("행마다 파일대로"));
            else if (!rowsDiffer && u.combo->count() > count)
                u.combo->removeItem(count);
            if (!u.unit) {
                u.reason->setText(u.open ? Tr("파일에 없음") : QString());
                if (!u.chosen) u.combo->setCurrentIndex(-1);
                u.combo->setPlaceholderText(Tr("선택하세요"));
                continue;
            }
            // The rows' own units where they differ; the one unit otherwise.
            u.combo->setPlaceholderText(Tr("선택하세요"));
            u.combo->setCurrentIndex(u.unit->unit ? *u.unit->unit : rowsDiffer ? count : -1);
            u.reason->setText(UnitReason(*u.unit, u.distance, plan_.format));
            // Gallons of which kind: the file says gallons, not US or UK.
            if (!u.distance && u.unit->source == UnitSource::Open && plan_.gallonsOpen)
                u.reason->setText(Tr("파일에는 갤런이라고만 적혀 있음"));
        }
    }

    // The fill-ups and their dates, the rows that cannot be read, those already in the log.
    void ShowCounts(const PlannedLog* log) {
        if (log && !log->records.empty()) {
            const auto [first, last] = std::minmax_element(
                log->records.begin(), log->records.end(), [](const auto& a, const auto& b) {
                    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
                });
            count_->setText(QCoreApplication::translate("ImportDialog", "%1건 (%2 ~ %3)")
                                .arg(log->records.size())
                                .arg(DateText(*first), DateText(*last)));
        } else {
            count_->setText(QCoreApplication::translate("ImportDialog", "0건"));
        }
        // The first rows that cannot be read, each with why; a text of every
        // one of a file's million would hold the window for seconds.
        constexpr std::size_t kListed = 500;
        QStringList bad;
        for (std::size_t i = 0; i < plan_.problems.size() && i < kListed; ++i)
            bad << QCoreApplication::translate("ImportDialog", "%1행: %2")
                       .arg(plan_.problems[i].line)
                       .arg(ProblemText(plan_.problems[i]));
        if (plan_.problems.size() > kListed)
            bad << QCoreApplication::translate("ImportDialog", "… 그 밖에 %n행", nullptr,
                                               static_cast<int>(plan_.problems.size() - kListed));
        badRows_->setPlainText(
            bad.isEmpty()
                ? QCoreApplication::translate("ImportDialog", "없음")
                : QCoreApplication::translate("ImportDialog", "%n행은 가져오지 않습니다.\n",
                                              nullptr, static_cast<int>(plan_.problems.size())) +
                      bad.join('\n'));
        present_->setText(
            QCoreApplication::translate("ImportDialog", "%1건").arg(log ? log->alreadyPresent : 0));
    }

    // What the user may want to look at, and what a log cannot keep.
    void ShowChecks(const PlannedLog* log) {
        // What the user may want to look at: rows entered twice (left out) and
        // odometers that go down in date order (imported).
        QStringList check;
        const auto lineList = [](const std::vector<std::size_t>& lines) {
            QStringList out;
            for (std::size_t i = 0; i < lines.size() && i < 5; ++i)
                out << QString::number(lines[i]);
            if (lines.size() > 5) out << QStringLiteral("\u2026");
            return out.join(QStringLiteral(", "));
        };
        if (log && !log->duplicateLines.empty())
            check << Tr("파일에 두 번 있는 %1행은 한 번만 가져옵니다 (%2행)")
                         .arg(log->duplicateLines.size())
                         .arg(lineList(log->duplicateLines));
        if (log && !log->drops.empty()) {
            std::vector<std::size_t> lines;
            for (const auto& d : log->drops) lines.push_back(d.line);
            check << Tr("주행거리가 줄어드는 %1행 (%2행)").arg(lines.size()).arg(lineList(lines));
        }
        // Fill-ups the log holds whose price, fuel, station or note the file
        // contradicts: the log's stay.
        if (log && !log->extrasKeptLines.empty())
            check << Tr("기록 파일에 이미 있는 주유 %1건은 파일과 다른 가격, 연료, 주유소, 메모를 "
                        "그대로 둡니다 (%2행)")
                         .arg(log->extrasKeptLines.size())
                         .arg(lineList(log->extrasKeptLines));
        check_->setText(check.isEmpty() ? QCoreApplication::translate("ImportDialog", "없음")
                                        : check.join('\n'));

        QStringList left;
        if (log)
            for (const auto& kind : log->leftOut) left << LeftOutText(kind);
        leftOut_->setText(left.isEmpty() ? QCoreApplication::translate("ImportDialog", "없음")
                                         : left.join(QStringLiteral(", ")));
    }

    // Where the fill-ups go.
    void ShowTarget(const PlannedLog* log) {
        if (log) {
            target_->setText(
                (intoCurrent_
                     ? QCoreApplication::translate("ImportDialog", "현재 기록 파일에 추가: ")
                 : log->merged ? Tr("같은 이름의 기록 파일에 추가: ")
                               : QCoreApplication::translate("ImportDialog", "새 기록 파일: ")) +
                QFile::decodeName(QByteArray::fromStdString(log->path)));
        } else {
            target_->clear();
        }
    }

    // What still stops the import, the choices first; OK only when nothing does.
    void ShowProblem(const PlannedLog* log) {
        QString problem;
        if (plan_.tankOpen)
            problem = QCoreApplication::translate("ImportDialog", "가져올 탱크를 선택하세요.");
        else if (plan_.distanceUnitOpen || plan_.volumeUnitOpen || plan_.gallonsOpen)
            problem = QCoreApplication::translate(
                "ImportDialog", "파일에 단위가 없습니다. 거리와 연료의 단위를 선택하세요.");
        else if (plan_.startOdometerOpen)
            problem = StartOdometerText(QString::fromStdString(plan_.firstTripDate));
        else if (!plan_.dateFormatChoices.empty() && dates_->currentIndex() < 0)
            problem = QCoreApplication::translate(
                "ImportDialog", "날짜를 두 가지로 읽을 수 있습니다. 날짜 형식을 선택하세요.");
        else if (!plan_.ok())
            problem = QCoreApplication::translate("ImportDialog", "가져올 수 없습니다.\n") +
                      ErrorText(plan_.errors.front());
        problem_->setText(problem);
        problem_->setVisible(!problem.isEmpty());
        ok_->setEnabled(plan_.ok() && log != nullptr && !Busy());
    }

    bool Busy() const { return writing_ || (!jobs_.empty() && jobs_.back()->serial == newest_); }

    void OnOk() {
        if (Busy() || !plan_.ok() || plan_.logs.size() != 1) return;
        const PlannedLog& log = plan_.logs.front();
        // Into a log that holds every fill-up already: nothing to ask, nothing
        // to write; the log is shown as it is.
        if ((intoCurrent_ || log.merged) && log.alreadyPresent >= log.records.size()) {
            ShowMessage(this,
                        QCoreApplication::translate(
                            "ImportDialog",
                            "%n건 모두 이미 기록 파일에 있습니다. 추가할 주유 기록이 없습니다.",
                            nullptr, static_cast<int>(log.records.size())),
                        request_.title);
            shownLog_ = log.path;
            accept();
            return;
        }
        // Into a log that is there already, once asked.
        if ((intoCurrent_ || log.merged) &&
            ShowMessage(
                this,
                (intoCurrent_
                     ? QCoreApplication::translate(
                           "ImportDialog", "'%1'의 주유 기록을 현재 기록 파일에 추가할까요?")
                     : Tr("'%1'의 주유 기록을 같은 이름의 기록 파일에 추가할까요?"))
                    .arg(QString::fromStdString(log.vehicle)),
                request_.title, QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        Write();
    }

    // The plan carried out on a worker, the window still painted; every control
    // waits, Cancel too: a write begun is finished, and the store never leaves
    // a log half written.
    void Write() {
        writing_ = true;
        EnableChoices(false);
        status_->setText(Tr("기록 파일에 쓰는 중… 쓰기를 시작한 뒤에는 취소할 수 없습니다."));
        progress_->setRange(0, 0);  // a write says nothing of how far it is
        ShowBusy(false);
        writer_ = std::thread([this] {
            auto outcome = std::make_shared<ImportOutcome>(CarryOutImport(plan_));
            QMetaObject::invokeMethod(
                this, [this, outcome] { Written(*outcome); }, Qt::QueuedConnection);
        });
    }

    void EnableChoices(bool enabled) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 vehicle_, tank_, distance_, volume_, dates_, startOdometer_, ok_, cancel_})
            control->setEnabled(enabled);
    }

    void Written(const ImportOutcome& outcome) {
        writer_.join();
        writing_ = false;
        EnableChoices(true);
        progress_->setRange(0, 1000);
        ShowBusy(false);
        if (!outcome.ok) {
            ShowProblem(plan_.logs.size() == 1 ? &plan_.logs.front() : nullptr);
            ShowMessage(this,
                        QCoreApplication::translate("ImportDialog", "가져오지 못했습니다.\n") +
                            LogFailureText(outcome.status),
                        request_.title);
            return;
        }
        // The prices a deleted log of a new log's name left are not its own.
        for (const auto& [made, moved] : outcome.extrasSetAside)
            ShowMessage(this,
                        Tr("같은 이름의 예전 기록 파일이 남긴 가격, 연료, 주유소, 메모는 새 기록 "
                           "파일에 쓰지 않고 다음 파일로 옮겨 두었습니다:\n%1")
                            .arg(QFile::decodeName(QByteArray::fromStdString(moved))),
                        request_.title, QMessageBox::Information);
        shownLog_ = plan_.logs.front().path;
        accept();
    }

    ImportDialogRequest request_;
    std::shared_ptr<const std::string> bytes_;  // once the first job has read them
    ImportRequest base_;
    ImportPlan plan_;
    bool intoCurrent_ = false;
    std::string shownLog_;
    std::optional<SourceStatus> readFailure_;
    std::vector<std::unique_ptr<Job>> jobs_;  // running, or done and not yet handed back
    std::uint64_t newest_ = 0;                // the serial of the job whose plan is wanted
    bool writing_ = false;
    std::thread writer_;
    QTimer ticker_;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;

    QFormLayout* form_ = nullptr;
    QLabel* check_ = nullptr;
    QLabel *format_ = nullptr, *vehicleLabel_ = nullptr, *count_ = nullptr, *present_ = nullptr,
           *leftOut_ = nullptr, *target_ = nullptr, *problem_ = nullptr;
    QComboBox *vehicle_ = nullptr, *tank_ = nullptr, *distance_ = nullptr, *volume_ = nullptr,
              *dates_ = nullptr;
    QPlainTextEdit* badRows_ = nullptr;
    QLabel *distanceReason_ = nullptr, *volumeReason_ = nullptr;
    QWidget *distanceRow_ = nullptr, *volumeRow_ = nullptr;
    bool distanceChosen_ = false, volumeChosen_ = false;  // by the user, over the file
    QLineEdit* startOdometer_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace

void SetImportWorkHook(ImportWorkHook hook) {
    WorkHook() = std::move(hook);
}

bool RunImportDialog(const ImportDialogRequest& request, std::string& shownLog) {
    ImportDialog dialog(request);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (const auto& failure = dialog.ReadFailure()) {
        ShowMessage(request.parent,
                    QCoreApplication::translate("ImportDialog", "파일을 읽을 수 없습니다.\n") +
                        SourceText(*failure),
                    request.title);
        return false;
    }
    if (!accepted) return false;
    shownLog = dialog.ShownLog();
    return true;
}

}  // namespace fillora
