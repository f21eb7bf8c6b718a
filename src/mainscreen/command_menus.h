// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's three menus, by their numbers: 105 drops down from
// "메뉴", 106 opens on a press-and-hold of the screen's background, 107 on a
// press-and-hold of the list. Each item carries its command number.
#pragma once

#include <functional>

#include <QKeySequence>

class QMenu;
class QWidget;

namespace fillora {

// The key that runs `command` anywhere on the main screen (Ctrl+N "입력",
// Return "편집", Delete "삭제", Ctrl+G the graph, Ctrl+Shift+N a new log,
// Ctrl+O, Ctrl+I import, Ctrl+R the report, Ctrl+E, Ctrl+,, F1, Ctrl+Q); empty for a command
// without one. The menus show the same keys.
QKeySequence CommandShortcut(int command);

// Builds menu `resource` (105, 106 or 107; nullptr for others) owned by
// `parent`. Each item action's data() is its command number; choosing an
// item also calls `onCommand` with it, unless `onCommand` is empty. An item
// shows its command's key (CommandShortcut), which works on the open menu only:
// the screen's own shortcuts run the commands while the menu is closed.
QMenu* CreateCommandMenu(int resource, QWidget* parent, std::function<void(int command)> onCommand);

}  // namespace fillora
