// SPDX-License-Identifier: GPL-3.0-or-later
//
// The flat list against a tree view set up like it, side by side over one
// model: the same scroll bars, the same row at every point, the same cursor
// after every key, the same place after every scroll, the same pixels. And
// once a screen reader is active, the rows a screen reader reads.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "mainscreen/flat_list_view.h"

namespace fillora {
namespace {

// Drives a FlatListView and a plain QTreeView over one shared model and demands the same scroll
// bar numbers, cells, cursor, selection and pixels from both. The fixture fills the model and sets
// both views up through one function; a test then does the same thing to each view and compares.
// The tree view is the reference, so no expected geometry is written down. The last test stands
// outside the fixture: it turns accessibility on and reads the list through its table interface.
constexpr int kRows = 300;
constexpr int kColumns = 5;

void SetUpLikeTheList(QTreeView& view, QAbstractItemModel& model,
                      QAbstractItemView::ScrollMode mode) {
    // The model has to come first: the header has no sections to give a width to until it is set.
    // Five columns of 70 make 350 pixels against a view 260 wide.
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.header()->setStretchLastSection(false);
    view.setVerticalScrollMode(mode);
    for (int column = 0; column < kColumns; ++column) view.setColumnWidth(column, 70);
    view.resize(260, 190);  // narrower than the columns: a horizontal scroll bar too
    view.show();
}

class FlatListViewTest : public ::testing::TestWithParam<QAbstractItemView::ScrollMode> {
protected:
    FlatListViewTest() : model_(kRows, kColumns) {
        // Each text names its own place, "12.3" for row 12 and column 3, so a row painted in the
        // wrong place changes the pixels. The model takes ownership of the items.
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                model_.setItem(row, column,
                               new QStandardItem(QStringLiteral("%1.%2").arg(row).arg(column)));
        SetUpLikeTheList(flat_, model_, GetParam());
        SetUpLikeTheList(tree_, model_, GetParam());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&flat_));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree_));
    }

    // Both views' scroll bars, side by side.
    void ExpectSameScrollBars(const char* when) {
        SCOPED_TRACE(when);
        // Pointers to member functions let one loop body ask both views for the same bar.
        for (auto bar :
             {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
            const QScrollBar* a = (flat_.*bar)();
            const QScrollBar* b = (tree_.*bar)();
            EXPECT_EQ(a->minimum(), b->minimum());
            EXPECT_EQ(a->maximum(), b->maximum());
            EXPECT_EQ(a->pageStep(), b->pageStep());
            EXPECT_EQ(a->singleStep(), b->singleStep());
            EXPECT_EQ(a->value(), b->value());
        }
    }

    // Every few pixels of the viewport names the same cell in both, with the
    // same rectangle.
    void ExpectSameCells(const char* when) {
        SCOPED_TRACE(when);
        const QRect area = flat_.viewport()->rect();
        // Starts at y = -3, above the viewport, so a point outside the view is compared too. Steps
        // of 7 and 23 pixels land at varying places inside the cells.
        for (int y = -3; y < area.height(); y += 7)
            for (int x = 0; x < area.width(); x += 23) {
                const QModelIndex a = flat_.indexAt({x, y});
                const QModelIndex b = tree_.indexAt({x, y});
                // Two invalid indexes are equal, so a point without a cell must have none in both
                // views. A failed ASSERT leaves only this helper; the calling test goes on.
                ASSERT_EQ(a, b) << "at " << x << "," << y;
                EXPECT_EQ(flat_.visualRect(a), tree_.visualRect(b));
            }
    }

    QImage Drawn(QTreeView& view) {
        // repaint() paints at once instead of queueing an update. Only the viewport is grabbed, so
        // header, frame and scroll bars stay out of the picture.
        view.viewport()->repaint();
        return view.viewport()->grab().toImage();
    }

    // Declared before the views so that it is destroyed after them. The views share the model but
    // each has its own selection model, which is why the tests select and click in both.
    QStandardItemModel model_;
    FlatListView flat_;
    QTreeView tree_;
};

TEST_P(FlatListViewTest, scrollsDrawsAndFindsCellsAsTheTreeView) {
    ASSERT_TRUE(flat_.IsFlat());
    ExpectSameScrollBars("shown");
    ExpectSameCells("shown");
    EXPECT_EQ(Drawn(flat_), Drawn(tree_));

    // A selected row, in sight and out of it, at each place a scroll puts it.
    flat_.selectionModel()->select(model_.index(151, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree_.selectionModel()->select(model_.index(151, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The order matters, since each scroll starts where the one before left the views. Rows 150 to
    // 152 are neighbours around the selected row 151, and row 0 cannot reach the bottom because
    // nothing lies above it.
    const struct {
        int row, column;
        QAbstractItemView::ScrollHint hint;
    } scrolls[] = {
        {150, 0, QAbstractItemView::EnsureVisible},
        {151, 4, QAbstractItemView::EnsureVisible},
        {152, 0, QAbstractItemView::EnsureVisible},
        {10, 2, QAbstractItemView::EnsureVisible},
        {200, 1, QAbstractItemView::PositionAtTop},
        {200, 3, QAbstractItemView::PositionAtBottom},
        {150, 0, QAbstractItemView::PositionAtCenter},
        {kRows - 1, 4, QAbstractItemView::EnsureVisible},
        {0, 0, QAbstractItemView::PositionAtBottom},
    };
    for (const auto& s : scrolls) {
        flat_.scrollTo(model_.index(s.row, s.column), s.hint);
        tree_.scrollTo(model_.index(s.row, s.column), s.hint);
        const std::string when = "scrolled to " + std::to_string(s.row) + "," +
                                 std::to_string(s.column) + " hint " + std::to_string(s.hint);
        ExpectSameScrollBars(when.c_str());
        ExpectSameCells(when.c_str());
        EXPECT_EQ(Drawn(flat_), Drawn(tree_)) << when;
    }
}

TEST_P(FlatListViewTest, keysAndClicksMoveTheCursorAndTheSelectionAsInTheTreeView) {
    // The point comes from the tree view and is used in both, so the flat list must have the cell
    // where the reference has it.
    const QRect cell = tree_.visualRect(model_.index(2, 1));
    for (QTreeView* view : {static_cast<QTreeView*>(&flat_), &tree_})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(flat_.currentIndex(), model_.index(2, 1));
    EXPECT_EQ(flat_.selectionModel()->selectedRows(), tree_.selectionModel()->selectedRows());

    // Down after End and Up after Home have nowhere to go, so the ends of the list are tried as
    // well as the moves between them.
    const Qt::Key keys[] = {Qt::Key_Down,   Qt::Key_Down,  Qt::Key_PageDown, Qt::Key_PageDown,
                            Qt::Key_Up,     Qt::Key_End,   Qt::Key_Down,     Qt::Key_PageUp,
                            Qt::Key_PageUp, Qt::Key_Home,  Qt::Key_Up,       Qt::Key_PageDown,
                            Qt::Key_Right,  Qt::Key_Right, Qt::Key_Left};
    for (const Qt::Key key : keys) {
        for (QTreeView* view : {static_cast<QTreeView*>(&flat_), &tree_}) {
            // Both views are windows of their own and only one can be active, so each is activated
            // and focused right before its key.
            view->activateWindow();
            view->setFocus();
            QTest::keyClick(view, key);
        }
        const std::string when = "after key " + std::to_string(key);
        SCOPED_TRACE(when);
        EXPECT_EQ(flat_.currentIndex(), tree_.currentIndex());
        EXPECT_EQ(flat_.selectionModel()->selectedRows(), tree_.selectionModel()->selectedRows());
        ExpectSameScrollBars(when.c_str());
    }

    // A double-click on a row reaches whoever listens, as it does in the tree.
    int flatClicks = 0, treeClicks = 0;
    QObject::connect(&flat_, &QAbstractItemView::doubleClicked, [&] { ++flatClicks; });
    QObject::connect(&tree_, &QAbstractItemView::doubleClicked, [&] { ++treeClicks; });
    const QPoint at = tree_.visualRect(tree_.currentIndex()).center();
    for (QTreeView* view : {static_cast<QTreeView*>(&flat_), &tree_}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Checked on its own first: otherwise the comparison below would also hold if neither view had
    // reported a double-click.
    EXPECT_EQ(treeClicks, 1);
    EXPECT_EQ(flatClicks, treeClicks);
}

TEST_P(FlatListViewTest, aResetOrFewerRowsAreLaidOutAnew) {
    model_.removeRows(20, kRows - 20);
    // The tree view puts its layout off until events run, so comparing straight after the change
    // could meet the old one.
    QApplication::processEvents();
    ExpectSameScrollBars("fewer rows");
    ExpectSameCells("fewer rows");
    EXPECT_EQ(Drawn(flat_), Drawn(tree_));
    // clear() takes the columns away together with the rows, so no point can name a cell
    // afterwards.
    model_.clear();
    QApplication::processEvents();
    ExpectSameCells("no rows");
    EXPECT_FALSE(flat_.indexAt({5, 5}).isValid());
    EXPECT_EQ(Drawn(flat_), Drawn(tree_));
}

// The vertical bar counts rows in the first mode and pixels in the second, so the two runs compare
// different numbers.
INSTANTIATE_TEST_SUITE_P(BothScrollModes, FlatListViewTest,
                         ::testing::Values(QAbstractItemView::ScrollPerItem,
                                           QAbstractItemView::ScrollPerPixel));

TEST(FlatListViewAccess, aScreenReaderComingReadsEveryRow) {
    QStandardItemModel model(kRows, 2);
    for (int row = 0; row < kRows; ++row)
        model.setItem(row, 1, new QStandardItem(QString::number(row)));
    FlatListView view;
    SetUpLikeTheList(view, model, QAbstractItemView::ScrollPerItem);
    ASSERT_TRUE(view.IsFlat());
    QAccessible::setActive(true);
    // Accessibility is a process-wide switch. The guard turns it off even when an ASSERT below
    // returns early, so later lists do not start with it on.
    struct Inactive {
        ~Inactive() { QAccessible::setActive(false); }
    } inactiveAfter;
    EXPECT_FALSE(view.IsFlat());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    QAccessibleTableInterface* table = face->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), kRows);
    // The last row is far out of sight, which shows that the table covers the whole model and not
    // just the rows on screen.
    QAccessibleInterface* cell = table->cellAt(kRows - 1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QString::number(kRows - 1));
}

}  // namespace
}  // namespace fillora
