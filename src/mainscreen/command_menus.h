// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's three menus, by their numbers: 105 drops down from
// "메뉴", 106 opens on a press-and-hold of the screen's background, 107 on a
// press-and-hold of the list. Each item carries its command number.
#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace fillora {

// Builds menu `resource` (105, 106 or 107; nullptr for others) owned by
// `parent`. Each item action's data() is its command number; choosing an
// item also calls `onCommand` with it, unless `onCommand` is empty.
QMenu* CreateCommandMenu(int resource, QWidget* parent, std::function<void(int command)> onCommand);

}  // namespace fillora
