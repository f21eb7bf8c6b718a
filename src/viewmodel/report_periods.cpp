// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewmodel/report_periods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <sys/stat.h>

#include "fileio/file_io.h"
#include "logdata/extras_store.h"
#include "logdata/log_reader.h"
#include "logdata/units.h"

namespace fillora {

namespace {

constexpr std::int32_t MonthKey(std::int32_t year, std::int32_t month) {
    return year * 12 + month - 1;
}

CurrencyCosts& CostIn(std::vector<CurrencyCosts>& costs, const std::string& currency,
                      std::int32_t decimals) {
    auto at = std::lower_bound(
        costs.begin(), costs.end(), currency,
        [](const CurrencyCosts& c, const std::string& code) { return c.currency < code; });
    if (at == costs.end() || at->currency != currency) {
        CurrencyCosts fresh;
        fresh.currency = currency;
        fresh.decimals = decimals;
        at = costs.insert(at, std::move(fresh));
    }
    return *at;
}

// Adds the figures of `from` to `into`, costs currency by currency.
void AddFigures(PeriodFigures& into, const PeriodFigures& from) {
    into.fillUps += from.fillUps;
    into.fuel += from.fuel;
    into.distance += from.distance;
    into.doubtful += from.doubtful;
    into.intervals += from.intervals;
    into.intervalDistance += from.intervalDistance;
    into.intervalFuel += from.intervalFuel;
    for (const CurrencyCosts& cost : from.costs) {
        CurrencyCosts& to = CostIn(into.costs, cost.currency, cost.decimals);
        to.spent += cost.spent;
        to.fuelBought += cost.fuelBought;
        to.pricedFillUps += cost.pricedFillUps;
        to.intervalCost += cost.intervalCost;
        to.intervalDistance += cost.intervalDistance;
        to.intervals += cost.intervals;
        if (cost.lastUnitPrice) {
            to.lastUnitPrice = cost.lastUnitPrice;
            to.lastYear = cost.lastYear;
            to.lastMonth = cost.lastMonth;
            to.lastDay = cost.lastDay;
        }
    }
}

}  // namespace

std::optional<double> PeriodEconomy(const PeriodFigures& period) {
    if (period.intervals == 0 || period.intervalFuel == 0.0 || period.intervalDistance == 0.0)
        return std::nullopt;
    return period.intervalDistance / period.intervalFuel;
}

std::optional<double> PeriodConsumption(const PeriodFigures& period) {
    if (period.intervals == 0 || period.intervalFuel == 0.0 || period.intervalDistance == 0.0)
        return std::nullopt;
    return period.intervalFuel * 100.0 / period.intervalDistance;
}

double CostSpent(const CurrencyCosts& cost) {
    long double scale = 1.0L;
    for (std::int32_t i = 0; i < cost.decimals; ++i) scale *= 10.0L;
    return static_cast<double>(static_cast<long double>(cost.spent) / scale);
}

std::optional<double> CostAverageUnitPrice(const CurrencyCosts& cost) {
    if (const std::optional<long double> price = cost.AverageUnitPrice())
        return static_cast<double>(*price);
    return std::nullopt;
}

std::optional<double> CostPerDistance(const CurrencyCosts& cost) {
    if (const std::optional<long double> perDistance = cost.CostPerDistance())
        return static_cast<double>(*perDistance);
    return std::nullopt;
}

std::string PeriodName(const PeriodFigures& period) {
    char text[16];
    if (period.month >= 1 && period.month <= 12)
        std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(period.year),
                      static_cast<int>(period.month));
    else if (period.year != 0)
        std::snprintf(text, sizeof text, "%04d", static_cast<int>(period.year));
    else
        text[0] = '\0';
    return text;
}

std::string MainCurrency(const LogReport& report) {
    const CurrencyCosts* main = nullptr;
    for (const CurrencyCosts& cost : report.total.costs)
        if (!main || cost.pricedFillUps > main->pricedFillUps) main = &cost;
    return main ? main->currency : std::string();
}

const CurrencyCosts* CostOf(const PeriodFigures& period, std::string_view currency) {
    for (const CurrencyCosts& cost : period.costs)
        if (cost.currency == currency) return &cost;
    return nullptr;
}

std::vector<PeriodFigures> ReportPeriods(const LogReport& report, ReportBy by) {
    if (by == ReportBy::Month) return report.months;
    std::vector<PeriodFigures> years;
    for (const PeriodFigures& month : report.months) {
        if (years.empty() || years.back().year != month.year) {
            PeriodFigures year;
            year.year = month.year;
            years.push_back(std::move(year));
        }
        AddFigures(years.back(), month);
    }
    return years;
}

ReportBuilder::ReportBuilder(std::int32_t unit) : costs_(unit) {
    report_.unit = unit;
}

ReportBuilder::MonthSums& ReportBuilder::SumsOf(const FillUpRecord& record, std::int64_t& index) {
    index = -1;
    if (record.month < 1 || record.month > 12) return undated_;
    const std::int32_t key = MonthKey(record.year, record.month);
    if (months_.empty()) {
        firstKey_ = key;
    } else if (key < firstKey_) {
        // A record older than every one before: the months in between come first.
        const auto more = static_cast<std::size_t>(firstKey_ - key);
        months_.insert(months_.begin(), more, MonthSums{});
        if (!monthCosts_.empty())
            monthCosts_.insert(monthCosts_.begin(), more, std::vector<CurrencyCosts>{});
        firstKey_ = key;
    }
    index = key - firstKey_;
    const auto at = static_cast<std::size_t>(index);
    if (at >= months_.size()) months_.resize(at + 1);
    return months_[at];
}

// The record loop stays in one function.
[[gnu::flatten]] void ReportBuilder::Add(std::span<const FillUpRecord> records) {
    // The running figures copied out for the run, so that they stay in
    // registers rather than being stored and read again for every record.
    EconomyFigures figures = figures_;
    for (const FillUpRecord& record : records) AddOne(record, figures);
    figures_ = figures;
}

void ReportBuilder::Add(const FillUpRecord& record, const FillUpExtras* extras) {
    if (extras == nullptr) return Add(record, static_cast<const ExtrasPrice*>(nullptr));
    const ExtrasPrice price = PriceOf(*extras);
    Add(record, &price);
}

void ReportBuilder::Add(const FillUpRecord& record, const ExtrasPrice* extras) {
    FillUpStep step;
    const std::int64_t index = AddOne(record, figures_, &step);
    // The money of the record as stored, over the intervals of its step.
    const CostStep cost = costs_.Add(record, extras, step);
    if (!cost.priced) return;
    std::vector<CurrencyCosts>* costs = &undatedCosts_;
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        if (at >= monthCosts_.size()) monthCosts_.resize(months_.size());
        costs = &monthCosts_[at];
    }
    CostIn(*costs, cost.currency, cost.decimals).Add(cost);
}

inline std::int64_t ReportBuilder::AddOne(FillUpRecord record, EconomyFigures& figures,
                                          FillUpStep* stepOut) {
    ConvertToDisplayUnits(record, report_.unit);
    // A fuel that is no number adds nothing to a sum (the list shows it as it is).
    const double fuel = std::isfinite(record.fuelAmount) ? record.fuelAmount : 0.0;

    // The whole log's line is summed from the months (and the records without
    // one) at the end: each record changes one month's sums only.
    std::int64_t index = -1;
    MonthSums& p = SumsOf(record, index);
    if (index >= 0) {
        const std::int32_t date = record.year * 10000 + record.month * 100 + record.day;
        if (report_.firstDate == 0 || date < report_.firstDate) report_.firstDate = date;
        if (date > report_.lastDate) report_.lastDate = date;
    } else {
        ++report_.undated;
    }
    ++p.fillUps;
    p.fuel += fuel;

    // The list's own figures step: its trip (none for the first record; an
    // odometer that went down, or is no number, gives none and is counted as
    // doubtful) and the interval a full fill-up closes, partials carried.
    const FillUpStep step = Accumulate(figures, history_, record);
    if (stepOut) *stepOut = step;
    if (step.tripComputed && std::isfinite(step.trip))
        p.distance += step.trip;
    else if (step.index != 0)
        ++p.doubtful;
    // Only an economy the list shows as a number enters a sum.
    if (step.economyComputed && step.closesInterval && step.intervalDistance > 0.0 &&
        std::isfinite(step.economy) && std::isfinite(step.intervalFuel)) {
        ++p.intervals;
        p.intervalDistance += step.intervalDistance;
        p.intervalFuel += step.intervalFuel;
    }
    return index;
}

LogReport ReportBuilder::Finish() {
    const auto figuresOf = [](const MonthSums& sums, std::vector<CurrencyCosts>&& costs) {
        PeriodFigures figures;
        figures.fillUps = sums.fillUps;
        figures.fuel = sums.fuel;
        figures.distance = sums.distance;
        figures.doubtful = sums.doubtful;
        figures.intervals = sums.intervals;
        figures.intervalDistance = sums.intervalDistance;
        figures.intervalFuel = sums.intervalFuel;
        figures.costs = std::move(costs);
        return figures;
    };
    PeriodFigures& total = report_.total;
    total = figuresOf(undated_, std::move(undatedCosts_));
    report_.months.clear();
    report_.months.reserve(months_.size());
    std::int32_t key = firstKey_;
    for (std::size_t i = 0; i < months_.size(); ++i, ++key) {
        PeriodFigures month =
            figuresOf(months_[i], i < monthCosts_.size() ? std::move(monthCosts_[i])
                                                         : std::vector<CurrencyCosts>{});
        // Every month its name, the empty ones included.
        month.year = key / 12;
        month.month = key % 12 + 1;
        AddFigures(total, month);
        report_.months.push_back(std::move(month));
    }
    months_.clear();
    monthCosts_.clear();
    return std::move(report_);
}

namespace {

// Whether the log at `path` has an extras file (or one on its way in) beside
// the file it names. Only a hint for choosing the reading: the reading itself
// checks the file under the log's lock.
bool MayHaveExtras(const std::string& path) {
    const std::string extras = ExtrasPathOf(fileio::FollowLinks(path));
    struct stat st;
    return ::lstat(extras.c_str(), &st) == 0 ||
           ::lstat((extras + std::string(kExtrasNextSuffix)).c_str(), &st) == 0;
}

}  // namespace

bool LoadReport(LogReport& report, const std::string& path, std::int32_t unit, LogStatus* status) {
    LogStatus local;
    LogStatus& result = status ? *status : local;
    ReportBuilder builder(unit);
    if (!MayHaveExtras(path)) {
        // The common case: the records stream through in blocks, none kept.
        LogReader reader;
        if (!reader.Open(path, &result)) return false;
        std::array<FillUpRecord, 4096> block;
        while (const std::size_t got = reader.ReadBlock(block))
            builder.Add(std::span<const FillUpRecord>(block.data(), got));
        result = reader.status();
        reader.Close();
        if (!result.ok()) return false;
        report = builder.Finish();
        return true;
    }
    // The records and their extras under one shared lock; extras that cannot
    // be read leave the money out and are named in `status`.
    LogWithPrices log;
    const bool read = ReadLogWithPrices(path, log, &result);
    const bool extrasFailed =
        result.error == LogError::ExtrasUnreadable || result.error == LogError::ExtrasUnsafe;
    if (!read && !extrasFailed) return false;
    for (std::size_t i = 0; i < log.records.size(); ++i) {
        const std::optional<ExtrasPrice> price = extrasFailed ? std::nullopt : log.PriceOf(i);
        builder.Add(log.records[i], price ? &*price : nullptr);
    }
    report = builder.Finish();
    return true;
}

}  // namespace fillora
