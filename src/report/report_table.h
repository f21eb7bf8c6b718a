// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report's table: the whole log first, then the periods newest first; by
// month, each year's subtotal above its months. The whole log's and the
// subtotals' rows are bold. Columns: period, fill-ups, distance, fuel,
// economy, consumption, spent, unit price and cost per 100 distance units,
// the money in the log's main currency.
#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "viewmodel/report_periods.h"

namespace fillora {

inline constexpr int kReportColumns = 9;

struct ReportRow {
    QString cells[kReportColumns];
    bool bold = false;  // the whole log or a year's subtotal
};

// The rows of `report` by `by`, as the table and the printed page show them.
std::vector<ReportRow> ReportRows(const LogReport& report, ReportBy by);
// The column titles, with the units of `report` and its main currency.
QStringList ReportColumnTitles(const LogReport& report);

class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(QObject* parent = nullptr);

    void SetRows(std::vector<ReportRow> rows, QStringList titles);
    const std::vector<ReportRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ReportRow> rows_;
    QStringList titles_;
};

}  // namespace fillora
