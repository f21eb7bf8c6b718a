// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli report, run as a user's script runs it.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logdata/extras_store.h"
#include "stats/stats_fixture.h"
#include "support/private_registry.h"
#include "support/run_program.h"

namespace fillora {
namespace {

using test::Fill;

// Runs the program's report command on small logs and compares its JSON, CSV and text output with
// figures worked out by hand or with those of show --summary. The fixture writes records to a log
// in a temporary directory, starts the program with a registry of its own and hands back the exit
// code and output. googletest builds a new fixture for each test, so no log or setting carries
// over to the next. Tests with prices write the log first, then attach extras to its records by
// index.
class ReportCommand : public ::testing::Test {
protected:
    // The arguments come by value, so the program path and the command can go in front without
    // changing the caller's list.
    test::ProgramResult Run(const std::string& command, std::vector<std::string> args) {
        args.insert(args.begin(), {FILLORA_CLI_PATH, command});
        return test::RunProgram(args, {{"FILLORA_REGISTRY", registry.file()}});
    }
    // The file name is fixed, so a second call in one test rewrites the same log and returns the
    // same path.
    std::string Log(const std::vector<FillUpRecord>& records) {
        const std::string path = dir.file("Car.flra");
        test::WriteBytes(path, test::LogBytes(records));
        return path;
    }
    test::TempDir dir;
    test::PrivateRegistry registry;
};

// Two years, an empty month, a partial fill carried across a month's end and
// a trip whose odometer went down.
std::vector<FillUpRecord> TwoYears() {
    // The full fills at 1000 and 1500 bound one interval across the partial fill at 1300, and
    // those at 1400 and 1800 bound another. The step from 1500 to 1400 is the trip that goes down.
    return {Fill(2023, 11, 5, 1000, 40, true), Fill(2023, 11, 28, 1300, 20, false),
            Fill(2024, 1, 3, 1500, 15, true), Fill(2024, 1, 20, 1400, 10, true),
            Fill(2024, 1, 30, 1800, 40, true)};
}

TEST_F(ReportCommand, jsonHasEveryMonthNullsAndTheTotal) {
    const auto run = Run("report", {Log(TwoYears()), "--json", "--unit", "0"});
    ASSERT_EQ(run.exitCode, 0);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["by"], "month");
    EXPECT_EQ(json["unit"], 0);
    EXPECT_EQ(json["log"], dir.file("Car.flra"));
    // The size is asserted before any indexing because operator[] on a const json array does not
    // check bounds.
    ASSERT_EQ(json["periods"].size(), 3u);
    const auto& november = json["periods"][0];
    EXPECT_EQ(november, nlohmann::json::parse(R"({"period":"2023-11","fillUps":2,"distance":300.0,
                  "fuel":60.0,"economy":null,"consumption":null,"doubtful":0,"costs":[]})"));
    EXPECT_EQ(json["periods"][1]["period"], "2023-12");
    EXPECT_EQ(json["periods"][1]["fillUps"], 0);
    const auto& january = json["periods"][2];
    // 600 is 200 (1300 to 1500) plus 400 (1400 to 1800). The step from 1500 to 1400 takes nothing
    // off and is counted as doubtful instead.
    EXPECT_EQ(january["distance"], 600.0);
    EXPECT_EQ(january["doubtful"], 1);
    EXPECT_EQ(january["economy"], 12.0);  // (500 + 400) km on (35 + 40) L
    EXPECT_EQ(json["total"]["period"], "total");
    EXPECT_EQ(json["total"]["fillUps"], 5);
    // 40 + 20 + 15 + 10 + 40: the 10 L of the doubtful trip count as fuel although they stay out
    // of the economy.
    EXPECT_EQ(json["total"]["fuel"], 125.0);

    const auto years = nlohmann::json::parse(
        Run("report", {Log(TwoYears()), "--json", "--by", "year", "--unit", "0"}).out);
    ASSERT_EQ(years["periods"].size(), 2u);
    EXPECT_EQ(years["periods"][0]["period"], "2023");
    EXPECT_EQ(years["periods"][1]["period"], "2024");
    // An interval counts whole in the period where it closes, so 2024 takes in the 300 km and 20 L
    // from November and gets the same figure as January.
    EXPECT_EQ(years["periods"][1]["economy"], 12.0);
}

TEST_F(ReportCommand, csvAndTextTables) {
    const std::string path = Log(TwoYears());
    const auto csv = Run("report", {path, "--csv", "--by", "year", "--unit", "1"});
    ASSERT_EQ(csv.exitCode, 0);
    std::istringstream lines(csv.out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    EXPECT_EQ(header,
              "period,fillUps,distance,fuel,economy,consumption,doubtful,currency,spent,"
              "averageUnitPrice,costPerDistance");
    // 300 km in miles, 60 L in US gallons; no interval closes in 2023.
    EXPECT_EQ(first, "2023,2,186.4,15.85,,,0,,,,");

    const auto text = Run("report", {path, "--unit", "0"});
    ASSERT_EQ(text.exitCode, 0);
    std::vector<std::string> rows;
    std::istringstream textLines(text.out);
    // Ten characters hold the label and its padding, so the rows check which periods appear and
    // where each year's total falls, not the figures.
    for (std::string line; std::getline(textLines, line);) rows.push_back(line.substr(0, 10));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"period    ", "2023-11   ", "2023-12   ", "2023 total",
                                        "2024-01   ", "2024 total", "total     "}));
}

TEST_F(ReportCommand, moneyPerCurrencyInJsonAndCsv) {
    const std::vector<FillUpRecord> records = TwoYears();
    const std::string path = Log(records);
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    const auto price = [&](std::int64_t index, const char* total, const char* currency) {
        FillUpExtras extras;
        extras.total = total;
        extras.currency = currency;
        extras.entered = "total";
        ASSERT_TRUE(SetRecordExtras(path, index, records[index], extras));
    };
    // Record 3 stays without a price. EUR spent is 60 + 22.50 + 61 = 143.5 on 40 + 15 + 40 = 95 L,
    // hence 1.5105 a litre. The cost per distance is 61 / 400 km = 0.1525: the 500 km interval
    // mixes JPY and EUR, so it counts for neither currency and leaves JPY with null.
    price(0, "60.00", "EUR");
    price(1, "3000", "JPY");
    price(2, "22.50", "EUR");
    price(4, "61.00", "EUR");

    const auto json = nlohmann::json::parse(Run("report", {path, "--json", "--unit", "0"}).out);
    EXPECT_EQ(json["total"]["costs"],
              nlohmann::json::parse(R"([{"currency":"EUR","spent":143.5,"averageUnitPrice":1.5105,
                  "costPerDistance":0.1525},{"currency":"JPY","spent":3000.0,
                  "averageUnitPrice":150.0,"costPerDistance":null}])"));
    EXPECT_EQ(json["periods"][1]["costs"], nlohmann::json::array());

    const auto csv = Run("report", {path, "--csv", "--unit", "0"});
    std::istringstream lines(csv.out);
    std::string header, november;
    std::getline(lines, header);
    std::getline(lines, november);
    EXPECT_EQ(header,
              "period,fillUps,distance,fuel,economy,consumption,doubtful,currency,spent,"
              "averageUnitPrice,costPerDistance,spent_JPY,averageUnitPrice_JPY,"
              "costPerDistance_JPY");
    // The second currency gets suffixed columns on the same row, so a period stays one line. Yen
    // are written without decimals, and the cost per distance is empty because no interval closes
    // in November.
    EXPECT_EQ(november, "2023-11,2,300.0,60.00,,,0,EUR,60.00,1.5000,,3000,150.0000,");
}

TEST_F(ReportCommand, totalAgreesWithShowSummary) {
    // Every trip positive, every fill-up with fuel, none missed.
    std::vector<FillUpRecord> records;
    double odometer = 1000;
    for (int i = 0; i < 40; ++i) {
        // Steps run from 250 to 549, so the odometer only rises.
        odometer += 250 + (i * 53) % 300;
        // Every third fill is partial, but the first and the last (i = 39) are full, so no
        // interval is left open at either end. Days stop at 27, which is valid in any month.
        records.push_back(
            Fill(2022 + i / 15, 1 + i % 12, 1 + i % 27, odometer, 25 + (i * 7) % 20, i % 3 != 2));
    }
    const std::string path = Log(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        FillUpExtras extras;
        // Fills 10 and 31 are in USD, full and preceded by a full one. Each makes an interval paid
        // in USD alone, which gives that currency a cost per distance to compare.
        extras.currency = i % 7 == 3 ? "USD" : "EUR";
        extras.unitPrice = i % 2 ? "1.659" : "1.71";
        extras.entered = "unit_price";
        ASSERT_TRUE(SetRecordExtras(path, static_cast<std::int64_t>(i), records[i], extras));
    }
    for (const char* unit : {"0", "2"}) {
        const auto report =
            nlohmann::json::parse(Run("report", {path, "--json", "--unit", unit}).out);
        const auto show =
            nlohmann::json::parse(Run("show", {path, "--json", "--summary", "--unit", unit}).out);
        const double average = show["summary"]["averageEconomy"];
        // The report rounds to two decimals while the summary gives the longer figure, so the
        // summary's value is rounded first.
        EXPECT_DOUBLE_EQ(report["total"]["economy"].get<double>(), std::round(average * 100) / 100);
        EXPECT_EQ(report["total"]["fillUps"], show["summary"]["fillUps"]);
        const auto& costs = show["summary"]["costs"];
        ASSERT_EQ(report["total"]["costs"].size(), costs.size());
        ASSERT_EQ(costs.size(), 2u);
        for (std::size_t c = 0; c < costs.size(); ++c) {
            const auto& mine = report["total"]["costs"][c];
            EXPECT_EQ(mine["currency"], costs[c]["currency"]);
            // get<double>() throws on null, so each of these figures has to be a number in both
            // outputs.
            for (const char* figure : {"spent", "averageUnitPrice", "costPerDistance"})
                EXPECT_DOUBLE_EQ(mine[figure].get<double>(), costs[c][figure].get<double>())
                    << figure << " " << mine["currency"];
        }
    }
}

TEST_F(ReportCommand, refusesWhatItCannotRead) {
    const auto missing = Run("report", {dir.file("None.flra")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    // The log is readable here, so the exit code 2 comes from the arguments alone; a log that
    // cannot be read gives 1.
    const auto both = Run("report", {Log(TwoYears()), "--json", "--csv"});
    EXPECT_EQ(both.exitCode, 2);
    const auto badPeriod = Run("report", {Log(TwoYears()), "--by", "week"});
    EXPECT_EQ(badPeriod.exitCode, 2);
}

}  // namespace
}  // namespace fillora
