// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a fill-up cost, from the command line: entered with add and edit, shown
// by records and show, carried through the lossless CSV, and the rows another
// program's change left behind.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logdata/extras_file.h"
#include "logdata/log_store.h"
#include "logdata/log_test_files.h"
#include "support/compiled_locales.h"
#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

using test::CliRun;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

class ExtrasCommandTest : public ::testing::Test {
protected:
    // The initialisers run in declaration order and each path is built from the member above it,
    // so the order must stay. ExtrasPathOf gives a path; the file appears once a fill-up has
    // extras to keep.
    TempDir dir;
    std::string log = dir.file("Car.flra");
    std::string extras = ExtrasPathOf(log);

    // Appends one fill-up. ASSERT_EQ here returns from Add alone, so a failed add marks the test
    // failed while the caller goes on.
    void Add(std::vector<std::string> args) {
        args.insert(args.begin(), {"add", log});
        const CliRun r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The log worked by hand in the cost figures' tests, through the command line.
    void AddPricedLog() {
        // Starts from an existing log with no records. Of the five fill-ups, four have extras, in
        // two currencies; the last has none. The comma in the station and the quotes in the note
        // are there to be carried through the CSV.
        WriteBytes(log, {});
        Add({"--date", "2026-03-01", "--odometer", "1000", "--fuel", "40", "--total", "60.00",
             "--currency", "EUR", "--station", "Shell, Main St"});
        Add({"--date", "2026-03-02", "--odometer", "1500", "--fuel", "20", "--partial", "--total",
             "30", "--currency", "EUR"});
        Add({"--date", "2026-03-03", "--odometer", "1800", "--fuel", "25", "--unit-price", "1.50",
             "--currency", "EUR", "--note", "say \"hi\""});
        Add({"--date", "2026-03-04", "--odometer", "2400", "--fuel", "40", "--total", "80000",
             "--currency", "KRW"});
        Add({"--date", "2026-03-05", "--odometer", "2900", "--fuel", "30"});
    }
};

TEST_F(ExtrasCommandTest, pricesGoInWithAddAndComeOutOfRecordsAndShow) {
    AddPricedLog();
    // Amounts come back as they were typed: 60.00 keeps its zeros and 30 gains none. Extras follow
    // the seven fixed columns as key=value, and a fill-up without them ends at the seventh.
    EXPECT_EQ(RunCli({"records", log}).out,
              "0\t2026-03-01\tkm\tL\tfull\t1000\t40\ttotal=60.00\tentered=total\tcurrency=EUR"
              "\tstation=Shell, Main St\n"
              "1\t2026-03-02\tkm\tL\tpartial\t1500\t20\ttotal=30\tentered=total\tcurrency=EUR\n"
              "2\t2026-03-03\tkm\tL\tfull\t1800\t25\tunit_price=1.50\tentered=unit_price"
              "\tcurrency=EUR\tnote=say \"hi\"\n"
              "3\t2026-03-04\tkm\tL\tfull\t2400\t40\ttotal=80000\tentered=total\tcurrency=KRW\n"
              "4\t2026-03-05\tkm\tL\tfull\t2900\t30\n");
    const auto records = nlohmann::json::parse(RunCli({"records", log, "--json"}).out);
    // JSON carries these amounts as strings for the same reason: as a number, 1.50 would lose its
    // zero.
    EXPECT_EQ(records[2]["unitPrice"], "1.50");
    EXPECT_EQ(records[2]["note"], "say \"hi\"");
    EXPECT_FALSE(records[4].contains("total"));

    const CliRun show = RunCli({"show", log, "--unit", "0", "--json", "--summary"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    const auto costs = nlohmann::json::parse(show.out)["summary"]["costs"];
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs[0]["currency"], "EUR");
    EXPECT_DOUBLE_EQ(costs[0]["spent"].get<double>(), 127.5);  // 60 + 30 + 1.50 x 25
    // 40 + 20 + 25 litres; the unpriced 30 of the last fill-up count for neither currency.
    EXPECT_DOUBLE_EQ(costs[0]["fuelBought"].get<double>(), 85.0);
    // The 800 km run from 1000 to 1800. The fill-up at 1000 replaced fuel burnt before them, so
    // its 60.00 is left out: 30 + 37.50 = 67.50, and 67.50 / 800 = 0.084375, rounded to 0.0844.
    EXPECT_DOUBLE_EQ(costs[0]["costPerDistance"].get<double>(), 0.0844);  // 67.50 / 800 km
    EXPECT_EQ(costs[0]["lastUnitPriceDate"], "2026-03-03");
    EXPECT_EQ(costs[1]["currency"], "KRW");
    // The 600 km from the full tank at 1800 to the one at 2400, though that earlier fill-up was
    // paid in EUR.
    EXPECT_DOUBLE_EQ(costs[1]["costPerDistance"].get<double>(), 133.3333);  // 80000 / 600 km
    // Printed with the currency's decimals, not through a double.
    EXPECT_NE(show.out.find("\"spent\":127.50,"), std::string::npos) << show.out;
    // KRW is printed without decimals, EUR with two. The comma in the searched text pins the end
    // of the number, so 80000.00 would not match.
    EXPECT_NE(show.out.find("\"spent\":80000,"), std::string::npos) << show.out;
}

TEST_F(ExtrasCommandTest, aLogWithoutPricesPrintsAsBeforeAndGetsNoFile) {
    WriteBytes(log, {});
    Add({"--date", "2026-03-01", "--odometer", "1000", "--fuel", "40"});
    EXPECT_EQ(RunCli({"records", log}).out, "0\t2026-03-01\tkm\tL\tfull\t1000\t40\n");
    const auto shown = nlohmann::json::parse(RunCli({"show", log, "--json", "--summary"}).out);
    // JSON keeps the key with an empty array, while the text output on the next line leaves costs
    // out altogether.
    EXPECT_EQ(shown["summary"]["costs"], nlohmann::json::array());
    EXPECT_EQ(RunCli({"show", log, "--summary"}).out.find("costs"), std::string::npos);
    EXPECT_FALSE(fs::exists(extras));
}

TEST_F(ExtrasCommandTest, editKeepsTheExtrasAndChangesOnlyWhatIsGiven) {
    AddPricedLog();
    // edit is given the fill-up's own fields in full every time; the odometer is 1600 here against
    // 1500 in the log, so the record's bytes change while its extras have to stay with it.
    const std::vector<std::string> record1 = {"--date", "2026-03-02", "--odometer", "1600",
                                              "--fuel", "20",         "--partial"};
    const auto edit = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"edit", log, "1"};
        args.insert(args.end(), record1.begin(), record1.end());
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args);
    };
    ASSERT_EQ(edit({}).exitCode, 0);
    // Runs records afresh and cuts out record 1: "\n1\t" cannot match the first line, which has no
    // newline before it, and the + 1 steps over that newline.
    const auto line1 = [&] {
        const std::string out = RunCli({"records", log}).out;
        const std::size_t from = out.find("\n1\t") + 1;
        return out.substr(from, out.find('\n', from) - from);
    };
    EXPECT_EQ(line1(),
              "1\t2026-03-02\tkm\tL\tpartial\t1600\t20\ttotal=30\tentered=total\tcurrency=EUR");
    // A unit price replaces the total it would contradict; a note comes on top.
    ASSERT_EQ(edit({"--unit-price", "1.459", "--note", "cheap"}).exitCode, 0);
    EXPECT_EQ(line1(),
              "1\t2026-03-02\tkm\tL\tpartial\t1600\t20\tunit_price=1.459\tentered=unit_price"
              "\tcurrency=EUR\tnote=cheap");
    // The clearing comes before the station of the same command is set, so the station survives
    // while unit price, currency and note go.
    ASSERT_EQ(edit({"--clear-extras", "--station", "Esso"}).exitCode, 0);
    EXPECT_EQ(line1(), "1\t2026-03-02\tkm\tL\tpartial\t1600\t20\tstation=Esso");
}

TEST_F(ExtrasCommandTest, refusesAmountsItCannotKeepAndSavesNothing) {
    AddPricedLog();
    // Taken once the log is filled; every refused add below has to leave both files byte for byte
    // like this.
    const auto before = ReadBytes(log);
    const auto beforeExtras = ReadBytes(extras);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--total", "12.345", "--currency", "EUR"}, "more decimals than EUR"},
        {{"--total", "12.5", "--currency", "KRW"}, "more decimals than KRW"},
        {{"--total", "4,50", "--currency", "EUR"}, "bad total"},
        {{"--unit-price", "-1"}, "bad unit price"},
        {{"--total", "1", "--currency", "EURO"}, "unknown currency"},
        {{"--note", "two\nlines"}, "one line"},
    };
    for (const Case& c : cases) {
        // Date, odometer and fuel are valid, so the extras are what each refusal is about, and the
        // message in stderr tells which rule it was.
        std::vector<std::string> args = {"add",        log,    "--date", "2026-04-01",
                                         "--odometer", "5000", "--fuel", "10"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = RunCli(args);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadBytes(log), before);
    EXPECT_EQ(ReadBytes(extras), beforeExtras);
}

TEST_F(ExtrasCommandTest, theLosslessCsvBringsBackTheLogAndItsExtrasByteForByte) {
    AddPricedLog();
    const CliRun csv = RunCli({"records", log, "--csv"});
    ASSERT_EQ(csv.exitCode, 0);
    EXPECT_NE(
        csv.out.find("full,missed,total,unit_price,entered,currency,fuel_type,station,note\n"),
        std::string::npos);
    // Empty fields stand for unit price, fuel type and note. The station is quoted because it
    // holds a comma.
    EXPECT_NE(csv.out.find(",60.00,,total,EUR,,\"Shell, Main St\",\n"), std::string::npos)
        << csv.out;
    // The import names the log after the table, so table.csv becomes back/table.flra; the separate
    // folder keeps it away from the original.
    const std::string table = dir.file("table.csv");
    std::ofstream(table) << csv.out;
    fs::create_directory(dir.file("back"));
    const CliRun import =
        RunCli({"import", table, "--format", "fillora", "--folder", dir.file("back")});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    const std::string back = dir.file("back/table.flra");
    EXPECT_EQ(ReadBytes(back), ReadBytes(log));
    EXPECT_EQ(ReadBytes(ExtrasPathOf(back)), ReadBytes(extras));

    // The table of an older version, without the extras' columns, still reads.
    std::ofstream(dir.file("old.csv"))
        << "date,odometer,distance_unit,fuel,volume_unit,full,missed\n"
           "2026-03-01,1000,km,40,L,1,0\n";
    const CliRun old = RunCli(
        {"import", dir.file("old.csv"), "--format", "fillora", "--folder", dir.file("back")});
    EXPECT_EQ(old.exitCode, 0) << old.err;
    EXPECT_FALSE(fs::exists(ExtrasPathOf(dir.file("back/old.flra"))));
}

TEST_F(ExtrasCommandTest, rowsOfFillUpsAnotherProgramChangedAreListedAndDroppedOnRequest) {
    AddPricedLog();
    // Another program changes the first fill-up's odometer in place.
    std::vector<std::uint8_t> bytes = ReadBytes(log);
    // Record 0 is decoded, changed and encoded again over its own bytes, behind the tool's back.
    // The extras file still holds the row for the old bytes, which now matches no fill-up.
    FillUpRecord first;
    ASSERT_TRUE(ReadRecord(log, 0, first));
    first.odometer = 1001;
    const RecordBytes changed = EncodeRecord(first);
    std::copy(changed.begin(), changed.end(), bytes.begin() + RecordOffset(0));
    WriteBytes(log, bytes);

    // Four fill-ups had extras; the changed one lost its row, which leaves 3 and 1 orphan. The
    // fifth never had one.
    EXPECT_EQ(RunCli({"extras", log}).out, "3 fill-ups with extras, 1 orphaned rows\n");
    const CliRun listed = RunCli({"extras", log, "--orphans"});
    EXPECT_EQ(listed.out.find("ea070301"), 0u) << listed.out;  // the record's bytes, in hex
    EXPECT_NE(listed.out.find("\t1\ttotal=60.00\t"), std::string::npos) << listed.out;
    const CliRun records = RunCli({"records", log});
    EXPECT_NE(records.err.find("the prices of 1 fill-ups no longer match"), std::string::npos);
    EXPECT_EQ(RunCli({"extras", log, "--drop-orphans"}).out, "dropped 1 orphaned rows\n");
    EXPECT_EQ(RunCli({"extras", log}).out, "3 fill-ups with extras, 0 orphaned rows\n");
}

TEST(CurrencySetting, withoutOneAnAmountTakesTheMonetaryLocalesCurrency) {
    test::PrivateRegistry reg;  // Currency empty
    const test::CompiledLocales locales({"ko_KR"});
    // LC_ALL outranks LC_MONETARY, so it is unset for the test; both are saved first.
    std::string saved[2];
    const char* names[2] = {"LC_ALL", "LC_MONETARY"};
    for (int i = 0; i < 2; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    ::unsetenv("LC_ALL");
    TempDir dir;
    const std::string log = dir.file("Car.flra");
    WriteBytes(log, {});
    const auto add = [&](const char* monetary, const char* odometer) {
        ::setenv("LC_MONETARY", monetary, 1);
        return RunCli({"add", log, "--date", "2026-03-01", "--odometer", odometer, "--fuel", "40",
                       "--total", "80000"})
            .exitCode;
    };
    EXPECT_EQ(add("ko_KR.UTF-8", "1"), 0);
    EXPECT_EQ(add("C", "2"), 0);  // none: the amount is kept without a currency
    EXPECT_EQ(RunCli({"records", log}).out,
              "0\t2026-03-01\tkm\tL\tfull\t1\t40\ttotal=80000\tentered=total\tcurrency=KRW\n"
              "1\t2026-03-01\tkm\tL\tfull\t2\t40\ttotal=80000\tentered=total\n");
    // An empty saved value means the variable was unset or empty, and it is unset either way. The
    // checks above are EXPECTs, as an ASSERT that failed would return before this and leave the
    // locale changed for later tests.
    for (int i = 0; i < 2; ++i)
        saved[i].empty() ? ::unsetenv(names[i]) : ::setenv(names[i], saved[i].c_str(), 1);
}

TEST(CurrencySetting, takesOnlyACurrencyCode) {
    test::PrivateRegistry reg;
    EXPECT_EQ(RunCli({"settings", "Currency", "EUR"}).exitCode, 0);
    const CliRun bad = RunCli({"settings", "Currency", "Euro"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("ISO 4217"), std::string::npos) << bad.err;
    // Checked after the refused "Euro": the earlier EUR is still in place. The newlines on both
    // sides match the whole line.
    EXPECT_NE(RunCli({"settings"}).out.find("\nCurrency=EUR\n"), std::string::npos);

    // An amount without --currency takes the setting's.
    TempDir dir;
    const std::string log = dir.file("Car.flra");
    WriteBytes(log, {});
    ASSERT_EQ(RunCli({"add", log, "--date", "2026-03-01", "--odometer", "1", "--fuel", "1",
                      "--total", "2.00"})
                  .exitCode,
              0);
    EXPECT_NE(RunCli({"records", log}).out.find("currency=EUR"), std::string::npos);
}

}  // namespace
}  // namespace fillora
