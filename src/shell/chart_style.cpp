// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/chart_style.h"

#include <QWidget>

namespace fillora {

// Copies the given window's font, or the default font for null, and replaces only family and style
// hint.
QFont ChartFont(const QWidget* window) {
    QFont font = window ? window->font() : QFont();
    font.setFamilies({QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace fillora
