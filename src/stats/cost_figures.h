// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the fill-ups of a log cost, per currency: spent, fuel bought, the
// average and the last unit price, and the cost per distance over the closed
// full-to-full intervals. Amounts are integers in minor units of their
// currency; amounts of different currencies are never added together.
//
// Records are fed in log order with their extras (or none), as a load reads
// them; each call returns what that record adds, so a caller that sums by
// period (the report) adds the steps into a CurrencyCosts of its own:
//
//     CostFigures costs(unit);
//     for (i...) costs.Add(record[i], extrasOf(i));
//     for (const CurrencyCosts& c : costs.PerCurrency()) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logdata/extras_file.h"
#include "logdata/extras_store.h"
#include "logdata/fill_up_record.h"
#include "stats/economy_accumulator.h"
#include "stats/economy_history.h"
#include "stats/economy_run.h"

namespace fillora {

// What one record adds to the cost figures.
struct CostStep {
    bool priced = false;        // the record has a total (entered or derived)
    std::string currency;       // its currency ("" for none)
    std::int32_t decimals = 2;  // AmountDecimals(currency)
    std::int64_t total = 0;     // minor units
    double fuel = 0.0;          // display volume unit
    // The price per display volume unit, in units of 10^-4: the entered unit
    // price where the record is stored in the display unit, else total ÷ fuel.
    std::optional<std::int64_t> unitPrice;
    // A closed full-to-full interval ends at this record and every fill-up in
    // it (the partial fills carried and this one) is priced in `currency`.
    bool closesInterval = false;
    __int128 intervalCost = 0;      // minor units of `currency`
    double intervalDistance = 0.0;  // display distance unit
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0;
};

// The figures of one currency.
struct CurrencyCosts {
    std::string currency;
    std::int32_t decimals = 2;
    __int128 spent = 0;       // minor units: every priced fill-up
    double fuelBought = 0.0;  // display volume unit, of the priced fill-ups
    std::uint64_t pricedFillUps = 0;
    __int128 intervalCost = 0;      // of the counted intervals
    double intervalDistance = 0.0;  // their distance
    std::uint64_t intervals = 0;
    std::optional<std::int64_t> lastUnitPrice;  // 10^-4 units, of the last priced fill-up
    std::uint16_t lastYear = 0;
    std::uint8_t lastMonth = 0, lastDay = 0;

    // Adds a step of this currency (a priced one; others are ignored).
    void Add(const CostStep& step);
    // spent ÷ fuelBought, cost ÷ distance: nullopt when there is nothing to divide by.
    std::optional<long double> AverageUnitPrice() const;  // currency units per volume unit
    std::optional<long double> CostPerDistance() const;   // currency units per distance unit
};

// The money over the economy's own full-to-full intervals: each record's
// figures step (Accumulate, stats/economy_accumulator.h) says whether it is a
// partial fill carried on, a missed one, or a full one that closes an
// interval; the cost figures only add up the prices along it.
class CostFigures {
public:
    explicit CostFigures(std::int32_t unit) : unit_(unit) {}

    // Adds the next record of the log (as stored) with its extras, or none,
    // running the figures step itself.
    CostStep Add(const FillUpRecord& record, const FillUpExtras* extras);
    CostStep Add(const FillUpRecord& record, const ExtrasPrice* price);
    CostStep Add(const FillUpRecord& record, std::nullptr_t) {
        return Add(record, static_cast<const ExtrasPrice*>(nullptr));
    }
    CostStep Add(const FillUpRecord& record, const std::optional<ExtrasPrice>& price) {
        return Add(record, price ? &*price : nullptr);
    }
    // The same for a caller that runs the figures step of the log itself:
    // `step` is what Accumulate returned for `record` in this unit. A log is
    // added through one form or the other, not both.
    CostStep Add(const FillUpRecord& record, const ExtrasPrice* price, const FillUpStep& step);

    // The figures of each currency that has a priced fill-up, by currency code.
    std::vector<CurrencyCosts> PerCurrency() const;

    // For a caller that has the whole log at hand and uses no step's unit
    // price: the steps leave it out, and FindLastUnitPrices (once every
    // record is added) finds each currency's last one, reading back from the
    // last record, the same as every step's would have left.
    void LeaveOutUnitPrices() { unitPrices_ = false; }
    template <typename PriceOf>
    void FindLastUnitPrices(std::span<const RecordBytes> records, const PriceOf& priceOf) {
        std::size_t open = currencies_.size();
        for (std::size_t i = records.size(); open > 0 && i-- > 0;) {
            const std::optional<ExtrasPrice> price = priceOf(i);
            if (price && SetLastUnitPrice(DecodeRecord(records[i].data()), *price)) --open;
        }
    }

private:
    // Sets the last unit price of `price`'s currency from `record` (as stored)
    // when it has one and that currency has none yet.
    bool SetLastUnitPrice(const FillUpRecord& record, const ExtrasPrice& price);
    // The step's price: what it cost, in what, its unit price if asked for.
    static void PriceStep(CostStep& step, const FillUpRecord& record, double fuel,
                          const ExtrasPrice& price, bool unitPrice);
    void DropPartials();
    // Add with `fuel`, the record's volume in the display unit.
    CostStep AddShown(const FillUpRecord& record, double fuel, const ExtrasPrice* price,
                      const FillUpStep& step);

    std::int32_t unit_;
    EconomyFigures figures_;  // the step of the records added without one
    // The money of the partial fills carried to the interval now open.
    bool partialsPriced_ = true;  // every one is priced in partialCurrency_
    bool anyPartial_ = false;
    std::string partialCurrency_;
    __int128 partialCost_ = 0;
    std::vector<CurrencyCosts> currencies_;
    std::size_t lastCurrency_ = 0;  // where the last priced fill-up's currency is
    bool unitPrices_ = true;        // each step's unit price worked out
};

namespace detail {

template <std::int32_t kUnit, typename PriceOf>
void AddStoredCostsIn(CostFigures& costs, std::span<const RecordBytes> records, std::int32_t unit,
                      const PriceOf& priceOf) {
    const std::uint8_t* const start = records.front().data();
    const std::uint8_t* const end = start + records.size() * kRecordSize;
    costs.LeaveOutUnitPrices();
    EconomyFigures figures;
    EconomyHistory scratch;
    StagedHistory history(scratch);
    const std::uint8_t* at = start;
    const auto add = [&](const std::uint8_t* stored, const FillUpStep& step) {
        const std::size_t i = static_cast<std::size_t>(stored - start) / kRecordSize;
        const std::optional<ExtrasPrice> price = priceOf(i);
        costs.Add(DecodeRecord(stored), price ? &*price : nullptr, step);
    };
    while (at != end) {
        const std::uint8_t* taken = at;
        at = CommonRun<kUnit>(figures, history, at, end, unit,
                              [&](const FillUpRecord&, const FillUpStep& step) {
                                  add(taken, step);
                                  taken += kRecordSize;
                              });
        if (at == end) break;
        FillUpRecord record = DecodeRecord(at);
        ConvertToDisplayUnits(record, unit);
        add(at, Accumulate(figures, history, record));
        at += kRecordSize;
    }
    costs.FindLastUnitPrices(records, priceOf);
}

}  // namespace detail

// Adds the records of a log as stored (in log order) to
// `costs`, which has none yet, with `priceOf(i)` the price of record i
// (nullopt for none): the same figures as one Add per record, the figures
// step taken on the summary's short path and each currency's last unit price
// found from the end.
template <typename PriceOf>
void AddStoredCosts(CostFigures& costs, std::span<const RecordBytes> records, std::int32_t unit,
                    const PriceOf& priceOf) {
    static_assert(sizeof(RecordBytes) == kRecordSize);
    if (records.empty()) return;
    switch (unit) {
        case 0:
            return detail::AddStoredCostsIn<0>(costs, records, unit, priceOf);
        case 1:
            return detail::AddStoredCostsIn<1>(costs, records, unit, priceOf);
        case 2:
            return detail::AddStoredCostsIn<2>(costs, records, unit, priceOf);
        default:
            return detail::AddStoredCostsIn<-1>(costs, records, unit, priceOf);
    }
}

// A unit price far from the usual: the candidate's price per litre against
// the median of the log's priced fill-ups in the same currency.
struct UnitPriceDoubt {
    long double pricePerLitre = 0;
    long double medianPerLitre = 0;
};

// The doubt about `candidate` with `extras` (replacing record `editIndex`
// when that is >= 0), or nothing: when it has no price, the log fewer than
// five other priced fill-ups in its currency, or its price per litre lies
// within a third and three times their median.
std::optional<UnitPriceDoubt> FindUnitPriceDoubt(const LogWithExtras& log, std::int64_t editIndex,
                                                 const FillUpRecord& candidate,
                                                 const FillUpExtras& extras);
// The same over a log read with its prices, the extras kept as their bytes.
std::optional<UnitPriceDoubt> FindUnitPriceDoubt(const LogWithPrices& log, std::int64_t editIndex,
                                                 const FillUpRecord& candidate,
                                                 const FillUpExtras& extras);

}  // namespace fillora
