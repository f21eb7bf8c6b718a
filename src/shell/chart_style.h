// SPDX-License-Identifier: GPL-3.0-or-later
//
// The look the program's charts share: the economy graph's colours and its
// small sans-serif font, for the graph and the report's charts alike.
#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace fillora {

// The colours of the economy graph (red, green, blue).
inline constexpr QRgb kChartGridColor = qRgb(200, 200, 200);
inline constexpr QRgb kChartAverageColor = qRgb(200, 0, 0);
inline constexpr QRgb kChartBestColor = qRgb(0, 180, 0);
inline constexpr QRgb kChartLineColor = qRgb(0, 0, 0);
inline constexpr QRgb kChartCursorColor = qRgb(0, 0, 255);

// The small sans-serif font of the charts' labels and readouts, the size of
// the window's own font (the application's without a window).
QFont ChartFont(const QWidget* window);

}  // namespace fillora
