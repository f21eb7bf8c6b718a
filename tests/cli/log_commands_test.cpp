// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logdata/log_store.h"
#include "logdata/log_test_files.h"
#include "support/run_cli.h"

namespace fillora {
namespace {

using test::CliRun;
using test::Fill;
using test::LogBytes;
using test::Odometers;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::WriteBytes;
namespace fs = std::filesystem;

// Each test gets a folder of its own and a path in it; the log file is not there until the test
// writes it. dir is declared first because members are initialised in that order, and log is built
// from it.
class LogCommandsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string log = dir.file("Car.flra");
};

TEST_F(LogCommandsTest, addWritesTheWorkedExampleAndRecordsPrintsItBack) {
    // add works on an existing file and fails with "no such file" otherwise, so the empty file has
    // to be there first. Zero bytes count as a log without records, and the result must equal a
    // one-record log built in memory, byte for byte.
    WriteBytes(log, {});
    const CliRun add =
        RunCli({"add", log, "--date", "2005-03-14", "--odometer", "12345.6", "--fuel", "40.25"});
    ASSERT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(add.out + add.err, "");
    EXPECT_EQ(ReadBytes(log), LogBytes({test::WorkedExampleRecord()}));

    EXPECT_EQ(RunCli({"count", log}).out, "1\n");
    EXPECT_EQ(RunCli({"records", log}).out, "0\t2005-03-14\tkm\tL\tfull\t12345.6\t40.25\n");
    const auto json = nlohmann::json::parse(RunCli({"records", log, "--json"}).out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0], (nlohmann::json{{"index", 0},
                                       {"year", 2005},
                                       {"month", 3},
                                       {"day", 14},
                                       {"distanceUnit", 0},
                                       {"volumeUnit", 0},
                                       {"fullTank", 1},
                                       {"missed", false},
                                       {"odometer", 12345.6},
                                       {"fuelAmount", 40.25}}));
}

TEST_F(LogCommandsTest, recordsNamesKnownUnitsAndPrintsShortestNumbers) {
    FillUpRecord odd = Fill(1e300, 0.1, 7, 0);
    odd.volumeUnit = 9;
    FillUpRecord us = Fill(2.5, 1.0 / 3, 1, 3);
    us.volumeUnit = 1;
    FillUpRecord uk =
        Fill(std::numeric_limits<double>::infinity(), 0, 0, 1);  // stored infinity still prints
    uk.volumeUnit = 2;
    // Five stray bytes follow the third record. The listing must give the three whole records and
    // neither fail on the rest nor turn it into a fourth.
    WriteBytes(log, LogBytes({odd, us, uk}, 0, 5));
    // Units without a known name come out as their numbers, 7 and 9. A fullTank of 3 reads as full
    // in the table, while the JSON keeps the stored 3. The sixteen digits of 1.0 / 3 are what it
    // takes to read back the same double; 0.1 needs one.
    EXPECT_EQ(RunCli({"records", log}).out,
              "0\t2024-05-17\t7\t9\tpartial\t1e+300\t0.1\n"
              "1\t2024-05-17\tmi\tUSgal\tfull\t2.5\t0.3333333333333333\n"
              "2\t2024-05-17\tkm\tUKgal\tfull\tinf\t0\n");
    const auto json = nlohmann::json::parse(RunCli({"records", log, "--json"}).out);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[1]["fuelAmount"].get<double>(), 1.0 / 3);
    EXPECT_EQ(json[1]["fullTank"], 3);
    EXPECT_EQ(json[0]["distanceUnit"], 7);
}

// Every index across the carries (9, 99, 999), and stored fields of any
// byte written as their numbers in the JSON.
TEST_F(LogCommandsTest, recordsNumberEveryRecordAndWriteAnyStoredField) {
    std::vector<FillUpRecord> records(1001, Fill(100));
    // One record holds values no real fill-up has, such as month 255 and year 65535, the most that
    // one and two bytes can hold. The listing must pass them on unchecked, and the check of record
    // 8 shows that its neighbour is not disturbed.
    records[7].year = 65535;
    records[7].month = 255;
    records[7].day = 100;
    records[7].distanceUnit = 10;
    records[7].volumeUnit = 99;
    records[7].fullTank = 254;
    WriteBytes(log, LogBytes(records));
    const std::string table = RunCli({"records", log}).out;
    const auto json = nlohmann::json::parse(RunCli({"records", log, "--json"}).out);
    ASSERT_EQ(json.size(), records.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // line is the offset where row i starts: the text up to the first tab must be the index,
        // then the offset moves past the newline. If a newline were missing, npos + 1 would wrap
        // to 0, and either the next comparison or the final length check would fail.
        ASSERT_EQ(table.substr(line, table.find('\t', line) - line), std::to_string(i));
        line = table.find('\n', line) + 1;
        ASSERT_EQ(json[i]["index"], i);
    }
    EXPECT_EQ(line, table.size());
    EXPECT_EQ(json[7]["year"], 65535);
    EXPECT_EQ(json[7]["month"], 255);
    EXPECT_EQ(json[7]["day"], 100);
    EXPECT_EQ(json[7]["distanceUnit"], 10);
    EXPECT_EQ(json[7]["volumeUnit"], 99);
    EXPECT_EQ(json[7]["fullTank"], 254);
    EXPECT_EQ(json[8]["year"], records[8].year);
}

TEST_F(LogCommandsTest, unitFlagsEditAndDeleteChangeTheLog) {
    WriteBytes(log, LogBytes({Fill(100), Fill(200), Fill(300)}));
    ASSERT_EQ(RunCli({"add", log, "--date", "2024-02-29", "--odometer", "150", "--fuel", "9.5",
                      "--miles", "--uk-gallons", "--partial"})
                  .exitCode,
              0);
    FillUpRecord added;
    // The new fill-up is at index 1 because the log is kept in odometer order: 150 goes between
    // 100 and 200, although its date is before theirs.
    ASSERT_TRUE(ReadRecord(log, 1, added));
    EXPECT_EQ(added.year, 2024);
    EXPECT_EQ(added.month, 2);
    EXPECT_EQ(added.day, 29);
    EXPECT_EQ(added.distanceUnit, 1);
    EXPECT_EQ(added.volumeUnit, 2);
    EXPECT_EQ(added.fullTank, 0);
    EXPECT_EQ(added.fuelAmount, 9.5);

    ASSERT_EQ(RunCli({"edit", log, "0", "--date", "2024-03-01", "--odometer", "400", "--fuel", "1",
                      "--us-gallons"})
                  .exitCode,
              0);
    // Raising record 0 from 100 to 400 moves it to the end, so it is read back at index 3. Nothing
    // said --partial, so a full tank is stored.
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{150, 200, 300, 400}));
    FillUpRecord edited;
    ASSERT_TRUE(ReadRecord(log, 3, edited));
    EXPECT_EQ(edited.volumeUnit, 1);
    EXPECT_EQ(edited.fullTank, 1);

    // The index counts in the order after the edit, so it is 200 that goes.
    ASSERT_EQ(RunCli({"delete", log, "1"}).exitCode, 0);
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{150, 300, 400}));
}

TEST_F(LogCommandsTest, missedFlagIsWrittenListedAndKeptOnlyWhenGiven) {
    WriteBytes(log, LogBytes({Fill(100)}));
    ASSERT_EQ(RunCli({"add", log, "--date", "2024-06-01", "--odometer", "900", "--fuel", "30",
                      "--missed"})
                  .exitCode,
              0);
    FillUpRecord added;
    ASSERT_TRUE(ReadRecord(log, 1, added));
    EXPECT_EQ(added.reserved, kMissedFillUpFlag);  // bit 0 and nothing else
    EXPECT_EQ(RunCli({"records", log}).out,
              "0\t2024-05-17\tkm\tL\tfull\t100\t40\n"
              "1\t2024-06-01\tkm\tL\tfull\t900\t30\tmissed\n");
    const auto json = nlohmann::json::parse(RunCli({"records", log, "--json"}).out);
    EXPECT_EQ(json[0]["missed"], false);
    EXPECT_EQ(json[1]["missed"], true);
    EXPECT_EQ(RunCli({"records", log, "--csv"}).out,
              "date,odometer,distance_unit,fuel,volume_unit,full,missed,total,unit_price,entered,"
              "currency,fuel_type,station,note\n"
              "2024-05-17,100,km,40,L,1,0,,,,,,,\n"
              "2024-06-01,900,km,30,L,1,1,,,,,,,\n");
    // The flagged interval has no economy on the screen.
    const auto shown = nlohmann::json::parse(RunCli({"show", log, "--unit", "0", "--json"}).out);
    EXPECT_EQ(shown["rows"][1]["cells"][4], "");

    // An edit replaces the whole fill-up: without --missed the flag goes.
    ASSERT_EQ(
        RunCli({"edit", log, "1", "--date", "2024-06-01", "--odometer", "900", "--fuel", "30"})
            .exitCode,
        0);
    ASSERT_TRUE(ReadRecord(log, 1, added));
    EXPECT_EQ(added.reserved, 0);
}

TEST_F(LogCommandsTest, aPlantedDeletionCopyIsNamedOnceAndBlocksNothing) {
    WriteBytes(log, LogBytes({Fill(10), Fill(20), Fill(30)}));
    WriteBytes(dir.file("victim"), {'v'});
    // The link has the name of the deletion copy but leads to another file. Were it followed,
    // writing or clearing a copy would hit victim, so at the end both the target's byte and the
    // link itself must be as they were.
    fs::create_symlink(dir.file("victim"), dir.file(kDeletionCopyName));
    // The commands run on the same log in turn: the deletion takes 10, so record 0 of the edit is
    // 20, which becomes 25. Hence 25 and 30 at the end.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"delete", log, "0"},
          std::vector<std::string>{"edit", log, "0", "--date", "2024-05-01", "--odometer", "25",
                                   "--fuel", "40"}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(std::string(kDeletionCopyName) + " beside " + log +
                               " is not a deletion copy of yours"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{25, 30}));
    EXPECT_EQ(ReadBytes(dir.file("victim")), (std::vector<std::uint8_t>{'v'}));
    EXPECT_TRUE(fs::is_symlink(dir.file(kDeletionCopyName)));
}

TEST_F(LogCommandsTest, failuresPrintOneLineNamingTheFaultAndLeaveTheLogAlone) {
    const auto original = LogBytes({Fill(100), Fill(200)});
    const std::string missing = dir.file("Missing.flra");
    const std::string text = dir.file("notes.txt");
    const std::string partial = dir.file("Partial.flra");
    const std::string pendingDir = dir.file("pending");
    const std::string pendingLog = pendingDir + "/Van.flra";
    fs::create_directory(pendingDir);
    // Here the name belongs to a regular file, and delete and edit on the log beside it must fail
    // instead of going on. It has a folder of its own because the copy is looked for beside the
    // log, and would otherwise get in the way of the other cases.
    WriteBytes(pendingDir + "/" + kDeletionCopyName, {1});
    WriteBytes(partial, LogBytes({Fill(1)}, 0, 4));
    // The bytes are those of a good log, so it is the .txt name that makes count refuse it.
    // Planted.flra is the reverse: a proper name on a link to this file, refused by delete and
    // add.
    WriteBytes(text, LogBytes({Fill(1)}));
    const auto partialBytes = ReadBytes(partial);
    const std::string folder = dir.file("Folder.flra");
    fs::create_directory(folder);
    const std::string fifo = dir.file("Pipe.flra");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string readOnly = dir.file("Locked.flra");
    WriteBytes(readOnly, original);
    ::chmod(readOnly.c_str(), 0444);
    const std::string planted = dir.file("Planted.flra");
    fs::create_symlink("notes.txt", planted);
    const auto textBytes = ReadBytes(text);

    // Values the parser accepts, so a case that uses them fails for its log or its index and not
    // for these arguments.
    const std::vector<std::string> addArgs = {"--date", "2024-01-01", "--odometer",
                                              "1",      "--fuel",     "1"};
    const auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
        int exitCode;  // 1 the work failed, 2 a usage error the parser refused
    };
    // The exit code tells two stages apart. Dates, odometers and fuel amounts are checked while
    // parsing and give 2: 2005 has no 29 February, the month needs two digits, and 1e999 overflows
    // a double. An index is judged against the log, so even -1 gives 1.
    const Case cases[] = {
        {{"count", missing}, "no such file", 1},
        {{"records", missing}, "no such file", 1},
        {with({"add", missing}, addArgs), "no such file", 1},
        {{"delete", missing, "0"}, "no such file", 1},
        {{"count", text}, "not a .flra log", 1},
        {{"records", folder}, "not a regular file", 1},
        // Nothing that is not a regular file is opened in a way that could wait.
        {{"count", fifo}, "not a regular file", 1},
        {{"records", fifo}, "not a regular file", 1},
        {with({"add", fifo}, addArgs), "not a regular file", 1},
        {{"delete", fifo, "0"}, "not a regular file", 1},
        {with({"add", readOnly}, addArgs), "the log is read-only", 1},
        {with({"edit", readOnly, "0"}, addArgs), "the log is read-only", 1},
        {{"delete", readOnly, "0"}, "the log is read-only", 1},
        {{"delete", planted, "0"}, "not a .flra log of yours", 1},
        {with({"add", planted}, addArgs), "not a .flra log of yours", 1},
        {{"delete", log, "2"}, "index 2 out of range (the log has 2 records)", 1},
        {{"delete", log, "-1"}, "out of range", 1},
        {with({"edit", log, "2"}, addArgs), "out of range", 1},
        {{"add", log, "--date", "2005-02-29", "--odometer", "1", "--fuel", "1"}, "bad date", 2},
        {{"add", log, "--date", "1600-12-31", "--odometer", "1", "--fuel", "1"}, "bad date", 2},
        {{"add", log, "--date", "10000-01-01", "--odometer", "1", "--fuel", "1"}, "bad date", 2},
        {{"add", log, "--date", "2005-3-14", "--odometer", "1", "--fuel", "1"}, "bad date", 2},
        {{"add", log, "--date", "2005-03-14", "--odometer", "-1", "--fuel", "1"},
         "bad odometer",
         2},
        {{"add", log, "--date", "2005-03-14", "--odometer", "12abc", "--fuel", "1"},
         "bad odometer",
         2},
        {{"add", log, "--date", "2005-03-14", "--odometer", "1", "--fuel", "inf"},
         "bad fuel amount",
         2},
        {{"add", log, "--date", "2005-03-14", "--odometer", "1", "--fuel", "nan"},
         "bad fuel amount",
         2},
        {{"add", log, "--date", "2005-03-14", "--odometer", "1", "--fuel", "1e999"},
         "bad fuel amount",
         2},
        {with({"add", partial}, addArgs), "`fillora-cli repair` keeps the stray bytes", 1},
        {{"repair", missing}, "no such file", 1},
        {{"repair", fifo}, "not a regular file", 1},
        {{"delete", pendingLog, "0"}, "_VantroStcLibTemp.libt", 1},
        {with({"edit", pendingLog, "0"}, addArgs), "_VantroStcLibTemp.libt", 1},
    };
    for (const auto& c : cases) {
        // Both logs are written anew for each case, so one that changed them by mistake fails on
        // its own and does not upset those after it.
        WriteBytes(log, original);
        WriteBytes(pendingLog, original);
        const CliRun run = RunCli(c.args);
        const std::string what = c.args[0] + " " + c.args[1];
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << what << ": " << run.err;
        // One line; a usage error adds the pointer to --help.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.exitCode == 2 ? 2 : 1)
            << what << ": " << run.err;
        EXPECT_EQ(ReadBytes(log), original) << what;
        EXPECT_EQ(ReadBytes(pendingLog), original) << what;
    }
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(ReadBytes(partial), partialBytes);
    EXPECT_EQ(ReadBytes(readOnly), original);
    EXPECT_EQ(ReadBytes(text), textBytes);
}

TEST_F(LogCommandsTest, repairKeepsTheStrayBytesAsideAndTheLogTakesFillUpsAgain) {
    WriteBytes(log, LogBytes({Fill(100), Fill(200)}, 0, 5));
    const CliRun repaired = RunCli({"repair", log});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_EQ(repaired.out, log + ": cut the 5 bytes after the last whole record, kept in " + log +
                                ".tail; the log holds 2 records\n");
    EXPECT_EQ(ReadBytes(log), LogBytes({Fill(100), Fill(200)}));
    EXPECT_EQ(ReadBytes(log + ".tail").size(), 5u);
    // An add on a log with stray bytes is refused, as the Partial.flra case above shows, so its
    // success here means that the cut took effect. The record it adds is why the second repair
    // counts 3.
    EXPECT_EQ(
        RunCli({"add", log, "--date", "2024-01-01", "--odometer", "300", "--fuel", "40"}).exitCode,
        0);
    const CliRun whole = RunCli({"repair", log});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, log + ": ends on a whole record, nothing to repair (3 records)\n");
    // The first tail is still in place, so a second one would need another name. Its absence shows
    // that a repair with nothing to cut sets nothing aside.
    EXPECT_FALSE(fs::exists(log + ".tail.2"));
}

TEST_F(LogCommandsTest, anIndexIsCheckedWhenTheLogIsRewrittenNotBefore) {
    // Two commands name the last record at once, while a reader holds the log
    // so that both have started before either can change it. Whichever goes
    // second finds the record gone: a second deletion fails instead of
    // "deleting" past the end, and an edit never becomes an insertion (an edit
    // that goes first is simply deleted after it).
    const std::vector<std::string> edit = {"edit",       log,   "1",      "--date", "2024-01-01",
                                           "--odometer", "500", "--fuel", "1"};
    for (const bool secondEdits : {false, true}) {
        WriteBytes(log, LogBytes({Fill(100), Fill(200)}));
        // The lock is taken on the directory, not on the log. Commands that want to rewrite a log
        // in this folder wait for the shared lock to go, which holds both children back until the
        // descriptor is closed.
        const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(folder, LOCK_SH), 0);
        // Forking copies buffered stdio text as well. Flushed first, it cannot be printed a second
        // time by a child.
        std::fflush(nullptr);
        // A flock lock belongs to the open file description, which fork shares. A child that kept
        // its copy would hold the lock after the test closes its own, and the commands would wait
        // on their own parents.
        const auto start = [folder](const std::vector<std::string>& args) {
            const pid_t pid = fork();
            if (pid == 0) {
                ::close(folder);  // the lock is the test's alone
                // Ends the child without running the exit handlers or flushing the buffers it
                // inherited from the test program, and passes the command's exit code on as its
                // own.
                _exit(RunCli(args).exitCode);
            }
            return pid;
        };
        const pid_t pids[] = {
            start({"delete", log, "1"}),
            start(secondEdits ? edit : std::vector<std::string>{"delete", log, "1"})};
        ::usleep(500'000);
        ::close(folder);
        int failed = 0;
        for (const pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) != 0) ++failed;
        }
        // Either order ends the same. Deletion first: the edit finds no record 1 and fails. Edit
        // first: 200 becomes 500, still at index 1, and is then deleted.
        EXPECT_EQ(Odometers(ReadBytes(log)), (std::vector<double>{100})) << secondEdits;
        // Of two deletions exactly one must fail. With an edit the count is 0 or 1, depending on
        // which process got in first, so it is not checked.
        if (!secondEdits) {
            EXPECT_EQ(failed, 1);
        }
    }
}

TEST(DemoLog, isWhatItsScriptWritesAndShowsPartialFillsAndAUnitChange) {
    const std::string demo = std::string(FILLORA_SOURCE_DIR) + "/examples/Demo.flra";
    TempDir dir;
    const std::string fresh = dir.file("Demo.flra");
    // Only stdout is discarded; what the script writes to stderr still reaches whoever runs the
    // test. The single quotes keep paths with spaces in one piece.
    const std::string command = "bash '" + std::string(FILLORA_SOURCE_DIR) +
                                "/examples/make_demo.sh' '" + FILLORA_CLI_PATH + "' '" + fresh +
                                "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = ReadBytes(demo);
    // The demo in the source tree and a fresh one must match byte for byte, so a change to the
    // script or to the bytes the CLI writes calls for the demo to be made again.
    EXPECT_EQ(ReadBytes(fresh), bytes);

    const auto odometers = Odometers(bytes);
    EXPECT_GE(odometers.size(), 24u);
    EXPECT_TRUE(std::is_sorted(odometers.begin(), odometers.end()));
    int partial = 0, litres = 0, gallons = 0;
    for (std::size_t i = 0; i < odometers.size(); ++i) {
        // Odometers gives one entry per record, so i stays within the records. Each comparison
        // below adds 0 or 1 to its count.
        const FillUpRecord r = DecodeRecord(bytes.data() + RecordOffset(i));
        partial += r.fullTank == 0;
        litres += r.volumeUnit == 0;
        gallons += r.volumeUnit == 1;
    }
    EXPECT_GT(partial, 2);
    EXPECT_GT(litres, 0);
    EXPECT_GT(gallons, 0);
}

TEST_F(LogCommandsTest, outputThatCannotBeWrittenFailsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
    WriteBytes(log, LogBytes({test::WorkedExampleRecord()}));
    // A script saving a listing onto a full disk must learn that it was cut short.
    // show writes through stdio rather than iostreams; both must be caught.
    for (const std::string command : {"count", "records", "show --unit 0"}) {
        // The shell does the redirection. command is left unquoted so that "show --unit 0" splits
        // into words, while the paths are quoted. Writes to /dev/full fail as on a full disk, and
        // with buffered output this may come out only at the last flush, which must count towards
        // the exit code too.
        const std::string line = std::string("'") + FILLORA_CLI_PATH + "' " + command + " '" + log +
                                 "' >/dev/full 2>/dev/null";
        // system returns a wait status and not the plain exit code, so the code has to be unpacked
        // before it is compared.
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    }
    EXPECT_EQ(RunCli({"count", log}).out, "1\n");  // the same commands succeed where they can write
}

TEST(LogCommands, everyCommandHasHelp) {
    for (const char* command : {"count", "records", "add", "edit", "delete"}) {
        const CliRun run = RunCli({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.out.find("Usage"), std::string::npos) << command;
    }
}

TEST_F(LogCommandsTest, aMistypedValueIsWarnedAboutAndSavedUnlessStrict) {
    // Six fill-ups a month apart, the last on 2024-06-10 at 60000 km.
    std::vector<FillUpRecord> records;
    for (int i = 0; i < 6; ++i) {
        FillUpRecord r = Fill(58000.0 + 400.0 * i, 30.0);
        r.year = 2024, r.month = static_cast<std::uint8_t>(1 + i), r.day = 10, r.fullTank = 1;
        records.push_back(r);
    }
    WriteBytes(log, LogBytes(records));
    const std::vector<std::uint8_t> before = ReadBytes(log);
    // 6040.0 is 60400 with the decimal point one place too early: a month after 60000 km it is far
    // too low. The same arguments serve add and edit, with and without --strict.
    const std::vector<std::string> typo = {"--date", "2024-07-10", "--odometer",
                                           "6040.0", "--fuel",     "30"};
    const auto with = [&](std::vector<std::string> head, bool strict) {
        head.insert(head.end(), typo.begin(), typo.end());
        if (strict) head.push_back("--strict");
        return head;
    };
    // The edit names index 5, so what it would replace is the 60000 km fill-up itself. The reading
    // its warning goes on to name need not be the one add gets, and the fragment looked for stops
    // before it.
    for (const auto& command :
         {std::vector<std::string>{"add", log}, std::vector<std::string>{"edit", log, "5"}}) {
        const CliRun refused = RunCli(with(command, true));
        EXPECT_NE(refused.exitCode, 0) << command[0];
        EXPECT_NE(refused.err.find("warning: odometer 6040.0 km is below"), std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadBytes(log), before) << command[0] << ": saved despite --strict";
    }
    // 30000 mi are 48280 km, below the 60000 km of the month before.
    const CliRun miles = RunCli({"add", log, "--date", "2024-07-10", "--odometer", "30000",
                                 "--miles", "--fuel", "30", "--strict"});
    EXPECT_NE(miles.exitCode, 0);
    EXPECT_NE(miles.err.find("warning: odometer 30000.0 mi is below 60000.0 km (37282.2 mi) of "
                             "the fill-up of 2024-06-10"),
              std::string::npos)
        << miles.err;
    EXPECT_EQ(ReadBytes(log), before);
    // Values that look right pass without a word, strict or not.
    const CliRun fine = RunCli(
        {"add", log, "--date", "2024-07-10", "--odometer", "60400", "--fuel", "30", "--strict"});
    EXPECT_EQ(fine.exitCode, 0);
    EXPECT_EQ(fine.err, "");
    // 400 km in a month is the pace of the other fill-ups, so 60400 passes and is saved. The count
    // goes from 6 to 7 because the refused attempts stored nothing.
    EXPECT_EQ(RunCli({"count", log}).out, "7\n");
    // A typo is warned about and saved: the user decides.
    const CliRun added = RunCli(with({"add", log}, false));
    EXPECT_EQ(added.exitCode, 0);
    // The log now holds 60400 km of the same 10 July as well, yet the warning names 60000 km of 10
    // June: it speaks of an earlier date, which a fill-up of the same day does not have.
    EXPECT_NE(added.err.find("fillora-cli: warning: odometer 6040.0 km is below 60000.0 km of the "
                             "fill-up of 2024-06-10, an earlier date\n"),
              std::string::npos)
        << added.err;
    EXPECT_EQ(RunCli({"count", log}).out, "8\n");
}

}  // namespace
}  // namespace fillora
