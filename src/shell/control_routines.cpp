// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/control_routines.h"

#include <cstring>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

#include "shell/control_id.h"
#include "shell/message_box.h"

namespace fillora {

void SetCheck(QWidget* dialog, int id, int state) {
    auto* button = FindControlAs<QAbstractButton>(dialog, id);
    if (!button) return;
    // Radio buttons drop out of an auto-exclusive group only this way.
    const bool exclusive = button->autoExclusive();
    if (state == 0 && exclusive) button->setAutoExclusive(false);
    button->setChecked(state != 0);
    // Exclusivity returns only after the button is clear, so the group behaves as before for the
    // user's next click.
    if (state == 0 && exclusive) button->setAutoExclusive(true);
}

int GetCheck(const QWidget* dialog, int id) {
    const auto* button = FindControlAs<QAbstractButton>(dialog, id);
    return button && button->isChecked() ? 1 : 0;
}

// Goes through SetCheck one button at a time. With first 10, last 12 and idToSet 11 the states
// become 0, 1, 0; an idToSet outside the range leaves them all clear.
int SetRadioInRange(QWidget* dialog, int first, int last, int idToSet) {
    for (int id = first; id <= last; ++id) SetCheck(dialog, id, id == idToSet ? 1 : 0);
    return 0;
}

int GetRadioIndexInRange(const QWidget* dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (GetCheck(dialog, id) == 1) return id - first;
    // The same result as for the first button being set, so a caller cannot tell the two cases
    // apart.
    return 0;
}

int GetSelectedRow(const QAbstractItemView* list) {
    if (!list || !list->model() || list->model()->rowCount() == 0 || !list->selectionModel())
        return -1;
    int first = -1;
    // selectedRows promises no order, so the smallest row number is searched for. It reports only
    // rows selected across all their columns.
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        if (first == -1 || index.row() < first) first = index.row();
    }
    return first;
}

int GetRowTag(const QAbstractItemView* list, int row) {
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount()) return -1;
    bool ok = false;
    // The tag is kept on the item in column 0. A row without one gives an invalid value, which
    // clears ok and ends as -1.
    const int tag = list->model()->index(row, 0).data(kRowTagRole).toInt(&ok);
    return ok ? tag : -1;
}

int GetSelectedRowTag(const QAbstractItemView* list) {
    const int row = GetSelectedRow(list);
    return row == -1 ? -1 : GetRowTag(list, row);
}

QTreeView* CreateListColumns(QWidget* dialog, int id, std::span<const ListColumn> columns) {
    auto* list = FindControlAs<QTreeView>(dialog, id);
    if (!list || !list->model()) return nullptr;
    QAbstractItemModel* model = list->model();
    model->removeRows(0, model->rowCount());
    // The column count must be set before the headers, because a QStandardItemModel refuses header
    // data for a column it does not have. Another kind of model keeps its own column count.
    if (auto* standard = qobject_cast<QStandardItemModel*>(model))
        standard->setColumnCount(static_cast<int>(columns.size()));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const ListColumn& column = columns[static_cast<std::size_t>(i)];
        model->setHeaderData(i, Qt::Horizontal, column.header, Qt::DisplayRole);
        const Qt::Alignment align =
            (column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        model->setHeaderData(i, Qt::Horizontal, static_cast<int>(align), Qt::TextAlignmentRole);
        // Set for visible columns as well, so that a column hidden by an earlier call shows again.
        // A width of 0 only hides and is never passed on as a width.
        list->setColumnHidden(i, column.width == 0);
        if (column.width != 0) list->setColumnWidth(i, column.width);
    }
    return list;
}

bool SetColumnHeaderText(QAbstractItemView* list, int column, const QString& text) {
    if (!list || !list->model() || column < 0 || column >= list->model()->columnCount())
        return false;
    return list->model()->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole);
}

void ShowSystemError(QWidget* parent, int error) {
    // strerror returns text in the locale's 8-bit encoding, hence the conversion from local 8-bit
    // rather than UTF-8.
    ShowMessage(parent, QString::fromLocal8Bit(std::strerror(error)), QStringLiteral("Error"),
                QMessageBox::Information);
}

}  // namespace fillora
