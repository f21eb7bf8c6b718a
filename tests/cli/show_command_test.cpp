// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli show, run as a user's script runs it.
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "appsettings/settings_store.h"
#include "stats/stats_fixture.h"
#include "support/private_registry.h"
#include "support/run_program.h"
#include "viewmodel/log_view.h"

namespace fillora {
namespace {

using test::Fill;

// Starts the command-line program as a separate process and checks its exit code, its printed text
// and the files left afterwards. The fixture writes a small log into a temporary folder, and Show
// runs the program on it with a settings file belonging to the test. Folder listings and settings
// text taken before a run are compared with those after it, which proves that showing a log has no
// side effects. Such a snapshot must be taken once the test's own files exist, or they would count
// as changes.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

class ShowCommand : public ::testing::Test {
protected:
    // Both parameters are copies, so the program path, subcommand and registry variable can be
    // added without touching the caller's values.
    test::ProgramResult Show(std::vector<std::string> args,
                             std::map<std::string, std::string> env = {}) {
        args.insert(args.begin(), {FILLORA_CLI_PATH, "show"});
        // emplace leaves an existing key alone, so a test that passes its own FILLORA_REGISTRY
        // keeps it.
        env.emplace("FILLORA_REGISTRY", registry.file());
        return test::RunProgram(args, env);
    }
    // The file name matters beyond the path: the expected output takes the vehicle name from it,
    // "Car.flra" giving "Car".
    std::string Log(const std::string& name, const std::vector<FillUpRecord>& records) {
        const std::string path = dir.file(name);
        test::WriteBytes(path, test::LogBytes(records));
        return path;
    }
    test::TempDir dir;
    test::PrivateRegistry registry;
};

TEST_F(ShowCommand, workedExampleAsJsonAndCreatesNothing) {
    const std::string path = Log("Car.flra", test::WorkedExample());
    const auto before = FilesIn(dir.path());
    const auto run = Show({path, "--json"});
    ASSERT_EQ(run.exitCode, 0);
    // Compared as raw text, so key order, number formatting and the final newline are part of the
    // contract. The figures come from 1500 - 1000 = 500 km on 20 + 15 = 35 L: 500 / 35 = 14.2857
    // km/L, or 7 L/100km. The second row shows dashes, and its 20 L count towards the third.
    // Fill-ups a week apart put the next one on 22 March.
    EXPECT_EQ(
        run.out,
        R"({"vehicle":"Car","unit":0,"columns":["날짜","총주행","주행","주유량","km/L"],"rows":[)"
        R"({"tag":0,"cells":["2005-03-01","1000.0","----","40.00",""]},)"
        R"({"tag":1,"cells":["2005-03-08","1300.0","300.0","20.00","----"]},)"
        R"({"tag":2,"cells":["2005-03-15","1500.0","200.0","15.00","14.29"]}],)"
        R"("panel":{"1025":"Car","1027":"14.29","1028":"km/L","1029":"14.29","1030":"km/L",)"
        R"("1031":"7.00L/100km","1032":"7.00L/100km","1037":"7.0","1039":"Next -- 2005-03-22"},)"
        R"("summary":{"averageEconomy":14.285714285714286,"bestEconomy":14.285714285714286,)"
        R"("averageConsumption":7.0,"bestConsumption":7.0,"economyUnit":0,)"
        R"("averageDaysBetween":7.0,"nextFillUp":"2005-03-22","fillUps":3,"costs":[]},)"
        R"("history":[{"value":14.285714285714286,"date":"2005-03-15"}]})"
        "\n");
    EXPECT_EQ(FilesIn(dir.path()), before);
    // The registry file lies outside the listed folder, so it needs its own check.
    EXPECT_FALSE(std::filesystem::exists(registry.file()));
}

TEST_F(ShowCommand, unitComesFromTheSettingsUnlessGiven) {
    AppSettings settings;
    settings.unit = 2;
    // Saved from the test process into the same file that Show hands to the program, which is how
    // the unit reaches it.
    ASSERT_TRUE(SaveSettings(settings));
    const std::string registryText = registry.Text();
    const std::string path = Log("Van.flra", test::WorkedExample());

    auto run = Show({path, "--json", "--summary"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(R"("unit":2,)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(
                  R"("1027":"40.35","1028":"mpg","1029":"40.35","1030":"mpg","1031":"2.48G/100M")"),
              std::string::npos)
        << run.out;
    // The closing brace in the pattern keeps a count such as 10 from matching.
    EXPECT_NE(run.out.find(R"("historyCount":1})"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("rows"), std::string::npos);

    // An explicit unit wins over the stored 2 for this run, and without --json the same panel
    // comes out as id and text lines.
    run = Show({path, "--summary", "--unit", "0"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "1025  Van\n1027  14.29\n1028  km/L\n1029  14.29\n1030  km/L\n1031  7.00L/100km\n"
              "1032  7.00L/100km\n1037  7.0\n1039  Next -- 2005-03-22\nhistory  1\n");
    EXPECT_EQ(registry.Text(), registryText);  // nothing saved, not even DataPath
}

TEST_F(ShowCommand, showAndExportTakeTheSameDisplayUnitsAndRefuseTheRest) {
    const std::string path = Log("Car.flra", test::WorkedExample());
    const std::string csv = dir.file("Car.CSV");
    // 3 is the first value past the accepted range. 4294967296 is 2^32, which would turn into an
    // accepted 0 if it were cut to 32 bits.
    const struct {
        const char* unit;
        bool accepted;
    } cases[] = {{"0", true},  {"1", true},   {"2", true},  {"3", false},
                 {"7", false}, {"-1", false}, {"x", false}, {"4294967296", false}};
    for (const char* command : {"show", "export"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(command) + " --unit " + c.unit);
            // Clears the export of the previous case, so that the existence check below speaks for
            // this run alone. Removing a missing file is no error.
            std::filesystem::remove(csv);
            // Calls RunProgram directly because Show fixes the subcommand to "show".
            const auto run = test::RunProgram({FILLORA_CLI_PATH, command, path, "--unit", c.unit},
                                              {{"FILLORA_REGISTRY", registry.file()}});
            EXPECT_EQ(run.exitCode == 0, c.accepted);
            // A refused unit prints nothing and writes nothing.
            if (!c.accepted) {
                EXPECT_EQ(run.out, "");
            }
            // The std::string makes this a comparison of text; two char pointers would be compared
            // by address.
            EXPECT_EQ(std::filesystem::exists(csv), c.accepted && command == std::string("export"));
        }
    }
}

TEST_F(ShowCommand, summaryHoldsNumbersInTheDisplayUnitWhateverTheDatesAndLanguage) {
    const std::string path = Log("Van.flra", test::WorkedExample());
    const auto run = Show({path, "--json", "--summary", "--unit", "1", "--dates", "locale"},
                          {{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "ko_KR.UTF-8"}});
    ASSERT_EQ(run.exitCode, 0);
    const auto json = nlohmann::json::parse(run.out);
    const auto& summary = json.at("summary");
    EXPECT_EQ(summary.at("economyUnit"), 1);
    // The figures the panel shows, unrounded.
    const auto& panel = json.at("panel");
    // Rounding the raw figure to two decimals must reproduce the panel's text, which ties both to
    // one calculation and one unit.
    EXPECT_EQ(FormatFixed(summary.at("averageEconomy").get<double>(), 2), panel.at("1027"));
    EXPECT_EQ(FormatFixed(summary.at("bestEconomy").get<double>(), 2), panel.at("1029"));
    EXPECT_EQ(FormatFixed(summary.at("averageConsumption").get<double>(), 2) + "G/100M",
              panel.at("1031"));
    EXPECT_EQ(FormatFixed(summary.at("bestConsumption").get<double>(), 2) + "G/100M",
              panel.at("1032"));
    EXPECT_NEAR(summary.at("averageEconomy").get<double>(), 33.6, 0.01);  // 500 km on 35 L
    // The raw value is about 33.602 against a panel text of 33.60, a gap far above the 1e-6
    // margin.
    EXPECT_GT(summary.at("averageEconomy").get<double>(),
              std::stod(panel.at("1027").get<std::string>()) + 1e-6);  // not the rounded text
    EXPECT_EQ(summary.at("averageDaysBetween"), 7.0);
    EXPECT_EQ(summary.at("nextFillUp"), "2005-03-22");  // ISO, while the panel's date is Korean
    EXPECT_EQ(summary.at("fillUps"), 3);
    EXPECT_EQ(json.at("panel").at("1039"), "Next -- 05. 3. 22.");

    // A log with nothing to measure yet: zeros as the panel shows them, no next date.
    const auto empty =
        nlohmann::json::parse(Show({Log("New.flra", {}), "--json", "--unit", "0"}).out);
    // Compared as parsed values, so key order does not matter here, but a missing or additional
    // key still fails.
    EXPECT_EQ(empty.at("summary"),
              nlohmann::json::parse(R"({"averageEconomy":0.0,)"
                                    R"("bestEconomy":0.0,)"
                                    R"("averageConsumption":0.0,)"
                                    R"("bestConsumption":0.0,)"
                                    R"("economyUnit":0,)"
                                    R"("averageDaysBetween":0.0,)"
                                    R"("nextFillUp":null,"fillUps":0,"costs":[]})"));
}

TEST_F(ShowCommand, tableAndLocaleDates) {
    const std::string path = Log("Car.flra", test::WorkedExample());
    auto run = Show({path});
    ASSERT_EQ(run.exitCode, 0);
    // Takes the table up to the first blank line. Hangul fills two terminal columns per character,
    // so the headings are padded by display width, not by character count. The empty last cell of
    // the first row is padded too, hence its trailing spaces.
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")),
              "날짜        총주행   주행  주유량   km/L\n"
              "2005-03-01  1000.0   ----   40.00       \n"
              "2005-03-08  1300.0  300.0   20.00   ----\n"
              "2005-03-15  1500.0  200.0   15.00  14.29");
    run = Show({path, "--dates", "locale", "--json"},
               {{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "ko_KR.UTF-8"}});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(R"("cells":["05. 3. 1.",)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("1039":"Next -- 05. 3. 22.")"), std::string::npos) << run.out;
}

TEST_F(ShowCommand, unreadableLogsFailAndCreateNothing) {
    std::filesystem::create_directory(dir.path() / "Folder.flra");
    // The bytes are those of a valid log, so the refusal has to come from the file name's
    // extension.
    const std::string text = Log("Car.txt", test::WorkedExample());
    const auto before = FilesIn(dir.path());
    // A missing file, a folder named like a log, a wrong extension and an empty path must fail
    // alike, with nothing printed that a script could take for a result.
    for (const std::string& path :
         {dir.file("Missing.flra"), dir.file("Folder.flra"), text, std::string()}) {
        const auto run = Show({path});
        EXPECT_NE(run.exitCode, 0) << path;
        EXPECT_EQ(run.out, "") << path;
    }
    EXPECT_NE(Show({text, "--dates", "utc"}).exitCode, 0);
    EXPECT_EQ(FilesIn(dir.path()), before);
    EXPECT_FALSE(std::filesystem::exists(registry.file()));
}

}  // namespace
}  // namespace fillora
