// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/load_log.h"

#include <algorithm>
#include <limits>
#include <new>
#include <span>

#include "logdata/log_reader.h"
#include "logdata/split_path.h"
#include "viewmodel/list_sort.h"

namespace fillora {

namespace {

// Records handed from the reader per call.
constexpr std::size_t kBlockRecords = 4096;
constexpr std::uint64_t kNoReport = std::numeric_limits<std::uint64_t>::max();
// Row tags are 32-bit record indices.
constexpr std::uint64_t kMaxRows = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string LogCaption(const std::string& path) {
    std::string folder, name;
    if (!SplitPath(path, &folder, &name, nullptr)) return {};
    // Without a folder the name is all that is left of the path.
    return name.empty() && path.find(kPathSeparator) == std::string::npos ? folder : name;
}

namespace {

// The load itself; LoadLogIntoView meets running out of memory around it.
LoadResult LoadWholeLog(LogView& view, const std::string& path, const LoadOptions& options,
                        const LoadHooks& hooks) {
    LoadResult result;
    SetUnitLabels(view, options.unit);
    ResetSummaryPanel(view);
    if (path.empty()) {
        result.status.error = LogError::EmptyPath;
        return result;
    }

    // The reader checks the name and what the file is while it opens it: a
    // separate look first could be out of date by the time the log is read.
    LogReader reader;
    if (!reader.Open(path, &result.status)) {
        result.outcome = LoadOutcome::NotOpened;
        SortListRows(view, kLoadSortKey);
        return result;
    }

    ResetLogView(view, options.unit);
    const std::uint64_t count = std::min(reader.RecordCount(), kMaxRows);
    // The file's size gives the count: the rows get their room once, where
    // growing by doubling would copy a long list and hold it twice meanwhile.
    // The memory is taken from the system only as the rows fill it.
    if (options.rows) view.rows.reserve(static_cast<std::size_t>(count));
    if (hooks.opened) hooks.opened(count);
    // The sort by odometer goes along with the load, a block at a time.
    LoadSort sort(static_cast<std::size_t>(count));

    std::uint64_t index = 0;
    std::uint64_t nextReport = hooks.record ? 0 : kNoReport;
    bool full = false;
    while (!full) {
        // The records straight from the reader's buffer, decoded on the way.
        const std::span<const std::uint8_t> stored = reader.NextStored(kBlockRecords);
        if (stored.empty()) break;
        const std::size_t got = stored.size() / kRecordSize;
        for (std::size_t i = 0; i < got;) {
            if (index >= kMaxRows) {
                full = true;
                break;
            }
            if (index == nextReport) nextReport = hooks.record(index);
            // The records up to the next one the hook asked for, in one run.
            const std::uint64_t untilReport = nextReport > index ? nextReport - index : kNoReport;
            const auto take = static_cast<std::size_t>(
                std::min<std::uint64_t>({got - i, untilReport, kMaxRows - index}));
            const auto run = stored.subspan(i * kRecordSize, take * kRecordSize);
            if (options.rows)
                AddStoredFillUps(view, run, &sort);
            else
                AddStoredFillUpFigures(view, run);
            i += take;
            index += take;
        }
    }
    result.recordCount = index;
    result.strayBytes = reader.StrayBytes();
    result.status = reader.status();
    reader.Close();

    if (result.status.ok()) {
        result.outcome = LoadOutcome::Loaded;
        view.panel.caption = LogCaption(path);
    } else {
        result.outcome = LoadOutcome::ReadFailed;
    }
    sort.Finish(view.rows);
    return result;
}

}  // namespace

LoadResult LoadLogIntoView(LogView& view, const std::string& path, const LoadOptions& options,
                           const LoadHooks& hooks) {
    try {
        return LoadWholeLog(view, path, options, hooks);
    } catch (const std::bad_alloc&) {
        // A log too big for the memory the program may have fails like an
        // unreadable one: the rows read so far are let go at once (the caller
        // needs room to say why), the panel shows its placeholders, and the
        // log is not made the current one.
        ListRows().swap(view.rows);
        ResetAccumulator(view.accumulator);
        ResetSummaryPanel(view);
        LoadResult result;
        result.outcome = LoadOutcome::ReadFailed;
        result.status.error = LogError::OutOfMemory;
        return result;
    }
}

}  // namespace fillora
