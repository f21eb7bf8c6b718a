// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list of fill-ups (control 1026) as a model over the loaded log's view
// record: five columns whose texts are made from each row's numbers when a
// cell is drawn, and each row tagged (kRowTagRole) with the index of the
// record it shows, so a row names its record whatever the list's order.
// A sixth column, what each fill-up cost, is there only while totals are
// given (SetTotals).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "viewmodel/list_sort.h"
#include "viewmodel/log_view.h"
#include "viewmodel/total_sort.h"

namespace fillora {

// The column of the fill-ups' totals, after the view record's five.
inline constexpr int kTotalColumn = kListColumns;

// That column's cells by record index: what its sort reads (total_sort.h),
// which also gives each cell's text when it is shown ("" for a fill-up
// without a price), and the texts of the few totals whose key cannot (a
// currency written longer than a code). No string is kept per fill-up.
struct ListTotals {
    std::vector<TotalSortKey> keys;
    std::unordered_map<std::uint32_t, QString> otherTexts;
};

class LogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    LogListModel(LogView& view, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    // Empties the list: the view record loses its rows.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Brackets a load, which rebuilds the view record's rows: the list shows
    // none in between and all of them after.
    void BeginLoad();
    void EndLoad();

    // Reorders the rows under sort `key` with the stats' row order (the
    // totals column's by SortRowsByTotal); the selection stays on the rows it
    // was on.
    void Sort(int key);

    // The totals column's cells, or nullopt for no such column. Called
    // between BeginLoad and EndLoad, which tell the list its columns changed.
    void SetTotals(std::optional<ListTotals> totals);

    // Makes the date cells' text straight as a QString, the very text the view
    // record's date formatter gives (which stays the view's own for every
    // other use of its texts).
    using DateText = QString (*)(int year, int month, int day);
    void SetDateText(DateText dateText) { dateText_ = dateText; }

private:
    // A cell's text, with no string on the way but the one returned.
    QString CellQText(const ListRow& row, int column) const;

    LogView& view_;
    DateText dateText_ = nullptr;
    int shown_ = 0;  // rows the views know of
    std::optional<ListTotals> totals_;
    std::array<QString, kListColumns> headers_;
    std::array<Qt::Alignment, kListColumns> alignments_{};
};

}  // namespace fillora
