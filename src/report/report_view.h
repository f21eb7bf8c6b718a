// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report view, the main screen's third view beside the list and the
// graph: a line naming the vehicle and the dates the log covers, the month or
// year switch, "PDF로 저장…" and "인쇄…", the charts and below them the table
// of the periods. It shows a LogReport handed to it; the main screen reads
// the log for it.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "viewmodel/report_periods.h"

class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QTableView;

namespace fillora {

class ReportCharts;
class ReportTableModel;
struct ChartSeries;

// What a report's page shows: the vehicle's name and the dates covered, the
// charts and the table.
struct ReportDocument {
    QString title;  // the vehicle's name
    QString range;  // "2024-01-05 – 2025-01-09"; "" for an empty log
    const LogReport* report = nullptr;
    ReportBy by = ReportBy::Month;
};

// Lays the report out on the pages of `device` (A4 or Letter, or what a
// printer was set to): the title, the dates and the charts on the first
// page, the table after them, continued with its header on as many pages as
// it takes. Returns the number of pages.
int PaintReportPages(QPagedPaintDevice& device, const ReportDocument& document);

// A4, or Letter where the locale's territory uses it.
bool LocaleUsesLetter(const QLocale& locale);

class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);
    ~ReportView() override;

    // Shows `report`; `vehicle` names it on the view and on paper.
    void SetReport(LogReport report, const QString& vehicle);
    const LogReport& Report() const { return report_; }

    void SetBy(ReportBy by);
    ReportBy By() const { return by_; }

    // The document of the report as shown.
    ReportDocument Document() const;

    // Writes the report as a PDF at `path` (the file system's bytes), as a
    // whole: an existing file is replaced only by the finished one. False with
    // the reason in `why`.
    bool SavePdf(const std::string& path, QString* why = nullptr);
    // Lays the report out on `printer` and prints it.
    void Print(QPrinter& printer);

    // The windows the buttons open, replaceable by tests: the save dialog
    // (returns the path, empty when cancelled) and the print dialog (false
    // when cancelled).
    struct Hooks {
        std::function<QString(QWidget* parent, const QString& suggested)> choosePdfPath;
        std::function<bool(QWidget* parent, QPrinter& printer)> choosePrinter;
    };
    Hooks& DialogHooks() { return hooks_; }

    // "PDF로 저장…": the save dialog, then SavePdf; a failure is told.
    void SaveAsPdf();
    // "인쇄…": the print dialog, then Print.
    void PrintReport();

    ReportCharts* Charts() const { return charts_; }
    QTableView* Table() const { return table_; }
    ReportTableModel* Model() const { return model_; }
    QComboBox* BySwitch() const { return bySwitch_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Refresh();

    LogReport report_;
    QString vehicle_;
    ReportBy by_ = ReportBy::Month;
    Hooks hooks_;
    QLabel* heading_ = nullptr;
    QComboBox* bySwitch_ = nullptr;
    QPushButton* savePdf_ = nullptr;
    QPushButton* print_ = nullptr;
    ReportCharts* charts_ = nullptr;
    QTableView* table_ = nullptr;
    ReportTableModel* model_ = nullptr;
};

// The charts' series of `report` by `by`.
ChartSeries ChartSeriesOf(const LogReport& report, ReportBy by);

}  // namespace fillora
