// SPDX-License-Identifier: GPL-3.0-or-later
// Each app's export read into fill-ups: the detection table, the fields every
// format keeps, its units, flags and what it leaves out.
#include "import/import_file.h"

#include <gtest/gtest.h>

#include "import/import_fixture.h"

namespace fillora {
namespace {

using test::Fixture;

using test::Describe;

// Takes the options by value so that the name can be filled in without touching the caller's copy.
// The name "export" comes back as the vehicle's name for files that carry none, which is what the
// drivvo.csv, lubelogger.csv, refueling.csv and fillup.csv expectations rely on.
ImportedFile Read(const std::string& bytes, ImportFormat format = ImportFormat::Auto,
                  ImportReadOptions options = {}) {
    if (options.baseName.empty()) options.baseName = "export";
    return ReadImportFile(bytes, format, options);
}

// DetectImportFormat answers Auto for bytes it recognises as no format. The end of the test shows
// what that becomes in a full read: one UnknownFormat error.
TEST(ImportFormats, detectionFollowsTheTableOfFirstLines) {
    struct Case {
        std::string bytes;
        ImportFormat format;
    };
    // Whole fixtures stand beside hand-written heads, which show how little of a file detection
    // needs: a title, or a header row without data. The binary case gives its length explicitly,
    // since its first byte is NUL and a plain literal would end there and become the empty case.
    const Case cases[] = {
        {Fixture("fuelio.csv"), ImportFormat::Fuelio},
        {"##Vehicle\nName\nx\n## Log\n", ImportFormat::Fuelio},
        {"Data,Odo (mi),Fuel (gal),Full,Price (optional),Missed,TankNumber\n",
         ImportFormat::Fuelio},
        {Fixture("fuelly.csv"), ImportFormat::Fuelly},
        {Fixture("fuelly_app.csv"), ImportFormat::FuellyApp},
        {Fixture("acar.csv"), ImportFormat::ACar},
        {Fixture("drivvo.csv"), ImportFormat::Drivvo},
        {"#Reabastecimiento\n\"Od\xc3\xb4metro (km)\";\"Data\"\n", ImportFormat::Drivvo},
        {Fixture("lubelogger.csv"), ImportFormat::LubeLogger},
        {Fixture("simplyauto.csv"), ImportFormat::SimplyAuto},
        {Fixture("refueling.csv"), ImportFormat::CarReport},
        {Fixture("fillup.csv"), ImportFormat::FillUp},
        {"date,odometer,distance_unit,fuel,volume_unit,full,missed\n", ImportFormat::Fillora},
        {"Date,Km,Litres\n2024-01-01,1,1\n", ImportFormat::Auto},
        {std::string("\x00\x01\x02\xff", 4), ImportFormat::Auto},
        {"", ImportFormat::Auto},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the 40-byte cut keeps a whole
    // fixture out of the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(DetectImportFormat(c.bytes), c.format) << c.bytes.substr(0, 40);
    const ImportedFile unknown = Read("Date,Km,Litres\n2024-01-01,1,1\n");
    ASSERT_EQ(unknown.errors.size(), 1u);
    EXPECT_EQ(unknown.errors[0].fault, ImportFault::UnknownFormat);
}

TEST(ImportFormats, everyFixtureGivesItsFillUpsUnitsAndLeftOvers) {
    struct Case {
        const char* file;
        std::vector<std::string> vehicles;
        // The outer vector runs parallel to vehicles and must have the same length, because one
        // index is used for both. File order means no sorting by date: fuelio.csv comes out newest
        // first, simplyauto.csv oldest first.
        std::vector<std::vector<std::string>> fillUps;  // per vehicle, in file order
        std::vector<std::string> leftOut;               // of the first vehicle
    };
    // Amounts are written as a default stream prints them, without trailing zeros: acar.csv holds
    // "38.20" and the expectation says 38.2.
    const Case cases[] = {
        {"fuelio.csv",
         {"Blue hatch"},
         {{"2024-06-21 45210 38.2 full km L", "2024-06-09 44672 12 partial km L",
           "2024-05-30 44100 40.1 full missed km L"}},
         {}},
        {"fuelly.csv",
         {"Blue hatch", "Red van"},
         {{"2024-06-21 45210 11.41 full mi USgal", "2024-06-09 44854 4.1 partial mi USgal"},
          {"2020-09-26 10150 13.6 full missed mi USgal"}},
         {}},
        {"fuelly_app.csv",
         {"Blue hatch"},
         {{"2024-06-21 45210 11.402 full mi USgal", "2024-06-09 44854 4.1 partial mi USgal"}},
         {"payments", "services"}},
        {"acar.csv",
         {"Blue hatch", "Old truck"},
         {{"2024-06-21 45210 38.2 full km L", "2024-06-09 44672 12 partial km L"},
          {"2024-06-01 106421 10.5 full missed mi UKgal"}},
         {"payments", "services"}},
        {"drivvo.csv",
         {"export"},
         {{"2024-06-21 45210 38.2 full km", "2024-06-09 44672 12 partial km"}},
         {"services"}},
        {"lubelogger.csv",
         {"export"},
         {{"2024-06-21 45210 38.2 full", "2024-06-09 44672 12 partial",
           "2024-05-30 44100 40.1 full missed"}},
         {}},
        {"simplyauto.csv",
         {"Blue hatch"},
         {{"2024-05-30 44100 40.1 full", "2024-06-09 44672 12 partial",
           "2024-06-21 45210 38.2 full"}},
         {"services"}},
        {"refueling.csv",
         {"export"},
         {{"2024-05-30 44100 40.1 full", "2024-06-09 44672 12 partial",
           "2024-06-21 45210 38.2 full"}},
         {"stations"}},
        {"fillup.csv",
         {"export"},
         {{"2024-06-21 45210 11.402 full", "2024-06-09 44854 4.1 partial",
           "2024-05-30 44500 11.9 full"}},
         {}},
    };
    for (const Case& c : cases) {
        const ImportedFile file = Read(Fixture(c.file));
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty vector here or in the next check.
        EXPECT_TRUE(file.errors.empty()) << c.file << ": " << file.errors.front();
        EXPECT_TRUE(file.problems.empty()) << c.file << ": " << file.problems.front();
        // Must come before the loop, which indexes file.vehicles by the expected count. A failure
        // here ends the whole test, so later fixtures are not tried.
        ASSERT_EQ(file.vehicles.size(), c.vehicles.size()) << c.file;
        for (std::size_t v = 0; v < c.vehicles.size(); ++v) {
            EXPECT_EQ(file.vehicles[v].name, c.vehicles[v]) << c.file;
            EXPECT_EQ(Describe(file.vehicles[v]), c.fillUps[v]) << c.file;
        }
        // Compared as a vector, so the order of the entries counts too. Index 0 needs at least one
        // expected vehicle in every case.
        EXPECT_EQ(file.vehicles[0].leftOut, c.leftOut) << c.file;
    }
}

// One test for the ways a spreadsheet or another locale changes the same export: line ends, the
// delimiter, the decimal sign and the words used for yes.
TEST(ImportFormats, fileLineEndsDelimitersAndNumbersOfOtherSaves) {
    // Fuelly's bare CR line ends, Drivvo and Car Report with ';'.
    std::string cr = Fixture("fuelly.csv");
    // Dropping the LF leaves bare CRs only because the fixture is stored with CRLF ends. Saved
    // with LF alone, it would collapse into one line and the test would fail.
    std::erase(cr, '\n');
    ImportedFile file = Read(cr);
    ASSERT_EQ(file.vehicles.size(), 2u);
    EXPECT_EQ(file.vehicles[0].fillUps.size(), 2u);
    EXPECT_EQ(file.vehicles[0].fillUps[1].line, 3u);

    // With a decimal comma the point becomes the grouping sign: "1.500" is read as 1500 and "38,2"
    // as 38.2. The title and the "Sim" flag are in other languages than the fixture's, yet the
    // format is still detected.
    ImportReadOptions decimalComma;
    decimalComma.decimalComma = true;
    decimalComma.baseName = "car";
    file = Read(
        "##Refuelling\n\"Odometer (mi)\";\"Date\";\"Fuel\";\"Price\";\"Total\";\"Volume\";"
        "\"Filled\"\n\"1.500\";\"2024-06-21 08:15:00\";\"Gas\";\"1,7\";\"10\";\"38,2\";"
        "\"Sim\"\n",
        ImportFormat::Auto, decimalComma);
    ASSERT_EQ(file.vehicles.size(), 1u);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-21 1500 38.2 full mi"}));

    // Without --decimal-comma "38,2" is refused, with a pointer to the option.
    file = Read(
        "_id;date;mileage;volume;price;partial;note;fuel_type_id;car_id\n"
        "1;21.06.2024;45210;38,2;66,1;false;;1;1\n");
    // The price "66,1" in the same row has a comma as well, but only the fuel amount is reported,
    // so the row gives one problem.
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, 2u);
    EXPECT_EQ(file.problems[0].fault, RowFault::DecimalComma);
    EXPECT_EQ(file.problems[0].values, std::vector<std::string>{"38,2"});
}

// Each bad row must give exactly one problem, naming the line, the field, the fault and the
// offending text, while the good row beside it is still imported.
TEST(ImportFormats, rowsThatCannotBeUnderstoodAreReportedWithLineAndReason) {
    const std::string header =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    struct Case {
        std::string row;
        RowFault fault;
        ImportField field;
        std::vector<std::string> values;
    };
    // The values hold what the user should look for, which is not always the whole cell: for the
    // year 1500 it is the year alone, and for an empty cell nothing. "6/31/2024" fails because
    // June has 30 days, "1e999" because it is beyond the range of a double.
    const Case cases[] = {
        {"6/31/2024,45210,38.2,,,True,False,,",
         RowFault::Unreadable,
         ImportField::Date,
         {"6/31/2024"}},
        {"6/21/1500,45210,38.2,,,True,False,,",
         RowFault::YearOutOfRange,
         ImportField::Date,
         {"1500"}},
        {"6/21/2024,-45210,38.2,,,True,False,,",
         RowFault::Negative,
         ImportField::Odometer,
         {"-45210"}},
        {"6/21/2024,45210,lots,,,True,False,,", RowFault::Unreadable, ImportField::Fuel, {"lots"}},
        {"6/21/2024,45210,1e999,,,True,False,,", RowFault::NotFinite, ImportField::Fuel, {"1e999"}},
        {"6/21/2024,,38.2,,,True,False,,", RowFault::NoValue, ImportField::Odometer, {}},
        {"6/21/2024,45210,38.2,,,Maybe,False,,",
         RowFault::Unreadable,
         ImportField::FillToFull,
         {"Maybe"}},
        // A bad date is the row's problem even when its numbers are bad too.
        {"6/31/2024,x,y,,,True,False,,", RowFault::Unreadable, ImportField::Date, {"6/31/2024"}},
        // A value is kept to 80 characters.
        {"6/21/2024,45210," + std::string(100, 'x') + ",,,True,False,,",
         RowFault::Unreadable,
         ImportField::Fuel,
         {std::string(80, 'x') + "\xE2\x80\xA6"}},
    };
    for (const Case& c : cases) {
        const ImportedFile file = Read(header + "6/20/2024,45000,30,,,True,False,,\n" + c.row);
        ASSERT_EQ(file.problems.size(), 1u) << c.row;
        EXPECT_EQ(file.problems[0].line, 3u) << c.row;
        EXPECT_EQ(file.problems[0].fault, c.fault) << file.problems[0];
        EXPECT_EQ(file.problems[0].field, c.field) << file.problems[0];
        EXPECT_EQ(file.problems[0].values, c.values) << file.problems[0];
        EXPECT_EQ(file.vehicles[0].fillUps.size(), 1u) << c.row;
    }
    // Day-first and month-first both read every date: the user must say which.
    const ImportedFile ambiguous = Read(header + "3/4/2024,1,1,,,True,False,,\n");
    ASSERT_EQ(ambiguous.errors.size(), 1u);
    EXPECT_EQ(ambiguous.errors[0].fault, ImportFault::AmbiguousDates);
    EXPECT_EQ(ambiguous.errors[0].values, (std::vector<std::string>{"M/d/yyyy", "d/M/yyyy"}));
    ImportReadOptions dayFirst;
    // The same bytes now read without an error, as 3 April, because a pattern given in the options
    // replaces the guess.
    dayFirst.dateFormat = "d/M/yyyy";
    const ImportedFile told =
        Read(header + "3/4/2024,1,1,,,True,False,,\n", ImportFormat::Auto, dayFirst);
    EXPECT_EQ(Describe(told.vehicles[0]), (std::vector<std::string>{"2024-04-03 1 1 full"}));
}

// The date order is decided by the column as a whole, so one late row can change how thousands
// before it are read, while one invalid date must not.
TEST(ImportFormats, theWholeColumnOfDatesDecidesHowEachIsRead) {
    const std::string header =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    // Far more rows than the first ones the pattern is guessed from.
    const auto rows = [](const std::string& date, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += date + ",1,1,,,True,False,,\n";
        return text;
    };
    // Month or day first both read the first 3000 dates; only day first reads
    // the last, so every date is read day first.
    const ImportedFile dayFirst = Read(header + rows("3/4/2024", 3000) + rows("17/4/2024", 1));
    ASSERT_TRUE(dayFirst.errors.empty()) << dayFirst.errors[0];
    ASSERT_EQ(dayFirst.vehicles[0].fillUps.size(), 3001u);
    EXPECT_EQ(Describe(dayFirst.vehicles[0].fillUps.front()), "2024-04-03 1 1 full");
    EXPECT_EQ(Describe(dayFirst.vehicles[0].fillUps.back()), "2024-04-17 1 1 full");
    // A mistyped date far down is one problem; the others read month first.
    const ImportedFile mistyped =
        Read(header + rows("6/21/2024", 3000) + rows("6/31/2024", 1) + rows("7/1/2024", 1));
    ASSERT_EQ(mistyped.problems.size(), 1u);
    EXPECT_EQ(mistyped.problems[0].line, 3002u);
    EXPECT_EQ(mistyped.problems[0].values, (std::vector<std::string>{"6/31/2024"}));
    ASSERT_EQ(mistyped.vehicles[0].fillUps.size(), 3001u);
    EXPECT_EQ(Describe(mistyped.vehicles[0].fillUps.front()), "2024-06-21 1 1 full");
    EXPECT_EQ(Describe(mistyped.vehicles[0].fillUps.back()), "2024-07-01 1 1 full");
}

// The problem carries the unit's name, so a code in the file has to be translated first: Fuelio's
// "4" is reported as "kg".
TEST(ImportFormats, unitsALogCannotStoreAreRefusedByName) {
    std::string fuelio = Fixture("fuelio.csv");
    const std::string kmLitres = "\"Blue hatch\",\"\",\"0\",\"0\"";
    // If the fixture no longer holds this text, find returns npos and replace throws
    // std::out_of_range, so the test cannot pass on unchanged bytes.
    fuelio.replace(fuelio.find(kmLitres), kmLitres.size(), "\"Blue hatch\",\"\",\"0\",\"4\"");
    ImportedFile file = Read(fuelio);
    // Fuelio states the unit once for the vehicle, so all three log rows are refused. aCar states
    // it in each row, so the change below costs a single row.
    ASSERT_EQ(file.problems.size(), 3u);
    EXPECT_EQ(file.problems[0].fault, RowFault::UnstorableUnit);
    EXPECT_EQ(file.problems[0].values, std::vector<std::string>{"kg"});

    std::string acar = Fixture("acar.csv");
    // 11 is the length of the searched text, quotes and comma included; it has to change together
    // with that text.
    acar.replace(acar.find("\"38.20\",\"L\""), 11, "\"38.20\",\"kWh\"");
    file = Read(acar);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].fault, RowFault::UnstorableUnit);
    EXPECT_EQ(file.problems[0].values, std::vector<std::string>{"kWh"});
}

TEST(ImportFormats, aTwoTankFuelioVehicleKeepsEachTanksUnits) {
    // The units come from the vehicle section, 0 for tank 1 and 2 for tank 2, and outrank the
    // log's "Fuel (litres)" heading, since tank 2 reads as UK gallons. Each log row ends in a
    // comma and so has one more, empty, field than the header. A "2" under Full reads as partial.
    const std::string bytes =
        "\"## Vehicle\"\n"
        "\"Name\",\"DistUnit\",\"FuelUnit\",\"ImportCSVDateFormat\",\"TankCount\",\"Tank1Type\","
        "\"Tank2Type\",\"FuelUnitTank2\"\n"
        "\"Bi-fuel\",\"0\",\"0\",\"dd.MM.yyyy\",\"2\",\"100\",\"200\",\"2\"\n"
        "\"## Log\"\n"
        "\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Missed\",\"TankNumber\"\n"
        "\"21.06.2024\",\"45210\",\"38.2\",\"1\",\"0\",\"1\",\n"
        "\"20.06.2024\",\"45100\",\"20\",\"2\",\"0\",\"2\",\n";
    // Without a tank chosen: one error that says what each tank holds.
    ImportedFile file = Read(bytes);
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors[0].fault, ImportFault::TanksDiffer);
    ASSERT_EQ(file.errors[0].tanks.size(), 2u);
    EXPECT_EQ(file.errors[0].tanks[0].unit, "L");
    EXPECT_EQ(file.errors[0].tanks[1].unit, "UKgal");
    // Each tank read alone, in its own unit.
    ImportReadOptions options;
    options.tank = 1;
    file = Read(bytes, ImportFormat::Auto, options);
    ASSERT_EQ(file.vehicles.size(), 1u);
    // The flag still tells that the vehicle's tanks differ when only one of them was read.
    EXPECT_TRUE(file.vehicles[0].tanksDiffer);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-21 45210 38.2 full km L"}));
    options.tank = 2;
    file = Read(bytes, ImportFormat::Auto, options);
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-20 45100 20 partial km UKgal tank2"}));
}

// A missed flag that cannot be read must not be taken as "not missed"; the row is held back as a
// problem instead.
TEST(ImportFormats, aFuellyRowWhoseMissedFlagCannotBeReadIsAProblemNotAFillUp) {
    std::string bytes = Fixture("fuelly.csv");
    // The 1 is the missed flag and the 0 the partial flag. This row is the Red van's only fill-up.
    const std::string row = "10:00:00,\"work\",\"\",1,0";
    bytes.replace(bytes.find(row), row.size(), "10:00:00,\"work\",\"\",maybe,0");
    const ImportedFile file = Read(bytes);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, 4u);
    EXPECT_EQ(file.problems[0].fault, RowFault::Unreadable);
    EXPECT_EQ(file.problems[0].field, ImportField::Missed);
    EXPECT_EQ(file.problems[0].values, std::vector<std::string>{"maybe"});
    ASSERT_EQ(file.vehicles.size(), 2u);
    // The van stays in the result without fill-ups, so callers must cope with a vehicle whose list
    // is empty.
    EXPECT_TRUE(file.vehicles[1].fillUps.empty());
    EXPECT_EQ(file.vehicles[0].fillUps.size(), 2u);
}

TEST(ImportFormats, aFuelioTitleBelowTheFirstLineIsStillFound) {
    // Spreadsheets write a delimiter hint first; the backup's title follows.
    const std::string backup = "sep=,\n" + Fixture("fuelio.csv");
    EXPECT_EQ(DetectImportFormat(backup), ImportFormat::Fuelio);
    const ImportedFile file = Read(backup);
    ASSERT_EQ(file.vehicles.size(), 1u);
    EXPECT_EQ(file.vehicles[0].name, "Blue hatch");
    EXPECT_EQ(file.vehicles[0].fillUps.size(), 3u);
}

// The caller names the columns. Names match regardless of case and of spaces around the heading:
// "KM" finds " Km ".
TEST(ImportFormats, theGenericMappingReadsAnyHeader) {
    const std::string bytes =
        "When, Km , Litres,Partial?,Skipped,Remarks\n"
        "2024-06-21,\"45,210\",38.2,no,yes,hello\n"
        "2024-06-09,44672,12,yes,,\n";
    ImportReadOptions options;
    // Mapping partial turns the flag round: "no" becomes a full tank, "yes" a partial one. The
    // empty Skipped cell in the second row counts as not missed, and the quoted "45,210" reads as
    // 45210.
    options.columns = "date=when,odometer=KM,fuel=litres,partial=Partial?,missed=skipped";
    const ImportedFile file = Read(bytes, ImportFormat::Auto, options);
    // Setting columns is enough to choose this format, even though Auto was asked for.
    EXPECT_EQ(file.format, ImportFormat::Columns);
    ASSERT_EQ(file.vehicles.size(), 1u);
    // No units appear: the headings Km and Litres serve only to find the columns.
    EXPECT_EQ(Describe(file.vehicles[0]),
              (std::vector<std::string>{"2024-06-21 45210 38.2 full missed",
                                        "2024-06-09 44672 12 partial"}));
    EXPECT_EQ(file.vehicles[0].leftOut, (std::vector<std::string>{"notes"}));

    // In turn: no fuel column, a heading the file does not have, and a field name the mapping does
    // not know. Each must stop the read with an error.
    for (const char* bad : {"date=when,odometer=km", "date=when,odometer=km,fuel=nowhere",
                            "date=when,odometer=km,fuel=litres,colour=x"}) {
        options.columns = bad;
        EXPECT_FALSE(Read(bytes, ImportFormat::Columns, options).errors.empty()) << bad;
    }
}

}  // namespace
}  // namespace fillora
