// The width that fits a list column to its header and its cells.
#pragma once

class QTreeView;

namespace fillora {

struct LogView;

// The width in pixels that shows the header of `column` and the widest of its
// cells in full. Cells are measured only among the longest texts, so a log of
// a hundred thousand rows is fitted as fast as a short one.
int FittingColumnWidth(const QTreeView& list, const LogView& view, int column);

}  // namespace fillora
