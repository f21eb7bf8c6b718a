// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the record dialogs share in their layout: the "확인" / "취소" row and
// the full-screen placement over the main screen.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace fillora {

struct OkCancelRow {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;      // control 1, "확인"; connected by the caller
    QPushButton* cancel = nullptr;  // control 2, "취소"; rejects the dialog
};

// The two buttons at the right end of a row of `dialog`.
OkCancelRow MakeOkCancelRow(QDialog* dialog);

// Lays `dialog` over the window of `parent`, as the handheld's full-screen
// dialogs covered the screen; without a parent it keeps its own size.
void CoverParentWindow(QDialog* dialog, QWidget* parent);

}  // namespace fillora
