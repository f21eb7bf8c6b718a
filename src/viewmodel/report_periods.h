// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report: a log's figures by calendar month or year, and for the whole
// log, in the display units of the `Unit` setting. Built in one pass over the
// records in file order (the list's order of reading), keeping no row:
//
//   fillUps   the records dated in the period; fuel their fuel (fuel bought)
//   distance  the sum of the list's trips of those records (the first record
//             of the log has none); a trip whose odometer went down is left
//             out and counted in `doubtful`
//   economy   over the closed full-to-full intervals whose closing fill-up is
//             dated in the period and is not a missed one: their distance over
//             their fuel, partial fills carried exactly as the list's economy
//             column carries them; none when no interval closes in the period
//
// Every month from the earliest record's to the latest's is there, empty ones
// with 0 fill-ups. A record whose month is not 1-12 has no period: it counts
// in the whole log's line only (`undated`).
//
//     ReportBuilder builder(settings.unit);
//     builder.Add(records);            // as often as there are blocks
//     LogReport report = builder.Finish();
//     for (const PeriodFigures& p : ReportPeriods(report, ReportBy::Year)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/log_status.h"
#include "stats/cost_figures.h"
#include "stats/economy_accumulator.h"

namespace fillora {

enum class ReportBy : std::uint8_t { Month, Year };

struct PeriodFigures {
    std::int32_t year = 0;   // 0 for the whole log
    std::int32_t month = 0;  // 1-12 for a month; 0 for a year or the whole log
    std::int64_t fillUps = 0;
    double fuel = 0.0;
    double distance = 0.0;
    std::int64_t doubtful = 0;  // trips left out: the odometer went down
    // The closed full-to-full intervals closing in the period.
    std::int64_t intervals = 0;
    double intervalDistance = 0.0;
    double intervalFuel = 0.0;
    std::vector<CurrencyCosts> costs;  // by currency code, in code order; empty without extras
};

// Distance per volume over the period's intervals (km/L or mpg); none when no
// interval closes in it.
std::optional<double> PeriodEconomy(const PeriodFigures& period);
// Volume per 100 distance units over the same intervals, as the panel shows it.
std::optional<double> PeriodConsumption(const PeriodFigures& period);

// The money of one currency in units of that currency: spent, spent ÷ fuel
// bought, and the priced intervals' cost ÷ their distance (none without fuel
// or such an interval).
double CostSpent(const CurrencyCosts& cost);
std::optional<double> CostAverageUnitPrice(const CurrencyCosts& cost);
std::optional<double> CostPerDistance(const CurrencyCosts& cost);

// "2024-03" for a month, "2024" for a year, "" for the whole log.
std::string PeriodName(const PeriodFigures& period);

struct LogReport {
    std::int32_t unit = 0;
    std::vector<PeriodFigures> months;  // oldest first, no month left out
    PeriodFigures total;                // the whole log
    std::int64_t undated = 0;           // records without a period (month not 1-12)
    // The earliest and the latest date of the records with a period, as
    // year * 10000 + month * 100 + day; 0 when there is none.
    std::int32_t firstDate = 0;
    std::int32_t lastDate = 0;
};

// The currency of most priced fill-ups in the whole log (of two as many, the
// first in code order); "" when no fill-up has a price.
std::string MainCurrency(const LogReport& report);

// The period's money in `currency`; nullptr when it has none.
const CurrencyCosts* CostOf(const PeriodFigures& period, std::string_view currency);

// The report's periods oldest first: its months, or its years summed from them.
std::vector<PeriodFigures> ReportPeriods(const LogReport& report, ReportBy by);

class ReportBuilder {
public:
    explicit ReportBuilder(std::int32_t unit);

    // The next records of a log without extras in file order, as stored
    // (converted here): no money.
    void Add(std::span<const FillUpRecord> records);
    // The next record with its extras (none: no price). A log is added
    // through one of the two, not both.
    void Add(const FillUpRecord& record, const FillUpExtras* extras);
    void Add(const FillUpRecord& record, const ExtrasPrice* price);
    void Add(const FillUpRecord& record, std::nullptr_t) {
        Add(record, static_cast<const ExtrasPrice*>(nullptr));
    }

    LogReport Finish();

private:
    // The running sums of one month, small and plain so that a log of
    // centuries of months stays quick; its money lies apart, for the months
    // that have any.
    struct MonthSums {
        double fuel = 0.0;
        double distance = 0.0;
        double intervalDistance = 0.0;
        double intervalFuel = 0.0;
        std::int64_t fillUps = 0;
        std::int32_t doubtful = 0;
        std::int32_t intervals = 0;
    };
    // The month of `record`, or the sums of the records without one; `index`
    // receives the month's index, or -1.
    MonthSums& SumsOf(const FillUpRecord& record, std::int64_t& index);
    // Adds all but the money; returns the record's month index, or -1, and
    // gives its figures step to `step` when asked.
    std::int64_t AddOne(FillUpRecord record, EconomyFigures& figures, FillUpStep* step = nullptr);

    LogReport report_;
    std::vector<MonthSums> months_;                       // from the month of firstKey_ on
    std::vector<std::vector<CurrencyCosts>> monthCosts_;  // by month index, as far as any has money
    MonthSums undated_;                                   // the records without a month
    std::vector<CurrencyCosts> undatedCosts_;
    std::int32_t firstKey_ = 0;  // year * 12 + month - 1 of report_.months[0]
    // The list's running figures, which its figures step carries from record to record.
    EconomyFigures figures_;
    EconomyHistory history_;
    CostFigures costs_;  // the money, over the same intervals as the economy
};

// Reads the log at `path` (the load's rules: a ".flra" regular file, nothing
// created, under a shared lock) and its extras into `report`. False with the
// reason in `status` when it cannot be opened or a read fails part-way; true
// with ExtrasUnreadable or ExtrasUnsafe in `status` when only the extras
// cannot be read (the report then has no money).
bool LoadReport(LogReport& report, const std::string& path, std::int32_t unit,
                LogStatus* status = nullptr);

}  // namespace fillora
