// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/control_id.h"
#include "shell/control_routines.h"

namespace fillora {
namespace {

// Checks the routines that work on a dialog's controls by number, and those that read the list.
// Controls must be numbered with SetControlId before a lookup can find them. Radio buttons are
// handled as a range of consecutive ids, and list rows are identified by a tag stored with the row
// and not by position.
TEST(ControlRoutines, radioRangesSetOneAndReadTheFirstSet) {
    QWidget dialog;
    for (int id = 1040; id <= 1042; ++id) SetControlId(new QRadioButton(&dialog), id);
    SetControlId(new QCheckBox(&dialog), 1050);

    // The result is the offset from the first id, so 1042 gives 2. No selection also gives 0, the
    // same as the first button being set.
    EXPECT_EQ(GetRadioIndexInRange(&dialog, 1040, 1042), 0);  // none set: 0
    SetRadioInRange(&dialog, 1040, 1042, 1042);
    EXPECT_EQ(GetCheck(&dialog, 1040) + GetCheck(&dialog, 1041) + GetCheck(&dialog, 1042), 1);
    EXPECT_EQ(GetRadioIndexInRange(&dialog, 1040, 1042), 2);
    SetRadioInRange(&dialog, 1040, 1042, 1041);
    EXPECT_EQ(GetRadioIndexInRange(&dialog, 1040, 1042), 1);
    SetRadioInRange(&dialog, 1040, 1042, 0);  // a number outside the range clears them all
    EXPECT_EQ(GetCheck(&dialog, 1041), 0);

    SetCheck(&dialog, 1050, 1);
    EXPECT_EQ(GetCheck(&dialog, 1050), 1);
    SetCheck(&dialog, 1050, 0);
    EXPECT_EQ(GetCheck(&dialog, 1050), 0);
    EXPECT_EQ(GetCheck(&dialog, 9999), 0);  // no such control
}

TEST(ControlRoutines, theSelectedRowIsNamedByItsTag) {
    QWidget dialog;
    auto* list = new QTreeView(&dialog);
    SetControlId(list, 1026);
    auto* model = new QStandardItemModel(list);
    list->setModel(model);
    const ListColumn columns[] = {{"a", 40, false}, {"b", 0, true}};
    ASSERT_EQ(CreateListColumns(&dialog, 1026, columns), list);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "a");
    EXPECT_TRUE(list->isColumnHidden(1));
    EXPECT_EQ(GetSelectedRow(list), -1);  // empty list

    // The tags differ from the row numbers, so a routine that mixed them up would fail: row 1
    // carries tag 3.
    for (int tag : {7, 3, 5}) {
        auto* item = new QStandardItem(QString::number(tag));
        item->setData(tag, kRowTagRole);
        model->appendRow(item);
    }
    // Rows alone select nothing; until one is current, both lookups give -1.
    EXPECT_EQ(GetSelectedRow(list), -1);
    EXPECT_EQ(GetSelectedRowTag(list), -1);
    list->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(GetSelectedRow(list), 1);
    EXPECT_EQ(GetSelectedRowTag(list), 3);
    EXPECT_EQ(GetRowTag(list, 2), 5);
    EXPECT_EQ(GetRowTag(list, 3), -1);
    EXPECT_TRUE(SetColumnHeaderText(list, 1, "c"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "c");
    EXPECT_FALSE(SetColumnHeaderText(list, 5, "x"));

    CreateListColumns(&dialog, 1026, columns);  // building the columns empties the list
    EXPECT_EQ(model->rowCount(), 0);
    // No control has the number 1027, so there is no list to return.
    EXPECT_EQ(CreateListColumns(&dialog, 1027, columns), nullptr);
}

}  // namespace
}  // namespace fillora
