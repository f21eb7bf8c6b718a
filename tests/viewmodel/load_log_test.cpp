// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/load_log.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "stats/stats_fixture.h"
#include "support/read_failure.h"
#include "viewmodel/list_sort.h"

namespace fillora {
namespace {

using test::Fill;
using Texts = std::vector<std::string>;

std::vector<std::int32_t> Tags(const LogView& view) {
    std::vector<std::int32_t> tags;
    for (const ListRow& row : view.rows) tags.push_back(row.recordIndex);
    return tags;
}

TEST(LoadLog, eachRowShowsItsOwnRecordAndNoOther) {
    // Mixed units shown in mpg, a NaN fuel, and two records a day apart.
    const std::vector<FillUpRecord> records = {
        Fill(2005, 3, 1, 1000, 40, true),
        Fill(2005, 3, 8, 1300, 20, false, 1, 1),
        Fill(2005, 3, 9, 1300, 20, false, 1, 1),
        Fill(2005, 3, 15, 1500, std::numeric_limits<double>::quiet_NaN(), true, 0, 2),
    };
    test::TempDir dir;
    const std::string path = dir.file("Car.flra");
    test::WriteBytes(path, test::LogBytes(records));
    LogView view;
    ASSERT_EQ(LoadLogIntoView(view, path, {1}).outcome, LoadOutcome::Loaded);
    SortListRows(view, -4);  // a row's record is found by its tag, whatever the order
    for (const ListRow& row : view.rows) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(RowShowsRecord(view, row, records[i]),
                      i == static_cast<std::size_t>(row.recordIndex))
                << "row of record " << row.recordIndex << ", record " << i;
        }
    }
}

TEST(LoadLog, readsTheWholeLogInFileOrderThenSortsByOdometer) {
    test::TempDir dir;
    const std::string path = dir.file("Car.FLRA");
    // Out of odometer order on disk, with equal odometers and a stray tail.
    test::WriteBytes(
        path, test::LogBytes({Fill(2005, 3, 1, 1000, 40, true), Fill(2005, 3, 8, 1300, 20, false),
                              Fill(2005, 3, 15, 1500, 15, true), Fill(2005, 3, 20, 1200, 10, true),
                              Fill(2005, 3, 21, 1300, 10, true)},
                             0, 23));
    LogView view;
    std::vector<std::uint64_t> counts, indices;
    const LoadResult result =
        LoadLogIntoView(view, path, {0},
                        {[&](std::uint64_t n) {
                             counts.push_back(n);
                             EXPECT_TRUE(view.rows.empty());  // reset before the first record
                         },
                         [&](std::uint64_t i) {
                             indices.push_back(i);
                             // Called before the record is added.
                             EXPECT_EQ(view.accumulator.recordCount, static_cast<std::int32_t>(i));
                             return i + 1;
                         }});
    EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(result.recordCount, 5u);
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(indices, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{0, 3, 1, 4, 2}));
    EXPECT_EQ(PanelText(view, kPanelCaption), "Car");
    // The texts are those computed in file order: record 2's economy covers the partial fill.
    EXPECT_EQ(CellText(view, 4, 4), "14.29");
    EXPECT_EQ(CellText(view, 1, 2), "----");

    // The hook hears only of the records it asks for.
    LogView again;
    indices.clear();
    LoadLogIntoView(again, path, {0}, {nullptr, [&](std::uint64_t i) {
                                           indices.push_back(i);
                                           return i == 0 ? 3 : i;  // nothing more after record 3
                                       }});
    EXPECT_EQ(indices, (std::vector<std::uint64_t>{0, 3}));

    // A summary keeps no rows and shows the same panel and history.
    LogView summary;
    LoadOptions figuresOnly{0};
    figuresOnly.rows = false;
    EXPECT_TRUE(LoadLogIntoView(summary, path, figuresOnly).ok());
    EXPECT_TRUE(summary.rows.empty());
    for (int control : kPanelControls)
        EXPECT_EQ(PanelText(summary, control), PanelText(view, control)) << control;
    EXPECT_EQ(HistoryCount(summary.history), HistoryCount(view.history));
    EXPECT_GT(HistoryCount(summary.history), 0);
}

TEST(LoadLog, failedOpenKeepsTheOldRowsResortedUnderPlaceholders) {
    test::TempDir dir;
    const std::string good = dir.file("Car.flra");
    test::WriteBytes(good, test::LogBytes(test::WorkedExample()));
    LogView view;
    ASSERT_TRUE(LoadLogIntoView(view, good, {}).ok());
    SortListRows(view, -2);

    const std::filesystem::path folder = dir.path() / "Folder.flra";
    std::filesystem::create_directory(folder);
    for (const std::string& bad : {dir.file("Car.txt"), folder.string()}) {
        LogView again = view;
        const LoadResult result = LoadLogIntoView(again, bad, {2});
        EXPECT_EQ(result.outcome, LoadOutcome::NotOpened) << bad;
        EXPECT_FALSE(result.status.ok());
        EXPECT_EQ(Tags(again), (std::vector<std::int32_t>{0, 1, 2}));
        EXPECT_EQ(PanelText(again, 1025), "mileage");
        EXPECT_EQ(PanelText(again, 1027), "0.00");
        EXPECT_EQ(PanelText(again, 1028), "mpg");
        EXPECT_EQ(ColumnTitle(again, 4), "km/L");  // the list was not reset
        EXPECT_EQ(HistoryCount(again.history), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("Car.txt")));

    // An empty path touches neither the rows nor their order.
    const LoadResult none = LoadLogIntoView(view, "", {});
    EXPECT_EQ(none.outcome, LoadOutcome::NoPath);
    EXPECT_EQ(Tags(view), (std::vector<std::int32_t>{2, 1, 0}));
}

TEST(LoadLog, aReadThatFailsPartWayShowsTheRecordsReadSoFar) {
    test::TempDir dir;
    const std::string path = dir.file("Car.flra");
    // Odometers rising in file order, a partial fill every third record.
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 12000; ++i)
        records.push_back(
            Fill(2005, 1 + i / 28 % 12, 1 + i % 28, 1000 + 250.0 * i, 20 + i % 7, i % 3 != 1));

    const struct {
        std::uint64_t failAfter;
        std::uint64_t total;
    } cases[] = {
        {0, 5},          // before the first record
        {2, 5},          // part-way, just after a partial fill
        {10000, 12000},  // past the reader's first block
        {5, 5},          // at the end: nothing was left to fail
    };
    for (const auto& c : cases) {
        std::vector<FillUpRecord> log(records.begin(), records.begin() + c.total);
        test::WriteBytes(path, test::LogBytes(log));
        LogView view;
        std::uint64_t announced = 0, added = 0;
        LoadResult result;
        {
            test::ReadFailureAfter failure(c.failAfter);
            result = LoadLogIntoView(view, path, {0},
                                     {[&](std::uint64_t n) { announced = n; },
                                      [&](std::uint64_t i) {
                                          ++added;
                                          return i + 1;
                                      }});
        }
        SCOPED_TRACE(c.failAfter);
        const bool fails = c.failAfter < c.total;
        EXPECT_EQ(result.outcome, fails ? LoadOutcome::ReadFailed : LoadOutcome::Loaded);
        EXPECT_EQ(result.status.error, fails ? LogError::ReadFailed : LogError::None);
        EXPECT_EQ(result.status.sysError, fails ? EIO : 0);
        EXPECT_EQ(announced, c.total);  // the count is known before any read fails
        EXPECT_EQ(added, c.failAfter);
        EXPECT_EQ(result.recordCount, c.failAfter);

        // Rows and figures as if the log held only the records read.
        log.resize(c.failAfter);
        const LogView expected = test::ViewOf(log);
        ASSERT_EQ(view.rows.size(), expected.rows.size());
        for (std::size_t row = 0; row < view.rows.size(); ++row)
            ASSERT_EQ(test::Cells(view, row), test::Cells(expected, row)) << row;
        for (const int control : kPanelControls) {
            if (control == kPanelCaption) continue;
            EXPECT_EQ(PanelText(view, control), PanelText(expected, control)) << control;
        }
        EXPECT_EQ(HistoryCount(view.history), HistoryCount(expected.history));
        EXPECT_EQ(PanelText(view, kPanelCaption), fails ? "mileage" : "Car");
    }
    // Once the failure is cleared the whole log reads again.
    LogView view;
    EXPECT_EQ(LoadLogIntoView(view, path, {}).recordCount, 5u);
}

TEST(LoadLog, whatIsNoRegularLogFailsTheLoadWithoutBlockingOrCreatingAnything) {
    test::TempDir dir;
    const std::string missing = dir.file("Gone.flra"), fifo = dir.file("Pipe.flra"),
                      device = dir.file("Null.flra");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", device);
    const std::pair<std::string, LogError> cases[] = {
        {missing, LogError::NotFound},
        {fifo, LogError::NotAFile},  // opening it for reading would wait for a writer
        {device, LogError::NotAFile},
    };
    for (const auto& [path, error] : cases) {
        LogView view;
        const LoadResult result = LoadLogIntoView(view, path, {});
        EXPECT_EQ(result.outcome, LoadOutcome::NotOpened) << path;
        EXPECT_EQ(result.status.error, error) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(LoadLog, captionIsTheNameWithoutFolderAndExtension) {
    EXPECT_EQ(LogCaption("/home/me/My Car.v2.flra"), "My Car.v2");
    EXPECT_EQ(LogCaption("Car.flra"), "Car");
    EXPECT_EQ(LogCaption("logs/Car.flra"), "Car");
}

}  // namespace
}  // namespace fillora
