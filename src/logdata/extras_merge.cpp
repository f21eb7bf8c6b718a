// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/extras_merge.h"

#include <cstdint>
#include <optional>

#include "logdata/money.h"

namespace fillora {

namespace {

// Whether two amounts are the same number; text that is no number equals only itself.
bool SameAmount(const std::string& a, const std::string& b) {
    // Identical text counts as equal before any parsing, so two equal strings that are no numbers
    // still match.
    if (a == b) return true;
    const std::optional<Decimal> x = ParseDecimal(a), y = ParseDecimal(b);
    if (!x || !y) return false;
    // Same value at different scales: 61.5 == 61.50.
    Decimal lo = x->scale <= y->scale ? *x : *y;
    const Decimal hi = x->scale <= y->scale ? *y : *x;
    // Raises the coarser amount to the finer scale: 61.5 is 615 at scale 1 and becomes 6150 at
    // scale 2, the digits of 61.50.
    for (std::int32_t s = lo.scale; s < hi.scale; ++s) {
        // A positive value whose tenfold exceeds 64 bits is larger than any `hi.digits`, so the
        // amounts differ.
        if (lo.digits > INT64_MAX / 10) return false;
        lo.digits *= 10;
    }
    return lo.digits == hi.digits;
}

bool HasAmount(const FillUpExtras& e) {
    return !e.total.empty() || !e.unitPrice.empty();
}

}  // namespace

// Starts from a copy of `log` and writes only where `log` is empty. Both flags can be set at once,
// as when the station is filled in but the notes differ.
ExtrasFill FillExtras(const FillUpExtras& log, const FillUpExtras& file) {
    ExtrasFill out{log, false, false};
    FillUpExtras& e = out.extras;

    const bool currenciesDiffer =
        !log.currency.empty() && !file.currency.empty() && log.currency != file.currency;
    if (HasAmount(file)) {
        if (!HasAmount(log)) {
            if (currenciesDiffer) {
                out.differs = true;  // an amount in another currency than the log's
            } else {
                // These three move together because `entered` names one of the two amounts.
                e.total = file.total;
                e.unitPrice = file.unitPrice;
                e.entered = file.entered;
                if (e.currency.empty()) e.currency = file.currency;
                out.added = true;
            }
        } else {
            // Only amounts present on both sides are compared: a log with just a total and a file
            // with just a unit price do not differ, and that unit price is not taken.
            const bool totalsDiffer =
                !log.total.empty() && !file.total.empty() && !SameAmount(log.total, file.total);
            const bool pricesDiffer = !log.unitPrice.empty() && !file.unitPrice.empty() &&
                                      !SameAmount(log.unitPrice, file.unitPrice);
            if (totalsDiffer || pricesDiffer || currenciesDiffer) {
                out.differs = true;
            } else if (log.currency.empty() && !file.currency.empty()) {
                e.currency = file.currency;
                out.added = true;
            }
        }
    } else if (!file.currency.empty()) {
        if (currenciesDiffer) {
            out.differs = true;
        } else if (log.currency.empty() && !HasAmount(log)) {
            // Reached only when the log has no amount, so a bare currency never labels an existing
            // one.
            e.currency = file.currency;
            out.added = true;
        }
    }

    for (auto field : {&FillUpExtras::fuel, &FillUpExtras::station, &FillUpExtras::note}) {
        const std::string& mine = log.*field;
        const std::string& theirs = file.*field;
        if (theirs.empty() || mine == theirs) continue;
        if (mine.empty()) {
            e.*field = theirs;
            out.added = true;
        } else {
            out.differs = true;
        }
    }
    return out;
}

}  // namespace fillora
