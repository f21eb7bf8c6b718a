// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report's charts, one above the other: distance per period (bars),
// economy per period (points joined, the whole log's average as the graph's
// red line, a gap where a period has none) and money spent per period in the
// main currency (bars). Painted with the economy graph's colours and font
// over the palette's base colour, so that they follow a dark palette; the
// mouse over a bar or point shows its period and value.
//
// PaintReportCharts paints them into any rectangle, for the screen and for
// the printed page alike; ReportCharts is the widget on the report view.
#pragma once

#include <optional>
#include <vector>

#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

namespace fillora {

// What the charts show, oldest period first.
struct ChartSeries {
    std::vector<QString> periods;  // "2024-03" or "2024"
    std::vector<double> distance;
    std::vector<std::optional<double>> economy;
    std::vector<std::optional<double>> spent;  // the main currency's; empty without prices
    std::optional<double> averageEconomy;      // the whole log's
    QString distanceUnit;                      // "km" or "mi"
    QString economyUnit;                       // "km/L" or "mpg"
    QString currency;                          // "" without prices
};

inline constexpr int kChartDistance = 0;
inline constexpr int kChartEconomy = 1;
inline constexpr int kChartSpent = 2;

// Where the charts of `series` lie in `area`: the plot of each chart (the
// spent chart's is empty without prices).
struct ChartPlots {
    QRect plot[3];
    int charts = 0;  // 2 without prices, else 3
    // Each chart's scale: its lowest and highest value and the step of its grid.
    double low[3] = {0, 0, 0};
    double high[3] = {1, 1, 1};
    double step[3] = {1, 1, 1};
};
ChartPlots LayOutCharts(const ChartSeries& series, const QRect& area, int lineHeight);

// The rectangle of the bar of period `index` in a bar chart's plot, and the
// point of period `index` in the economy chart's plot; nullopt without a value.
std::optional<QRect> BarRect(const ChartSeries& series, const ChartPlots& plots, int chart,
                             int index);
std::optional<QPoint> EconomyPoint(const ChartSeries& series, const ChartPlots& plots, int index);

struct ChartHit {
    int chart = -1;   // kChartDistance, kChartEconomy, kChartSpent; -1: none
    int period = -1;  // index into the series
    bool operator==(const ChartHit&) const = default;
};
// The chart and period under `pos`: the column it lies in, on a plot.
ChartHit HitTestCharts(const ChartSeries& series, const ChartPlots& plots, QPoint pos);
// "2024-03: 1234.5 km"; "" for no hit or a period without a value.
QString ChartHitText(const ChartSeries& series, const ChartHit& hit);

// Paints the charts of `series` into `area` with `palette`'s base and text
// colours and the charts' font; with a hit, its readout near `pointer`.
void PaintReportCharts(QPainter& painter, const ChartSeries& series, const QRect& area,
                       const QPalette& palette, const QFont& font, const ChartHit& hit = {},
                       QPoint pointer = {});

class ReportCharts : public QWidget {
    Q_OBJECT
public:
    explicit ReportCharts(QWidget* parent = nullptr);

    void SetSeries(ChartSeries series);
    const ChartSeries& Series() const { return series_; }
    ChartPlots Plots() const;
    // The readout the mouse shows now; "" when it shows none.
    QString HoverText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ChartSeries series_;
    ChartHit hit_;
    QPoint pointer_;
};

}  // namespace fillora
