// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report as the user meets it: the third view of the main screen, its
// table and charts on the offscreen platform, the PDF it writes read back
// with poppler's tools, and the printout.
#include "report/report_view.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include "graph/economy_graph.h"
#include "logdata/extras_store.h"
#include "mainscreen/screen_fixture.h"
#include "report/report_charts.h"
#include "report/report_table.h"
#include "shell/chart_style.h"
#include "support/run_program.h"

namespace fillora {
namespace {

using test::Fill;

// A year and a quarter: March has no economy (partial fills only), April
// no fill-up at all.
std::vector<FillUpRecord> Months() {
    return {Fill(2024, 1, 5, 1000, 40, true),   Fill(2024, 1, 25, 1400, 40, true),
            Fill(2024, 2, 14, 1700, 20, true),  Fill(2024, 3, 3, 1800, 10, false),
            Fill(2024, 3, 20, 1900, 10, false), Fill(2024, 5, 2, 2400, 40, true),
            Fill(2025, 2, 1, 2700, 30, true)};
}

class ReportScreenTest : public test::ScreenTest {
protected:
    MainScreen& OpenLog(const std::vector<FillUpRecord>& records) {
        settings.dataPath = WriteLog("Car.flra", records);
        MainScreen& s = Make();
        s.Open();
        // Shortcuts reach the active window only.
        s.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&s));
        return s;
    }
    QWidget* Shown() const {
        return static_cast<QStackedWidget*>(screen_->Graph()->parentWidget())->currentWidget();
    }
    void Key(QKeySequence keys) {
        QTest::keySequence(screen_.get(), keys);
        QCoreApplication::processEvents();
    }
    QStringList Periods() const {
        QStringList periods;
        const QAbstractItemModel* model = screen_->Report()->Table()->model();
        for (int r = 0; r < model->rowCount(); ++r) periods << model->index(r, 0).data().toString();
        return periods;
    }
};

TEST_F(ReportScreenTest, aThirdViewByKeyAndMenuAndBackTheWayItCame) {
    MainScreen& screen = OpenLog(Months());
    ASSERT_EQ(Shown(), static_cast<QWidget*>(screen.ListView()));

    // Ctrl+R shows the report in the list's place; Ctrl+R again goes back.
    Key(QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(Shown(), static_cast<QWidget*>(screen.Report()));
    EXPECT_TRUE(screen.Report()->Table()->hasFocus());
    EXPECT_FALSE(FindControl(&screen, kCommandEnter)->isVisible());
    EXPECT_FALSE(FindControl(&screen, kShowAverageLine)->isVisible());
    Key(QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(Shown(), static_cast<QWidget*>(screen.ListView()));

    // From the graph the report comes and goes back to the graph.
    Key(QKeySequence(Qt::CTRL | Qt::Key_G));
    ASSERT_EQ(Shown(), static_cast<QWidget*>(screen.Graph()));
    screen.DispatchCommand(kCommandReport);
    EXPECT_EQ(Shown(), static_cast<QWidget*>(screen.Report()));
    screen.DispatchCommand(kCommandReport);
    EXPECT_EQ(Shown(), static_cast<QWidget*>(screen.Graph()));

    // The graph key from the report switches list and graph as always.
    screen.DispatchCommand(kCommandReport);
    Key(QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(Shown(), static_cast<QWidget*>(screen.ListView()));

    // The menu names it with its key.
    auto* menuButton = FindControlAs<QToolButton>(&screen, kMenuBarButton);
    QAction* item = nullptr;
    for (QAction* action : menuButton->menu()->actions())
        if (action->data().toInt() == kCommandReport) item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("리포트"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

TEST_F(ReportScreenTest, theTableNewestFirstWithBoldSubtotalsAndTheYearSwitch) {
    MainScreen& screen = OpenLog(Months());
    screen.DispatchCommand(kCommandReport);
    ReportView& report = *screen.Report();
    EXPECT_EQ(Periods(),
              (QStringList{"전체", "2025", "2025-02", "2025-01", "2024", "2024-12", "2024-11",
                           "2024-10", "2024-09", "2024-08", "2024-07", "2024-06", "2024-05",
                           "2024-04", "2024-03", "2024-02", "2024-01"}));
    const QAbstractItemModel* model = report.Table()->model();
    const auto bold = [&](int row) {
        return model->index(row, 0).data(Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_TRUE(bold(0));
    EXPECT_TRUE(bold(1));
    EXPECT_FALSE(bold(2));
    EXPECT_TRUE(bold(4));
    // March: partial fills only, no economy; April: nothing.
    const int march = static_cast<int>(Periods().indexOf("2024-03"));
    EXPECT_EQ(model->index(march, 1).data().toString(), "2");
    EXPECT_EQ(model->index(march, 2).data().toString(), "200.0");
    EXPECT_EQ(model->index(march, 4).data().toString(), "");
    const int april = static_cast<int>(Periods().indexOf("2024-04"));
    EXPECT_EQ(model->index(april, 1).data().toString(), "0");
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "연비 (km/L)");
    // Without prices the money columns stay empty.
    EXPECT_EQ(model->index(0, 6).data().toString(), "");

    report.BySwitch()->setCurrentIndex(1);
    EXPECT_EQ(report.By(), ReportBy::Year);
    EXPECT_EQ(Periods(), (QStringList{"전체", "2025", "2024"}));
    EXPECT_EQ(report.Charts()->Series().periods.size(), 2u);

    // A change of the log shows at the next reading.
    test::WriteBytes(settings.dataPath, test::LogBytes({Fill(2023, 6, 1, 500, 30, true),
                                                        Fill(2023, 7, 1, 900, 40, true)}));
    screen.ReloadLog();
    EXPECT_EQ(Periods(), (QStringList{"전체", "2023"}));

    // Prices beside the log fill the money columns and the spent chart.
    FillUpExtras extras;
    extras.total = "45.50";
    extras.currency = "EUR";
    extras.entered = "total";
    ASSERT_TRUE(SetRecordExtras(settings.dataPath, 1, Fill(2023, 7, 1, 900, 40, true), extras));
    screen.ReloadLog();
    EXPECT_EQ(model->index(0, 6).data().toString(), "45.50");
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), "지출 (EUR)");
    EXPECT_EQ(report.Charts()->Series().currency, "EUR");
    EXPECT_EQ(report.Charts()->Plots().charts, 3);
}

// The charts of a month with a known distance and economy.
ChartSeries SeriesOf(const std::vector<FillUpRecord>& records, bool prices = false) {
    ReportBuilder builder(0);
    builder.Add(records);
    ChartSeries series = ChartSeriesOf(builder.Finish(), ReportBy::Month);
    if (prices) {
        series.currency = QStringLiteral("EUR");
        for (std::size_t i = 0; i < series.periods.size(); ++i)
            series.spent.push_back(i % 2 ? std::nullopt : std::optional<double>(50.0 + 10.0 * i));
    }
    return series;
}

TEST(ReportCharts, barsFollowTheValuesAndMissingMonthsAreGaps) {
    ReportCharts charts;
    charts.resize(800, 600);
    charts.SetSeries(SeriesOf(Months(), true));
    const ChartPlots plots = charts.Plots();
    ASSERT_EQ(plots.charts, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(charts.rect().contains(plots.plot[c])) << c;
        if (c) {
            EXPECT_GT(plots.plot[c].top(), plots.plot[c - 1].bottom()) << "charts overlap";
        }
    }
    const ChartSeries& series = charts.Series();
    ASSERT_EQ(series.periods.size(), 14u);
    // January 400 km, February 300 km: the same base, January's bar taller.
    const QRect january = *BarRect(series, plots, kChartDistance, 0);
    const QRect february = *BarRect(series, plots, kChartDistance, 1);
    EXPECT_EQ(january.bottom(), february.bottom());
    EXPECT_NEAR(double(january.height()) / february.height(), 400.0 / 300.0, 0.05);
    EXPECT_LT(january.right(), february.left());
    // April drove nothing; March and April have no economy: gaps.
    EXPECT_FALSE(BarRect(series, plots, kChartDistance, 3));
    EXPECT_FALSE(EconomyPoint(series, plots, 2));
    EXPECT_FALSE(EconomyPoint(series, plots, 3));
    // January's 10 km/L lies below February's 15 km/L.
    EXPECT_GT(EconomyPoint(series, plots, 0)->y(), EconomyPoint(series, plots, 1)->y());
    EXPECT_FALSE(BarRect(series, plots, kChartSpent, 1));
    EXPECT_TRUE(BarRect(series, plots, kChartSpent, 2));

    // Painted: January's bar in the graph's blue, on the palette's base.
    const QImage image = charts.grab().toImage();
    EXPECT_EQ(image.pixel(january.center()), kChartCursorColor);
    EXPECT_EQ(image.pixelColor(plots.plot[0].left() + 1, plots.plot[0].top() + 1).rgb(),
              charts.palette().color(QPalette::Base).rgb());

    // A smaller window, smaller charts.
    charts.resize(400, 300);
    EXPECT_LT(charts.Plots().plot[0].width(), plots.plot[0].width());
}

TEST(ReportCharts, theMouseOverABarOrPointShowsItsValue) {
    ReportCharts charts;
    charts.resize(800, 600);
    charts.SetSeries(SeriesOf(Months()));
    charts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&charts));
    const ChartPlots plots = charts.Plots();
    ASSERT_EQ(plots.charts, 2);
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, charts.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&charts, &move);
    };
    moveTo(BarRect(charts.Series(), plots, kChartDistance, 0)->center());
    EXPECT_EQ(charts.HoverText(), "2024-01: 400.0 km");
    moveTo(*EconomyPoint(charts.Series(), plots, 1));
    EXPECT_EQ(charts.HoverText(), "2024-02: 15.00 km/L");
    // A month without an economy shows nothing; nor does the space off the plots.
    const int width = plots.plot[1].width() / 14;
    moveTo(QPoint(plots.plot[1].left() + width * 3 + width / 2, plots.plot[1].center().y()));
    EXPECT_EQ(charts.HoverText(), "");
    moveTo(QPoint(plots.plot[0].right() + 5, plots.plot[0].center().y()));
    EXPECT_EQ(charts.HoverText(), "");
}

TEST(ReportCharts, aDarkPaletteGivesADarkBackgroundAndLightLines) {
    ReportCharts charts;
    QPalette dark = charts.palette();
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::Text, Qt::white);
    charts.setPalette(dark);
    charts.resize(600, 400);
    charts.SetSeries(SeriesOf(Months()));
    const QImage image = charts.grab().toImage();
    const ChartPlots plots = charts.Plots();
    EXPECT_EQ(image.pixelColor(plots.plot[0].left() + 1, plots.plot[0].top() + 1).rgb(),
              QColor(0x18, 0x18, 0x18).rgb());
    // The economy line is drawn in the light text colour, not the graph's black.
    const QPoint point = *EconomyPoint(charts.Series(), plots, 0);
    EXPECT_GT(image.pixelColor(point).lightness(), 128);
}

// What poppler's pdfinfo and pdftotext read in a PDF.
struct PdfRead {
    int pages = 0;
    std::string text;
    std::string pageSize;
};

PdfRead ReadPdf(const std::string& path) {
    PdfRead read;
    const auto info = test::RunProgram({"pdfinfo", path});
    EXPECT_EQ(info.exitCode, 0) << "pdfinfo cannot read " << path;
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0) read.pages = std::stoi(line.substr(6));
        if (line.rfind("Page size:", 0) == 0) read.pageSize = line;
    }
    read.text = test::RunProgram({"pdftotext", "-layout", path, "-"}).out;
    return read;
}

TEST_F(ReportScreenTest, savedAsPdfReadsBackWithTheVehicleAndItsPages) {
    // Twelve years of months: the table runs onto further pages.
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 144; ++i)
        records.push_back(Fill(2010 + i / 12, 1 + i % 12, 10, 1000.0 + 450.0 * i, 35, true));
    settings.dataPath = WriteLog("MyVan.flra", records);
    MainScreen& screen = Make();
    screen.Open();
    screen.DispatchCommand(kCommandReport);
    ReportView& report = *screen.Report();

    const std::string path = registry.dir().file("report.pdf");
    std::string asked;
    report.DialogHooks().choosePdfPath = [&](QWidget*, const QString& suggested) {
        asked = suggested.toStdString();
        return QString::fromStdString(registry.dir().file("report"));  // ".pdf" is added
    };
    report.SaveAsPdf();
    EXPECT_EQ(asked, "MyVan.pdf");
    EXPECT_TRUE(messages.seen.empty());
    const PdfRead pdf = ReadPdf(path);
    EXPECT_GE(pdf.pages, 3);
    EXPECT_NE(pdf.text.find("MyVan"), std::string::npos);
    // The dates covered (the text tools lose the dash between them).
    EXPECT_NE(pdf.text.find("2010-01-10"), std::string::npos);
    EXPECT_NE(pdf.text.find("2021-12-10"), std::string::npos);
    EXPECT_NE(pdf.text.find("2021-12"), std::string::npos);
    EXPECT_NE(pdf.text.find("2010-01"), std::string::npos);
    // A4 for a locale that uses it (the tests run in C, which does).
    EXPECT_NE(pdf.pageSize.find("(A4)"), std::string::npos) << pdf.pageSize;

    // By year the table fits the first page.
    report.SetBy(ReportBy::Year);
    ASSERT_TRUE(report.SavePdf(path));
    EXPECT_EQ(ReadPdf(path).pages, 1);

    // A folder that is not there: told, and nothing written.
    report.DialogHooks().choosePdfPath = [&](QWidget*, const QString&) {
        return QString::fromStdString(registry.dir().file("none/report.pdf"));
    };
    report.SaveAsPdf();
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith("PDF를 저장하지 못했습니다."));
    EXPECT_FALSE(std::filesystem::exists(registry.dir().file("none")));
}

TEST_F(ReportScreenTest, printsThroughTheDialogsPrinter) {
    MainScreen& screen = OpenLog(Months());
    screen.DispatchCommand(kCommandReport);
    ReportView& report = *screen.Report();
    const std::string path = registry.dir().file("printed.pdf");
    bool asked = false;
    report.DialogHooks().choosePrinter = [&](QWidget*, QPrinter& printer) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
    report.PrintReport();
    EXPECT_TRUE(asked);
    const PdfRead pdf = ReadPdf(path);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.text.find("Car"), std::string::npos);

    // Cancelled: nothing printed.
    std::filesystem::remove(path);
    report.DialogHooks().choosePrinter = [](QWidget*, QPrinter&) { return false; };
    report.PrintReport();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ReportPaper, letterWhereTheLocaleUsesIt) {
    EXPECT_TRUE(LocaleUsesLetter(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(LocaleUsesLetter(QLocale(QLocale::French, QLocale::Canada)));
    EXPECT_FALSE(LocaleUsesLetter(QLocale(QLocale::Korean, QLocale::SouthKorea)));
    EXPECT_FALSE(LocaleUsesLetter(QLocale(QLocale::English, QLocale::UnitedKingdom)));
}

}  // namespace
}  // namespace fillora
