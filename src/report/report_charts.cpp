// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report_charts.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/chart_style.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// A step of 1, 2 or 5 times a power of ten that divides `span` into about four.
double NiceStep(double span) {
    // Written as a negation so that NaN also ends here, along with zero and negative spans.
    if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
    const double raw = span / 4.0;
    // A span of 130 gives raw 32.5 and magnitude 10; 10 and 20 are too small, so the step is 50.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * magnitude >= raw) return factor * magnitude;
    // Reached only if rounding in log10 or pow leaves ten times the magnitude just under raw.
    return 10.0 * magnitude;
}

// A value range and its grid step. high has to stay above low, because ValueY divides by their
// difference.
struct Scale {
    double low = 0.0;
    double high = 1.0;
    double step = 1.0;
};

// Bars stand on 0 and reach a round value above the largest.
Scale BarScale(const std::vector<double>& values) {
    // Starting from 0 means negative values never move the scale.
    double top = 0.0;
    for (const double v : values)
        if (std::isfinite(v)) top = std::max(top, v);
    Scale scale;
    // With no positive value the step is taken for a span of 1, which gives 0.5 and a scale from 0
    // to 0.5.
    scale.step = NiceStep(top > 0.0 ? top : 1.0);
    // A largest value of 130 has step 50 and ends at 150. The max keeps one full step when top is
    // 0.
    scale.high = std::max(scale.step, std::ceil(top / scale.step) * scale.step);
    return scale;
}

// The economy's scale spans its values and the average, on round values.
Scale PointScale(const std::vector<std::optional<double>>& values, std::optional<double> average) {
    // The infinities stand for "nothing seen yet"; if low is still infinite after both passes, the
    // default scale of 0 to 1 is returned.
    double low = INFINITY, high = -INFINITY;
    for (const auto& v : values)
        if (v && std::isfinite(*v)) {
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    if (average && std::isfinite(*average)) {
        low = std::min(low, *average);
        high = std::max(high, *average);
    }
    Scale scale;
    if (!std::isfinite(low)) return scale;
    // A single value, or equal ones, would give no height to divide by: 12 alone is widened to 11
    // to 13.
    if (high - low < 1e-9) {
        low -= 1.0;
        high += 1.0;
    }
    scale.step = NiceStep(high - low);
    // Values from 10.2 to 15.8 have step 2, so the scale runs from 10 to 16.
    scale.low = std::floor(low / scale.step) * scale.step;
    scale.high = std::ceil(high / scale.step) * scale.step;
    if (scale.high <= scale.low) scale.high = scale.low + scale.step;
    return scale;
}

std::vector<double> Values(const std::vector<std::optional<double>>& values) {
    std::vector<double> out;
    out.reserve(values.size());
    // A missing amount becomes 0, which cannot raise the top of a bar scale. Use this for scaling
    // only, as it no longer tells missing from zero.
    for (const auto& v : values) out.push_back(v.value_or(0.0));
    return out;
}

Scale ScaleOf(const ChartSeries& series, int chart) {
    switch (chart) {
        case kChartDistance:
            return BarScale(series.distance);
        case kChartEconomy:
            return PointScale(series.economy, series.averageEconomy);
        default:
            return BarScale(Values(series.spent));
    }
}

// Reads back the scale that LayOutCharts stored, so that bars, points and grid lines share one
// scale without working it out again.
Scale ScaleIn(const ChartPlots& plots, int chart) {
    return Scale{plots.low[chart], plots.high[chart], plots.step[chart]};
}

int ValueY(const QRect& plot, const Scale& scale, double value) {
    const double fraction = (value - scale.low) / (scale.high - scale.low);
    // Screen y grows downwards, so low sits on plot.bottom(). high comes out one pixel above
    // plot.top(), since QRect's bottom is top + height - 1.
    return plot.bottom() - static_cast<int>(std::lround(fraction * plot.height()));
}

// The column of period `index`: its left edge and width in the plot.
double ColumnWidth(const QRect& plot, std::size_t count) {
    // The width stays fractional so that rounding does not add up across the columns. No periods
    // give 0, which callers must not divide by.
    return count ? static_cast<double>(plot.width()) / static_cast<double>(count) : 0.0;
}

QString Tr(const char* text) {
    return QCoreApplication::translate("ReportView", text);
}

QString ChartTitle(const ChartSeries& series, int chart) {
    switch (chart) {
        case kChartDistance:
            return Tr("주행 거리 (%1)").arg(series.distanceUnit);
        case kChartEconomy:
            return Tr("연비 (%1)").arg(series.economyUnit);
        default:
            return Tr("지출 (%1)").arg(series.currency);
    }
}

// A step of 50 prints no decimals, 0.5 prints one and 0.05 prints two, so neighbouring labels stay
// distinct.
QString AxisText(double value, double step) {
    // Whole numbers unless the step is finer.
    const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2;
    return QString::fromStdString(FormatFixed(value, decimals));
}

// The chart's grid in the graph's grey, lighter on a dark base.
QColor GridColor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    // Lightness runs from 0 to 255, so 128 parts light bases from dark ones.
    if (base.lightness() >= 128) return QColor(kChartGridColor);
    const QColor text = palette.color(QPalette::Text);
    // Two parts base to one part text: a base of 30 under text of 240 gives 100.
    return QColor((base.red() * 2 + text.red()) / 3, (base.green() * 2 + text.green()) / 3,
                  (base.blue() * 2 + text.blue()) / 3);
}

// The graph's line is black; on a dark base it is the palette's text colour.
QColor LineColor(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(kChartLineColor)
                                                            : palette.color(QPalette::Text);
}

}  // namespace

ChartPlots LayOutCharts(const ChartSeries& series, const QRect& area, int lineHeight) {
    ChartPlots plots;
    // Without a currency the third plot keeps its default empty rectangle.
    plots.charts = series.currency.isEmpty() ? 2 : 3;
    const int gap = lineHeight / 2;
    // A height of 620 with a line height of 20 leaves gaps of 10 and gives three charts 200 each,
    // starting at 0, 210 and 420.
    const int each = (area.height() - gap * (plots.charts - 1)) / plots.charts;
    for (int c = 0; c < plots.charts; ++c) {
        const int top = area.top() + c * (each + gap);
        // The title above, the periods below, the scale's labels on the right
        // as in the graph.
        plots.plot[c] = QRect(QPoint(area.left() + 2, top + lineHeight + 2),
                              QPoint(area.right() - 4 * lineHeight, top + each - lineHeight - 2));
        // An area too small for a plot yields a null rectangle, which painting, hit testing,
        // BarRect and EconomyPoint all skip by isEmpty().
        if (plots.plot[c].width() < 1 || plots.plot[c].height() < 1) plots.plot[c] = QRect();
        const Scale scale = ScaleOf(series, c);
        plots.low[c] = scale.low;
        plots.high[c] = scale.high;
        plots.step[c] = scale.step;
    }
    return plots;
}

std::optional<QRect> BarRect(const ChartSeries& series, const ChartPlots& plots, int chart,
                             int index) {
    if (chart != kChartDistance && chart != kChartSpent) return std::nullopt;
    // The spent chart's number equals plots.charts when there are no prices, so it is refused
    // here.
    if (chart >= plots.charts || index < 0 || plots.plot[chart].isEmpty()) return std::nullopt;
    const std::size_t count = series.periods.size();
    if (static_cast<std::size_t>(index) >= count) return std::nullopt;
    double value = 0.0;
    if (chart == kChartDistance) {
        // The index was checked against periods alone, so distance must hold an entry for each
        // period. spent may be shorter and has its own check below.
        value = series.distance[index];
    } else {
        if (static_cast<std::size_t>(index) >= series.spent.size() || !series.spent[index])
            return std::nullopt;
        value = *series.spent[index];
    }
    if (!std::isfinite(value) || value <= 0.0) return std::nullopt;
    const QRect& plot = plots.plot[chart];
    const Scale scale = ScaleIn(plots, chart);
    const double width = ColumnWidth(plot, count);
    // Leaves 15% of the column free on either side. With columns 20 wide, period 2 spans offsets
    // 43 to 56 from the plot's left edge.
    const int left = plot.left() + static_cast<int>(std::floor(index * width + width * 0.15));
    // Very narrow columns could put the right edge before the left; the max keeps a bar at least
    // one pixel wide.
    const int right = std::max(
        left, plot.left() + static_cast<int>(std::ceil((index + 1) * width - width * 0.15)) - 1);
    // A positive value too small for a pixel rounds to the bottom row and still shows as a bar one
    // pixel high.
    const int top = std::min(ValueY(plot, scale, value), plot.bottom());
    return QRect(QPoint(left, top), QPoint(right, plot.bottom()));
}

std::optional<QPoint> EconomyPoint(const ChartSeries& series, const ChartPlots& plots, int index) {
    if (plots.plot[kChartEconomy].isEmpty() || index < 0 ||
        static_cast<std::size_t>(index) >= series.economy.size() || !series.economy[index])
        return std::nullopt;
    const QRect& plot = plots.plot[kChartEconomy];
    const double width = ColumnWidth(plot, series.periods.size());
    // Adding 0.5 centres the point in its column: with columns 20 wide, period 2 lies at offset
    // 50.
    return QPoint(plot.left() + static_cast<int>(std::lround((index + 0.5) * width)),
                  ValueY(plot, ScaleIn(plots, kChartEconomy), *series.economy[index]));
}

ChartHit HitTestCharts(const ChartSeries& series, const ChartPlots& plots, QPoint pos) {
    for (int c = 0; c < plots.charts; ++c) {
        const QRect& plot = plots.plot[c];
        // Skipping empty series here also keeps the division by the column width and the clamp's
        // upper bound valid.
        if (plot.isEmpty() || !plot.contains(pos) || series.periods.empty()) continue;
        const double width = ColumnWidth(plot, series.periods.size());
        // The whole column counts, not just the bar, so a period without a value is hit as well;
        // ChartHitText then gives no text for it.
        const int index = std::clamp(static_cast<int>((pos.x() - plot.left()) / width), 0,
                                     static_cast<int>(series.periods.size()) - 1);
        return ChartHit{c, index};
    }
    return {};
}

QString ChartHitText(const ChartSeries& series, const ChartHit& hit) {
    if (hit.chart < 0 || hit.period < 0 ||
        static_cast<std::size_t>(hit.period) >= series.periods.size())
        return {};
    const QString period = series.periods[hit.period];
    switch (hit.chart) {
        case kChartDistance:
            // One arg() call fills all three places in a single pass, so a percent sign in one
            // text is not taken for a place marker.
            return QStringLiteral("%1: %2 %3")
                .arg(period, QString::fromStdString(FormatFixed(series.distance[hit.period], 1)),
                     series.distanceUnit);
        case kChartEconomy:
            if (!series.economy[hit.period]) return {};
            return QStringLiteral("%1: %2 %3")
                .arg(period, QString::fromStdString(FormatFixed(*series.economy[hit.period], 2)),
                     series.economyUnit);
        case kChartSpent:
            if (static_cast<std::size_t>(hit.period) >= series.spent.size() ||
                !series.spent[hit.period])
                return {};
            return QStringLiteral("%1: %2 %3")
                .arg(period, QString::fromStdString(FormatFixed(*series.spent[hit.period], 2)),
                     series.currency);
        default:
            return {};
    }
}

void PaintReportCharts(QPainter& painter, const ChartSeries& series, const QRect& area,
                       const QPalette& palette, const QFont& font, const ChartHit& hit,
                       QPoint pointer) {
    // The painter belongs to the caller, which may go on drawing with it, as the printed pages do;
    // restore() at the end undoes the font, pen and brush set here.
    painter.save();
    painter.setFont(font);
    // Measured on the painter's device, so the layout also fits a printer's resolution.
    const QFontMetrics metrics(font, painter.device());
    const int lineHeight = metrics.height();
    painter.fillRect(area, palette.color(QPalette::Base));
    const ChartPlots plots = LayOutCharts(series, area, lineHeight);
    const QColor text = palette.color(QPalette::Text);
    const QColor grid = GridColor(palette);
    const std::size_t count = series.periods.size();

    for (int c = 0; c < plots.charts; ++c) {
        const QRect& plot = plots.plot[c];
        if (plot.isEmpty()) continue;
        painter.setPen(text);
        painter.drawText(QRect(plot.left(), plot.top() - lineHeight - 2, plot.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         ChartTitle(series, c));
        // Grid lines at the scale's round values, labelled on the right.
        const Scale scale = ScaleIn(plots, c);
        // Adding the step repeatedly gathers rounding error. The half step of tolerance keeps the
        // top line from being lost and is too small to let in another.
        for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step) {
            const int y = ValueY(plot, scale, v);
            // A pen of width 0 is cosmetic: one device pixel wide under any scaling.
            painter.setPen(QPen(grid, 0));
            painter.drawLine(plot.left(), y, plot.right(), y);
            painter.setPen(text);
            painter.drawText(
                QRect(plot.right() + 4, y - lineHeight / 2, 4 * lineHeight, lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, AxisText(v, scale.step));
        }
        painter.setPen(QPen(grid, 0));
        painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
        // The periods below, as many as fit side by side.
        if (count) {
            const double width = ColumnWidth(plot, count);
            const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0000-00 "));
            // Labels 60 wide over columns of 25 give 3, so periods 0, 3, 6 and so on are labelled.
            const std::size_t every =
                std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(labelWidth / width)));
            painter.setPen(text);
            for (std::size_t i = 0; i < count; i += every) {
                // The check below exempts the first label, so even a plot narrower than one label
                // names its first period.
                const int x = plot.left() + static_cast<int>(i * width);
                // None runs into the scale's labels on the right.
                if (i != 0 && x + labelWidth > plot.right()) break;
                painter.drawText(QRect(x, plot.bottom() + 2, labelWidth, lineHeight),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                 series.periods[i]);
            }
        }
        if (c == kChartEconomy) {
            // The average as the graph's red line, then the points, joined
            // only where neighbouring periods both have a value.
            if (series.averageEconomy) {
                const int y = ValueY(plot, scale, *series.averageEconomy);
                // The scale includes the average, so this leaves the line out only at the plot's
                // edges, where the lowest or highest grid line runs.
                if (y > plot.top() && y < plot.bottom()) {
                    painter.setPen(QPen(QColor(kChartAverageColor), 0));
                    painter.drawLine(plot.left(), y, plot.right(), y);
                }
            }
            const QColor line = LineColor(palette);
            painter.setPen(QPen(line, 0));
            painter.setBrush(line);
            std::optional<QPoint> previous;
            for (std::size_t i = 0; i < count; ++i) {
                const std::optional<QPoint> point =
                    EconomyPoint(series, plots, static_cast<int>(i));
                if (point) {
                    if (previous) painter.drawLine(*previous, *point);
                    painter.drawEllipse(*point, 2, 2);
                }
                // Also set when the period has no value, which is what breaks the line: value,
                // gap, value draws two dots and no join.
                previous = point;
            }
            painter.setBrush(Qt::NoBrush);
            // The economy chart has no bars, so the bar code below is for the other two.
            continue;
        }
        const QColor bar =
            c == kChartDistance ? QColor(kChartCursorColor) : QColor(kChartBestColor);
        for (std::size_t i = 0; i < count; ++i)
            if (const std::optional<QRect> r = BarRect(series, plots, c, static_cast<int>(i)))
                painter.fillRect(*r,
                                 hit == ChartHit{c, static_cast<int>(i)} ? bar.lighter(140) : bar);
    }

    // The readout: the value under the mouse in the graph's blue, boxed.
    const QString readout = ChartHitText(series, hit);
    if (!readout.isEmpty()) {
        // A non-empty readout means hit.chart is one of the three charts, so the index is in
        // range.
        const QRect& plot = plots.plot[hit.chart];
        const int width = metrics.horizontalAdvance(readout) + 8;
        QRect box(pointer.x() + 12, plot.top() + 2, width, lineHeight + 4);
        // Flips the box to the pointer's left where it would pass the plot's edge: with the edge
        // at 300 and a box 100 wide, a pointer at 200 moves the box's right edge to 188.
        if (box.right() > plot.right()) box.moveRight(pointer.x() - 12);
        painter.fillRect(box, palette.color(QPalette::Base));
        painter.setPen(QPen(QColor(kChartCursorColor), 0));
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, readout);
    }
    painter.restore();
}

ReportCharts::ReportCharts(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setObjectName(QStringLiteral("reportCharts"));
}

void ReportCharts::SetSeries(ChartSeries series) {
    series_ = std::move(series);
    // The old hit indexes the previous series and could name a wrong period in the new one; the
    // readout returns with the next mouse move.
    hit_ = {};
    update();
}

ChartPlots ReportCharts::Plots() const {
    // Uses the same rectangle and font as paintEvent, so hit testing agrees with what is on
    // screen.
    return LayOutCharts(series_, rect(), QFontMetrics(ChartFont(this)).height());
}

QString ReportCharts::HoverText() const {
    return ChartHitText(series_, hit_);
}

QSize ReportCharts::sizeHint() const {
    const int line = QFontMetrics(ChartFont(this)).height();
    // Sized in line heights so that the charts grow with the font: a line of 20 asks for 800 by
    // 480.
    return QSize(40 * line, 24 * line);
}

QSize ReportCharts::minimumSizeHint() const {
    const int line = QFontMetrics(ChartFont(this)).height();
    return QSize(16 * line, 12 * line);
}

void ReportCharts::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintReportCharts(painter, series_, rect(), palette(), ChartFont(this), hit_, pointer_);
}

void ReportCharts::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    // Moves outside the plots repaint only when a hit has just been lost.
    const ChartHit hit = HitTestCharts(series_, Plots(), pointer_);
    // The box follows the mouse within a column too.
    if (!(hit == hit_) || hit.chart >= 0) {
        hit_ = hit;
        update();
    }
}

void ReportCharts::leaveEvent(QEvent*) {
    // No move event follows once the mouse has left, so the readout has to be cleared here.
    hit_ = {};
    update();
}

}  // namespace fillora
