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

CurrencyCosts& CostIn(PeriodFigures& period, const std::string& currency, std::int32_t decimals) {
    auto at = std::lower_bound(
        period.costs.begin(), period.costs.end(), currency,
        [](const CurrencyCosts& c, const std::string& code) { return c.currency < code; });
    if (at == period.costs.end() || at->currency != currency) {
        CurrencyCosts fresh;
        fresh.currency = currency;
        fresh.decimals = decimals;
        at = period.costs.insert(at, std::move(fresh));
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
        CurrencyCosts& to = CostIn(into, cost.currency, cost.decimals);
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

PeriodFigures* ReportBuilder::PeriodOf(const FillUpRecord& record) {
    if (record.month < 1 || record.month > 12) return nullptr;
    const std::int32_t key = MonthKey(record.year, record.month);
    std::vector<PeriodFigures>& months = report_.months;
    if (months.empty()) {
        firstKey_ = key;
    } else if (key < firstKey_) {
        // A record older than every one before: the months in between come first.
        months.insert(months.begin(), static_cast<std::size_t>(firstKey_ - key), PeriodFigures{});
        firstKey_ = key;
    }
    const auto index = static_cast<std::size_t>(key - firstKey_);
    if (index >= months.size()) months.resize(index + 1);
    return &months[index];
}

void ReportBuilder::Add(std::span<const FillUpRecord> records) {
    for (const FillUpRecord& record : records) AddOne(record, nullptr);
}

void ReportBuilder::Add(const FillUpRecord& record, const FillUpExtras* extras) {
    AddOne(record, extras);
}

void ReportBuilder::AddOne(FillUpRecord record, const FillUpExtras* extras) {
    // The money of the record, before it is converted: the cost figures
    // convert for themselves.
    const CostStep cost = costs_.Add(record, extras);
    ConvertToDisplayUnits(record, report_.unit);
    const std::int64_t n = recordCount_++;
    const double odometer = record.odometer;
    // A fuel that is no number adds nothing to a sum (the list shows it as it is).
    const double fuel = std::isfinite(record.fuelAmount) ? record.fuelAmount : 0.0;
    const bool full = record.fullTank != 0;
    const bool missed = n != 0 && IsMissedFillUp(record);

    PeriodFigures* period = PeriodOf(record);
    if (period) {
        const std::int32_t date = record.year * 10000 + record.month * 100 + record.day;
        if (report_.firstDate == 0 || date < report_.firstDate) report_.firstDate = date;
        if (date > report_.lastDate) report_.lastDate = date;
    } else {
        ++report_.undated;
    }
    PeriodFigures& total = report_.total;
    const auto both = [&](auto change) {
        change(total);
        if (period) change(*period);
    };
    both([&](PeriodFigures& p) {
        ++p.fillUps;
        p.fuel += fuel;
    });

    // The list's trip: none for the first record; an odometer that went down
    // (or is no number) gives none and is counted as doubtful.
    double trip = 0.0;
    if (n != 0) {
        if (previousOdometer_ <= odometer && std::isfinite(odometer - previousOdometer_)) {
            trip = odometer - previousOdometer_;
            both([&](PeriodFigures& p) { p.distance += trip; });
        } else {
            both([&](PeriodFigures& p) { ++p.doubtful; });
        }
    }

    if (cost.priced)
        both([&](PeriodFigures& p) { CostIn(p, cost.currency, cost.decimals).Add(cost); });

    // The list's economy, step by step (stats/economy_accumulator.h).
    if (missed) {
        partialStartOdometer_ = 0.0;
        partialFuel_ = 0.0;
    } else if (trip != 0.0 && record.fuelAmount != 0.0) {
        if (!full) {
            if (partialStartOdometer_ == 0.0) partialStartOdometer_ = previousOdometer_;
            partialFuel_ += record.fuelAmount;
        } else {
            double distance = trip;
            double volume = record.fuelAmount;
            if (partialStartOdometer_ != 0.0) {
                distance = odometer - partialStartOdometer_;
                volume = record.fuelAmount + partialFuel_;
            }
            const double economy = distance / volume;
            // Only an economy the list shows as a number enters a sum.
            if (distance > 0.0 && volume != 0.0 && std::isfinite(economy) &&
                std::isfinite(volume)) {
                both([&](PeriodFigures& p) {
                    ++p.intervals;
                    p.intervalDistance += distance;
                    p.intervalFuel += volume;
                });
            }
            partialStartOdometer_ = 0.0;
            partialFuel_ = 0.0;
        }
    }
    previousOdometer_ = odometer;
}

LogReport ReportBuilder::Finish() {
    // Every month its name, the empty ones included.
    std::int32_t key = firstKey_;
    for (PeriodFigures& month : report_.months) {
        month.year = key / 12;
        month.month = key % 12 + 1;
        ++key;
    }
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
    LogWithExtras log;
    const bool read = ReadLogWithExtras(path, log, &result);
    const bool extrasFailed =
        result.error == LogError::ExtrasUnreadable || result.error == LogError::ExtrasUnsafe;
    if (!read && !extrasFailed) return false;
    for (std::size_t i = 0; i < log.records.size(); ++i)
        builder.Add(log.records[i], extrasFailed ? nullptr : log.ExtrasOf(i));
    report = builder.Finish();
    return true;
}

}  // namespace fillora
