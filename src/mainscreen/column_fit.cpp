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

std::array<int, kListColumns> FittingColumnWidths(const QTreeView& list, const LogView& view) {
    const QFontMetrics metrics(list.font());
    char widestDigit = '0';
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(QChar(widestDigit)))
            widestDigit = digit;
    const auto candidates = WidestCellTexts(view, widestDigit);
    // The item's own margins, as the list's delegate lays a cell out.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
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
