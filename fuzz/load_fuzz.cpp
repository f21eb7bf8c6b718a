// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary bytes as a log file through the screen's whole load, then
// asks for every text and every sort the screen and the export can ask for,
// checking what must hold for any log: one row per complete record, tags a
// permutation of the record indices, sorted orders that the row comparison
// agrees with, the load's own order that of a stable sort by odometer, and a
// history that stays inside its ring.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "logdata/fill_up_record.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace {

using namespace fillora;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "load_fuzz: %s\n", what);
        std::abort();
    }
}

// One private folder per process, removed at exit.
const std::string& LogPath() {
    static const std::string path = [] {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "fillora-fuzz-XXXXXX").string();
        Check(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
        static std::string folder = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return tmpl + "/Fuzz.flra";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = LogPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write the log");
    if (size) Check(std::fwrite(data, 1, size, f) == size, "short write");
    std::fclose(f);

    // The header's first byte is never read as data: let it choose the
    // display unit, including one that converts nothing.
    const std::int32_t unit = size ? static_cast<std::int32_t>(data[0] % 4) : 0;
    LogView view;
    std::uint64_t lastIndex = 0;
    const LoadResult result = LoadLogIntoView(view, path, {unit}, {nullptr, [&](std::uint64_t i) {
                                                                       lastIndex = i;
                                                                       return i + 1;
                                                                   }});
    Check(result.ok(), "a readable log did not load");
    const std::size_t records = size < kHeaderSize ? 0 : (size - kHeaderSize) / kRecordSize;
    Check(view.rows.size() == records, "one row per complete record");
    Check(records == 0 || lastIndex == records - 1, "progress saw every record");

    std::vector<bool> seen(records, false);
    for (const ListRow& row : view.rows) {
        Check(row.recordIndex >= 0 && static_cast<std::size_t>(row.recordIndex) < records,
              "tag in range");
        Check(!seen[row.recordIndex], "tags unique");
        seen[row.recordIndex] = true;
        for (int column = 0; column < kListColumns; ++column) (void)CellText(view, row, column);
    }
    // The load leaves the rows in the order of a stable sort by odometer of
    // the rows in file order.
    LogView inFileOrder = view;
    for (const ListRow& row : view.rows) inFileOrder.rows[row.recordIndex] = row;
    std::vector<std::size_t> expected(records);
    for (std::size_t i = 0; i < records; ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return CompareListRows(inFileOrder, a, b, kLoadSortKey) < 0;
    });
    for (std::size_t i = 0; i < records; ++i)
        Check(view.rows[i].recordIndex == static_cast<std::int32_t>(expected[i]),
              "the load's order is that of a stable sort by odometer");

    // A summary without rows shows the very panel and history of the full load.
    LogView summary;
    LoadOptions figuresOnly{unit};
    figuresOnly.rows = false;
    Check(LoadLogIntoView(summary, path, figuresOnly).ok(),
          "a readable log did not load as a summary");
    Check(summary.rows.empty(), "a summary keeps no rows");
    // A NaN that arithmetic made takes the sign of whichever operand the
    // compiler put first (it may swap the operands of + and *), and the two
    // loads inline the figures into different loops: "-nan" and "nan" are
    // one text here.
    const auto unsignedNan = [](std::string text) {
        for (std::size_t at = text.find("-nan"); at != std::string::npos;
             at = text.find("-nan", at))
            text.erase(at, 1);
        return text;
    };
    for (int control : kPanelControls)
        Check(unsignedNan(PanelText(summary, control)) == unsignedNan(PanelText(view, control)),
              "summary panel text");
    Check(HistoryCount(summary.history) == HistoryCount(view.history), "summary history");

    const int count = HistoryCount(view.history);
    Check(count >= 0 && count < kHistorySlots, "history count");
    double lo = 0, hi = 0;
    int rangeCount = 0;
    HistoryRange(view.history, lo, hi, rangeCount);
    Check(rangeCount == count, "range walks the same values");
    for (int columns : {0, 1, 24, 99, 100}) {
        const int first = HistoryFirstOfLast(view.history, columns, count);
        Check(first >= 0 && first < kHistorySlots, "first of last inside the ring");
    }

    for (int key : {1, -1, 2, -2, 3, -3, 4, -4, 5, -5}) {
        SortListRows(view, key);
        for (std::size_t i = 1; i < view.rows.size(); ++i)
            Check(CompareListRows(view, i - 1, i, key) <= 0,
                  "sorted order agrees with the comparison");
    }
    return 0;
}
