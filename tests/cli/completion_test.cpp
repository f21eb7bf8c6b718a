// SPDX-License-Identifier: GPL-3.0-or-later
//
// The shell completions of fillora-cli, run in the shells themselves on
// partial command lines, and held to the tool's own --help: every command and
// every option it lists completes.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/cli_help.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;
using Words = std::set<std::string>;

const std::string kCompletions = std::string(FILLORA_SOURCE_DIR) + "/data/completions/";

// A set, so neither the order in which a shell offers its words nor a repeated word matters. Empty
// lines are dropped because the bash driver's final printf prints one even when COMPREPLY is
// empty; "nothing offered" would otherwise compare as {""} instead of {}.
Words SplitLines(const std::string& text) {
    Words words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) words.insert(line.substr(0, line.find('\t')));  // fish adds descriptions
    return words;
}

// Runs a completion in a folder holding a log, another file and a folder.
class CompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_.file("Car.flra")) << "";
        std::ofstream(dir_.file("notes.txt")) << "";
        fs::create_directory(dir_.path() / "Trips");
    }

    // What bash's completion offers for `line`, the cursor at its end, with
    // bash-completion loaded as in an interactive shell.
    Words Bash(const std::string& line) const {
        // read drops the trailing blank, so an empty word is added by hand when the line ends in
        // one. For "fillora-cli count " the words are fillora-cli, count and "", and COMP_CWORD is
        // 2; for "fillora-cli sh" it is 1. The function's name is read back from complete -p, so
        // the completion script may rename it.
        static const char* const kDriver = R"(
            cd "$1" || exit 1
            source /usr/share/bash-completion/bash_completion || exit 1
            source "$2" || exit 1
            line=$3
            read -ra COMP_WORDS <<<"$line"
            [[ $line == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
            function=$(complete -p fillora-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
            [[ -n $function ]] || exit 1
            "$function" fillora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
            printf '%s\n' "${COMPREPLY[@]}")";
        // After -c and the script, the first argument becomes $0, so the extra "bash" is what
        // makes the folder $1, the completion script $2 and the line $3.
        const auto run = test::RunProgram({"bash", "-c", kDriver, "bash", dir_.path().string(),
                                           kCompletions + "fillora-cli.bash", line});
        EXPECT_EQ(run.exitCode, 0) << line;
        return SplitLines(run.out);
    }

    // What fish's completion offers for `line`.
    Words Fish(const std::string& line) const {
        // --no-config and the two XDG folders inside the test's own keep the user's fish setup out
        // of the answer. The "and" chain stops at the first failing step, which then gives the
        // exit code checked below.
        const auto run = test::RunProgram(
            {"fish", "--no-config", "-c",
             "cd $argv[1]; and source $argv[2]; and complete -C $argv[3]", dir_.path().string(),
             kCompletions + "fillora-cli.fish", line},
            {{"XDG_CONFIG_HOME", dir_.file(".config")}, {"XDG_DATA_HOME", dir_.file(".data")}});
        EXPECT_EQ(run.exitCode, 0) << line;
        return SplitLines(run.out);
    }

    test::TempDir dir_;
};

TEST_F(CompletionTest, bashCompletesCommandsOptionsValuesAndLogs) {
    struct Case {
        std::string line;
        Words offered;
    };
    // An option that takes a value changes what comes next: after "--unit " the values 0, 1 and 2
    // are offered, after "--unit 1 " files again. An empty set means that nothing may be offered.
    const Case cases[] = {
        {"fillora-cli sh", {"show"}},
        {"fillora-cli re", {"records", "registry", "repair", "report"}},
        {"fillora-cli --v", {"--version"}},
        {"fillora-cli count ", {"Car.flra", "Trips"}},
        {"fillora-cli show Tr", {"Trips"}},
        {"fillora-cli records Car.flra --j", {"--json"}},
        {"fillora-cli show --unit ", {"0", "1", "2"}},
        {"fillora-cli export --dates l", {"locale"}},
        {"fillora-cli show --unit 1 ", {"Car.flra", "Trips"}},
        {"fillora-cli add Car.flra --date ", {}},
        {"fillora-cli add Car.flra --us", {"--us-gallons"}},
        {"fillora-cli edit Car.flra ", {}},  // INDEX
        {"fillora-cli associate ", {"on", "off"}},
        {"fillora-cli associate on --program ", {"Car.flra", "notes.txt", "Trips"}},
        {"fillora-cli settings Gr", {"GrphUpper", "GrphLower", "GrphViewPt"}},
        {"fillora-cli registry ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Bash(c.line), c.offered) << "'" << c.line << "'";
}

TEST_F(CompletionTest, everyCommandAndOptionOfTheHelpCompletesInBashAndFish) {
    const auto commands = test::CliCommands();
    // Guards the loop below: if the help were parsed into an empty list, it would run zero times
    // and pass.
    ASSERT_GE(commands.size(), 10u);
    Words all(commands.begin(), commands.end());
    EXPECT_EQ(Fish("fillora-cli "), all) << "data/completions/fillora-cli.fish";
    // Bash also offers the two global options on an empty word, fish does not, so fish has to be
    // compared before they go in.
    all.insert({"--help", "--version"});
    EXPECT_EQ(Bash("fillora-cli "), all) << "data/completions/fillora-cli.bash";
    for (const std::string& command : commands) {
        const Words options = test::CliLongOptions(command);
        EXPECT_TRUE(options.count("--version")) << command;
        EXPECT_EQ(Bash("fillora-cli " + command + " --"), options)
            << command << ": data/completions/fillora-cli.bash";
        EXPECT_EQ(Fish("fillora-cli " + command + " --"), options)
            << command << ": data/completions/fillora-cli.fish";
    }
}

TEST_F(CompletionTest, fishCompletesValuesAndOnlyLogsWhereALogGoes) {
    // Fish writes a folder with a slash at its end, where the bash driver gets plain "Trips".
    EXPECT_EQ(Fish("fillora-cli count "), (Words{"Car.flra", "Trips/"}));
    EXPECT_EQ(Fish("fillora-cli show --unit "), (Words{"0", "1", "2"}));
    EXPECT_EQ(Fish("fillora-cli associate "), (Words{"on", "off"}));
}

// Zsh's completion is not run, unlike the others: zsh -n parses the file without executing it, and
// the rest is a text search.
TEST(ZshCompletion, parsesAndNamesEveryCommandAndOption) {
    const std::string file = kCompletions + "_fillora-cli";
    EXPECT_EQ(test::RunProgram({"zsh", "-n", file}).exitCode, 0);
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.rfind("#compdef fillora-cli\n", 0), 0u);
    for (const std::string& command : test::CliCommands()) {
        EXPECT_NE(text.find("'" + command + ":"), std::string::npos) << command;
        // The command's branch in a case statement, found by its exact indentation; indenting the
        // zsh file differently fails this check.
        EXPECT_NE(text.find("\n                " + command + ")"), std::string::npos) << command;
        for (const std::string& option : test::CliLongOptions(command))
            EXPECT_NE(text.find(option), std::string::npos) << command << " " << option;
    }
}

}  // namespace
}  // namespace fillora
