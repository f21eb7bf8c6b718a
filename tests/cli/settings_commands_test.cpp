// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fifo.h"
#include "support/private_registry.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

using test::PrivateRegistry;
using test::RunCli;

// Runs the settings and registry commands against a private registry file and checks the output,
// the exit code and what is left on disk. Most tests set values through the program, list them
// again and compare the file's text, so that parsing, storing and listing are covered together.
// Others put a damaged, linked or special file in place first to see what a listing or a change
// does to it. The text here is the full listing in its fixed order, expected whenever the registry
// holds no usable value.
constexpr char kDefaults[] =
    "DataPath=\nUnit=0\nLvDate=60\nLvOdo=60\nLvTrip=40\nLvCharge=50\nLvMileage=60\n"
    "DataLink=0\nAutoResize=1\nProgress=1\nGrphUpper=12\nGrphLower=0\nGrphViewPt=24\n"
    "Currency=\nLvTotal=0\nImportFolder=\nLvTotalWidth=0\n";

TEST(SettingsCli, firstRunShowsTheDefaults) {
    // A missing file and an empty one must give the same listing, and neither may be changed by
    // it: the missing one is not created and the empty one stays empty.
    for (const bool emptyFile : {false, true}) {
        PrivateRegistry reg;  // FILLORA_REGISTRY names a file that does not exist yet
        if (emptyFile) reg.SetText("");
        const auto r = RunCli({"settings"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, kDefaults);
        EXPECT_EQ(r.err, "") << "an empty file is no damaged one";
        EXPECT_EQ(std::filesystem::exists(reg.file()), emptyFile) << "a listing writes nothing";
        if (emptyFile) {
            EXPECT_EQ(reg.Text(), "");
        }
        EXPECT_TRUE(reg.DamagedCopies().empty());
    }
}

TEST(SettingsCli, setsOneValueAndSavesTheRecord) {
    PrivateRegistry reg;
    // The lower-case lvdate shows that names match without regard to case, and 65535 is the
    // largest value that fits in 16 bits. The Korean paths check that UTF-8 comes back unchanged.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"settings", "lvdate", "65535"},
             {"settings", "Unit", "2"},
             {"settings", "DataPath", "/home/민수/내 차.flra"},
             {"settings", "DataLink", "1"},
             {"settings", "ImportFolder", "/home/민수/받은 파일"}}) {
        const auto r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
    }
    const auto shown = RunCli({"settings"});
    // Searching for neighbouring lines in one piece also checks their order and that LvOdo, which
    // was not set, still shows its default.
    EXPECT_NE(shown.out.find("DataPath=/home/민수/내 차.flra\nUnit=2\nLvDate=65535\nLvOdo=60\n"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("DataLink=1\n"), std::string::npos);
    EXPECT_NE(shown.out.find("ImportFolder=/home/민수/받은 파일\n"), std::string::npos);

    const auto dump = RunCli({"registry"});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.out, reg.Text()) << "the dump is the file as it stands";
    // LvDate is stored as two bytes, low byte first, so 65535 becomes ff,ff.
    EXPECT_NE(dump.out.find("\"LvDate\"=hex(4):ff,ff\n"), std::string::npos);
}

TEST(SettingsCli, aPathWithALineBreakOrAnEscapeIsListedEscaped) {
    PrivateRegistry reg;
    const auto set = RunCli({"settings", "DataPath", "/tmp/a\nb\x1b]0;x.flra"});
    if (set.exitCode != 0) GTEST_SKIP() << "such a path is refused: " << set.err;
    const auto shown = RunCli({"settings"});
    // The doubled backslashes stand for literal ones in the output: the line break is printed as
    // the four characters \x0a, followed by the path's own b. Finding Unit= on the next line shows
    // that the value stayed on one line.
    EXPECT_NE(shown.out.find("DataPath=/tmp/a\\x0ab\\x1b]0;x.flra\nUnit="), std::string::npos)
        << shown.out;
    // A raw escape byte would let a stored path send control sequences to the terminal that shows
    // the listing.
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
}

TEST(SettingsCli, aRefusedValueIsOneLineAndWritesNothing) {
    // Several values sit just past a limit: 65536 is one more than 16 bits hold, and 2147483648
    // and -2147483649 are one outside a signed 32-bit integer. 4294967296 would become 0, a valid
    // unit, if it were cut to 32 bits. The long paths are 260 bytes, and the byte ff cannot occur
    // in UTF-8.
    const std::vector<std::vector<std::string>> refused{
        {"settings", "LvDate", "65536"},
        {"settings", "LvDate", "-1"},
        {"settings", "GrphViewPt", "12a"},
        {"settings", "Unit", "4294967296"},
        {"settings", "Unit", "-2147483649"},
        // Outside what the program offers: a unit it does not know, graph
        // bounds and point counts the settings sheet would not take.
        {"settings", "Unit", "-1"},
        {"settings", "Unit", "3"},
        {"settings", "Unit", "7"},
        {"settings", "Unit", "2147483648"},
        {"settings", "GrphUpper", "0"},
        {"settings", "GrphUpper", "101"},
        {"settings", "GrphLower", "100"},
        {"settings", "GrphViewPt", "4"},
        {"settings", "GrphViewPt", "101"},
        {"settings", "Progress", "2"},
        {"settings", "DataPath", "/" + std::string(259, 'p')},
        {"settings", "DataPath", "\xff.flra"},
        // The import chooser's folder: absolute, as a chooser starts nowhere else.
        {"settings", "ImportFolder", "exports"},
        {"settings", "ImportFolder", "/" + std::string(259, 'p')},
        {"settings", "ImportFolder", "/\xff"},
        {"settings", "Colour", "1"},
    };
    // The first pass shows that a refusal does not create the file, the second that it leaves an
    // existing one as it was.
    for (const bool fileExists : {false, true}) {
        PrivateRegistry reg;
        if (fileExists) {
            ASSERT_EQ(RunCli({"settings", "LvOdo", "1"}).exitCode, 0);
        }
        // Taken once for the whole list, so a write by any refused command would also show up in
        // the checks after it.
        const std::string before = fileExists ? reg.Text() : "";
        for (const auto& args : refused) {
            const auto r = RunCli(args);
            EXPECT_NE(r.exitCode, 0) << args[1];
            // Exactly one line break means one message, with no usage text after it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(std::filesystem::exists(reg.file()), fileExists) << args[1];
            if (fileExists) {
                EXPECT_EQ(reg.Text(), before) << args[1];
            }
        }
    }
}

// Each graph bound set alone is checked against the other one as stored: the
// lower one stays below the upper one, with the reason, and nothing is written.
TEST(SettingsCli, aGraphBoundSetAloneStaysOnItsSideOfTheStoredOther) {
    PrivateRegistry reg;
    // The upper bound has to be raised first: 20 would be refused as a lower bound while the
    // default upper bound of 12 applies.
    ASSERT_EQ(RunCli({"settings", "GrphUpper", "40"}).exitCode, 0);
    ASSERT_EQ(RunCli({"settings", "GrphLower", "20"}).exitCode, 0);
    const std::string before = reg.Text();
    const struct {
        const char* name;
        const char* value;
        const char* why;
    } refused[] = {{"GrphLower", "40", "GrphLower takes a number below GrphUpper (40), not '40'"},
                   {"GrphLower", "99", "below GrphUpper (40)"},
                   {"GrphUpper", "20", "GrphUpper takes a number above GrphLower (20), not '20'"},
                   {"GrphUpper", "1", "above GrphLower (20)"}};
    for (const auto& c : refused) {
        const auto r = RunCli({"settings", c.name, c.value});
        EXPECT_EQ(r.exitCode, 1) << c.name << ' ' << c.value;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(reg.Text(), before) << c.name << ' ' << c.value;
    }
    // Just inside, either way, is taken.
    EXPECT_EQ(RunCli({"settings", "GrphLower", "39"}).exitCode, 0);
    // The new value is checked against the lower bound, now 39, so 40 is the smallest that passes.
    EXPECT_EQ(RunCli({"settings", "GrphUpper", "40"}).exitCode, 0);
    // This has to come before the next line: 99 is refused as a lower bound as long as the upper
    // one is 40.
    EXPECT_EQ(RunCli({"settings", "GrphUpper", "100"}).exitCode, 0);
    EXPECT_EQ(RunCli({"settings", "GrphLower", "99"}).exitCode, 0);
    const auto shown = RunCli({"settings"}).out;
    EXPECT_NE(shown.find("GrphUpper=100\nGrphLower=99\n"), std::string::npos) << shown;
}

TEST(SettingsCli, aNameWithoutAValueIsAUsageErrorAndWritesNothing) {
    PrivateRegistry reg;
    const auto r = RunCli({"settings", "Unit"});
    // Exit code 2 marks a command line that is incomplete, as opposed to the 1 given for a graph
    // bound that is refused.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("VALUE: missing after Unit"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Run 'fillora-cli settings --help'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(reg.file()));
}

TEST(SettingsCli, aFileThatIsNoRegistryShowsDefaultsWithANote) {
    PrivateRegistry reg;
    reg.SetText("not a registry\n");
    const auto dump = RunCli({"registry"});
    EXPECT_EQ(dump.exitCode, 0);
    // Nothing in the file can be used, so the dump is an empty registry: the header and a blank
    // line. The complaint goes to stderr and the exit code stays 0.
    EXPECT_EQ(dump.out, "Windows Registry Editor Version 5.00\n\n");
    EXPECT_NE(dump.err.find("line 1 "), std::string::npos) << dump.err;
    EXPECT_EQ(reg.Text(), "not a registry\n");

    const auto shown = RunCli({"settings"});
    EXPECT_EQ(shown.out, kDefaults);
    EXPECT_NE(shown.err.find("is skipped"), std::string::npos) << shown.err;
}

// A typo on one line costs that value alone: the listing shows every other
// stored value and writes nothing; the next change keeps the file as it was
// aside and keeps every other value.
TEST(SettingsCli, aTypoCostsOneValue_theListingWritesNothing_andAChangeKeepsTheRest) {
    PrivateRegistry reg;
    for (const char* name : {"Unit", "LvDate", "Progress"}) {
        ASSERT_EQ(RunCli({"settings", name, "1"}).exitCode, 0) << name;
    }
    std::string text = reg.Text();
    const std::string lvDate = "\"LvDate\"=hex(4):01,00\n";
    ASSERT_NE(text.find(lvDate), std::string::npos) << text;
    const auto at = text.find(lvDate);
    // Line numbers start at 1, so the line breaks before the match are counted and one is added.
    const std::string line = std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    // Two broken lines replace the good one: 0g is not a hex byte, and the second name lacks its
    // closing quote.
    text.replace(at, lvDate.size(), "\"LvDate\"=hex(4):01,0g\n\"LvOdo=1\n");
    reg.SetText(text);

    const auto shown = RunCli({"settings"});
    EXPECT_EQ(shown.exitCode, 0);
    // LvDate falls back to its default of 60, while Unit keeps the stored 1 rather than its
    // default of 0.
    EXPECT_NE(shown.out.find("Unit=1\nLvDate=60\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Progress=1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find(": line " + line + " "), std::string::npos) << shown.err;
    EXPECT_EQ(reg.Text(), text) << "a listing never writes";
    EXPECT_TRUE(reg.DamagedCopies().empty());

    const auto set = RunCli({"settings", "GrphUpper", "40"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(set.err.find("aside under a new name"), std::string::npos) << set.err;
    // Exactly one copy is kept, and it holds the damaged text byte for byte, so the broken lines
    // can still be repaired by hand.
    EXPECT_EQ(reg.DamagedCopies(), std::vector<std::string>{text});
    const auto after = RunCli({"settings"});
    EXPECT_EQ(after.err, "") << "the new file is whole";
    EXPECT_NE(after.out.find("Unit=1\n"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("Progress=1\nGrphUpper=40\n"), std::string::npos) << after.out;
}

// Two fillora-cli settings NAME VALUE at once, again and again: each one's
// change survives the other's.
TEST(SettingsCli, twoChangesAtOnceAreBothKept) {
    PrivateRegistry reg;
    // Both values change each round, so a lost change shows as the previous round's number: in
    // round 7 the listing must have LvDate=7 and GrphViewPt=11, not 6 or 10. The point counts run
    // from 5 to 64 and stay within the accepted range.
    for (int round = 1; round <= 60; ++round) {
        const std::string value = std::to_string(round);
        const std::string points = std::to_string(round + 4);  // the graph shows 5 to 100
        // The lambdas hold references to value and points. Both strings are declared before the
        // futures, and a future from std::async waits in its destructor, so they outlive the
        // threads even when an ASSERT leaves the test early.
        auto first = std::async(std::launch::async, [&] {
            return RunCli({"settings", "LvDate", value});
        });
        auto second = std::async(std::launch::async, [&] {
            return RunCli({"settings", "GrphViewPt", points});
        });
        ASSERT_EQ(first.get().exitCode, 0);
        ASSERT_EQ(second.get().exitCode, 0);
        const auto shown = RunCli({"settings"}).out;
        // The line breaks on both sides make this a whole-line match, so LvDate=1 is not found
        // inside LvDate=10.
        ASSERT_NE(shown.find("\nLvDate=" + value + "\n"), std::string::npos)
            << "round " << round << ":\n"
            << shown;
        ASSERT_NE(shown.find("\nGrphViewPt=" + points + "\n"), std::string::npos)
            << "round " << round << ":\n"
            << shown;
    }
}

TEST(SettingsCli, aLinkedHandWrittenFileKeepsItsLinkAndItsComments) {
    PrivateRegistry reg;
    const std::string real = reg.dir().file("dotfiles/fillora.reg");
    std::filesystem::create_directory(reg.dir().file("dotfiles"));
    const std::string text =
        "Windows Registry Editor Version 5.00\n\n"
        "; my settings, kept with my other dotfiles\n"
        "[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n"
        "\"Unit\"=dword:00000001 ; miles\n";
    test::WriteBytes(real, {text.begin(), text.end()});
    // A relative link target is resolved from the directory that holds the link, not from the
    // working directory.
    std::filesystem::create_symlink("dotfiles/fillora.reg", reg.file());

    ASSERT_EQ(RunCli({"settings", "LvDate", "70"}).exitCode, 0);
    // is_symlink looks at the link itself, so this fails if the save puts a regular file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(reg.file())) << "the link stays a link";
    // Reading the target by its own path shows that the change went through the link.
    const auto bytes = test::ReadBytes(real);
    const std::string now(bytes.begin(), bytes.end());
    // The old lines must stand unchanged and together, with the new value right after them; 70 is
    // 46 in hex, low byte first.
    EXPECT_NE(now.find("; my settings, kept with my other dotfiles\n"
                       "[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n"
                       "\"Unit\"=dword:00000001 ; miles\n"
                       "\"LvDate\"=hex(4):46,00\n"),
              std::string::npos)
        << now;
}

TEST(SettingsCli, aFifoInPlaceOfTheFileIsRefusedWithAMessage) {
    PrivateRegistry reg;
    test::ScopedFifo fifo(reg.file());
    // Without the FIFO the path would not exist, and a plain listing would succeed with the
    // defaults.
    ASSERT_TRUE(fifo.Made());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"settings"}, {"settings", "Unit", "1"}, {"registry"}}) {
        // Opening a FIFO for reading normally blocks until a writer appears, so the file type has
        // to be found out without such an open. Listing, changing and dumping are each tried.
        const auto r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1) << args.size();
        EXPECT_NE(r.err.find(reg.file() + ": not a regular file"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(fifo.ReadersFreed(), 0) << "fillora-cli waited on the FIFO";
    // The attempted change must not have replaced the FIFO with a regular file.
    EXPECT_TRUE(fifo.StillAFifo());
}

}  // namespace
}  // namespace fillora
