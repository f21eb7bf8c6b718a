// The list of fill-ups (control 1026) as a model over the loaded log's rows:
// five columns, each row tagged with the number of the record it shows.
// The rows stay where loading put them; sorting only reorders a table of
// row numbers, so a row's tag names its record whatever the order.
#pragma once

#include <array>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

namespace fillora {

inline constexpr int kListColumnCount = 5;

class LogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    // Removes rows; the list only ever empties itself as a whole, but any range works.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    std::array<QString, kListColumnCount> headers_;
    std::array<Qt::Alignment, kListColumnCount> alignments_{};
    std::vector<int> order_;  // position in the list -> row of the loaded log
};

}  // namespace fillora
