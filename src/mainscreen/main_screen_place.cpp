// SPDX-License-Identifier: GPL-3.0-or-later
//
// The user's place in the list across a reload: every command that changed
// the log reads it again whole, and the list comes back with the fill-up the
// user worked on selected and in view (the one entered or edited, the row
// that took a deleted one's place, or simply the row selected before).
#include <QItemSelectionModel>
#include <QTreeView>

#include "mainscreen/log_list_model.h"
#include "mainscreen/main_screen.h"
#include "shell/control_routines.h"

namespace fillora {

namespace {

// The same fill-up of the same log, as two loads show it.
bool SameRow(const ListRow& a, const ListRow& b) {
    return a.recordIndex == b.recordIndex && a.year == b.year && a.month == b.month &&
           a.day == b.day && a.odometer == b.odometer && a.fuel == b.fuel;
}

}  // namespace

void MainScreen::SelectAfterReload(const FillUpRecord& saved) {
    pendingSaved_ = saved;
}

void MainScreen::KeepPlaceOfDeleted(int deleted) {
    pendingNeighbour_.reset();
    const int row = GetSelectedRow(state_.listView);
    if (row < 0 || static_cast<std::size_t>(row) >= view_.rows.size()) return;
    // The row below takes its place; the last row's place goes to the one above.
    const int next = static_cast<std::size_t>(row) + 1 < view_.rows.size() ? row + 1 : row - 1;
    if (next < 0) return;
    ListRow neighbour = view_.rows[static_cast<std::size_t>(next)];
    // The records after the deleted one move up by one in the log.
    if (neighbour.recordIndex > deleted) --neighbour.recordIndex;
    pendingNeighbour_ = neighbour;
}

MainScreen::ListPlace MainScreen::TakePlace() {
    ListPlace place;
    place.saved = std::exchange(pendingSaved_, std::nullopt);
    place.focusList = place.saved.has_value();
    if (pendingNeighbour_) {
        place.selected = std::exchange(pendingNeighbour_, std::nullopt);
        place.focusList = true;
    } else if (const int row = GetSelectedRow(state_.listView);
               row >= 0 && static_cast<std::size_t>(row) < view_.rows.size()) {
        place.selected = view_.rows[static_cast<std::size_t>(row)];
    }
    return place;
}

void MainScreen::ReturnToPlace(const ListPlace& place) {
    if (!state_.listView) return;
    for (std::size_t row = 0; place.saved && row < view_.rows.size(); ++row)
        if (RowShowsRecord(view_, view_.rows[row], *place.saved))
            return SelectRow(static_cast<int>(row), place.focusList);
    for (std::size_t row = 0; place.selected && row < view_.rows.size(); ++row)
        if (SameRow(view_.rows[row], *place.selected))
            return SelectRow(static_cast<int>(row), place.focusList);
}

void MainScreen::SelectRow(int row, bool focus) {
    QTreeView* list = state_.listView;
    const QModelIndex index = model_->index(row, 0);
    list->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ScrollToRow(row);
    if (focus && list->isEnabled()) list->setFocus();
}

}  // namespace fillora
