// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli report: a log's figures by month or year, as a table, JSON or CSV.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "logdata/money.h"
#include "logdata/units.h"
#include "viewmodel/log_view.h"
#include "viewmodel/report_periods.h"

namespace fillora::cli {

namespace {

// Filled in while the command line is parsed and read once by RunReport. An empty unit means the
// stored Unit setting decides. json and csv exclude each other at parse time, and with neither set
// the text table is printed.
struct ReportOptions {
    std::string path;
    std::string by = "month";
    std::optional<std::int32_t> unit;
    bool json = false;
    bool csv = false;
};

// Decimals of the figures, the screen's: trips 1, fuel and economy 2; unit
// prices and costs per distance up to 4.
constexpr int kDistanceDecimals = 1;
constexpr int kFuelDecimals = 2;
constexpr int kEconomyDecimals = 2;
// Used by the JSON and CSV output. The table has its own precision: 3 decimals for a unit price
// and 2 for a cost per 100 distance units.
constexpr int kPriceDecimals = 4;

// Scales, rounds to a whole number with halves going away from zero, and scales back: 12.346 with
// 2 decimals becomes 1234.6, then 1235, then 12.35. The result is still a double, meant for JSON
// numbers and not for fixed-width text.
double Rounded(double value, int decimals) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i) scale *= 10.0;
    return std::round(value * scale) / scale;
}

// The caller picks the text for a missing value: empty in CSV, so the field stays blank, and "-"
// in the table.
std::string Fixed(const std::optional<double>& value, int decimals, const char* none) {
    return value ? FormatFixed(*value, decimals) : none;
}

// The currencies of the whole log, the main one first.
std::vector<std::string> CurrenciesOf(const LogReport& report) {
    std::vector<std::string> codes;
    const std::string main = MainCurrency(report);
    if (!main.empty()) codes.push_back(main);
    // The main code already stands in front, so skipping it here keeps it from getting its columns
    // twice. The order made here is the column order of both the CSV and the table.
    for (const CurrencyCosts& cost : report.total.costs)
        if (cost.currency != main) codes.push_back(cost.currency);
    return codes;
}

// JSON has no way to write infinity or NaN, so these become null just like a figure that has no
// value.
nlohmann::ordered_json Number(const std::optional<double>& value, int decimals) {
    if (!value || !std::isfinite(*value)) return nullptr;
    return Rounded(*value, decimals);
}

// Serves single periods and the whole-log total alike, so both have the same keys. ordered_json
// keeps the keys in the order written here.
nlohmann::ordered_json PeriodJson(const PeriodFigures& period, const std::string& name) {
    // Made an array explicitly, so that a period without costs prints [] and not null.
    nlohmann::ordered_json costs = nlohmann::ordered_json::array();
    for (const CurrencyCosts& cost : period.costs)
        costs.push_back({{"currency", cost.currency},
                         {"spent", Rounded(CostSpent(cost), cost.decimals)},
                         {"averageUnitPrice", Number(CostAverageUnitPrice(cost), kPriceDecimals)},
                         {"costPerDistance", Number(CostPerDistance(cost), kPriceDecimals)}});
    return {{"period", name},
            {"fillUps", period.fillUps},
            {"distance", Rounded(period.distance, kDistanceDecimals)},
            {"fuel", Rounded(period.fuel, kFuelDecimals)},
            {"economy", Number(PeriodEconomy(period), kEconomyDecimals)},
            {"consumption", Number(PeriodConsumption(period), kEconomyDecimals)},
            {"doubtful", period.doubtful},
            {"costs", costs}};
}

// Written period by period: a report of centuries of months never stands in
// memory as one document.
void PrintJson(Out& out, const ReportOptions& options, const LogReport& report,
               const std::vector<PeriodFigures>& periods) {
    // A file name need not be UTF-8: its stray bytes become U+FFFD.
    const auto text = [](const nlohmann::ordered_json& value) {
        // With the default error handler, dump throws on invalid UTF-8. The indent of -1 keeps
        // each value compact on one line.
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    out << "{\"log\":" << text(options.path) << ",\"by\":" << text(options.by)
        << ",\"unit\":" << std::to_string(report.unit) << ",\"periods\":[";
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // The comma goes before every period but the first, so an empty list still gives a valid
        // "periods":[].
        if (i) out << ",";
        out << text(PeriodJson(periods[i], PeriodName(periods[i])));
    }
    out << "],\"total\":" << text(PeriodJson(report.total, "total"))
        << ",\"undated\":" << std::to_string(report.undated) << "}\n";
}

// A CSV field: the period names and numbers need no quoting, currency codes
// come from the extras file and might.
std::string CsvField(const std::string& text) {
    // Quotes are added only for a comma, a quote or a line break. A quote inside is doubled, so
    // a"b comes out as "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

// Gives exactly three cells, blank ones when the period has no cost in this currency, so that the
// columns after them don't shift.
std::vector<std::string> CostCells(const PeriodFigures& period, const std::string& currency) {
    const CurrencyCosts* cost = CostOf(period, currency);
    if (!cost) return {"", "", ""};
    return {FormatMinorUnits(cost->spent, cost->decimals),
            Fixed(CostAverageUnitPrice(*cost), kPriceDecimals, ""),
            Fixed(CostPerDistance(*cost), kPriceDecimals, "")};
}

// Writes one row per period and no total row. The main currency uses the plain column names and
// each further one adds three suffixed columns: with EUR and USD, EUR fills spent and USD fills
// spent_USD.
void PrintCsv(Out& out, const LogReport& report, const std::vector<PeriodFigures>& periods) {
    const std::vector<std::string> currencies = CurrenciesOf(report);
    std::string header =
        "period,fillUps,distance,fuel,economy,consumption,doubtful,currency,spent,"
        "averageUnitPrice,costPerDistance";
    for (std::size_t i = 1; i < currencies.size(); ++i)
        for (const char* name : {"spent_", "averageUnitPrice_", "costPerDistance_"})
            header += "," + CsvField(name + currencies[i]);
    out << header << "\n";
    std::string line;
    for (const PeriodFigures& period : periods) {
        line = PeriodName(period);
        for (const std::string& cell :
             {std::to_string(period.fillUps), FormatFixed(period.distance, kDistanceDecimals),
              FormatFixed(period.fuel, kFuelDecimals),
              Fixed(PeriodEconomy(period), kEconomyDecimals, ""),
              Fixed(PeriodConsumption(period), kEconomyDecimals, ""),
              std::to_string(period.doubtful)})
            line += "," + cell;
        // The main currency is named on every row, even for a period that spent nothing in it.
        line += "," + (currencies.empty() ? std::string() : CsvField(currencies[0]));
        // Runs at least once: the header has spent, averageUnitPrice and costPerDistance even for
        // a log without currencies, and each row must fill them to reach the same 11 fields.
        for (std::size_t i = 0; i < std::max<std::size_t>(currencies.size(), 1); ++i)
            for (const std::string& cell :
                 CostCells(period, i < currencies.size() ? currencies[i] : std::string()))
                line += "," + cell;
        out << line << "\n";
    }
}

// The text table: the months, each year's subtotal after its months, the whole
// log last; "-" where a figure has no value.
void PrintTable(Out& out, const LogReport& report, bool byYear) {
    const std::int32_t unit = report.unit;
    // Only unit 0 is metric; every other value shares the mile and gallon titles, while the
    // economy and consumption labels get the unit itself.
    const std::string distanceUnit = unit == 0 ? "km" : "mi";
    const std::string volumeUnit = unit == 0 ? "L" : "gal";
    const std::string per100 = unit == 0 ? "100km" : "100mi";
    const std::vector<std::string> currencies = CurrenciesOf(report);

    std::vector<std::string> titles = {"period",
                                       "fill-ups",
                                       "distance " + distanceUnit,
                                       "fuel " + volumeUnit,
                                       std::string(EconomyLabel(unit)),
                                       std::string(ConsumptionLabel(unit)),
                                       "doubtful"};
    for (const std::string& code : currencies) {
        titles.push_back("spent " + code);
        titles.push_back(code + "/" + volumeUnit);
        titles.push_back(code + "/" + per100);
    }
    // The lines are made twice, once for the columns' widths and once to be
    // printed, so that centuries of months never stand in memory as text.
    const auto cellsOf = [&](const PeriodFigures& period, const std::string& name) {
        // The cells must follow the order and number of titles, seven and then three per currency,
        // because widths is sized from titles and indexed by cell.
        std::vector<std::string> cells = {name,
                                          std::to_string(period.fillUps),
                                          FormatFixed(period.distance, kDistanceDecimals),
                                          FormatFixed(period.fuel, kFuelDecimals),
                                          Fixed(PeriodEconomy(period), kEconomyDecimals, "-"),
                                          Fixed(PeriodConsumption(period), kEconomyDecimals, "-"),
                                          std::to_string(period.doubtful)};
        for (const std::string& code : currencies) {
            const CurrencyCosts* cost = CostOf(period, code);
            if (!cost) {
                cells.insert(cells.end(), {"-", "-", "-"});
                continue;
            }
            const std::optional<double> perDistance = CostPerDistance(*cost);
            cells.push_back(FormatMinorUnits(cost->spent, cost->decimals));
            cells.push_back(Fixed(CostAverageUnitPrice(*cost), 3, "-"));
            // The title promises a cost per 100 km or miles, so 0.0845 per km is shown as 8.45.
            cells.push_back(perDistance ? FormatFixed(*perDistance * 100.0, 2) : "-");
        }
        return cells;
    };
    const std::vector<PeriodFigures> years = ReportPeriods(report, ReportBy::Year);
    const auto eachLine = [&](auto&& line) {
        if (byYear) {
            for (const PeriodFigures& year : years) line(cellsOf(year, PeriodName(year)));
        } else {
            // Steps through years alongside the months, which relies on years holding one entry
            // for each run of months of the same year, in the same order. With 2023-11, 2023-12
            // and 2024-01, subtotals follow the second and third month, from years[0] and
            // years[1].
            std::size_t y = 0;
            for (std::size_t i = 0; i < report.months.size(); ++i) {
                line(cellsOf(report.months[i], PeriodName(report.months[i])));
                // The test for the last month must come first, since it keeps months[i + 1] from
                // being read past the end.
                const bool yearEnds = i + 1 == report.months.size() ||
                                      report.months[i + 1].year != report.months[i].year;
                if (yearEnds)
                    line(cellsOf(years[y++], PeriodName(report.months[i]).substr(0, 4) + " total"));
            }
        }
        line(cellsOf(report.total, "total"));
    };

    std::vector<std::size_t> widths;
    for (const std::string& title : titles) widths.push_back(DisplayWidth(title));
    // First pass: it only widens the columns, starting from the titles. The second pass below
    // prints the same lines, so both must go through eachLine.
    eachLine([&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
    });
    const auto print = [&](const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c) out << "  ";
            Pad(out, cells[c], widths[c], c != 0);
        }
        out << "\n";
    };
    print(titles);
    eachLine(print);
    if (report.undated)
        out << "\n"
            << std::to_string(report.undated)
            << " fill-up(s) without a valid month are in the total only\n";
}

void RunReport(const ReportOptions& options, CliContext& ctx) {
    // An explicit unit wins, and the settings are then not read at all.
    const std::int32_t unit = options.unit ? *options.unit : LoadExistingSettings().unit;
    LogReport report;
    LogStatus status;
    if (!LoadReport(report, options.path, unit, &status)) {
        Fail(ctx, "cannot read " + options.path + ": " + DescribeLogStatus(status));
        return;
    }
    // The report can load while its status is not ok; the figures are then still printed. The note
    // goes to stderr, so JSON or CSV on stdout stays parseable.
    if (!status.ok())
        std::cerr << "fillora-cli: note: " << DescribeLogStatus(status)
                  << "; the report shows no money\n";
    const ReportBy by = options.by == "year" ? ReportBy::Year : ReportBy::Month;
    Out out;
    // By month the periods are the report's own months, not a copy.
    const std::vector<PeriodFigures> years =
        by == ReportBy::Year ? ReportPeriods(report, by) : std::vector<PeriodFigures>{};
    // Refers to years or to report.months directly, so both must outlive the printing below.
    const std::vector<PeriodFigures>& periods = by == ReportBy::Year ? years : report.months;
    if (options.json)
        PrintJson(out, options, report, periods);
    else if (options.csv)
        PrintCsv(out, report, periods);
    else
        PrintTable(out, report, by == ReportBy::Year);
}

}  // namespace

void RegisterReportCommand(CLI::App& app, CliContext& ctx) {
    // The callback runs during parsing, after this function has returned. Its captured shared_ptr
    // keeps the options alive, while ctx is held by reference and must outlive app.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* report = app.add_subcommand(
        "report", "LOG's distance, fuel, economy and money by month or year, and in all");
    report->add_option("LOG", options->path, "the log file (.flra)")->required();
    report->add_option("--by", options->by, "periods: month (the default) or year")
        ->check(CLI::IsMember({"month", "year"}));
    AddUnitOption(*report, options->unit);
    CLI::Option* json =
        report->add_flag("--json", options->json, "print JSON: the periods and the total");
    CLI::Option* csv = report->add_flag("--csv", options->csv, "print CSV: one row per period");
    // Giving both flags is a usage error, so the order in which RunReport tests them doesn't
    // matter.
    json->excludes(csv);
    report->callback([options, &ctx] { RunReport(*options, ctx); });
}

}  // namespace fillora::cli
