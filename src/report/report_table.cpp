// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_table.h"

#include <QCoreApplication>
#include <QFont>

#include "logdata/money.h"
#include "logdata/units.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Formats a LogReport into finished text cells and serves them to Qt's views through a table
// model. ReportRows and ReportColumnTitles both take their currency from MainCurrency, so titles
// and amounts agree. ReportTableModel does no arithmetic: it keeps the rows and titles last given
// to SetRows and answers by index. Columns are tied together by position alone, so a change to
// RowOf's cell numbers needs the same change in the title list.
QString Tr(const char* text) {
    return QCoreApplication::translate("ReportView", text);
}

QString Fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, decimals));
}

// An absent value gives an empty cell, which keeps "not known" apart from a real zero.
QString Fixed(const std::optional<double>& value, int decimals) {
    return value ? Fixed(*value, decimals) : QString();
}

ReportRow RowOf(const PeriodFigures& period, const QString& name, const std::string& currency,
                bool bold) {
    ReportRow row;
    row.bold = bold;
    row.cells[0] = name;
    row.cells[1] = QString::number(period.fillUps);
    row.cells[2] = Fixed(period.distance, 1);
    row.cells[3] = Fixed(period.fuel, 2);
    row.cells[4] = Fixed(PeriodEconomy(period), 2);
    row.cells[5] = Fixed(PeriodConsumption(period), 2);
    // A period without costs in `currency` leaves cells 6 to 8 empty; what it cost in another
    // currency is not shown in the row.
    if (const CurrencyCosts* cost = CostOf(period, currency)) {
        row.cells[6] = QString::fromStdString(FormatMinorUnits(cost->spent, cost->decimals));
        row.cells[7] = Fixed(CostAverageUnitPrice(*cost), 3);
        const std::optional<double> perDistance = CostPerDistance(*cost);
        // The cost is per single distance unit, while the column is per 100: 0.125 becomes 12.50.
        if (perDistance) row.cells[8] = Fixed(*perDistance * 100.0, 2);
    }
    return row;
}

}  // namespace

std::vector<ReportRow> ReportRows(const LogReport& report, ReportBy by) {
    // Chosen once for the whole report, so the money in every row is in one currency and can be
    // compared down the column.
    const std::string currency = MainCurrency(report);
    std::vector<ReportRow> rows;
    rows.push_back(RowOf(report.total, Tr("전체"), currency, true));
    const std::vector<PeriodFigures> years = ReportPeriods(report, ReportBy::Year);
    if (by == ReportBy::Year) {
        for (auto year = years.rbegin(); year != years.rend(); ++year)
            rows.push_back(
                RowOf(*year, QString::fromStdString(PeriodName(*year)), currency, false));
        return rows;
    }
    // Both lists are walked backwards in step, which relies on them sharing one oldest-first
    // order. The year advances only once its newest month is met: months 2024-11, 2024-12, 2025-01
    // give the rows 2025, 2025-01, 2024, 2024-12, 2024-11.
    auto year = years.rbegin();
    for (auto month = report.months.rbegin(); month != report.months.rend(); ++month) {
        if (year != years.rend() && year->year == month->year) {
            rows.push_back(RowOf(*year, QString::fromStdString(PeriodName(*year)), currency, true));
            ++year;
        }
        rows.push_back(RowOf(*month, QString::fromStdString(PeriodName(*month)), currency, false));
    }
    return rows;
}

QStringList ReportColumnTitles(const LogReport& report) {
    // Unit 0 alone is metric; any other value is labelled in miles and gallons.
    const bool metric = report.unit == 0;
    const QString distance = metric ? QStringLiteral("km") : QStringLiteral("mi");
    const QString volume = metric ? QStringLiteral("L") : QStringLiteral("gal");
    QString currency = QString::fromStdString(MainCurrency(report));
    // Without a main currency the whole bracket is dropped, so the title does not end in empty
    // brackets.
    const QString money = currency.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(currency);
    return {
        Tr("기간"),
        Tr("주유 횟수"),
        Tr("주행 (%1)").arg(distance),
        Tr("주유량 (%1)").arg(volume),
        Tr("연비 (%1)")
            .arg(QString::fromUtf8(EconomyLabel(report.unit).data(),
                                   static_cast<int>(EconomyLabel(report.unit).size()))),
        Tr("소비 (%1)")
            .arg(QString::fromUtf8(ConsumptionLabel(report.unit).data(),
                                   static_cast<int>(ConsumptionLabel(report.unit).size()))),
        Tr("지출") + money,
        Tr("단가") +
            (currency.isEmpty() ? QString() : QStringLiteral(" (%1/%2)").arg(currency, volume)),
        Tr("%1당 비용").arg(metric ? QStringLiteral("100 km") : QStringLiteral("100 mi")) + money};
}

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportTableModel::SetRows(std::vector<ReportRow> rows, QStringList titles) {
    // Rows and titles change inside one reset, so a view never pairs new cells with old titles.
    // The reset also makes views drop their indexes and selection.
    beginResetModel();
    rows_ = std::move(rows);
    titles_ = std::move(titles);
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows below it.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kReportColumns;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const ReportRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.cells[index.column()];
        case Qt::FontRole:
            if (row.bold) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::TextAlignmentRole:
            // Names go left and figures right, so the digits of a column line up.
            return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The titles are empty until the first SetRows, so the section is checked against the list and
    // not against kReportColumns.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles_.size())
        return {};
    return titles_[section];
}

}  // namespace fillora
