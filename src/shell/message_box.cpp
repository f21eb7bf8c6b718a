// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/message_box.h"

#include <utility>

namespace fillora {

namespace {
MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}
}  // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                        const QString& caption, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    MessageRequest request{parent, text, caption, icon, buttons, defaultButton};
    if (Hook()) return Hook()(request);
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

}  // namespace fillora
