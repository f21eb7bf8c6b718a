/*
 * Walks the top level of a Qt item model and takes its display texts rather than raw values, so
 * the sheet follows the model's own formatting and row order; a model without rows still gives its
 * titles.
 */
#include "export/list_sheet.h"

#include <QAbstractItemModel>

namespace fillora {

CsvSheet SheetFromList(const QAbstractItemModel& list) {
    CsvSheet sheet;
    const int columns = list.columnCount();
    for (int column = 0; column < columns; ++column)
        sheet.titles.push_back(list.headerData(column, Qt::Horizontal).toString().toStdString());
    const int rows = list.rowCount();
    sheet.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        auto& cells = sheet.rows.emplace_back();
        for (int column = 0; column < columns; ++column)
            cells.push_back(list.data(list.index(row, column)).toString().toStdString());
    }
    return sheet;
}

}  // namespace fillora
