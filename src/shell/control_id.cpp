// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/control_id.h"

#include <QVariant>
#include <QWidget>

namespace fillora {

namespace {
constexpr const char* kControlIdProperty = "controlId";
}

void SetControlId(QObject* control, int id) {
    if (control) control->setProperty(kControlIdProperty, id);
}

int ControlId(const QObject* control) {
    if (!control) return -1;
    const QVariant v = control->property(kControlIdProperty);
    bool ok = false;
    // Without the property the QVariant is invalid and toInt clears ok, so such a control yields
    // -1 and cannot pass for number 0.
    const int id = v.toInt(&ok);
    return ok ? id : -1;
}

QWidget* FindControl(const QWidget* root, int id) {
    if (!root) return nullptr;
    if (ControlId(root) == id) return const_cast<QWidget*>(root);
    // findChildren searches recursively, so controls nested in pages or group boxes are found too.
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (ControlId(w) == id) return w;
    }
    return nullptr;
}

}  // namespace fillora
