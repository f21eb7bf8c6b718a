// SPDX-License-Identifier: GPL-3.0-or-later
// fillora-cli import as a user runs it: the summary, exit codes, duplicates,
// --dry-run, bad rows, and the lossless round trip through records --csv.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "import/import_fixture.h"
#include "support/comma_locale.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

using test::CliRun;
using test::FixturePath;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so a test starts with its own temporary
// folder and sees no logs from another. Within one test the folder persists between calls: a
// second Import meets the logs and extras the first one left, which the duplicate, merge and
// refusal tests rely on.
class ImportCommandTest : public ::testing::Test {
protected:
    // Takes the arguments by value, so a vector a test passes twice stays as the test wrote it.
    // The subcommand goes in front and the destination at the end: {file, "--km"} runs as import
    // file --km --folder and the path of dir.
    CliRun Import(std::vector<std::string> args) {
        args.insert(args.begin(), "import");
        args.insert(args.end(), {"--folder", dir.path().string()});
        return RunCli(args);
    }
    // Lists what stands in the folder by bare name, whatever its kind: a CSV that a test writes
    // into dir shows up next to the logs and their extras, so expected lists must name it too.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != ".fillora.lock")  // the folder's lock, kept
                names.push_back(entry.path().filename().string());
        // A directory iterator gives entries in no set order. Sorting makes the lists comparable,
        // and it goes by byte value: capitals come before '_', and '_' before small letters, so an
        // expected list must be written in that order.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

TEST_F(ImportCommandTest, importsOneLogPerVehicleAndSaysWhatWasLeftOut) {
    const CliRun run = Import({FixturePath("fuelly.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Prices and notes go into the extras: only the tags have no place.
    EXPECT_EQ(run.out, dir.file("Blue hatch.flra") +
                           ": new log, 2 fill-ups read, 2 added, 0 already present\n" +
                           dir.file("Red van.flra") +
                           ": new log, 1 fill-up read, 1 added, 0 already present; left out (a "
                           "log cannot keep them): tags\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Blue hatch.flra", "Blue hatch.flra.extras",
                                                 "Red van.flra", "Red van.flra.extras"}));
    // Stored as the file says, in date order, the partial fill kept, each with its price.
    EXPECT_EQ(RunCli({"records", dir.file("Blue hatch.flra")}).out,
              "0\t2024-06-09\tmi\tUSgal\tpartial\t44854\t4.1\tunit_price=3.499\t"
              "entered=unit_price\tnote=note, with comma\n"
              "1\t2024-06-21\tmi\tUSgal\tfull\t45210\t11.41\tunit_price=3.459\t"
              "entered=unit_price\n");
    EXPECT_EQ(RunCli({"records", dir.file("Red van.flra")}).out,
              "0\t2020-09-26\tmi\tUSgal\tfull\t10150\t13.6\tmissed\tunit_price=3.399\t"
              "entered=unit_price\n");
}

TEST_F(ImportCommandTest, aFileOpenToWriteElsewhereIsReadAndImportedTheSame) {
    // Open to write, the file cannot be mapped unchanging and is read instead.
    const TempDir source;
    const std::string file = source.file("Car.csv");
    // Works on a copy, so the descriptor opened for writing below is held on a file of this test
    // and not on the shared fixture. The copy's name matters as well: the log is called Car.flra
    // after Car.csv.
    test::WriteBytes(file, ReadBytes(FixturePath("lubelogger.csv")));
    const std::vector<std::string> args = {file, "--km", "--litres"};
    const CliRun plain = Import(args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const auto log = ReadBytes(dir.file("Car.flra"));
    const auto extras = ReadBytes(dir.file("Car.flra.extras"));
    // Both results are removed once their bytes are kept. Left in place, the second run would find
    // the three fill-ups already present and print a merge summary, and neither its output nor its
    // files would show how the second read went.
    fs::remove(dir.file("Car.flra"));
    fs::remove(dir.file("Car.flra.extras"));
    // Opening for writing without O_TRUNC leaves the contents as they are. What counts is that the
    // descriptor is held through the run, so it is closed only after Import returns. O_CLOEXEC
    // keeps a program started by exec from inheriting it.
    const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const CliRun held = Import(args);
    ::close(writer);
    ASSERT_EQ(held.exitCode, 0) << held.err;
    EXPECT_EQ(held.out, plain.out);
    EXPECT_EQ(held.err, plain.err);
    EXPECT_EQ(ReadBytes(dir.file("Car.flra")), log);
    EXPECT_EQ(ReadBytes(dir.file("Car.flra.extras")), extras);
    // Guards the comparisons above against two equally wrong results: 24 bytes ahead of the
    // records and 24 for each of three fill-ups make 96.
    EXPECT_EQ(log.size(), 24u + 3 * 24u);
}

TEST_F(ImportCommandTest, theSameFileTwiceAddsNothingTheSecondTime) {
    const std::string log = dir.file("Car.flra");
    // The target of --into starts as an existing file of zero bytes, which the import accepts as
    // an empty log and fills.
    test::WriteBytes(log, {});
    const std::vector<std::string> args = {FixturePath("lubelogger.csv"), "--into", log, "--km",
                                           "--litres"};
    ASSERT_EQ(Import(args).exitCode, 0);
    const auto first = ReadBytes(log);
    EXPECT_EQ(first.size(), 24u + 3 * 24u);
    const CliRun again = Import(args);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("3 fill-ups read, 0 added, 3 already present"), std::string::npos)
        << again.out;
    EXPECT_EQ(ReadBytes(log), first);
}

TEST_F(ImportCommandTest, aReimportGivesFillUpsTheirPricesBackAndKeepsTheUsersOwn) {
    ASSERT_EQ(Import({FixturePath("fuelly.csv")}).exitCode, 0);
    const std::string log = dir.file("Blue hatch.flra");
    // The user drops one price and changes the other.
    ASSERT_EQ(RunCli({"edit", log, "1", "--date", "2024-06-21", "--odometer", "45210", "--fuel",
                      "11.41", "--miles", "--us-gallons", "--clear-extras"})
                  .exitCode,
              0);
    // Here 3.6 stands against the 3.499 of the file, and --partial is repeated because an edit
    // without it stores a full tank. Without --clear-extras the note stays, as the listing after
    // the import shows.
    ASSERT_EQ(RunCli({"edit", log, "0", "--date", "2024-06-09", "--odometer", "44854", "--fuel",
                      "4.1", "--miles", "--us-gallons", "--partial", "--unit-price", "3.6"})
                  .exitCode,
              0);
    const auto logBytes = ReadBytes(log);

    const CliRun again = Import({FixturePath("fuelly.csv")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("Blue hatch.flra: merged into the existing log, 2 fill-ups read, 0 "
                             "added, 2 already present (1 given the file's price, fuel, station "
                             "or note)\n"),
              std::string::npos)
        << again.out;
    EXPECT_NE(again.err.find("warning: " + FixturePath("fuelly.csv") +
                             ": 1 fill-up already in the log keeps its own price, fuel, station "
                             "or note where the file says otherwise (line 3)\n"),
              std::string::npos)
        << again.err;
    // Fill-up 1 had no price left and gets 3.459 back. Fill-up 0 has a price of its own, so 3.6
    // stays and the file's 3.499 is only reported. That gives the two counts above: one filled,
    // one warned about.
    EXPECT_EQ(RunCli({"records", log}).out,
              "0\t2024-06-09\tmi\tUSgal\tpartial\t44854\t4.1\tunit_price=3.6\t"
              "entered=unit_price\tnote=note, with comma\n"
              "1\t2024-06-21\tmi\tUSgal\tfull\t45210\t11.41\tunit_price=3.459\t"
              "entered=unit_price\n");
    EXPECT_EQ(ReadBytes(log), logBytes);  // the log itself is as it was

    // Once given, a third import has nothing more to add.
    const CliRun third = Import({FixturePath("fuelly.csv"), "--json"});
    const auto summary = nlohmann::json::parse(third.out);
    // Nothing is filled because fill-up 1 has its price again, while the one warning stays: 3.6
    // still differs from the file's 3.499.
    EXPECT_EQ(summary["logs"][0]["extrasFilled"], 0);
    EXPECT_EQ(summary["logs"][0]["warnings"].size(), 1u);
}

TEST_F(ImportCommandTest, aNewLogDoesNotTakeTheExtrasADeletedLogOfItsNameLeft) {
    // A log deleted by hand left its extras file; the import makes a new log of that name.
    const std::string stale = dir.file("Red van.flra.extras");
    const std::vector<std::uint8_t> rows = {'o', 'l', 'd', '\n'};
    test::WriteBytes(stale, rows);
    const CliRun run = Import({FixturePath("fuelly.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Red van.flra: new log"), std::string::npos) << run.out;
    // The whole of stderr is compared, so the note is the one thing said. The exit code is still
    // 0: setting the old file aside is not a failure.
    EXPECT_EQ(run.err, "fillora-cli: note: " + dir.file("Red van.flra") +
                           ": the prices, fuel, stations and notes an earlier log of this name "
                           "left behind are not the new log's: moved to " +
                           stale + ".old\n");
    EXPECT_EQ(ReadBytes(stale + ".old"), rows);
    EXPECT_EQ(RunCli({"records", dir.file("Red van.flra")}).out,
              "0\t2020-09-26\tmi\tUSgal\tfull\t10150\t13.6\tmissed\tunit_price=3.399\t"
              "entered=unit_price\n");
}

TEST_F(ImportCommandTest, aDryRunChecksEverythingAndWritesNothing) {
    const CliRun run = Import({FixturePath("acar.csv"), "--dry-run", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Files().empty());
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["format"], "acar");
    EXPECT_EQ(json["dryRun"], true);
    // Must stop the test when it fails: json is const, and indexing a const array past its end is
    // undefined in nlohmann::json, so logs[1] may be read only once two logs are known to be
    // there.
    ASSERT_EQ(json["logs"].size(), 2u);
    EXPECT_EQ(json["logs"][1]["path"], dir.file("Old truck.flra"));
    EXPECT_EQ(json["logs"][1]["read"], 1);
    EXPECT_EQ(json["logs"][1]["added"], 1);
    EXPECT_EQ(json["logs"][1]["leftOut"], (nlohmann::json{"payments", "services"}));
}

TEST_F(ImportCommandTest, aDryRunSaysEachLogsUnitsAndWhereTheyComeFrom) {
    struct Case {
        std::vector<std::string> args;
        std::string units;  // the line under the log's summary
    };
    // The cases cover the sources a unit can have. Red van alone takes miles from the file and US
    // gallons from the format. With both flags the choice wins and the overruled source is still
    // named. The third file states neither unit, so both come from the flags and there is nothing
    // to contradict.
    const Case cases[] = {
        {{FixturePath("fuelly.csv"), "--vehicle", "Red van"},
         "  units: miles (from the file), US gallons (Fuelly (web) means US gallons: give "
         "--uk-gallons for UK gallons)"},
        {{FixturePath("fuelly.csv"), "--vehicle", "Red van", "--uk-gallons", "--km"},
         "  units: kilometres (as given; the file says miles), UK gallons (as given; Fuelly (web) "
         "means US gallons)"},
        {{FixturePath("lubelogger.csv"), "--miles", "--litres"},
         "  units: miles (as given), litres (as given)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--dry-run");
        const CliRun run = Import(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("would be added, 0 already present"), std::string::npos) << run.out;
        // The newline on either side makes this a match of the entire line. Without them a units
        // line with something more at its end would pass.
        EXPECT_NE(run.out.find("\n" + c.units + "\n"), std::string::npos) << run.out;
    }
    const CliRun json = Import({FixturePath("fuelly.csv"), "--dry-run", "--json", "--km"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto log = nlohmann::json::parse(json.out)["logs"][0];
    EXPECT_EQ(log["distanceUnit"], "km");
    EXPECT_EQ(log["distanceUnitFrom"], "chosen");
    EXPECT_EQ(log["volumeUnit"], "gal (US)");
    EXPECT_EQ(log["volumeUnitFrom"], "format");
    EXPECT_TRUE(Files().empty());
}

TEST_F(ImportCommandTest, failuresWriteNothingAndSayWhyOneLineEach) {
    // The input stands in the destination folder itself, so Files() must give exactly bad.csv
    // after each failed case.
    const std::string bad = dir.file("bad.csv");
    const std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "6/21/2024,45210,38.2,,,True,False,,\n"
        "6/31/2024,44900,12,,,True,False,,\n"
        "6/1/2024,44000,-3,,,True,False,,\n";
    test::WriteBytes(bad, std::vector<std::uint8_t>(text.begin(), text.end()));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> errLines;  // a part of each line of stderr
    };
    const Case cases[] = {
        {{bad, "--km", "--litres"},
         {"bad.csv: line 3: cannot read the date '6/31/2024'",
          "bad.csv: line 4: a negative fuel amount '-3'", "2 rows cannot be read"}},
        {{FixturePath("lubelogger.csv")}, {"give --km or --miles", "give --litres"}},
        {{dir.file("missing.csv")}, {"missing.csv: cannot read the file: no such file"}},
        {{dir.path().string()}, {"cannot read the file: a folder, not a file"}},
        {{FixturePath("fuelio.csv"), "--format", "fillora"}, {"not a table of"}},
    };
    for (const Case& c : cases) {
        const CliRun run = Import(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
        std::vector<std::string> lines;
        // Cuts stderr at each newline. Text after the last newline is not collected, so a final
        // line that ends without one would be missing and the count below would fail.
        for (std::size_t from = 0, nl; (nl = run.err.find('\n', from)) != std::string::npos;
             from = nl + 1)
            lines.push_back(run.err.substr(from, nl - from));
        ASSERT_EQ(lines.size(), c.errLines.size()) << run.err;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.errLines[i]), std::string::npos) << lines[i];
        EXPECT_EQ(Files(), std::vector<std::string>{"bad.csv"}) << c.args[0];
    }
    // --skip-bad imports the rest and still names what it skipped.
    const CliRun run = Import({bad, "--km", "--litres", "--skip-bad"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("line 3: cannot read the date '6/31/2024'"), std::string::npos);
    EXPECT_NE(run.err.find("(skipped)\n"), std::string::npos);
    EXPECT_NE(run.out.find("bad.flra: new log, 1 fill-up read, 1 added"), std::string::npos);
}

TEST_F(ImportCommandTest, warningsWriteNumbersWithAPointWhateverTheLocale) {
    const test::CommaNumericLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale (the locales package)";
    const std::string file = dir.file("drop.csv");
    const std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "6/9/2024,44850,5,,,True,False,,\n"
        "5/30/2024,44950.5,40.1,,,True,False,,\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. The
    // pointer later serves only to tell set from unset: a variable that was unset must be unset
    // again, not left as an empty string.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    const CliRun run = Import({file, "--km", "--litres", "--dry-run"});
    if (old)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("line 2: the odometer goes down from 44950.5 to 44850"),
              std::string::npos)
        << run.err;
}

TEST_F(ImportCommandTest, aFifoIsRefusedAtOnceInsteadOfWaitedOn) {
    // No writer ever opens it: a plain open would wait for one for good.
    const std::string fifo = dir.file("export.csv");
    // Mode 0600 lets the user read it, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliRun run = Import({fifo});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("export.csv: cannot read the file: not a regular file"),
              std::string::npos)
        << run.err;
}

TEST_F(ImportCommandTest, aSecondImportIsASyncAndFinishesAnImportCutShort) {
    // An import cut short after the first vehicle's log: the run again merges
    // into it (adding nothing) and makes the second.
    ASSERT_EQ(Import({FixturePath("fuelly.csv"), "--vehicle", "Blue hatch"}).exitCode, 0);
    const auto blue = ReadBytes(dir.file("Blue hatch.flra"));
    CliRun run = Import({FixturePath("fuelly.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Blue hatch.flra: merged into the existing log, 2 fill-ups read, 0 "
                           "added, 2 already present"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Red van.flra: new log, 1 fill-up read, 1 added"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir.file("Blue hatch.flra")), blue);

    // A fresher export adds only what is new.
    std::string fresher = test::Fixture("fuelly.csv");
    // Adds one fill-up of 2020-10-20 to the fixture's text. Red van then has two, of which the
    // earlier is in its log already, hence 2 read, 1 added and 1 already present.
    fresher +=
        "\"Red van\",\"\",\"21.5\",\"10500\",\"350\",\"16.3\",\"3.1\",\"\",\"2020-10-20\","
        "\"\",\"\",\"\",\"0\",\"0\",\"\",\"\"\n";
    const std::string path = dir.file("fuelly.csv");
    test::WriteBytes(path, std::vector<std::uint8_t>(fresher.begin(), fresher.end()));
    run = Import({path, "--vehicle", "Red van"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("merged into the existing log, 2 fill-ups read, 1 added, 1 already "
                           "present"),
              std::string::npos)
        << run.out;

    // --new-only keeps the refusal.
    run = Import({FixturePath("fuelly.csv"), "--new-only"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Blue hatch.flra already exists (--new-only)"), std::string::npos)
        << run.err;
}

// A Fuelly export of one fill-up for each of `names`.
std::string FuellyOf(const std::vector<std::string>& names) {
    std::string text =
        "car_name,model,mpg,odometer,miles,gallons,price,city_percentage,fuelup_date,"
        "date_added,tags,notes,missed_fuelup,partial_fuelup\n";
    // Names are put between quotes as they are, so a comma is fine but a double quote would end
    // the field. The rows differ in nothing but the name, and price and notes are empty: the logs
    // get no extras files, which the file lists and counts below depend on.
    for (const auto& name : names) text += "\"" + name + "\",,0,1000,0,10,,,2024-06-21,,,,0,0\n";
    return text;
}

TEST_F(ImportCommandTest, vehicleNamesMakeSafeDistinctFileNamesAndPrintEscaped) {
    const std::string file = dir.file("cars.csv");
    // "Café" composed and decomposed print the same, so they name one log
    // and the second is numbered, never a look-alike.
    const std::string text =
        FuellyOf({"\x1b]0;owned\x07Van", "..", "Van", ". Van", "Caf\xc3\xa9", "Cafe\xcc\x81"});
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    const CliRun run = Import({file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // How the six names come out: the two control characters become '_'. For ".." the log is
    // called after cars.csv. ". Van" loses its leading dot and space and, as Van is taken, becomes
    // "Van (2)". Both spellings of Café are written composed, the second numbered. A space sorts
    // before a dot, so the "(2)" names come first.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Caf\xc3\xa9 (2).flra", "Caf\xc3\xa9.flra",
                                                 "Van (2).flra", "Van.flra", "_]0;owned_Van.flra",
                                                 "cars.csv", "cars.flra"}));
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;

    // A name the terminal would act on is printed escaped.
    const CliRun missing = Import({file, "--vehicle", "\x1b[2J", "--dry-run"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no vehicle named '\\x1b[2J'"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find('\x1b'), std::string::npos);
}

TEST_F(ImportCommandTest, moreThanFiftyNewLogsAreMadeOnlyWithYes) {
    std::vector<std::string> names;
    for (int i = 0; i < 51; ++i) names.push_back("Car " + std::to_string(i));
    const std::string file = dir.file("fleet.csv");
    const std::string text = FuellyOf(names);
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    CliRun run = Import({file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("would make 51 new logs"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--yes"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{"fleet.csv"});
    run = Import({file, "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 51 logs and fleet.csv itself make 52.
    EXPECT_EQ(Files().size(), 52u);
}

TEST_F(ImportCommandTest, aFileThatIsNotALogIsNeverOverwritten) {
    const std::string existing = dir.file("Blue hatch.flra");
    // Three bytes are fewer than the 24 that come ahead of the first record, so this cannot be a
    // log, yet it has the name the Blue hatch fill-ups would go to. The import has to fail rather
    // than merge or replace.
    test::WriteBytes(existing, {1, 2, 3});
    const CliRun run = Import({FixturePath("fuelio.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Blue hatch.flra: "), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ImportCommandTest, rowsTheFileHoldsTwiceAreLeftOutOnceNamedOrKept) {
    const std::string file = dir.file("twice.csv");
    const std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "6/21/2024,45210,38.2,,,True,False,,\n"
        "6/21/2024,45210,38.2,,,True,False,,\n"   // entered twice
        "6/21/2024,45210,38.2,,,False,False,,\n"  // a partial fill is not the same
        "6/9/2024,44900,12,,,True,False,,\n"
        "6/9/2024,44900,12,,,True,False,,\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    CliRun run = Import({file, "--km", "--litres", "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("2 rows repeat an earlier row of the file (same date, odometer, fuel, "
                           "units and full flag) and are left out (lines 3, 6): give "
                           "--keep-duplicates"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("3 fill-ups read, 3 would be added"), std::string::npos) << run.out;
    run = Import({file, "--km", "--litres", "--dry-run", "--keep-duplicates"});
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("5 fill-ups read, 5 would be added"), std::string::npos) << run.out;
}

TEST_F(ImportCommandTest, problemsOfOneKindAreOneLineAndUnreadableDatesNameAPattern) {
    const std::string file = dir.file("dates.csv");
    std::string text =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n";
    for (int i = 0; i < 7; ++i)
        text +=
            "10-2" + std::to_string(i) + "-2012," + std::to_string(1000 + i) + ",30,,,True,,,\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    CliRun run = Import({file, "--km", "--litres"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("7 rows: cannot read the date '10-20-2012' (expected M/d/yyyy or "
                           "d/M/yyyy or dd.MM.yyyy or yyyy-MM-dd or yyyy/MM/dd) (lines 2, 3, 4, "
                           "5, 6, \xE2\x80\xA6)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("give --date-format MM-dd-yyyy"), std::string::npos) << run.err;
    // With no readable row in the file, skipping the bad ones would leave nothing to import, so
    // that option must not be suggested.
    EXPECT_EQ(run.err.find("--skip-bad"), std::string::npos) << run.err;
    // The pattern it names reads them, the time of day too.
    run = Import({file, "--km", "--litres", "--date-format", "MM-dd-yyyy", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("7 fill-ups read"), std::string::npos) << run.out;
    const std::string withTime = dir.file("timed.csv");
    const std::string timedText =
        "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes,Tags\n"
        "2012-10-2 8:15,1000,30,,,True,,,\n";
    test::WriteBytes(withTime, std::vector<std::uint8_t>(timedText.begin(), timedText.end()));
    run = Import({withTime, "--km", "--litres", "--date-format", "yyyy-M-d H:mm", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(ImportCommandTest, recordsCsvOfAnImportedLogImportsBackToTheSameBytes) {
    for (const char* fixture : {"fuelio.csv", "acar.csv", "fuelly_app.csv"}) {
        // Two folders keep the second import from finding the first log. In a single folder it
        // would merge, and the comparison would be of a file with itself.
        TempDir first, second;
        ASSERT_EQ(
            RunCli({"import", FixturePath(fixture), "--folder", first.path().string()}).exitCode, 0)
            << fixture;
        for (const auto& entry : fs::directory_iterator(first.path())) {
            if (entry.path().extension() != ".flra") continue;  // not the folder's lock file
            const std::string log = entry.path().string();
            const CliRun csv = RunCli({"records", log, "--csv"});
            ASSERT_EQ(csv.exitCode, 0);
            // The table has no vehicle column, so the new log is named after the CSV file. Giving
            // it the stem of the first log lets the comparison below find it under the same name.
            const std::string table = second.file(entry.path().stem().string() + ".csv");
            test::WriteBytes(table, std::vector<std::uint8_t>(csv.out.begin(), csv.out.end()));
            const CliRun back = RunCli({"import", table, "--folder", second.path().string()});
            ASSERT_EQ(back.exitCode, 0) << back.err;
            EXPECT_EQ(ReadBytes(second.file(entry.path().filename().string())), ReadBytes(log))
                << fixture << " " << log;
        }
    }
}

}  // namespace
}  // namespace fillora
