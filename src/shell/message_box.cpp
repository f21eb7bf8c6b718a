// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/message_box.h"

#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>

namespace fillora {

namespace {
MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}
// Room for the caption beside the window manager's buttons: a box sized to
// its text alone would have its caption cut to "F…" in the title bar.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int buttons = 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int wanted = metrics.horizontalAdvance(caption) + buttons + 2 * metrics.height();
    // QMessageBox sets its own size; a spacer across its grid sets the least.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
    MakeRoomForCaption(box, caption);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

}  // namespace fillora
