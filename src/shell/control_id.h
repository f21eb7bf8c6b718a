// SPDX-License-Identifier: GPL-3.0-or-later
//
// Controls keep the numbers the program has always used for them ("control
// 1027"), stored as the dynamic property "controlId" so code and tests find
// them by number.
#pragma once

class QObject;
class QWidget;

namespace fillora {

void SetControlId(QObject* control, int id);
// The control's number, or -1 when it has none.
int ControlId(const QObject* control);
// The first descendant of `root` (or root itself) with that number, else nullptr.
QWidget* FindControl(const QWidget* root, int id);

template <typename T>
T* FindControlAs(const QWidget* root, int id) {
    return qobject_cast<T*>(FindControl(root, id));
}

// Gives a new control its number and hands it back, so a window is built in
// one expression per control.
template <typename T>
T* Numbered(T* control, int id) {
    SetControlId(control, id);
    return control;
}

}  // namespace fillora
