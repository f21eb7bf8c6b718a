// SPDX-License-Identifier: GPL-3.0-or-later
//
// A label and a group box whose text is cut short with "…" when their room is
// too narrow, instead of widening the window to fit it: a figure or a vehicle
// name of any length never pushes a window past the screen.
#pragma once

#include <QGroupBox>
#include <QLabel>

namespace fillora {

// A one-line label that asks for the room of its whole text but gets by with
// the room of "…"; text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A group box whose title is shortened to its width; its narrowest width is
// that of its contents, not of its title. title() is always the whole title.
class ElidedGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ElidedGroupBox(const QString& title, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace fillora
