// SPDX-License-Identifier: GPL-3.0-or-later
//
// fillora-cli export writes the section the screen would write after loading the log.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDate>
#include <QLocale>

#include "appsettings/settings_store.h"
#include "stats/stats_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

// Runs "fillora-cli export" with `args` and extra environment variables.
test::ProgramResult Export(std::vector<std::string> args,
                           const std::map<std::string, std::string>& env = {}) {
    args.insert(args.begin(), {FILLORA_CLI_PATH, "export"});
    return test::RunProgram(args, env);
}

// Bytes are taken as they are, so the comparisons cover the \r\n line ends and the UTF-8 headings
// too.
std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Exports one log twice into the same CSV; the second section has to follow the first, which stays
// as it was.
TEST(CliExport, appendsTheLoadedListAndPrintsThePath) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    // Stored out of odometer order: figured in file order, listed as the load sorts them.
    test::WriteBytes(log, test::LogBytes({test::Fill(2005, 3, 15, 1500, 15, true),
                                          test::Fill(2005, 3, 1, 1000, 40, true)}));
    test::ProgramResult run = Export({log, "--dates", "iso", "--unit", "0"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, dir.file("Car.CSV") + "\n");
    // The second record is 500 km below the first in file order, so neither row gets a distance or
    // a km/L figure; the 500 km that appear between them once sorted are not filled in.
    const std::string iso =
        "\r\n=========== Car ===========\r\n날짜,총주행,주행,주유량,km/L\r\n"
        "2005-03-01,1000.0,----,40.00,\r\n2005-03-15,1500.0,----,15.00,\r\n";
    EXPECT_EQ(ReadText(dir.file("Car.CSV")), iso);

    // Locale dates are the screen's short dates of that locale.
    run = Export({log}, {{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "ko_KR.UTF-8"}});
    ASSERT_EQ(run.exitCode, 0);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const std::string first =
        korean.toString(QDate(2005, 3, 1), QLocale::ShortFormat).toStdString();
    const std::string second =
        korean.toString(QDate(2005, 3, 15), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(ReadText(dir.file("Car.CSV")),
              iso + "\r\n=========== Car ===========\r\n날짜,총주행,주행,주유량,km/L\r\n" + first +
                  ",1000.0,----,40.00,\r\n" + second + ",1500.0,----,15.00,\r\n");
}

TEST(CliExport, withoutUnitItTakesTheUnitSetting) {
    test::TempDir dir;
    const std::string log = dir.file("Van.flra");
    // 1609.344 km is 1000 miles and 37.854118 L is 10 US gallons, hence the round 1000.0 and 10.00
    // below.
    test::WriteBytes(log, test::LogBytes({test::Fill(2020, 1, 5, 1609.344, 37.854118, true)}));
    AppSettings settings;  // the test's private registry, which the child inherits
    settings.unit = 1;
    ASSERT_TRUE(SaveSettings(settings));
    const auto run = Export({log, "--dates", "iso"});
    // Puts the defaults back before the exit code is asserted: ASSERT_EQ leaves the test at once,
    // and unit 1 would stay in the registry for tests that follow in this process.
    ASSERT_TRUE(SaveSettings(AppSettings{}));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(dir.file("Van.CSV")),
              "\r\n=========== Van ===========\r\n날짜,총주행,주행,주유량,mpg\r\n"
              "2020-01-05,1000.0,----,10.00,\r\n");
}

TEST(CliExport, readingTheUnitSettingCreatesNoSettings) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    test::WriteBytes(log, test::LogBytes({test::Fill(2005, 3, 1, 1000, 40, true)}));
    // Neither the file nor its folder exists yet. The variable goes to the child alone, so the
    // registry of the test process is not involved.
    const std::string registry = dir.file("config/registry.reg");
    const auto run = Export({log, "--dates", "iso"}, {{"FILLORA_REGISTRY", registry}});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(ReadText(dir.file("Car.CSV")).find("km/L"), std::string::npos) << "the default unit";
    // Checks the folder rather than the file, so that even an empty config folder left behind
    // fails.
    EXPECT_FALSE(std::filesystem::exists(dir.file("config")));
}

TEST(CliExport, aLogThatCannotBeReadWritesNothing) {
    test::TempDir dir;
    EXPECT_NE(Export({dir.file("Missing.flra")}).exitCode, 0);
    EXPECT_NE(Export({dir.file("Car.flra"), "--unit", "7"}).exitCode, 0);
    // An empty folder rules out a CSV as well as a log created under the missing name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace fillora
