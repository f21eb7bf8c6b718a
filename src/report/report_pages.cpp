// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report on paper: PaintReportPages and the locale's paper size.
#include <algorithm>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include "report/report_charts.h"
#include "report/report_table.h"
#include "report/report_view.h"
#include "shell/chart_style.h"

namespace fillora {

// Prints a report on a paged device and tells whether a locale's territory is one of those listed
// for Letter paper. The printing first measures its fonts on the device and works out how many
// table rows fit on the first page, below the heading and charts, and on each later one. The page
// count is settled before drawing starts, because every footer shows it. The drawing loop then
// walks the rows once, carrying its position from page to page, so the heights it advances by must
// match those used in the count.
bool LocaleUsesLetter(const QLocale& locale) {
    switch (locale.territory()) {
        case QLocale::UnitedStates:
        case QLocale::Canada:
        case QLocale::Mexico:
        case QLocale::Philippines:
        case QLocale::Chile:
        case QLocale::Colombia:
        case QLocale::Venezuela:
        case QLocale::PuertoRico:
        case QLocale::CostaRica:
        case QLocale::Guatemala:
        case QLocale::Panama:
            return true;
        default:
            return false;
    }
}

int PaintReportPages(QPagedPaintDevice& device, const ReportDocument& document) {
    if (!document.report) return 0;
    QPainter painter;
    // Returns 0 when nothing was painted, either for want of a report or because the device could
    // not be opened.
    if (!painter.begin(&device)) return 0;
    const QRect page(0, 0, device.width(), device.height());

    QFont titleFont = ChartFont(nullptr);
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);
    QFont textFont = ChartFont(nullptr);
    textFont.setPointSizeF(9);
    QFont boldFont = textFont;
    boldFont.setBold(true);
    QFont chartFont = ChartFont(nullptr);
    chartFont.setPointSizeF(7.5);
    // Bound to the device, so that point sizes are measured at its resolution and not the
    // screen's.
    const QFontMetrics titleMetrics(titleFont, &device);
    const QFontMetrics textMetrics(textFont, &device);
    const int rowHeight = textMetrics.height() * 3 / 2;

    // Paper is white with black print whatever the screen's palette.
    QPalette paper;
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);

    const std::vector<ReportRow> rows = ReportRows(*document.report, document.by);
    const QStringList titles = ReportColumnTitles(*document.report);

    // The heading and the charts take the first page's upper half.
    const int headingHeight = titleMetrics.height() + textMetrics.height() * 2;
    const int chartsHeight = page.height() * 45 / 100;
    const int firstTableTop = headingHeight + chartsHeight + textMetrics.height();
    const int footer = textMetrics.height() * 2;
    // The header takes two lines, so that its titles wrap rather than being cut.
    const int headerHeight = rowHeight * 2;
    // With a page of 1000, text 20 high and a title 40 high, the table starts at 550 and rows are
    // 30 high; 350 remain after footer and header, so 11 rows fit.
    const int firstRows =
        std::max(0, (page.height() - firstTableTop - footer - headerHeight) / rowHeight);
    // At least one row, so that the division below is valid and every later page makes progress.
    const int laterRows = std::max(1, (page.height() - footer - headerHeight) / rowHeight);
    const int rest = std::max(0, static_cast<int>(rows.size()) - firstRows);
    // Rounds up: 75 rows with 11 on the first page leave 64, which at 30 a page need three more,
    // so four in all.
    const int pages = 1 + (rest + laterRows - 1) / laterRows;

    // The table's columns: the period wider than the figures.
    int columnX[kReportColumns + 1];
    {
        // The period column takes 1.6 units and each other column one, which add up to
        // kReportColumns + 0.6.
        const double unit = page.width() / (kReportColumns + 0.6);
        columnX[0] = 0;
        for (int c = 1; c <= kReportColumns; ++c) columnX[c] = static_cast<int>(unit * (c + 0.6));
        // Pins the last edge to the page width, which truncation could otherwise miss by a pixel.
        columnX[kReportColumns] = page.width();
    }
    const auto drawRow = [&](int top, const QString* cells, bool bold, bool header) {
        painter.setFont(bold || header ? boldFont : textFont);
        for (int c = 0; c < kReportColumns; ++c) {
            const int height = header ? headerHeight : rowHeight;
            const QRect cell(columnX[c] + 4, top, columnX[c + 1] - columnX[c] - 8, height);
            const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            painter.drawText(cell, align | (header ? Qt::TextWordWrap : Qt::TextSingleLine),
                             cells[c]);
        }
        const int bottom = top + (header ? headerHeight : rowHeight);
        painter.setPen(QPen(QColor(kChartGridColor), 0));
        painter.drawLine(0, bottom, page.width(), bottom);
        // The rule's grey pen would otherwise colour the text of the next row.
        painter.setPen(Qt::black);
    };
    QString headerCells[kReportColumns];
    // Bounded by both counts; a column without a title keeps an empty cell.
    for (int c = 0; c < kReportColumns && c < titles.size(); ++c) headerCells[c] = titles[c];

    std::size_t next = 0;
    for (int p = 0; p < pages; ++p) {
        // begin() has already opened the first page, so only later ones need newPage().
        if (p > 0) device.newPage();
        painter.setPen(Qt::black);
        int top = 0;
        if (p == 0) {
            painter.setFont(titleFont);
            painter.drawText(QRect(0, 0, page.width(), titleMetrics.height()),
                             Qt::AlignLeft | Qt::TextSingleLine, document.title);
            painter.setFont(textFont);
            painter.drawText(
                QRect(0, titleMetrics.height(), page.width(), textMetrics.height() * 2),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QCoreApplication::translate("ReportView", "리포트") +
                    (document.range.isEmpty() ? QString() : QStringLiteral("  ") + document.range));
            PaintReportCharts(painter, ChartSeriesOf(*document.report, document.by),
                              QRect(0, headingHeight, page.width(), chartsHeight), paper,
                              chartFont);
            painter.setPen(Qt::black);
            top = firstTableTop;
        }
        const int count = p == 0 ? firstRows : laterRows;
        // When no row fits under the charts, the first page gets no header either and the table
        // starts on the second.
        if (count > 0 && next < rows.size()) {
            drawRow(top, headerCells, true, true);
            top += headerHeight;
            // next lives outside the page loop, so each page carries on where the last one
            // stopped.
            for (int i = 0; i < count && next < rows.size(); ++i, ++next) {
                drawRow(top, rows[next].cells, rows[next].bold, false);
                top += rowHeight;
            }
        }
        painter.setFont(textFont);
        painter.drawText(
            QRect(0, page.height() - textMetrics.height(), page.width(), textMetrics.height()),
            Qt::AlignRight | Qt::TextSingleLine, QStringLiteral("%1 / %2").arg(p + 1).arg(pages));
    }
    painter.end();
    return pages;
}

}  // namespace fillora
