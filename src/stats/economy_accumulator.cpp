// SPDX-License-Identifier: GPL-3.0-or-later
//
// AccumulateStored: the figures of records as stored, the common record
// through the short path of stats/economy_run.h (with no use for its steps),
// any other through Accumulate.

#include "logdata/units.h"
#include "stats/economy_run.h"

// GCC packs the loop's running figures in pairs of vector lanes and unpacks
// them for every record; the loop runs faster without that. Other compilers
// have no such switch (and no such habit).
#if defined(__GNUC__) && !defined(__clang__)
#define FILLORA_NO_SLP_VECTORS gnu::optimize("no-tree-slp-vectorize")
#else
#define FILLORA_NO_SLP_VECTORS
#endif

namespace fillora {

namespace {

template <std::int32_t kUnit>
[[gnu::flatten, FILLORA_NO_SLP_VECTORS]] void AccumulateIn(EconomyFigures& figures,
                                                           StagedHistory& history,
                                                           const std::uint8_t* at,
                                                           const std::uint8_t* const end,
                                                           std::int32_t unit) {
    while (at != end) {
        at = detail::CommonRun<kUnit>(figures, history, at, end, unit,
                                      [](const FillUpRecord&, const FillUpStep&) {});
        if (at == end) break;
        FillUpRecord record = DecodeRecord(at);
        ConvertToDisplayUnits(record, unit);
        Accumulate(figures, history, record);
        at += kRecordSize;
    }
}

}  // namespace

[[FILLORA_NO_SLP_VECTORS]] void AccumulateStored(EconomyFigures& figures, EconomyHistory& target,
                                                 std::span<const std::uint8_t> stored,
                                                 std::int32_t unit) {
    StagedHistory history(target);
    const std::uint8_t* at = stored.data();
    const std::uint8_t* const end = at + stored.size() / kRecordSize * kRecordSize;
    // The unit as a constant, so that each record's conversion is a test of
    // its own units.
    switch (unit) {
        case 0:
            return AccumulateIn<0>(figures, history, at, end, unit);
        case 1:
            return AccumulateIn<1>(figures, history, at, end, unit);
        case 2:
            return AccumulateIn<2>(figures, history, at, end, unit);
        default:
            return AccumulateIn<-1>(figures, history, at, end, unit);
    }
}

}  // namespace fillora
