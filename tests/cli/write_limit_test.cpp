// SPDX-License-Identifier: GPL-3.0-or-later
// fillora-cli under a file-size limit ("ulimit -f"): a write past the limit
// fails like a full disk, with a message, and leaves every file as it was,
// with no temporary file, cut-off section or deletion copy behind.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logdata/log_test_files.h"
#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;
using test::CliLimits;
using test::CliRun;
using test::ReadBytes;
using test::RunCli;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != ".fillora.lock")  // the folder's lock, kept
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The run failed as a command, not by a signal, and said so.
void ExpectCleanFailure(const CliRun& run) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.termSignal, 0) << "ended by signal " << run.termSignal;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("fillora-cli: "), std::string::npos) << run.err;
}

class WriteLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<FillUpRecord> records;
        for (int i = 0; i < 200; ++i) records.push_back(test::Fill(1000.0 + 10 * i));
        test::WriteBytes(log, test::LogBytes(records));
        logBytes = ReadBytes(log);
    }
    test::PrivateRegistry registry;
    test::TempDir dir;
    std::string log = dir.file("Car.flra");
    std::vector<std::uint8_t> logBytes;
};

TEST_F(WriteLimitTest, addEditAndDeleteFailAndKeepTheLogWithNoTemporaryFileLeft) {
    const std::vector<std::string> fill{"--date", "2024-06-01", "--odometer",
                                        "1005",   "--fuel",     "30"};
    for (std::vector<std::string> args :
         {std::vector<std::string>{"add", log}, std::vector<std::string>{"edit", log, "3"}}) {
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), fill.begin(), fill.end());
        // The new copy cannot reach the log's length, and the CLI says why in its words.
        const CliRun run = RunCli(args, CliLimits{.fileSize = logBytes.size() - 100});
        ExpectCleanFailure(run);
        EXPECT_NE(run.err.find(": disk full or file too large ("), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(log), logBytes);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Car.flra"});
    }
    // A deletion's copy of the log cannot be made whole: none is left to
    // block the deletions that come after.
    ExpectCleanFailure(RunCli({"delete", log, "3"}, CliLimits{.fileSize = logBytes.size() - 100}));
    EXPECT_EQ(ReadBytes(log), logBytes);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Car.flra"});
    // Nothing left behind blocks what comes next.
    const CliRun add =
        RunCli({"add", log, "--date", "2024-06-01", "--odometer", "1005", "--fuel", "30"});
    EXPECT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(ReadBytes(log).size(), logBytes.size() + kRecordSize);
}

TEST_F(WriteLimitTest, exportTakesBackItsSectionAndRemovesAFileItCreated) {
    const std::string csv = dir.file("Car.CSV");
    ExpectCleanFailure(RunCli({"export", log, "--dates", "iso"}, CliLimits{.fileSize = 100}));
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Car.flra"});

    ASSERT_EQ(RunCli({"export", log, "--dates", "iso"}).exitCode, 0);
    const auto oneSection = ReadBytes(csv);
    ExpectCleanFailure(
        RunCli({"export", log, "--dates", "iso"}, CliLimits{.fileSize = oneSection.size() + 20}));
    EXPECT_EQ(ReadBytes(csv), oneSection) << "no cut-off section";
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Car.CSV", "Car.flra"}));
}

TEST_F(WriteLimitTest, aSettingFailsAndKeepsTheStoreWithNoTemporaryFileLeft) {
    ASSERT_EQ(RunCli({"settings", "Unit", "2"}).exitCode, 0);
    const auto store = ReadBytes(registry.file());
    const auto names = Names(registry.dir().path());
    ExpectCleanFailure(RunCli({"settings", "Unit", "1"}, CliLimits{.fileSize = 16}));
    EXPECT_EQ(ReadBytes(registry.file()), store);
    EXPECT_EQ(Names(registry.dir().path()), names);
}

}  // namespace
}  // namespace fillora
