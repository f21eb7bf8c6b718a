// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_view.h"

#include <cstring>

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "fileio/file_io.h"
#include "logdata/units.h"
#include "report/report_charts.h"
#include "report/report_table.h"
#include "shell/message_box.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Shows a LogReport as a heading, charts and a table, and sends the same report to a PDF or a
// printer. The state is report_, vehicle_ and by_; SetReport and SetBy change it and end in
// Refresh, which rebuilds everything on screen from it. Both outputs go through Document and
// PaintReportPages, so paper follows the month or year choice on the view. The buttons reach their
// dialogs through hooks_, while SavePdf and Print work without any dialog.
QString Tr(const char* text) {
    return QCoreApplication::translate("ReportView", text);
}

// Splits a date packed as year, month and day digits: 20240105 gives 2024, then 202401 % 100 = 1,
// then 5, padded to "2024-01-05".
QString DateText(std::int32_t date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

QString RangeText(const LogReport& report) {
    // A first date of 0 marks a log without dates; the empty text makes Refresh show the vehicle's
    // name alone.
    if (report.firstDate == 0) return {};
    return DateText(report.firstDate) + QStringLiteral(" – ") + DateText(report.lastDate);
}

// Why the PDF could not be saved, in the program's words.
QString SaveFailureText(const fileio::FileError& error) {
    QString text;
    switch (error.kind) {
        case fileio::FileErrorKind::AccessDenied:
            text = Tr("이 위치에 저장할 권한이 없습니다.");
            break;
        case fileio::FileErrorKind::DiskFull:
            text = Tr("디스크 공간이 부족합니다.");
            break;
        case fileio::FileErrorKind::NotFound:
            text = Tr("폴더가 없습니다.");
            break;
        case fileio::FileErrorKind::NotAFile:
            text = Tr("그 이름은 파일이 아닙니다.");
            break;
        default:
            text = Tr("파일을 쓸 수 없습니다.");
            break;
    }
    // The system's own reason is added only when there is an error number. strerror answers in the
    // locale's encoding, hence fromLocal8Bit.
    if (error.sysError)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error.sysError)));
    return text;
}

void SetUpPage(QPagedPaintDevice& device) {
    // The paper size follows the system's locale, not the language of the program's texts.
    const QPageSize size(LocaleUsesLetter(QLocale::system()) ? QPageSize::Letter : QPageSize::A4);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
}

}  // namespace

// Builds parallel lists in which one index means one period, in the order ReportPeriods gives,
// without the table's reversal or year subtotals.
ChartSeries ChartSeriesOf(const LogReport& report, ReportBy by) {
    ChartSeries series;
    const bool metric = report.unit == 0;
    series.distanceUnit = metric ? QStringLiteral("km") : QStringLiteral("mi");
    series.economyUnit = QString::fromUtf8(EconomyLabel(report.unit).data(),
                                           static_cast<int>(EconomyLabel(report.unit).size()));
    series.averageEconomy = PeriodEconomy(report.total);
    const std::string currency = MainCurrency(report);
    series.currency = QString::fromStdString(currency);
    for (const PeriodFigures& period : ReportPeriods(report, by)) {
        series.periods.push_back(QString::fromStdString(PeriodName(period)));
        series.distance.push_back(period.distance);
        series.economy.push_back(PeriodEconomy(period));
        // Without a main currency `spent` stays empty as a whole; otherwise it has one entry for
        // each period.
        if (currency.empty()) continue;
        const CurrencyCosts* cost = CostOf(period, currency);
        // A period without costs in the main currency still gets an entry, an empty one, so that
        // later amounts stay beside their own periods.
        series.spent.push_back(cost ? std::optional<double>(CostSpent(*cost)) : std::nullopt);
    }
    return series;
}

ReportView::ReportView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportView"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("reportHeading"));
    top->addWidget(heading_, 1);
    bySwitch_ = new QComboBox(this);
    bySwitch_->setObjectName(QStringLiteral("reportBy"));
    // The order of the items matters: index 0 is by month and 1 by year, both in the handler below
    // and in SetBy.
    bySwitch_->addItem(Tr("월별"));
    bySwitch_->addItem(Tr("연도별"));
    bySwitch_->setAccessibleName(Tr("기간"));
    // Connected only after the items are in: adding the first one moves the index from -1 to 0,
    // and the signal would run Refresh before the charts and the model exist.
    connect(bySwitch_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetBy(index == 1 ? ReportBy::Year : ReportBy::Month); });
    top->addWidget(bySwitch_);
    savePdf_ = new QPushButton(Tr("PDF로 저장…"), this);
    savePdf_->setObjectName(QStringLiteral("reportSavePdf"));
    savePdf_->setAutoDefault(false);
    connect(savePdf_, &QPushButton::clicked, this, [this] { SaveAsPdf(); });
    top->addWidget(savePdf_);
    print_ = new QPushButton(Tr("인쇄…"), this);
    print_->setObjectName(QStringLiteral("reportPrint"));
    print_->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, [this] { PrintReport(); });
    top->addWidget(print_);
    root->addLayout(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    charts_ = new ReportCharts(split);
    charts_->setAccessibleName(Tr("리포트 차트"));
    charts_->setAccessibleDescription(
        Tr("기간별 주행 거리, 연비와 전체 평균, 지출. 표에 같은 값이 있습니다"));
    split->addWidget(charts_);
    table_ = new QTableView(split);
    table_->setObjectName(QStringLiteral("reportTable"));
    // Owned by the table as its QObject parent; model_ is only a pointer to it, like the other
    // widget members.
    model_ = new ReportTableModel(table_);
    table_->setModel(model_);
    table_->setAccessibleName(Tr("기간별 리포트"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // The corner button would select every row of a table that selects one.
    table_->setCornerButtonEnabled(false);
    for (QAbstractButton* corner : table_->findChildren<QAbstractButton*>())
        corner->setAccessibleName(Tr("표 모서리"));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    split->addWidget(table_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    // The default hooks open the real dialogs. Setting a hook to an empty function turns its
    // button's action into a no-op.
    hooks_.choosePdfPath = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, Tr("PDF로 저장"), suggested,
                                            Tr("PDF 문서 (*.pdf)"));
    };
    hooks_.choosePrinter = [](QWidget* owner, QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    // Has to come last, as it uses nearly every widget made above.
    Refresh();
}

ReportView::~ReportView() = default;

void ReportView::SetReport(LogReport report, const QString& vehicle) {
    report_ = std::move(report);
    vehicle_ = vehicle;
    Refresh();
}

// Serves both callers and the combo box. SetBy(Year) while the box is at 0 stores by_ and moves
// the box to 1; its signal calls SetBy(Year) again, the index now matches, and Refresh runs once.
// Without the early return it would run twice.
void ReportView::SetBy(ReportBy by) {
    by_ = by;
    const int index = by == ReportBy::Year ? 1 : 0;
    if (bySwitch_->currentIndex() != index) {
        bySwitch_->setCurrentIndex(index);  // comes back here
        return;
    }
    Refresh();
}

// Must follow any change of report_, vehicle_ or by_, since heading, table and charts keep their
// own copies of what they show.
void ReportView::Refresh() {
    const QString range = RangeText(report_);
    heading_->setText(range.isEmpty() ? vehicle_ : vehicle_ + QStringLiteral("  ") + range);
    model_->SetRows(ReportRows(report_, by_), ReportColumnTitles(report_));
    charts_->SetSeries(ChartSeriesOf(report_, by_));
    // A log without fill-ups has nothing to put on paper, so both output buttons are off.
    const bool any = report_.total.fillUps > 0;
    savePdf_->setEnabled(any);
    print_->setEnabled(any);
}

// The result points at this view's report_ rather than copying it, so it must not outlive the
// view, and a later SetReport changes what it refers to.
ReportDocument ReportView::Document() const {
    return ReportDocument{vehicle_, RangeText(report_), &report_, by_};
}

bool ReportView::SavePdf(const std::string& path, QString* why) {
    QByteArray bytes;
    {
        // The PDF is built in memory first, so a failed painting leaves the file at `path`
        // untouched. The block destroys the writer before its buffer, and both before `bytes` is
        // read for saving.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(vehicle_.isEmpty() ? Tr("리포트")
                                           : vehicle_ + QStringLiteral(" — ") + Tr("리포트"));
        writer.setCreator(QStringLiteral("Fillora"));
        writer.setResolution(300);
        SetUpPage(writer);
        // No pages counts as a failure.
        if (PaintReportPages(writer, Document()) == 0) {
            if (why) *why = Tr("파일을 쓸 수 없습니다.");
            return false;
        }
    }
    fileio::ReplaceOptions options;
    options.newFileMode = 0644;
    fileio::FileError error;
    // A FolderSyncFailed error is taken as saved: the method returns true and no warning is shown.
    if (!fileio::ReplaceFile(path, std::string_view(bytes.constData(), bytes.size()), options,
                             &error) &&
        error.kind != fileio::FileErrorKind::FolderSyncFailed) {
        if (why) *why = SaveFailureText(error);
        return false;
    }
    return true;
}

// Sets no page layout of its own, so the paper and margins chosen in the print dialog stand.
void ReportView::Print(QPrinter& printer) {
    PaintReportPages(printer, Document());
}

void ReportView::SaveAsPdf() {
    if (!hooks_.choosePdfPath) return;
    const QString suggested =
        (vehicle_.isEmpty() ? Tr("리포트") : vehicle_) + QStringLiteral(".pdf");
    QString chosen = hooks_.choosePdfPath(this, suggested);
    // An empty path means the dialog was cancelled, which is no error and shows no message.
    if (chosen.isEmpty()) return;
    // Adds the ending when it was not typed: "car" becomes "car.pdf", while "car.PDF" stays as it
    // is.
    if (!chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".pdf");
    QString why;
    // SavePdf takes the file system's bytes, so the name is encoded the way Qt encodes file names.
    if (!SavePdf(QFile::encodeName(chosen).toStdString(), &why))
        ShowMessage(this, Tr("PDF를 저장하지 못했습니다.") + QLatin1Char('\n') + why, Tr("리포트"),
                    QMessageBox::Warning);
}

void ReportView::PrintReport() {
    if (!hooks_.choosePrinter) return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so the locale's paper is only the starting choice and the
    // user's selection there is not overwritten.
    printer.setPageSize(
        QPageSize(LocaleUsesLetter(QLocale::system()) ? QPageSize::Letter : QPageSize::A4));
    printer.setDocName(vehicle_.isEmpty() ? Tr("리포트") : vehicle_);
    if (!hooks_.choosePrinter(this, printer)) return;
    Print(printer);
}

void ReportView::changeEvent(QEvent* event) {
    // A palette or font change (a dark desktop theme) repaints the charts.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        charts_->update();
    // The base class gets every event, including the two handled here, so QWidget's own reaction
    // is kept.
    QWidget::changeEvent(event);
}

}  // namespace fillora
