// SPDX-License-Identifier: GPL-3.0-or-later
// The dates of a long file read as its rows come (once a sample has named the
// pattern) must give the very file that every row waiting for the whole column
// gives: the same fill-ups in the same order, the same problems in the same
// order, the same errors and patterns.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/csv_reader.h"
#include "import/import_file.h"
#include "import/import_rows.h"
#include "import_fixture.h"

namespace fillora {
namespace {

std::vector<std::string> Summary(const ImportedFile& file) {
    std::vector<std::string> out;
    for (const auto& v : file.vehicles) {
        out.push_back("vehicle " + v.name);
        for (const auto& f : v.fillUps)
            out.push_back(std::to_string(f.line) + ": " + test::Describe(f));
        for (const auto& kind : v.leftOut) out.push_back("left out " + kind);
        out.push_back("extras " + std::to_string(v.extrasByLine.size()));
    }
    for (const auto& p : file.problems) {
        std::string line = "problem " + std::to_string(p.line) + " " +
                           std::to_string(static_cast<int>(p.fault)) + " " +
                           std::to_string(static_cast<int>(p.field));
        for (const auto& value : p.values) line += " '" + value + "'";
        out.push_back(line);
    }
    for (const auto& e : file.errors) {
        std::string line = "error " + std::to_string(static_cast<int>(e.fault));
        for (const auto& value : e.values) line += " '" + value + "'";
        out.push_back(line);
    }
    for (const auto& pattern : file.datePatterns) out.push_back("pattern " + pattern);
    return out;
}

// Every row waiting for Finish, as the file was read before the dates came
// as the rows do.
ImportedFile ReadWaiting(std::string_view bytes, ImportFormat format,
                         const ImportReadOptions& options) {
    ImportedFile file;
    file.format = format;
    const CsvTable table = ReadCsv(bytes, ',');
    import_detail::FileBuilder builder(file, options, false);
    builder.ExpectRows(table.size());
    if (format == ImportFormat::LubeLogger)
        import_detail::ReadLubeLogger(builder, table);
    else
        import_detail::ReadFuelly(builder, table);
    return file;
}

// How a generated file's dates go wrong, if they do.
enum class Twist {
    None,
    DayFirstLate,      // a day-first date long after the sample: the pattern fails on it
    DayFirstInSample,  // day-first dates inside the sample
    AllDaysLow,        // every day and month at most 12: two patterns read everything
    IsoDates,          // yyyy-MM-dd
    Count,
};

// A LubeLogger or Fuelly (three cars) export of `rows` rows, with rare blank
// dates, years out of range, unreadable numbers and flags, blank rows and
// notes, and its dates twisted.
std::string Generate(std::mt19937_64& random, bool fuelly, std::size_t rows, Twist twist) {
    std::string text =
        fuelly ? "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
                 "date_added,tags,notes,missed_fuelup,partial_fuelup\n"
               : "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,"
                 "Tags\n";
    const auto rare = [&](int in) { return random() % static_cast<unsigned>(in) == 0; };
    char line[256];
    for (std::size_t i = 0; i < rows; ++i) {
        int year = 1990 + static_cast<int>(i / 300), month = 1 + static_cast<int>(i / 25 % 12),
            day = 1 + static_cast<int>(i % 28);
        if (twist == Twist::AllDaysLow) day = 1 + static_cast<int>(i % 12);
        if (rare(400)) year = 1500;
        char date[32];
        const bool dayFirst = (twist == Twist::DayFirstLate && i > 1500 && rare(300)) ||
                              (twist == Twist::DayFirstInSample && i < 900 && rare(50));
        if (twist == Twist::IsoDates)
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        else if (dayFirst)
            std::snprintf(date, sizeof date, "%d/%d/%d", day + 12 > 28 ? day : day + 12, month,
                          year);
        else
            std::snprintf(date, sizeof date, "%d/%d/%d", month, day, year);
        if (rare(500)) date[0] = '\0';
        std::string odometer = std::to_string(1000 + 10 * i), fuel = "30.5";
        if (rare(300)) odometer = rare(2) ? "" : "abc";
        if (rare(300)) fuel = rare(2) ? "-3" : "38,2";
        const char* full = rare(400) ? "maybe" : rare(4) ? "False" : "True";
        const char* note = rare(100) ? "a note" : "";
        if (rare(600)) {
            text += fuelly ? ",,,,,,,,,,,,,\n" : ",,,,,,,,\n";
            continue;
        }
        if (fuelly)
            std::snprintf(line, sizeof line, "Car %d,,,%s,,%s,,,%s,,,%s,%s,%s\n",
                          static_cast<int>(random() % 3), odometer.c_str(), fuel.c_str(), date,
                          note, rare(50) ? "1" : "0", full[0] == 'T' ? "0" : "1");
        else
            std::snprintf(line, sizeof line, "%s,\"%s\",%s,,,%s,False,%s,\n", date,
                          odometer.c_str(), fuel.c_str(), full, note);
        text += line;
    }
    return text;
}

TEST(DateStream, datesReadAsTheRowsComeGiveTheFileEveryRowWaitingGives) {
    std::mt19937_64 random(0x853C49E6748FEA9Bu);
    for (int round = 0; round < 60; ++round) {
        const bool fuelly = round % 3 == 0;
        const auto twist = static_cast<Twist>(round % static_cast<int>(Twist::Count));
        const std::size_t rows = 900 + random() % 2200;
        const std::string bytes = Generate(random, fuelly, rows, twist);
        ImportReadOptions options;
        options.baseName = "car";
        // The user's pattern, one that reads nothing, and one that cannot be used.
        if (round % 10 == 4) options.dateFormat = "M/d/yyyy";
        if (round % 10 == 7) options.dateFormat = "d.M.yyyy";
        if (round % 20 == 9) options.dateFormat = "qq";
        const ImportFormat format = fuelly ? ImportFormat::Fuelly : ImportFormat::LubeLogger;
        const ImportedFile streamed = ReadImportFile(bytes, format, options);
        const ImportedFile waiting = ReadWaiting(bytes, format, options);
        ASSERT_EQ(Summary(streamed), Summary(waiting))
            << "round " << round << ", twist " << static_cast<int>(twist) << ", " << rows
            << " rows";
    }
}

}  // namespace
}  // namespace fillora
