#include "mainscreen/log_list_model.h"

#include "mainscreen/controls/control_routines.h"

namespace fillora {

LogListModel::LogListModel(QObject* parent) : QAbstractTableModel(parent) {
    alignments_.fill(Qt::AlignLeft | Qt::AlignVCenter);
}

int LogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int LogListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kListColumnCount)
        return {};
    switch (role) {
        case Qt::TextAlignmentRole:
            return static_cast<int>(alignments_[static_cast<std::size_t>(index.column())]);
        case kRowTagRole:
            return order_[static_cast<std::size_t>(index.row())];
        default:
            return {};
    }
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount) return {};
    const auto column = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole) return headers_[column];
    if (role == Qt::TextAlignmentRole) return static_cast<int>(alignments_[column]);
    return {};
}

bool LogListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumnCount) return false;
    const auto column = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        headers_[column] = value.toString();
    } else if (role == Qt::TextAlignmentRole) {
        alignments_[column] = Qt::Alignment(value.toInt());
        if (!order_.empty()) Q_EMIT dataChanged(index(0, section), index(rowCount() - 1, section));
    } else {
        return false;
    }
    Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

bool LogListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 0 || row + count > rowCount()) return false;
    if (count == 0) return true;
    beginRemoveRows({}, row, row + count - 1);
    order_.erase(order_.begin() + row, order_.begin() + row + count);
    endRemoveRows();
    return true;
}

}  // namespace fillora
