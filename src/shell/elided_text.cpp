// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/elided_text.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace fillora {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Markup in the text is shown literally, so the string measured for eliding is the string
    // drawn.
    setTextFormat(Qt::PlainText);
}

// Lets a layout shrink the label to one ellipsis plus its margins, where QLabel's own minimum
// would hold the window open for the text.
QSize ElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    return {ellipsis + m.left() + m.right(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // Text that fits is left to QLabel; only shortened text is drawn below, with the alignment
    // mirrored for right-to-left layouts.
    if (shown == text()) return QLabel::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, area,
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

ElidedGroupBox::ElidedGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QSize ElidedGroupBox::minimumSizeHint() const {
    // The contents' room and the frame around them; the title takes what is left.
    const QSize full = QGroupBox::minimumSizeHint();
    const QSize contents = QWidget::minimumSizeHint();
    // QWidget's hint is the layout's minimum, and invalid when there is no layout; the width is
    // then 0.
    return {contents.isValid() ? contents.width() : 0, full.height()};
}

void ElidedGroupBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect titleArea =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // The label's room runs from where the style puts it to the box's right edge.
    const int room = std::max(0, width() - titleArea.left() - titleArea.left());
    // The left offset was subtracted twice to keep an equal gap on the right: width 200 with the
    // label at 10 leaves 180. Only the local option is shortened; title() keeps the full text.
    option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, room);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

}  // namespace fillora
