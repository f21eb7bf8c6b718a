// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cost_figures.h"

#include <algorithm>
#include <span>

#include "logdata/money.h"
#include "logdata/units.h"

namespace fillora {

// Adds up what fill-ups cost in each currency, and finds a unit price far from the log's usual
// one. CostFigures::Add passes each record to AddShown, which prices it, carries the cost of
// partial fill-ups to the full one closing the interval, and hands the CostStep to the
// CurrencyCosts of its currency. Order matters, because carried partials and the last unit price
// depend on earlier records. FindUnitPriceDoubt works apart from these sums, comparing a candidate
// with the median of other records.
void CurrencyCosts::Add(const CostStep& step) {
    if (!step.priced || !SameCurrencyText(step.currency, currency)) return;
    spent += step.total;
    fuelBought += step.fuel;
    ++pricedFillUps;
    if (step.closesInterval) {
        intervalCost += step.intervalCost;
        intervalDistance += step.intervalDistance;
        ++intervals;
    }
    if (step.unitPrice) {
        lastUnitPrice = step.unitPrice;
        lastYear = step.year;
        lastMonth = step.month;
        lastDay = step.day;
    }
}

namespace {

// 12345 minor units with 2 decimals give 123.45; with 0 decimals the scale stays 1.
long double InCurrencyUnits(__int128 minor, std::int32_t decimals) {
    long double scale = 1.0L;
    for (std::int32_t i = 0; i < decimals; ++i) scale *= 10.0L;
    return static_cast<long double>(minor) / scale;
}

}  // namespace

std::optional<long double> CurrencyCosts::AverageUnitPrice() const {
    // The negated comparison also catches NaN, which a test for <= 0 would let through to the
    // division.
    if (!(fuelBought > 0.0)) return std::nullopt;
    return InCurrencyUnits(spent, decimals) / fuelBought;
}

std::optional<long double> CurrencyCosts::CostPerDistance() const {
    if (intervals == 0 || !(intervalDistance > 0.0)) return std::nullopt;
    return InCurrencyUnits(intervalCost, decimals) / intervalDistance;
}

CostStep CostFigures::Add(const FillUpRecord& record, const FillUpExtras* extras) {
    // The cast selects the ExtrasPrice overload; a bare nullptr would fit both pointer overloads
    // and not compile.
    if (extras == nullptr) return Add(record, static_cast<const ExtrasPrice*>(nullptr));
    const ExtrasPrice price = PriceOf(*extras);
    return Add(record, &price);
}

CostStep CostFigures::Add(const FillUpRecord& record, const ExtrasPrice* extras) {
    // Only the copy is converted: the distance and fuel figures need display units, while AddShown
    // works out the total from the amount as logged.
    FillUpRecord shown = record;
    ConvertToDisplayUnits(shown, unit_);
    NoHistory none;
    const FillUpStep step = Accumulate(figures_, none, shown);
    return AddShown(record, shown.fuelAmount, extras, step);
}

// Takes a step the caller has already accumulated, so figures_ does not advance here and knows
// nothing of this record.
CostStep CostFigures::Add(const FillUpRecord& record, const ExtrasPrice* extras,
                          const FillUpStep& figures) {
    FillUpRecord shown = record;
    ConvertToDisplayUnits(shown, unit_);
    return AddShown(record, shown.fuelAmount, extras, figures);
}

void CostFigures::DropPartials() {
    anyPartial_ = false;
    partialsPriced_ = true;
    partialCost_ = 0;
}

CostStep CostFigures::AddShown(const FillUpRecord& record, double fuel, const ExtrasPrice* extras,
                               const FillUpStep& figures) {
    CostStep step;
    step.year = record.year;
    step.month = record.month;
    step.day = record.day;

    if (extras != nullptr) {
        // When no total can be worked out the step stays unpriced but still goes through the
        // interval handling below, where it keeps its interval from being costed.
        if (std::int64_t total = 0; TotalOf(*extras, record.fuelAmount, total)) {
            step.priced = true;
            step.currency = extras->currency;
            step.decimals = extras->decimals;
            step.total = total;
            step.fuel = fuel;
            const std::optional<Decimal> entered =
                !extras->enteredTotal ? extras->unitPrice : std::nullopt;
            // An entered unit price is used as it stands only if the shown amount equals the
            // logged one. After a conversion, or when the total was entered, the price is derived
            // from total and shown amount.
            if (std::int64_t units = 0; entered && fuel == record.fuelAmount)
                step.unitPrice =
                    ToMinorUnits(*entered, 4, units) ? std::optional(units) : std::nullopt;
            else
                step.unitPrice = DerivedUnitPrice(total, step.decimals, fuel);
        }
    }

    // The costs carried so far are discarded, but the fill-up itself still counts towards its
    // currency's spending below.
    if (figures.missed) {
        DropPartials();
    } else if (figures.partial && figures.fuelCounted) {
        // Carried on to the full fill-up that closes the interval.
        if (!step.priced || (anyPartial_ && !SameCurrencyText(step.currency, partialCurrency_))) {
            // Stays false until DropPartials, so one unpriced partial or a second currency rules
            // out the whole interval, whatever follows.
            partialsPriced_ = false;
        } else {
            partialCurrency_ = step.currency;
            partialCost_ += step.total;
        }
        anyPartial_ = true;
    } else if (figures.closesInterval) {
        // An interval is costed when it has an economy and every fill-up in
        // it is priced in one currency.
        const bool carried = figures.partialsCarried;
        const bool allPriced =
            step.priced && (!carried || !anyPartial_ ||
                            (partialsPriced_ && SameCurrencyText(partialCurrency_, step.currency)));
        if (figures.economyComputed && allPriced) {
            step.closesInterval = true;
            // Partials of 2000 and 1500 closed by a full fill-up of 4000 give an interval cost of
            // 7500.
            step.intervalCost = step.total + (carried ? partialCost_ : 0);
            step.intervalDistance = figures.intervalDistance;
        }
        // Done even when the interval was not costed, so that its partials cannot leak into the
        // next one.
        DropPartials();
    }

    if (step.priced) {
        // Most fill-ups are in the currency of the one before.
        auto it =
            lastCurrency_ < currencies_.size() &&
                    SameCurrencyText(currencies_[lastCurrency_].currency, step.currency)
                ? currencies_.begin() + static_cast<std::ptrdiff_t>(lastCurrency_)
                : std::find_if(currencies_.begin(), currencies_.end(), [&](const CurrencyCosts& c) {
                      return SameCurrencyText(c.currency, step.currency);
                  });
        if (it == currencies_.end()) {
            it = currencies_.insert(currencies_.end(), CurrencyCosts{});
            // The currency must be set before Add, which ignores a step whose currency differs
            // from its own.
            it->currency = step.currency;
            it->decimals = step.decimals;
        }
        // Kept as an index because an insertion can move the vector's elements and invalidate
        // iterators.
        lastCurrency_ = static_cast<std::size_t>(it - currencies_.begin());
        it->Add(step);
    }
    return step;
}

namespace {

// What `record` cost per litre with `price`, if it has a price and fuel.
std::optional<long double> PricePerLitre(const FillUpRecord& record, const ExtrasPrice& price) {
    // The total comes from the logged amount and only the divisor is converted, so every price
    // compared is per litre.
    const std::optional<std::int64_t> total = TotalOf(price, record.fuelAmount);
    FillUpRecord litres = record;
    ConvertToDisplayUnits(litres, 0);
    if (!total || !(litres.fuelAmount > 0.0)) return std::nullopt;
    return InCurrencyUnits(*total, price.decimals) / litres.fuelAmount;
}

// FindUnitPriceDoubt over the records of a log and `priceOf(i)`, the price
// of record i's extras (nullopt for none).
template <typename PriceOf>
std::optional<UnitPriceDoubt> FindDoubt(std::span<const FillUpRecord> records,
                                        std::int64_t editIndex, const FillUpRecord& candidate,
                                        const FillUpExtras& extras, const PriceOf& priceOf) {
    const std::optional<long double> price = PricePerLitre(candidate, fillora::PriceOf(extras));
    if (!price) return std::nullopt;
    std::vector<long double> prices;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The record being edited must not vouch for its own new price. A negative index matches
        // no record, so all are considered.
        if (static_cast<std::int64_t>(i) == editIndex) continue;
        const std::optional<ExtrasPrice> p = priceOf(i);
        if (!p || p->currency != extras.currency) continue;
        if (const std::optional<long double> perLitre = PricePerLitre(records[i], *p))
            prices.push_back(*perLitre);
    }
    if (prices.size() < 5) return std::nullopt;
    const auto middle = prices.begin() + static_cast<std::ptrdiff_t>(prices.size() / 2);
    // Puts the upper middle value in place with nothing larger before it. For 1.0, 1.2, 1.4, 1.6,
    // 1.8 and 2.0 that is 1.6; the largest before it is 1.4, so the median is 1.5.
    std::nth_element(prices.begin(), middle, prices.end());
    long double median = *middle;
    if (prices.size() % 2 == 0) median = (median + *std::max_element(prices.begin(), middle)) / 2;
    // With a median of 1.5, prices from 0.5 to 4.5 raise no doubt, while 5.0 is returned together
    // with the median.
    if (*price * 3 >= median && *price <= median * 3) return std::nullopt;
    return UnitPriceDoubt{*price, median};
}

}  // namespace

std::optional<UnitPriceDoubt> FindUnitPriceDoubt(const LogWithExtras& log, std::int64_t editIndex,
                                                 const FillUpRecord& candidate,
                                                 const FillUpExtras& extras) {
    return FindDoubt(log.records, editIndex, candidate, extras,
                     [&log](std::size_t i) -> std::optional<ExtrasPrice> {
                         const FillUpExtras* e = log.ExtrasOf(i);
                         if (e == nullptr) return std::nullopt;
                         return PriceOf(*e);  // its currency points into the table's row
                     });
}

std::optional<UnitPriceDoubt> FindUnitPriceDoubt(const LogWithPrices& log, std::int64_t editIndex,
                                                 const FillUpRecord& candidate,
                                                 const FillUpExtras& extras) {
    return FindDoubt(log.records, editIndex, candidate, extras,
                     [&log](std::size_t i) { return log.PriceOf(i); });
}

std::vector<CurrencyCosts> CostFigures::PerCurrency() const {
    // Sorts a copy, since lastCurrency_ is a position in currencies_ and would point at another
    // currency after reordering.
    std::vector<CurrencyCosts> out = currencies_;
    std::sort(out.begin(), out.end(), [](const CurrencyCosts& a, const CurrencyCosts& b) {
        return a.currency < b.currency;
    });
    return out;
}

}  // namespace fillora
