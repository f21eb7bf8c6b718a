// The main screen's list as the CSV export reads it: the titles and cell
// texts exactly as shown, rows in the list's current order, hidden columns too.
#pragma once

#include "export/csv_export.h"

class QAbstractItemModel;

namespace fillora {

// Every header title and every cell text of `list`, row after row as the list shows them.
CsvSheet SheetFromList(const QAbstractItemModel& list);

}  // namespace fillora
