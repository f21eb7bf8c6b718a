// SPDX-License-Identifier: GPL-3.0-or-later
//
// Small routines over controls found by number, shared by every window of the
// program: check boxes and radio groups, the selected row of a list and its
// tag, list columns, and the system's error text. A state is 0 (clear) or 1 (set).
#pragma once

#include <span>

#include <QString>
#include <Qt>

class QAbstractItemView;
class QTreeView;
class QWidget;

namespace fillora {

// The item data role that holds a list row's tag: the number of the record it
// shows. Rows are found by their tag, never by their position.
inline constexpr int kRowTagRole = Qt::UserRole + 1;

// Sets the check state of button `id` in `dialog` (nothing when there is no such button).
void SetCheck(QWidget* dialog, int id, int state);
// The check state of button `id`: 1 set, 0 clear or no such button.
int GetCheck(const QWidget* dialog, int id);
// Sets every button numbered first..last: 1 for `idToSet`, 0 for the others.
int SetRadioInRange(QWidget* dialog, int first, int last, int idToSet);
// The position within first..last of the first set button; 0 when none is set.
int GetRadioIndexInRange(const QWidget* dialog, int first, int last);

// The first selected row from the top; -1 when the list is empty or nothing is selected.
int GetSelectedRow(const QAbstractItemView* list);
// The tag of `row`; -1 when the row does not exist or has no tag.
int GetRowTag(const QAbstractItemView* list, int row);
// The tag of the selected row; -1 when no row is selected.
int GetSelectedRowTag(const QAbstractItemView* list);

// One column of a list: its header, width in pixels (0 hides it) and whether
// its cells are right-aligned.
struct ListColumn {
    QString header;
    int width = 0;
    bool rightAligned = false;
};

// Empties list `id` of `dialog` and gives its model the columns described, in
// order; returns the list, or nullptr when `dialog` has no such list or the
// list has no model.
QTreeView* CreateListColumns(QWidget* dialog, int id, std::span<const ListColumn> columns);
// Sets the header of `column`, only when that column exists.
bool SetColumnHeaderText(QAbstractItemView* list, int column, const QString& text);
// Shows the system's text for `error` (an errno value) over `parent` in a
// message box captioned "Error".
void ShowSystemError(QWidget* parent, int error);

}  // namespace fillora
