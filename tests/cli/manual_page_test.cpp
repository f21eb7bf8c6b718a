// SPDX-License-Identifier: GPL-3.0-or-later
//
// The manual pages render without a complaint from groff, and fillora-cli's
// names every command and option its --help lists.
#include <string>

#include <gtest/gtest.h>

#include "support/cli_help.h"
#include "support/run_program.h"

namespace fillora {
namespace {

// The page as man shows it on an 80-column terminal, or "" when groff complains.
std::string Rendered(const std::string& page) {
    const std::string source = std::string(FILLORA_SOURCE_DIR) + "/data/man/" + page + ".in";
    // -ww: every warning; -z would print nothing, so the text is read back
    // and any warning, which goes to stderr, fails the shell.
    const auto run = test::RunProgram(
        {"sh", "-c",
         "groff -man -Tutf8 -ww -P-c \"$1\" 2>&1 >/dev/null | grep . >&2 && exit 1; "
         "groff -man -Tutf8 -P-cbou \"$1\"",
         "sh", source},
        {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}});
    EXPECT_EQ(run.exitCode, 0) << page;
    return run.out;
}

TEST(ManualPages, renderCleanlyAndTheToolsPageCoversEveryCommandAndOption) {
    EXPECT_NE(Rendered("fillora.1").find("fillora - a fuel log for your car"), std::string::npos);
    const std::string page = Rendered("fillora-cli.1");
    ASSERT_NE(page.find("EXIT STATUS"), std::string::npos) << page;
    const auto commands = test::CliCommands();
    ASSERT_GE(commands.size(), 10u);
    for (const std::string& command : commands) {
        // Each command opens an entry of COMMANDS.
        const std::string entry = "\n       " + command;
        EXPECT_TRUE(page.find(entry + " ") != std::string::npos ||
                    page.find(entry + "\n") != std::string::npos)
            << command;
        for (const std::string& option : test::CliLongOptions(command))
            EXPECT_NE(page.find(option), std::string::npos) << command << " " << option;
    }
}

}  // namespace
}  // namespace fillora
