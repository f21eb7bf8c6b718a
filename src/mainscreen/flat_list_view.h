// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list of fill-ups as a tree view that keeps nothing per row. A tree view
// lays out an item of some forty bytes for every row it shows, even when all
// rows are one line high: for a log of a million fill-ups that is more memory
// than the rows themselves. This list has no children and rows of one height,
// so where a row is follows from its number alone: the view draws, hits,
// scrolls and moves the cursor by arithmetic on the row height, the model's
// row count and the header's sections, and looks and behaves as the tree view
// it is (the same row drawing, keys, selection and scroll bars).
//
// While a screen reader is active the view lays its rows out the tree view's
// own way, which is what the accessibility of a tree view reads; it keeps to
// that for the rest of its life once one has been.
#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

namespace fillora {

class FlatListView : public QTreeView {
    Q_OBJECT
public:
    explicit FlatListView(QWidget* parent = nullptr);
    ~FlatListView() override;

    // Whether the rows are laid out by arithmetic (no screen reader so far).
    bool IsFlat() const { return flat_; }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void keyboardSearch(const QString& search) override;
    void selectAll() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    int sizeHintForColumn(int column) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    class ScreenReaderWatch;

    int Rows() const;
    // The height of every row (the first row's, as a tree view of uniform
    // rows takes it), or 0 without rows.
    int RowHeight() const;
    // The row under viewport coordinate y, or -1 past the rows.
    int RowAt(int y) const;
    // The viewport y of the top of `row`.
    int RowTop(int row) const;
    // Whole rows the viewport shows.
    int RowsInViewport() const;
    QModelIndex IndexOf(int row, int column) const;
    void UpdateScrollBars();
    void DrawRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int left,
                 int right) const;
    void PaintEmptyRows(QPainter& painter, QStyleOptionViewItem& option, int row, int y,
                        int bottom) const;
    void UpdateRow(const QModelIndex& index);
    void LeaveFlat();

    bool flat_ = true;
    bool inGeometries_ = false;
    mutable int rowHeight_ = -1;  // -1: not known since the last layout
    QPersistentModelIndex hover_;
    ScreenReaderWatch* watch_ = nullptr;
};

}  // namespace fillora
