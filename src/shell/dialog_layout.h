// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the record dialogs share in their layout: the "확인" / "취소" row and
// the full-screen placement over the main screen.
#pragma once

class QDialog;
class QRect;
class QSize;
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
// dialogs covered the screen, within the part of the screen windows may use;
// without a parent it keeps its own size.
void CoverParentWindow(QDialog* dialog, QWidget* parent);

// The part of the screen that `widget`'s window is on (the primary screen
// before it is shown) that windows may use: without panels and docks.
QRect AvailableArea(const QWidget* widget);

// The largest size a window like `widget`'s own may have so that it fits,
// with a frame like that window's, in the usable part of the screen.
QSize RoomOnScreen(const QWidget* widget);

// Makes the top-level `window` no larger than the usable part of its screen,
// with its frame, and moves it inside that part where it sticks out.
void KeepOnScreen(QWidget* window);

// Lets the window system map and place the shown top-level `window` (a bounded
// wait; no user input is handled meanwhile), so that what is placed over it
// next finds it where the user sees it.
void WaitUntilExposed(QWidget* window);

}  // namespace fillora
