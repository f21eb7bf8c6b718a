// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/log_list_model.h"

#include <utility>
#include <vector>

#include <QCoreApplication>

#include "shell/control_routines.h"
#include "viewmodel/fixed_text.h"

namespace fillora {

namespace {

// Serves the rows of a LogView to Qt's item views, making each cell's text on request. shown_ is
// the row count the views have been told, held apart from the size of view_.rows so that the rows
// can be rebuilt between BeginLoad and EndLoad while the list counts as empty. Sort and removeRows
// change the view record's rows in place and announce it through the model's signals. The totals
// column follows the fixed ones and exists only while totals_ is set.
constexpr int kEconomyColumn = 4;
constexpr int kFuelColumn = 3;

}  // namespace

// The view record is held by reference and not owned, so it must outlive every read through the
// model. Rows already in it are shown from the start.
LogListModel::LogListModel(LogView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view), shown_(static_cast<int>(view.rows.size())) {
    alignments_.fill(Qt::AlignLeft | Qt::AlignVCenter);
}

int LogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int LogListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns + (totals_ ? 1 : 0);
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    // While a load rebuilds the rows, nothing beyond what is there is read.
    if (!index.isValid() || index.row() >= shown_ ||
        static_cast<std::size_t>(index.row()) >= view_.rows.size() ||
        index.column() >= columnCount())
        return {};
    const ListRow& row = view_.rows[static_cast<std::size_t>(index.row())];
    // The column check above lets this column through only while totals_ is set, so totals_ can be
    // dereferenced here.
    if (index.column() == kTotalColumn) {
        if (role == Qt::DisplayRole) {
            const auto record = static_cast<std::size_t>(row.recordIndex);
            // A negative record index has become a huge unsigned number by now, so this one test
            // covers both ends and gives an empty cell.
            if (record >= totals_->keys.size()) return QString();
            if (const auto other = totals_->otherTexts.find(static_cast<std::uint32_t>(record));
                other != totals_->otherTexts.end())
                return other->second;
            return QString::fromStdString(TotalText(totals_->keys[record]));
        }
        // An amount stands like the fuel amount beside it.
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(alignments_[static_cast<std::size_t>(kFuelColumn)]);
        if (role == kRowTagRole) return row.recordIndex;
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return CellQText(row, index.column());
        case Qt::TextAlignmentRole:
            return static_cast<int>(alignments_[static_cast<std::size_t>(index.column())]);
        case kRowTagRole:
            return row.recordIndex;
        case Qt::ToolTipRole:
            // The economy cell of a record flagged as missed is empty: it says why.
            if (index.column() == kEconomyColumn && RowMissed(row))
                return QCoreApplication::translate("MainScreen",
                                                   "이 주유 전에 기록하지 않은 주유가 있었습니다. "
                                                   "이 구간의 연비는 계산하지 않습니다.");
            return {};
        default:
            return {};
    }
}

QString LogListModel::CellQText(const ListRow& row, int column) const {
    if (column == 0)
        return dateText_ ? dateText_(row.year, row.month, row.day)
                         : QString::fromStdString(CellText(view_, row, 0));
    char text[kFixedTextRoom];
    // WriteNumberCell returns the end of what it wrote, so the length comes from the pointers and
    // no terminator is needed.
    const char* const end = WriteNumberCell(text, view_, row, column);
    return QString::fromLatin1(text, end - text);
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (section == kTotalColumn) {
        if (role == Qt::DisplayRole) return QCoreApplication::translate("MainScreen", "금액");
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(alignments_[static_cast<std::size_t>(kFuelColumn)]);
        return {};
    }
    const auto column = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole) return headers_[column];
    if (role == Qt::TextAlignmentRole) return static_cast<int>(alignments_[column]);
    return {};
}

bool LogListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    // The bound is kListColumns, not columnCount(): the totals column has a fixed title and
    // borrows the fuel column's alignment, so nothing can be set on it.
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumns) return false;
    const auto column = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        headers_[column] = value.toString();
    } else if (role == Qt::TextAlignmentRole) {
        alignments_[column] = Qt::Alignment(value.toInt());
        // The cells of the column share this alignment, so they must be redrawn as well as the
        // header. Without rows there is no valid index to name.
        if (shown_ > 0) Q_EMIT dataChanged(index(0, section), index(shown_ - 1, section));
    } else {
        return false;
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

bool LogListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 0 || row + count > shown_) return false;
    // An empty removal must not reach beginRemoveRows, whose last row would then lie before its
    // first. Removing 3 rows from row 2 announces rows 2 to 4.
    if (count == 0) return true;
    beginRemoveRows({}, row, row + count - 1);
    view_.rows.erase(view_.rows.begin() + row, view_.rows.begin() + row + count);
    // Lowered before endRemoveRows, since the views ask for the new row count when that signal
    // arrives.
    shown_ -= count;
    endRemoveRows();
    return true;
}

// Must be paired with EndLoad. With shown_ at 0, data() returns nothing however far the rows have
// been rebuilt. The reset also invalidates persistent indexes, so a selection does not survive a
// load.
void LogListModel::BeginLoad() {
    beginResetModel();
    shown_ = 0;
}

void LogListModel::EndLoad() {
    // The new count must be in place before endResetModel, which makes the views read the model
    // afresh.
    shown_ = static_cast<int>(view_.rows.size());
    endResetModel();
}

void LogListModel::SetTotals(std::optional<ListTotals> totals) {
    totals_ = std::move(totals);
}

// The key is the column number plus one, negative for the reverse order, so that column 0 can
// carry a sign too. The totals column, number 5, is sorted by 6 or -6.
void LogListModel::Sort(int key) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read only after the signal above, because views may create persistent indexes in answer to
    // it. Their record indices are noted before sorting, as the row numbers mean something else
    // afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::int32_t> tags;
    tags.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        tags.push_back(view_.rows[static_cast<std::size_t>(index.row())].recordIndex);

    if (key == kTotalColumn + 1 || key == -(kTotalColumn + 1)) {
        if (totals_) SortRowsByTotal(view_.rows, totals_->keys, key < 0);
    } else {
        SortListRows(view_, key);
    }

    if (!before.isEmpty()) {
        // Where each tag now stands; tags are record indices, below the row count.
        std::vector<int> positionOfTag(view_.rows.size(), -1);
        // One pass builds a lookup table, which spares a search of the rows for each persistent
        // index. If the sorted rows carry tags 2, 0, 1, the table holds 1, 2, 0, and an index that
        // stood on tag 2 moves to row 0.
        for (std::size_t i = 0; i < view_.rows.size(); ++i) {
            const auto tag = static_cast<std::size_t>(view_.rows[i].recordIndex);
            if (tag < positionOfTag.size()) positionOfTag[tag] = static_cast<int>(i);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const auto tag = static_cast<std::size_t>(tags[static_cast<std::size_t>(i)]);
            const int row = tag < positionOfTag.size() ? positionOfTag[tag] : -1;
            // A tag with no known position gets an invalid index, which drops that persistent
            // index instead of leaving it on another record's row.
            after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
        }
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace fillora
