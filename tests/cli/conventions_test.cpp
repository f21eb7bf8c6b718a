// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every fillora-cli command shares, as a script sees it: --version, the
// exit codes (0 done, 1 the work failed, 2 a usage error) and a usage error's
// pointer to --help. The commands are taken from the tool's own --help, so a
// command added later is held to the same rules.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli_help.h"
#include "support/log_bytes.h"
#include "support/private_registry.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

using test::CliRun;
using test::RunCli;

using test::CliCommands;

// The tests run fillora-cli and check its exit code, standard output and standard error
// separately, as a script would meet them. Rules common to all commands are checked in loops over
// CliCommands(), while wrong command lines and failing work come from lists written out here.
// Lines() counts newline characters, so a count of 1 means one line that is properly ended: "a"
// counts 0, "a\n" counts 1.
std::size_t Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

TEST(CliConventions, everyCommandPrintsTheProjectVersionAndLicenceOnOneLine) {
    const auto commands = CliCommands();
    // Guards the loop below, which would pass without checking anything if no commands were found
    // in the help.
    ASSERT_GE(commands.size(), 10u) << RunCli({"--help"}).out;
    const CliRun tool = RunCli({"--version"});
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(Lines(tool.out), 1u) << tool.out;
    // The two literals are joined by the compiler, so FILLORA_PROJECT_VERSION must be a string
    // literal, and the version has to follow a space.
    EXPECT_NE(tool.out.find(" " FILLORA_PROJECT_VERSION), std::string::npos) << tool.out;
    EXPECT_NE(tool.out.find("GNU GPL version 3 or later"), std::string::npos) << tool.out;
    for (const std::string& command : commands) {
        // Even where the command needs arguments it was not given.
        const CliRun run = RunCli({command, "--version"});
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        // Equality with the tool's own output carries the line count, version and licence checks
        // over to each command.
        EXPECT_EQ(run.out, tool.out) << command;
        EXPECT_EQ(run.err, "") << command;
    }
}

TEST(CliConventions, usageErrorsExit2WithTheParsersMessageAndAPointerToHelp) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    // A log without records, so that the cases naming it fail on their arguments and not on a
    // missing file.
    test::WriteBytes(log, test::LogBytes({}));
    struct Case {
        std::vector<std::string> args;
        std::string message;  // part of the parser's own message
        std::string help;     // the help the pointer names
    };
    // The pointer names the tool's help until a subcommand is recognised, then that subcommand's.
    // The date 2005-02-29 is well formed but does not exist, as 2005 is no leap year, and still
    // counts as a usage error.
    const Case cases[] = {
        {{}, "A subcommand is required", "fillora-cli --help"},
        {{"frobnicate"}, "not expected: frobnicate", "fillora-cli --help"},
        {{"count"}, "LOG is required", "fillora-cli count --help"},
        {{"show", log, "--bogus"}, "--bogus", "fillora-cli show --help"},
        {{"show", log, "--dates", "utc"}, "--dates", "fillora-cli show --help"},
        {{"show", log, "--unit", "km"}, "--unit", "fillora-cli show --help"},
        {{"delete", log, "first"}, "INDEX", "fillora-cli delete --help"},
        {{"add", log, "--date", "2005-03-14", "--fuel", "1"},
         "--odometer is required",
         "fillora-cli add --help"},
        {{"add", log, "--date", "2005-02-29", "--odometer", "1", "--fuel", "1"},
         "bad date",
         "fillora-cli add --help"},
        {{"associate", "maybe"}, "STATE", "fillora-cli associate --help"},
    };
    const auto logBytes = test::ReadBytes(log);
    for (const Case& c : cases) {
        const std::string what = c.args.empty() ? "(nothing)" : c.args[0];
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << what << ": " << run.err;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << what << ": " << run.err;
        EXPECT_NE(run.err.find("Run '" + c.help + "' for more information."), std::string::npos)
            << what << ": " << run.err;
        // The log is compared after each case because delete and add would change it if they began
        // work before all arguments were checked.
        EXPECT_EQ(test::ReadBytes(log), logBytes) << what;
    }
}

TEST(CliConventions, failedWorkExits1AndHelpDocumentsTheCodes) {
    test::TempDir dir;
    test::PrivateRegistry registry;
    // The element type of the list is deduced from the first entry, which therefore spells it out.
    // The command lines are valid and only the log is missing, which is what separates exit code 1
    // from 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"count", dir.file("Missing.flra")},
          {"show", dir.file("Missing.flra")},
          {"delete", dir.file("Missing.flra"), "0"}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 1) << args[0] << ": " << run.err;
        // Failed work gives a single line, without the pointer to the help that follows a usage
        // error.
        EXPECT_EQ(Lines(run.err), 1u) << args[0] << ": " << run.err;
    }
    for (const std::string& command : CliCommands()) {
        const CliRun help = RunCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(help.out.find("Exit status: 0 done; 1 the work failed"), std::string::npos)
            << command << ": " << help.out;
        EXPECT_NE(help.out.find("2 a usage error"), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace fillora
