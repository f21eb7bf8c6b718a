#include "mainscreen/column_fit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Keeps the texts of the greatest length seen so far and of one less.
class LongestTexts {
public:
    void Add(std::string text) {
        if (text.size() > longest_) {
            longest_ = text.size();
            std::erase_if(texts_, [this](const std::string& t) { return t.size() + 1 < longest_; });
        }
        if (text.size() + 1 >= longest_ && texts_.size() < 256) texts_.insert(std::move(text));
    }
    const std::unordered_set<std::string>& Texts() const { return texts_; }

private:
    std::size_t longest_ = 0;
    std::unordered_set<std::string> texts_;
};

}  // namespace

int FittingColumnWidth(const QTreeView& list, const LogView& view, int column) {
    // The list's texts are numbers and dates; in them the widest text is among
    // the longest ones, so only texts of the greatest length or one less are measured.
    LongestTexts longest;
    if (column == 0) {
        // Many fill-ups share few dates: each date is formatted once.
        std::unordered_set<std::uint32_t> dates;
        for (const ListRow& row : view.rows)
            if (dates
                    .insert(std::uint32_t{row.year} << 16 | std::uint32_t{row.month} << 8 | row.day)
                    .second)
                longest.Add(FormatViewDate(view, row.year, row.month, row.day));
    } else {
        for (const ListRow& row : view.rows) longest.Add(CellText(view, row, column));
    }
    const auto& candidates = longest.Texts();
    const QFontMetrics metrics(list.font());
    int widest = 0;
    for (const std::string& text : candidates)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    // The item's own margins, as the list's delegate lays a cell out.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int cells = candidates.empty() ? 0 : widest + 2 * margin + 1;
    const int header = list.header()->sectionSizeHint(column);
    return std::max(cells, header);
}

}  // namespace fillora
