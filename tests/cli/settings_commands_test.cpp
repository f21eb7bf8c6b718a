#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

using test::PrivateRegistry;
using test::RunCli;

constexpr char kDefaults[] =
    "DataPath=\nUnit=0\nLvDate=60\nLvOdo=60\nLvTrip=40\nLvCharge=50\nLvMileage=60\n"
    "DataLink=0\nAutoResize=1\nProgress=1\nGrphUpper=12\nGrphLower=0\nGrphViewPt=24\n";

TEST(SettingsCli, firstRunShowsTheDefaults) {
    for (const bool emptyFile : {false, true}) {
        PrivateRegistry reg;  // FILLORA_REGISTRY names a file that does not exist yet
        if (emptyFile) reg.SetText("");
        const auto r = RunCli({"settings"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kDefaults);
        EXPECT_EQ(r.err, "") << "an empty file is no damaged one";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(reg.dir().path()),
                                std::filesystem::directory_iterator()),
                  2)
            << "the store and its lock, nothing kept aside";
    }
}

TEST(SettingsCli, setsOneValueAndSavesTheRecord) {
    PrivateRegistry reg;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"settings", "lvdate", "65535"},
                                               {"settings", "Unit", "4294967295"},
                                               {"settings", "DataPath", "/home/민수/내 차.flra"},
                                               {"settings", "DataLink", "1"}}) {
        const auto r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
    }
    const auto shown = RunCli({"settings"});
    EXPECT_NE(shown.out.find("DataPath=/home/민수/내 차.flra\nUnit=-1\nLvDate=65535\nLvOdo=60\n"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("DataLink=1\n"), std::string::npos);

    const auto dump = RunCli({"registry"});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, reg.Text()) << "the dump is the file as it stands";
    EXPECT_NE(dump.out.find("\"LvDate\"=hex(4):ff,ff\n"), std::string::npos);
}

TEST(SettingsCli, aRefusedValueIsOneLineAndWritesNothing) {
    const std::vector<std::vector<std::string>> refused{
        {"settings", "LvDate", "65536"},
        {"settings", "LvDate", "-1"},
        {"settings", "GrphViewPt", "12a"},
        {"settings", "Unit", "4294967296"},
        {"settings", "Unit", "-2147483649"},
        {"settings", "Progress", "2"},
        {"settings", "DataPath", "/" + std::string(259, 'p')},
        {"settings", "DataPath", "\xff.flra"},
        {"settings", "Colour", "1"},
        {"settings", "LvDate"},
    };
    for (const bool fileExists : {false, true}) {
        PrivateRegistry reg;
        if (fileExists) {
            ASSERT_EQ(RunCli({"settings", "LvOdo", "1"}).exitCode, 0);
        }
        const std::string before = fileExists ? reg.Text() : "";
        for (const auto& args : refused) {
            const auto r = RunCli(args);
            EXPECT_NE(r.exitCode, 0) << args[1];
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(std::filesystem::exists(reg.file()), fileExists) << args[1];
            if (fileExists) {
                EXPECT_EQ(reg.Text(), before) << args[1];
            }
        }
    }
}

TEST(SettingsCli, aDamagedFileShowsDefaultsWithANote) {
    PrivateRegistry reg;
    reg.SetText("not a registry\n");
    const auto dump = RunCli({"registry"});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, "Windows Registry Editor Version 5.00\n\n");
    EXPECT_NE(dump.err.find("cannot be read"), std::string::npos);
    EXPECT_EQ(reg.Text(), "not a registry\n");

    const auto shown = RunCli({"settings"});
    EXPECT_EQ(shown.out, kDefaults);
    EXPECT_NE(shown.err.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace fillora
