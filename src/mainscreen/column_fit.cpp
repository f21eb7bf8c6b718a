// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/column_fit.h"

#include <algorithm>
#include <string>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include "viewmodel/widest_cells.h"

namespace fillora {

namespace {

char WidestDigit(const QFontMetrics& metrics) {
    char widestDigit = '0';
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(QChar(widestDigit)))
            widestDigit = digit;
    return widestDigit;
}

// The item's own margins, as the list's delegate lays a cell out.
int CellMargin(const QTreeView& list) {
    return list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

}  // namespace

std::array<int, kListColumns> DefaultColumnWidths(const QTreeView& list,
                                                  const DateFormatter& formatDate) {
    std::array<int, kListColumns> widths{};
    for (int column = 0; column < kListColumns; ++column)
        widths[column] = list.header()->sectionSizeHint(column);
    if (!formatDate) return widths;
    const QFontMetrics metrics(list.font());
    const char widestDigit = WidestDigit(metrics);
    int widestDate = 0;
    // Every month, with a day of two digits, in a year of four.
    for (int month = 1; month <= 12; ++month) {
        std::string text = formatDate(2088, month, 28);
        for (char& c : text)
            if (c >= '0' && c <= '9') c = widestDigit;
        widestDate = std::max(widestDate, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
    widths[0] = std::max(widths[0], widestDate + 2 * CellMargin(list) + 1);
    return widths;
}

std::array<int, kListColumns> FittingColumnWidths(const QTreeView& list, const LogView& view) {
    const QFontMetrics metrics(list.font());
    const char widestDigit = WidestDigit(metrics);
    const auto candidates = WidestCellTexts(view, widestDigit);
    const int margin = CellMargin(list);
    // No column grows past what any real reading needs, so that a mistyped
    // figure of many digits is cut short in its cell instead of pushing the
    // other columns out of sight.
    const int widestAllowed =
        metrics.horizontalAdvance(QString(kWidestFittedDigits, QChar(widestDigit))) + 2 * margin +
        1;
    std::array<int, kListColumns> widths{};
    for (int column = 0; column < kListColumns; ++column) {
        int widest = 0;
        for (const std::string& text : candidates[column])
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
        const int cells = candidates[column].empty() ? 0 : widest + 2 * margin + 1;
        widths[column] =
            std::max(std::min(cells, widestAllowed), list.header()->sectionSizeHint(column));
    }
    return widths;
}

}  // namespace fillora
