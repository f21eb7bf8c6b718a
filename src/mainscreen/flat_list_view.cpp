// SPDX-License-Identifier: GPL-3.0-or-later
//
// Every override does what the tree view does for rows of one height without
// children, worked out from the row number instead of a laid-out item; while
// the view is not flat each one hands over to the tree view itself.

#include "mainscreen/flat_list_view.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <QAccessible>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QVarLengthArray>

namespace fillora {

namespace {

// Row times height is worked out in 64 bits and brought back to int here, because a long list can
// pass what an int holds. 200 million rows of 20 pixels make 4,000,000,000, which comes back as
// 2,147,483,647 instead of wrapping to a negative position.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Tells the view when assistive technology starts up while the program runs. The tree view's
// accessibility support works on laid-out items, which a flat view does not have, so the view must
// give up being flat at that moment.
class FlatListView::ScreenReaderWatch : public QAccessible::ActivationObserver {
public:
    explicit ScreenReaderWatch(FlatListView* view) : view_(view) {}
    void accessibilityActiveChanged(bool active) override {
        // Only switching on matters. When accessibility goes off again the view stays an ordinary
        // tree view, and a second activation ends at the guard in LeaveFlat.
        if (active) view_->LeaveFlat();
    }

private:
    // Not owned. The view owns this object and takes it off the observer list before deleting it,
    // so the pointer stays valid for as long as a call can arrive.
    FlatListView* view_;
};

FlatListView::FlatListView(QWidget* parent) : QTreeView(parent) {
    // With accessibility already active the view starts as a plain tree view and needs no
    // observer, so watch_ is set only in the other branch. The destructor relies on that to know
    // whether there is anything to remove.
    if (QAccessible::isActive()) {
        flat_ = false;
    } else {
        watch_ = new ScreenReaderWatch(this);
        QAccessible::installActivationObserver(watch_);
    }
}

FlatListView::~FlatListView() {
    if (watch_) {
        // The observer must leave the list before it is deleted, since QAccessible keeps the bare
        // pointer and would call into freed memory at the next change.
        QAccessible::removeActivationObserver(watch_);
        delete watch_;
    }
}

// Turns the view into an ordinary tree view for good, as no code here sets flat_ back. The flag
// has to change before the layout call: doItemsLayout tests it, and only with flat_ false does it
// reach the tree view's own layout, which builds the items that the other overrides will then
// depend on. hover_ is dropped because only the flat branch of viewportEvent keeps it up to date.
void FlatListView::LeaveFlat() {
    if (!flat_) return;
    flat_ = false;
    hover_ = QPersistentModelIndex();
    doItemsLayout();
}

// Counts the children of the root index, not of the whole model, and gives 0 while no model is
// set. The callers ask afresh each time, so there is no cached count to keep in step with inserts
// and removals.
int FlatListView::Rows() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Negative numbers, such as the -1 that RowAt and the header use for "none", give an invalid
// index. The upper bounds are left to the model, so callers limit the row themselves.
QModelIndex FlatListView::IndexOf(int row, int column) const {
    if (!model() || row < 0 || column < 0) return {};
    return model()->index(row, column, rootIndex());
}

// Row 0 stands for every row: it is measured once and kept in rowHeight_ until doItemsLayout or a
// change to row 0 resets that to -1. A height of zero or less is not kept, so the next call
// measures again. The result is 0 for an empty list, and callers must test for it before dividing.
int FlatListView::RowHeight() const {
    if (rowHeight_ > 0) return rowHeight_;
    if (Rows() == 0) return 0;
    const int height = indexRowSizeHint(IndexOf(0, 0));
    if (height > 0) rowHeight_ = height;
    return std::max(height, 0);
}

// The pixels scrolled off above the viewport. In per-item mode the bar counts rows, so a value of
// 3 with rows of 20 pixels means 60; in per-pixel mode the bar's value is already the answer.
// RowTop subtracts this, which lets it serve both modes.
int FlatListView::verticalOffset() const {
    if (!flat_) return QTreeView::verticalOffset();
    const int value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? ClampToInt(std::int64_t{value} * RowHeight())
                                                 : value;
}

// Maps a viewport y to a row, or -1 when there is no row at that height. It is the inverse of
// RowTop and the base of indexAt.
int FlatListView::RowAt(int y) const {
    const int height = RowHeight();
    const int rows = Rows();
    if (height <= 0 || rows == 0) return -1;
    const QScrollBar* bar = verticalScrollBar();
    std::int64_t row;
    // In per-item mode the bar's value is the row at the top edge. The negative branch rounds away
    // from zero, so with rows of 20 pixels y = -1 and y = -20 both give one row up and y = -21
    // gives two; plain division would put -1 in the top row.
    if (verticalScrollMode() == ScrollPerItem) {
        // From the top row down, or up for a point above the viewport.
        row = bar->value() + (y >= 0 ? y / height : -((-std::int64_t{y} + height - 1) / height));
    } else {
        // Truncated toward zero as the tree view does: a point just above
        // the first row still names it.
        row = (std::int64_t{y} + bar->value()) / height;
    }
    // The range test comes before the cast, so a 64-bit result outside the list turns into -1 and
    // not into a truncated row number.
    return row < 0 || row >= rows ? -1 : static_cast<int>(row);
}

// The top edge of a row in viewport coordinates, negative for rows scrolled off above. In per-item
// mode with the bar at 3 and rows of 20 pixels, row 10 is at 200 - 60 = 140.
int FlatListView::RowTop(int row) const {
    return ClampToInt(std::int64_t{row} * RowHeight() - verticalOffset());
}

// Counts whole rows only: a viewport of 250 pixels with rows of 20 holds 12, and the half row at
// the bottom is left out. Without a usable height the answer is the number of rows, which keeps
// the division from running on zero.
int FlatListView::RowsInViewport() const {
    const int height = RowHeight();
    return height <= 0 ? Rows() : viewport()->height() / height;
}

QRect FlatListView::visualRect(const QModelIndex& index) const {
    if (!flat_) return QTreeView::visualRect(index);
    // An index of another model or under another parent has a row number that means nothing here,
    // so it gets an empty rectangle, as a hidden one does.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        isIndexHidden(index))
        return {};
    int x = columnViewportPosition(index.column());
    int width = columnWidth(index.column());
    const int tree = treePosition() < 0 ? header()->logicalIndex(0) : treePosition();
    // The column that carries the tree decoration gives up the indentation, as DrawRow paints it.
    // A column 120 wide at x = 0 with an indentation of 20 gives x = 20 and width 100. From right
    // to left the strip lies at the right end, so only the width shrinks.
    if (index.column() == tree && rootIsDecorated()) {
        width -= indentation();
        if (!isRightToLeft()) x += indentation();
    }
    return {x, RowTop(index.row()), width, RowHeight()};
}

// A point below the last row or beyond the last column gives an invalid index. setSelection and
// the hover tracking both build on that.
QModelIndex FlatListView::indexAt(const QPoint& point) const {
    if (!flat_) return QTreeView::indexAt(point);
    const int row = RowAt(point.y());
    if (row < 0) return {};
    const int column = header()->logicalIndexAt(point.x());
    return column < 0 ? QModelIndex() : IndexOf(row, column);
}

void FlatListView::doItemsLayout() {
    if (!flat_) {
        QTreeView::doItemsLayout();
        return;
    }
    // The height must be forgotten before the base class runs, because its layout updates the
    // geometries and with them measures the row again. Going to QAbstractItemView skips the tree
    // view's layout, which would create an item for each row.
    rowHeight_ = -1;
    QAbstractItemView::doItemsLayout();
    header()->doItemsLayout();
}

// Sets the range and steps of both bars from the row count, the row height and the header. The
// vertical bar comes first, because the horizontal part asks whether its maximum is zero.
void FlatListView::UpdateScrollBars() {
    QSize size = viewport()->size();
    if (!size.isValid()) size = QSize(0, 0);
    const int rows = Rows();
    const int height = RowHeight();
    int inView = RowsInViewport();
    QScrollBar* vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        // At least one row counts as in view, so a viewport lower than a row still gets a page
        // step of 1 and the last row can be scrolled to the top. With 100 rows and 12 in view the
        // range is 0 to 88. If all rows fit, the maximum is below the minimum and Qt makes the
        // range 0 to 0.
        if (rows > 0) inView = std::max(1, inView);
        vertical->setRange(0, rows - inView);
        vertical->setPageStep(inView);
        vertical->setSingleStep(1);
    } else {
        // In pixels the range is what does not fit: 100 rows of 20 in a viewport of 250 give 2000
        // - 250 = 1750. A single step is 250 / 13 = 19, about one row, and no less than 2.
        vertical->setRange(0, ClampToInt(std::int64_t{height} * rows - size.height()));
        vertical->setPageStep(size.height());
        vertical->setSingleStep(std::max(size.height() / (inView + 1), 2));
    }

    const QHeaderView* head = header();
    const int columns = head->count();
    int columnsInView = 0;
    // Counts from the last column backwards, since what matters is how many columns fit when
    // scrolled fully to the end. Widths of 100, 100, 150 and 100 in a viewport of 300 add up to
    // 100, 250, then 350, so two fit and the per-item range is 0 to 2.
    for (int width = 0, column = columns - 1; column >= 0; --column) {
        width += head->sectionSize(head->logicalIndex(column));
        if (width > size.width()) break;
        ++columnsInView;
    }
    if (columns > 0) columnsInView = std::max(1, columnsInView);
    QScrollBar* horizontal = horizontalScrollBar();
    if (horizontalScrollMode() == ScrollPerItem) {
        horizontal->setRange(0, columns - columnsInView);
        horizontal->setPageStep(columnsInView);
        horizontal->setSingleStep(1);
    } else {
        const int length = head->length();
        const QSize most = maximumViewportSize();
        // If the columns would fit without scroll bars and no vertical bar is needed, the largest
        // possible viewport is used for the sum. Otherwise a horizontal bar that is showing would
        // take up room and so keep itself in place.
        if (most.width() >= length && vertical->maximum() <= 0) size = most;
        horizontal->setPageStep(size.width());
        horizontal->setRange(0, std::max(length - size.width(), 0));
        horizontal->setSingleStep(std::max(size.width() / (columnsInView + 1), 2));
    }
}

void FlatListView::updateGeometries() {
    if (!flat_) {
        QTreeView::updateGeometries();
        return;
    }
    if (QHeaderView* head = header()) {
        // Changing the margins and the bars can resize the viewport, which leads back into this
        // method. The flag ends the inner call at once; the outer one carries on with the new
        // size.
        if (inGeometries_) return;
        inGeometries_ = true;
        int height = 0;
        if (!head->isHidden()) {
            height = std::max(head->minimumHeight(), head->sizeHint().height());
            height = std::min(height, head->maximumHeight());
        }
        // The top margin makes room for the header, which is then placed in it just above the
        // viewport. The geometry has to be read after the margins are set, or the header would be
        // laid over the old area. A hidden header takes a height of 0.
        setViewportMargins(0, height, 0, 0);
        const QRect area = viewport()->geometry();
        head->setGeometry(area.left(), area.top() - height, area.width(), height);
        // Called by name because updateGeometries is a protected slot of the header and cannot be
        // called directly from here.
        QMetaObject::invokeMethod(head, "updateGeometries");
        UpdateScrollBars();
        inGeometries_ = false;
    }
    QAbstractItemView::updateGeometries();
}

void FlatListView::scrollContentsBy(int dx, int dy) {
    if (!flat_) {
        QTreeView::scrollContentsBy(dx, dy);
        return;
    }
    // The header follows the horizontal bar before the check for rows below, so the headings of an
    // empty list scroll as well.
    dx = isRightToLeft() ? -dx : dx;
    if (dx) {
        const QScrollBar* bar = horizontalScrollBar();
        if (horizontalScrollMode() == ScrollPerItem) {
            // At the bar's end the header is aligned to its last section, so the last column shows
            // in full and no blank space follows it. At any other value the section with that
            // number goes to the edge.
            if (bar->maximum() > 0 && bar->value() == bar->maximum())
                header()->setOffsetToLastSection();
            else
                header()->setOffsetToSectionPosition(bar->value());
        } else {
            header()->setOffset(bar->value());
        }
    }
    const int height = RowHeight();
    const int rows = Rows();
    if (rows == 0 || height == 0) return;
    // A jump farther than the viewport shows is drawn anew as a whole.
    const int mostRows = std::min(rows, viewport()->height() / height);
    // In per-item mode dy still counts rows here, so the comparison must come before the
    // multiplication below. With 12 rows in view a move of 12 shifts the picture and one of 13
    // repaints it.
    if (std::abs(dy) > mostRows) {
        verticalScrollBar()->update();
        viewport()->update();
        return;
    }
    // The base class moves the viewport by pixels, so a per-item step of 2 rows of 20 pixels
    // becomes 40.
    if (dy && verticalScrollMode() == ScrollPerItem) dy *= height;
    QAbstractItemView::scrollContentsBy(dx, dy);
}

// Works out the bar value that brings the row into view and sets it; the drawing follows from
// scrollContentsBy. An index from another model or parent is ignored.
void FlatListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!flat_) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return;
    // A pending layout and the bar ranges come first. A row just inserted may lie beyond the old
    // maximum, and setValue would cut the new value off at that.
    executeDelayedItemsLayout();
    UpdateScrollBars();
    const int row = index.row();
    const int height = RowHeight();
    if (row >= Rows() || height <= 0) return;
    const QRect area = viewport()->rect();
    QScrollBar* vertical = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int top = vertical->value();
        const int bottom = top + vertical->pageStep();
        if (hint == EnsureVisible && row >= top && row < bottom) {
            // in sight already
        } else if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) {
            vertical->setValue(row);
        } else {
            // At the bottom, or in the middle with a preference for the top.
            const int room =
                hint == PositionAtCenter ? area.height() / 2 + height - 1 : area.height();
            int first = row;
            // Goes back from the wanted row by as many whole rows as fit above it. For row 50,
            // rows of 20 and a viewport of 250, the room is 250 and the first row is 50 - 230 / 20
            // = 39, so rows 39 to 50 fill 240 pixels. Centred, the room is 125 + 19 = 144, the
            // first row is 44, and row 50 starts at 120. If no second row fits, the wanted row
            // goes to the top.
            if (room > height) first = std::max(0, row - (room - height) / height);
            vertical->setValue(first);
        }
    } else {
        const QRect rect(columnViewportPosition(index.column()), RowTop(row),
                         columnWidth(index.column()), height);
        if (rect.isEmpty()) {
            // nothing to show
        } else if (hint == EnsureVisible && area.contains(rect)) {
            viewport()->update(rect);
        } else {
            // EnsureVisible moves to whichever edge is nearer the row. A row taller than the
            // viewport counts as above, so that its top is what shows.
            const bool above =
                hint == EnsureVisible && (rect.top() < area.top() || area.height() < rect.height());
            const bool below = hint == EnsureVisible && rect.bottom() > area.bottom() &&
                               rect.height() < area.height();
            // RowTop is relative to the viewport, so its distance is added to the present value.
            // To centre a row at 400 in a viewport of 250 with rows of 20, the value grows by 400
            // - 115 = 285, which leaves the row at 115.
            int value = vertical->value();
            if (hint == PositionAtTop || above)
                value += rect.top();
            else if (hint == PositionAtBottom || below)
                value += rect.bottom() - area.height();
            else if (hint == PositionAtCenter)
                value += rect.top() - ((area.height() - rect.height()) / 2);
            vertical->setValue(value);
        }
    }
    const int width = viewport()->width();
    const int offset = header()->offset();
    const int position = header()->sectionPosition(index.column());
    const int cell = header()->sectionSize(index.column());
    if (hint == PositionAtCenter) {
        horizontalScrollBar()->setValue(position - ((width - cell) / 2));
    } else if (position - offset < 0 || cell > width) {
        horizontalScrollBar()->setValue(position);
    } else if (position - offset + cell > width) {
        horizontalScrollBar()->setValue(position - width + cell);
    }
}

// Gives the index a navigation key leads to, without setting it. A move past either end stays on
// the first or last row, and the result is invalid only where there is no cell to go to.
QModelIndex FlatListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (!flat_) return QTreeView::moveCursor(cursorAction, modifiers);
    executeDelayedItemsLayout();
    const int rows = Rows();
    const QHeaderView* head = header();
    const QModelIndex current = currentIndex();
    // With no current cell, any key leads to the first row, in the first column that is not hidden
    // by visual order.
    if (!current.isValid()) {
        int visual = 0;
        while (visual < head->count() && head->isSectionHidden(head->logicalIndex(visual)))
            ++visual;
        if (rows > 0 && visual < head->count()) return IndexOf(0, head->logicalIndex(visual));
        return {};
    }
    const int row = current.row();
    const int column = current.column();
    // From right to left the left key goes to a higher visual position, so the two are swapped
    // once here and the code below needs one direction only.
    if (isRightToLeft()) {
        if (cursorAction == MoveLeft)
            cursorAction = MoveRight;
        else if (cursorAction == MoveRight)
            cursorAction = MoveLeft;
    }
    const int height = RowHeight();
    // The page is 0 when there is no usable height, so the paging below does not divide by zero:
    // page up then goes to the first row and page down stays where it is.
    const int page = height > 0 ? viewport()->height() : 0;
    switch (cursorAction) {
        case MoveNext:
        case MoveDown:
            return IndexOf(row + 1 < rows ? row + 1 : row, column);
        case MovePrevious:
        case MoveUp:
            return IndexOf(row > 0 ? row - 1 : row, column);
        case MovePageUp: {
            // The row a viewport's height above, as the tree view finds it.
            const std::int64_t y = std::int64_t{row} * height - page;
            // For row 50 with rows of 20 and a viewport of 250 the point is 1000 - 250 = 750,
            // which is row 37. A result above the list becomes row 0.
            const std::int64_t up = height > 0 ? y / height : 0;
            return IndexOf(up > 0 ? static_cast<int>(up) : 0, column);
        }
        case MovePageDown: {
            const std::int64_t y = std::int64_t{row} * height + page;
            // The same sum downwards: 1000 + 250 = 1250 is row 62. Anything at or past the row
            // count becomes the last row, and the test before the cast keeps the number within
            // int.
            const std::int64_t down = height > 0 ? y / height : row;
            return IndexOf(down < rows ? static_cast<int>(down) : rows - 1, column);
        }
        case MoveHome:
            return IndexOf(0, column);
        case MoveEnd:
            return IndexOf(rows - 1, column);
        case MoveLeft:
        case MoveRight: {
            // When single cells or columns can be selected, the keys step to the next column in
            // view, passing hidden ones. At the edge the header has no section for that position,
            // the sibling is invalid, and the key scrolls instead, as it does when whole rows are
            // selected.
            if (selectionBehavior() == SelectItems || selectionBehavior() == SelectColumns) {
                const int step = cursorAction == MoveLeft ? -1 : 1;
                int visual = head->visualIndex(column) + step;
                while (visual >= 0 && visual < head->count() &&
                       isColumnHidden(head->logicalIndex(visual)))
                    visual += step;
                const QModelIndex next = current.sibling(row, head->logicalIndex(visual));
                if (next.isValid()) return next;
            }
            // Rows have nothing to open or close: the arrows scroll sideways.
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value() +
                          (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
            updateGeometries();
            viewport()->update();
            break;
        }
    }
    return current;
}

// Turns a rectangle in the viewport into one range between its two corner cells. The rectangle may
// have been dragged in any direction, so its corners are put in order first, mirrored for
// right-to-left layouts.
void FlatListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!flat_) {
        QTreeView::setSelection(rect, command);
        return;
    }
    if (!selectionModel() || rect.isNull()) return;
    executeDelayedItemsLayout();
    const QPoint topLeftPoint(
        isRightToLeft() ? std::max(rect.left(), rect.right()) : std::min(rect.left(), rect.right()),
        std::min(rect.top(), rect.bottom()));
    const QPoint bottomRightPoint(
        isRightToLeft() ? std::min(rect.left(), rect.right()) : std::max(rect.left(), rect.right()),
        std::max(rect.top(), rect.bottom()));
    QModelIndex topLeft = indexAt(topLeftPoint);
    QModelIndex bottomRight = indexAt(bottomRightPoint);
    // With both corners off the cells nothing is selected, and the old selection goes only if the
    // command asks for clearing.
    if (!topLeft.isValid() && !bottomRight.isValid()) {
        if (command & QItemSelectionModel::Clear) selectionModel()->clear();
        return;
    }
    const int rows = Rows();
    // One corner off the cells is replaced by the first or the last cell of the whole list, so a
    // drag that ends below the last row reaches to the end.
    if (!topLeft.isValid()) topLeft = IndexOf(0, 0);
    if (!bottomRight.isValid())
        bottomRight = IndexOf(rows - 1, header()->logicalIndex(header()->count() - 1));
    const auto enabled = [](const QModelIndex& index) {
        return (index.flags() & Qt::ItemIsEnabled) != 0;
    };
    // A disabled cell at either corner leaves the selection as it was. Cells in between are not
    // tested here.
    if (!enabled(topLeft) || !enabled(bottomRight)) return;
    const int top = std::min(topLeft.row(), bottomRight.row());
    const int bottom = std::max(topLeft.row(), bottomRight.row());
    const int left = std::min(topLeft.column(), bottomRight.column());
    const int right = std::max(topLeft.column(), bottomRight.column());
    // A single range between two cells is handed over however many rows it spans, so selecting a
    // million rows costs no loop in this method.
    selectionModel()->select(QItemSelection(IndexOf(top, left), IndexOf(bottom, right)), command);
}

// The area to repaint when these ranges change. Hidden columns are trimmed from both ends of each
// range, and a range with no column left adds nothing.
QRegion FlatListView::visualRegionForSelection(const QItemSelection& selection) const {
    if (!flat_) return QTreeView::visualRegionForSelection(selection);
    QRegion region;
    const QRect area = viewport()->rect();
    const int height = RowHeight();
    if (height <= 0) return region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        int left = range.left(), right = range.right();
        while (left <= right && isColumnHidden(left)) ++left;
        while (right >= left && isColumnHidden(right)) --right;
        if (left > right) continue;
        // Only the rows in sight: a range may span a million of them.
        const int inSightTop = verticalOffset() / height;
        // With an offset of 600, rows of 20 and a viewport of 250 the rows in sight are 30 to 42.
        // A selection of rows 0 to 999,999 is cut to those and gives one rectangle from 0 to 260.
        const int inSightBottom = (verticalOffset() + area.height()) / height;
        const int top = std::max(range.top(), inSightTop);
        const int bottomRow = std::min(range.bottom(), inSightBottom);
        if (top > bottomRow) continue;
        const int y = RowTop(top);
        const int bottom = RowTop(bottomRow) + height;
        const int x = columnViewportPosition(isRightToLeft() ? right : left);
        const int end = isRightToLeft() ? columnViewportPosition(left) + columnWidth(left)
                                        : columnViewportPosition(right) + columnWidth(right);
        const QRect rect(std::min(x, end), y, std::abs(end - x), bottom - y);
        if (area.intersects(rect)) region += rect;
    }
    return region;
}

// Repaints across the full viewport width, because hover and focus may be drawn over the whole
// row. An invalid index, as when the pointer was over no row, does nothing, and a row out of sight
// gives a rectangle outside the viewport.
void FlatListView::UpdateRow(const QModelIndex& index) {
    if (!index.isValid() || index.model() != model()) return;
    viewport()->update(QRect(0, RowTop(index.row()), viewport()->width(), RowHeight()));
}

void FlatListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    if (!flat_) {
        QTreeView::selectionChanged(selected, deselected);
        return;
    }
    // The base class repaints what visualRegionForSelection returns for both selections, so the
    // flat arithmetic there decides how much is redrawn.
    QAbstractItemView::selectionChanged(selected, deselected);
}

void FlatListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (!flat_) {
        QTreeView::currentChanged(current, previous);
        return;
    }
    QAbstractItemView::currentChanged(current, previous);
    // The base class takes care of the two cells. A focus frame around the whole row needs both
    // rows drawn in full, or parts of the old frame would stay behind.
    if (allColumnsShowFocus()) {
        UpdateRow(previous);
        UpdateRow(current);
    }
}

void FlatListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    if (!flat_) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The shared height comes from row 0, so only a change there can alter it. It is measured
    // again at once, and if it went from 20 to 24, say, each row moves: the bars get new ranges
    // and the whole viewport is redrawn. Without an earlier measurement there is nothing to
    // compare.
    if (topLeft.isValid() && topLeft.row() == 0 && topLeft.parent() == rootIndex()) {
        const int before = rowHeight_;
        rowHeight_ = -1;
        if (before > 0 && RowHeight() != before) {
            UpdateScrollBars();
            viewport()->update();
        }
    }
    if (topLeft == bottomRight)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        viewport()->update();
}

void FlatListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    if (!flat_) {
        QTreeView::rowsInserted(parent, start, end);
        return;
    }
    // The layout is put off, so a run of inserts costs one layout and not one each. Methods that
    // need positions straight away call executeDelayedItemsLayout first.
    if (parent == rootIndex()) scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void FlatListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    if (!flat_) {
        QTreeView::rowsAboutToBeRemoved(parent, start, end);
        return;
    }
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void FlatListView::keyboardSearch(const QString& search) {
    if (!flat_) {
        QTreeView::keyboardSearch(search);
        return;
    }
    // The tree view searches through its laid-out items, which do not exist here; the base class
    // searches the model.
    QAbstractItemView::keyboardSearch(search);
}

void FlatListView::selectAll() {
    if (!flat_) {
        QTreeView::selectAll();
        return;
    }
    QAbstractItemView::selectAll();
}

void FlatListView::mousePressEvent(QMouseEvent* event) {
    // What the tree view adds to the mouse handling is opening and closing branches, found through
    // its items. Rows without children have none, so the flat view goes straight to the base
    // class, in the other mouse handlers too.
    if (flat_)
        QAbstractItemView::mousePressEvent(event);
    else
        QTreeView::mousePressEvent(event);
}

void FlatListView::mouseReleaseEvent(QMouseEvent* event) {
    if (flat_)
        QAbstractItemView::mouseReleaseEvent(event);
    else
        QTreeView::mouseReleaseEvent(event);
}

void FlatListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (flat_)
        QAbstractItemView::mouseDoubleClickEvent(event);
    else
        QTreeView::mouseDoubleClickEvent(event);
}

void FlatListView::mouseMoveEvent(QMouseEvent* event) {
    if (flat_)
        QAbstractItemView::mouseMoveEvent(event);
    else
        QTreeView::mouseMoveEvent(event);
}

void FlatListView::keyPressEvent(QKeyEvent* event) {
    if (flat_)
        QAbstractItemView::keyPressEvent(event);
    else
        QTreeView::keyPressEvent(event);
}

// Keeps hover_ on the cell under the pointer for DrawRow to read. The event goes on to the tree
// view in either case, as tool tips and the rest of the viewport's handling still depend on it.
bool FlatListView::viewportEvent(QEvent* event) {
    if (flat_) {
        switch (event->type()) {
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
            case QEvent::HoverLeave: {
                const QModelIndex now =
                    event->type() == QEvent::HoverLeave
                        ? QModelIndex()
                        : indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
                if (now != QModelIndex(hover_)) {
                    // The whole row shows the pointer over it, the one it left too.
                    UpdateRow(hover_);
                    // Both rows are marked before hover_ changes, because the old one can be found
                    // only through its present value. Moving to another cell of the same row
                    // counts as a change as well.
                    UpdateRow(now);
                    hover_ = now;
                }
                break;
            }
            default:
                break;
        }
    }
    return QTreeView::viewportEvent(event);
}

QSize FlatListView::viewportSizeHint() const {
    if (!flat_) return QTreeView::viewportSizeHint();
    const int rows = Rows();
    // An empty list has no last row to measure from, so the base class gives its usual hint.
    if (rows == 0) return QAbstractItemView::viewportSizeHint();
    QSize size(header()->length(), RowTop(rows - 1) + RowHeight());
    size += QSize(0, header()->isHidden() ? 0 : header()->height());
    return size;
}

// The widest cell among a limited number of rows, so that fitting a column to its contents does
// not measure a huge list. It gives -1 without rows, and adds the indentation for the column that
// carries it.
int FlatListView::sizeHintForColumn(int column) const {
    if (!flat_) return QTreeView::sizeHintForColumn(column);
    const int rows = Rows();
    if (rows == 0) return -1;
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int tree = treePosition() < 0 ? header()->logicalIndex(0) : treePosition();
    const int indent = column == tree && rootIsDecorated() ? indentation() : 0;
    const auto widthOf = [&](int row, int hint) {
        const QModelIndex index = IndexOf(row, column);
        return std::max(hint,
                        itemDelegateForIndex(index)->sizeHint(option, index).width() + indent);
    };
    // The rows in sight, then rows around them in turn, as many as the
    // header's precision says (all for a negative one), as the tree view does.
    const int most = header()->resizeContentsPrecision();
    const int height = RowHeight();
    int start = std::max(RowAt(0), 0);
    int end = height > 0 ? RowAt(viewport()->height() - 1) : -1;
    // RowAt gives -1 when the rows end above the viewport's bottom, so the end of the list is in
    // sight in both cases. The start is then counted back from the last row. With 1000 rows, a
    // precision of 0 and 12 rows in a viewport it is 999 - 1 - 12 = 986; with a precision of 100
    // it is 899.
    if (end < 0 || end == rows - 1) {
        end = rows - 1;
        if (most < 0)
            start = 0;
        else if (most == 0)
            start = std::max(0, end - 1 - (height > 0 ? viewport()->height() / height : 0));
        else
            start = std::max(0, end - most);
    }
    int width = 0;
    int done = 0;
    for (int row = start; row <= end; ++row) {
        width = widthOf(row, width);
        // Stops once the header's precision is reached. For zero or a negative precision the count
        // does not match, so all rows from start to end are measured.
        if (++done == most) break;
    }
    --end;
    const int last = rows - 1;
    // A precision of 0 means the rows in sight only: setting the count back to 0 makes it equal to
    // most and the loop below does not run. A negative one is never equal, so that loop goes on to
    // both ends of the list.
    if (most == 0) done = 0;
    while (done != most && (start > 0 || end < last)) {
        // Takes a row above for an odd count and one below for an even count, and keeps to one
        // side when the other has run out.
        const int row = ((done % 2 && start > 0) || end == last) ? --start : ++end;
        width = widthOf(row, width);
        ++done;
    }
    return width;
}

// Carries the alternate colours on below the last row if the style wants that. The caller passes
// the next row number so that the pattern does not break: after three rows of 20 pixels, row 3
// starts at 60 and is odd, hence alternate.
void FlatListView::PaintEmptyRows(QPainter& painter, QStyleOptionViewItem& option, int row, int y,
                                  int bottom) const {
    if (!alternatingRowColors() ||
        !style()->styleHint(QStyle::SH_ItemView_PaintAlternatingRowColorsForEmptyArea, &option,
                            this))
        return;
    int height = RowHeight();
    // An empty list has no row to measure, so the delegate is asked for the height of an invalid
    // index. The check after it is needed because a height of 0 would keep the loop below from
    // ending.
    if (height <= 0) height = itemDelegate()->sizeHint(option, QModelIndex()).height();
    if (height <= 0) return;
    for (; y <= bottom; y += height, ++row) {
        option.rect.setRect(0, y, viewport()->width(), height);
        option.features.setFlag(QStyleOptionViewItem::Alternate, row & 1);
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
    }
}

// Draws only the rows that the update area reaches, so the cost depends on the viewport and not on
// the length of the list.
void FlatListView::paintEvent(QPaintEvent* event) {
    if (!flat_) {
        QTreeView::paintEvent(event);
        return;
    }
    // Any pending layout must be done before the painter opens and the height is read, since it
    // can change both the geometry and the row height.
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QRegion& region = event->region();
    const int rows = Rows();
    const int height = RowHeight();
    const QHeaderView* head = header();
    if (rows == 0 || head->count() == 0 || !itemDelegate() || height <= 0) {
        PaintEmptyRows(painter, option, 0, 0, region.boundingRect().bottom() + 1);
        return;
    }
    // The painter keeps to the region; the rows across its bounds are drawn once.
    QRect area = region.boundingRect();
    if (region.rectCount() > 1) area = QRect(0, area.y(), viewport()->width(), area.height());
    int left = head->visualIndexAt(area.left());
    int right = head->visualIndexAt(area.right());
    // In a right-to-left layout the left edge of the area has the higher visual position. After
    // the swap left is the lower one, as the loops in DrawRow expect. An edge outside the columns
    // gives -1 and is widened to the first or last column.
    if (isRightToLeft()) std::swap(left, right);
    if (left < 0) left = 0;
    if (right < 0) right = head->count() - 1;
    // The first row the area reaches, from the arithmetic alone (RowAt names
    // none past the rows).
    const std::int64_t reached =
        (std::int64_t{std::max(area.top(), 0)} + verticalOffset()) / height;
    // With an offset of 600, rows of 20 and an area starting at 45 this is 645 / 20 = row 32,
    // whose top is at 40. An area wholly below the list is held at the row count, so the loop
    // draws nothing and the empty rows begin right after the last one.
    int row = static_cast<int>(std::min<std::int64_t>(reached, rows));
    int y = RowTop(row);
    for (; row < rows && y <= area.bottom(); ++row, y += height) {
        option.rect = QRect(0, y, viewport()->width(), height);
        option.state = state;
        DrawRow(painter, option, row, left, right);
    }
    if (y <= area.bottom()) PaintEmptyRows(painter, option, row, y, area.bottom());
}

// Draws one row from its visual columns left to right, cell by cell, and then the focus frame.
// base holds the row's rectangle and the view's state; changes for single cells go into a copy.
void FlatListView::DrawRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int left,
                           int right) const {
    const QHeaderView* head = header();
    const int columns = head->count();
    const int y = base.rect.y();
    const int height = base.rect.height();
    const QModelIndex current = currentIndex();
    const QModelIndex hover = hover_;
    const QStyle::State state = base.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const bool widgetHasFocus = hasFocus();
    const int tree = treePosition() < 0 ? head->logicalIndex(0) : treePosition();
    const int indent = rootIsDecorated() ? indentation() : 0;
    // The focus goes around the whole row, wherever in it the current cell is.
    bool rowHasFocus = allColumnsShowFocus() && widgetHasFocus && current.isValid() &&
                       current.row() == row && current.parent() == rootIndex();

    QStyleOptionViewItem opt = base;
    // Whole rows selected: the selection goes across the cells.
    opt.showDecorationSelected = (selectionBehavior() & SelectRows) || base.showDecorationSelected;
    const bool hoverRow =
        selectionBehavior() == SelectRows && hover.isValid() && hover.row() == row;

    // The visible sections from left to right, with the one before and after.
    int before = -1, after = -1;
    // The neighbours just outside the drawn columns are looked up so that a partial repaint gives
    // each cell the same position as a full one. A middle column redrawn alone must not look like
    // the only one.
    for (int visual = left - 1; visual >= 0; --visual)
        if (!head->isSectionHidden(head->logicalIndex(visual))) {
            before = head->logicalIndex(visual);
            break;
        }
    QVarLengthArray<int, 8> shown;
    for (int visual = left; visual < columns; ++visual) {
        const int logical = head->logicalIndex(visual);
        if (head->isSectionHidden(logical)) continue;
        if (visual > right) {
            after = logical;
            break;
        }
        shown.append(logical);
    }

    const qsizetype count = shown.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int section = shown[i];
        const int next = i + 1 < count ? shown[i + 1] : after;
        const int previous = i > 0 ? shown[i - 1] : before;
        QStyleOptionViewItem::ViewItemPosition position;
        // The order of the tests matters. With columns 0, 1 and 2 in that order and 0 carrying the
        // tree, they come out as Beginning, Middle and End. The tree column takes Beginning before
        // the tests for the end are reached.
        if (columns == 1 || (next == 0 && previous == -1) || (section == 0 && next == -1))
            position = QStyleOptionViewItem::OnlyOne;
        else if (section == tree || (next != 0 && previous == -1))
            position = QStyleOptionViewItem::Beginning;
        else if (next == 0 || next == -1)
            position = QStyleOptionViewItem::End;
        else
            position = QStyleOptionViewItem::Middle;

        const int x = columnViewportPosition(section);
        const int width = head->sectionSize(section);
        const QModelIndex index = IndexOf(row, section);
        if (!index.isValid()) continue;
        // The state starts from the view's own for each cell, so that selection, focus or a
        // disabled item in one cell does not carry over to the next.
        opt.state = state;
        opt.viewItemPosition = position;
        if (selectionModel()->isSelected(index)) opt.state |= QStyle::State_Selected;
        if (widgetHasFocus && current == index) {
            if (allColumnsShowFocus())
                rowHasFocus = true;
            else
                opt.state |= QStyle::State_HasFocus;
        }
        // When whole rows are selected each cell of the pointed row is marked, otherwise just the
        // cell under the pointer.
        opt.state.setFlag(QStyle::State_MouseOver, hoverRow || index == hover);
        // An item can be disabled in an enabled view, so its colour group is chosen per cell. In a
        // disabled view the palette group set up for the whole view stays.
        if (enabled) {
            QPalette::ColorGroup group;
            if ((index.flags() & Qt::ItemIsEnabled) == 0) {
                opt.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (opt.state & QStyle::State_Active) {
                group = QPalette::Active;
            } else {
                group = QPalette::Inactive;
            }
            opt.palette.setCurrentColorGroup(group);
        }
        if (alternatingRowColors()) opt.features.setFlag(QStyleOptionViewItem::Alternate, row & 1);

        // The style fills each cell's background (the selection across the
        // row, alternate colours); the delegate draws the cell on it.
        const QStyle::State kept = opt.state;
        // The tree column is drawn in two parts. At x = 0 with a width of 120 and an indentation
        // of 20, the strip takes 0 to 20 and the cell gets 100 from 20 on; from right to left the
        // strip is at the far end. The strip is filled with the selected state still set, and
        // showDecorationSelected is changed for it alone and then put back.
        if (section == tree) {
            const bool reverse = isRightToLeft();
            const QRect branches(reverse ? x + width - indent : x, y, indent, height);
            const bool decorationSelected = opt.showDecorationSelected;
            opt.rect = branches;
            opt.showDecorationSelected =
                style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &opt, this);
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
            opt.showDecorationSelected = decorationSelected;
            opt.rect.setRect(reverse ? x : x + indent, y, width - indent, height);
        } else {
            opt.rect.setRect(x, y, width, height);
        }
        // The panel under the cell is drawn without the selected state, which is restored right
        // after so that the delegate gets it and draws the selection itself.
        opt.state &= ~QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
        opt.state = kept;
        itemDelegateForIndex(index)->paint(&painter, opt, index);
    }

    // The frame is drawn after the cells, or their backgrounds would cover it.
    if (rowHasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified call copies only the part common to all style options, such as state and
        // palette. The rectangle and the background colour are set below.
        focus.QStyleOption::operator=(base);
        focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group =
            (base.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = base.palette.color(
            group,
            selectionModel()->isSelected(IndexOf(row, 0)) ? QPalette::Highlight : QPalette::Window);
        // The frame starts at the row's edge if the decoration shows the selection, and after the
        // indentation otherwise. With an indentation of 20, a header 500 long and an offset of 30,
        // it runs from -10 with a width of 480.
        const int x = base.showDecorationSelected ? 0 : head->sectionPosition(0) + indent;
        const QRect rect(x - head->offset(), y, head->length() - x, height);
        // The rectangle was worked out for left to right; visualRect mirrors it within the
        // viewport for the other direction.
        focus.rect = style()->visualRect(layoutDirection(), viewport()->rect(), rect);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter);
    }
}

}  // namespace fillora
