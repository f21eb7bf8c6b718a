// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one routine through which the program shows a message: a modal box with
// an OK button (or the buttons asked for). Tests replace it with a hook that
// records the message and answers without showing anything.
#pragma once

#include <functional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace fillora {

struct MessageRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The button Enter presses; NoButton leaves the choice to the box.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows the message and returns the button pressed.
QMessageBox::StandardButton ShowMessage(
    QWidget* parent, const QString& text, const QString& caption,
    QMessageBox::Icon icon = QMessageBox::NoIcon,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
// Installs a hook that answers every message instead of a box; an empty hook restores the box.
void SetMessageHook(MessageHook hook);

}  // namespace fillora
