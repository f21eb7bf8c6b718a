// SPDX-License-Identifier: GPL-3.0-or-later
//
// The widths that fit the list's columns to their headers and their cells.
#pragma once

#include <array>
#include <string>

#include "viewmodel/log_view.h"

class QTreeView;

namespace fillora {

// The most digits a fitted column makes room for; longer texts are elided.
inline constexpr int kWidestFittedDigits = 16;

// For every column, the width in pixels that shows its header and the widest
// of its cells in full (at most kWidestFittedDigits of the widest digit). Only a few texts per
// column are measured (the extremes of the numbers, one date of each kind), so a log of a million
// rows is fitted in one pass over its rows.
std::array<int, kListColumns> FittingColumnWidths(const QTreeView& list, const LogView& view);

// For every column, the least width its default setting stands for: its whole
// header, and for the date column any date of the form `formatDate` writes
// (the locale's short date) in this century. The settings' defaults are
// pixels of a small screen; a user's own width is never changed by this.
std::array<int, kListColumns> DefaultColumnWidths(const QTreeView& list,
                                                  const DateFormatter& formatDate);

}  // namespace fillora
