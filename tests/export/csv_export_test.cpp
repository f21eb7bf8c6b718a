// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CSV export on real files: the exact bytes of each section.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/csv_export.h"
#include "stats/stats_fixture.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace fillora {
namespace {

// Compares the exported CSV text byte for byte, then checks that refused or failed exports leave
// the disk as it was. Logs are loaded into a LogView, and ExportCsv appends the view's section to
// a file named after the log, so Car.flra gives Car.CSV. FormatCsvSection builds a section in
// memory, for names and cells too long or odd for a real file. Tests that lower a limit or mount a
// file system fork a child, because both outlast a single call; the child answers by exit code, as
// a failed expectation in it would not count in the parent.
std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A log written to disk and loaded the way the screen loads it, with ISO dates.
LogView LoadedView(const std::string& path, const std::vector<FillUpRecord>& records,
                   int unit = 0) {
    // The records go through the file format and back, so the export is fed by the real loading
    // code.
    test::WriteBytes(path, test::LogBytes(records));
    LogView view;
    // In the expected texts below, unit 0 ends the title row in km/L and unit 1 in mpg.
    EXPECT_TRUE(LoadLogIntoView(view, path, {unit}).ok());
    return view;
}

// The first row has no earlier one to measure from, hence its dashes and empty last cell. The
// second shows dashes for economy, and its fuel and distance count towards the third: (300 + 200)
// km / (20 + 15) L = 14.29 km/L.
const char kWorkedSection[] =
    "\r\n=========== Car ===========\r\n"
    "날짜,총주행,주행,주유량,km/L\r\n"
    "2005-03-01,1000.0,----,40.00,\r\n"
    "2005-03-08,1300.0,300.0,20.00,----\r\n"
    "2005-03-15,1500.0,200.0,15.00,14.29\r\n";

TEST(CsvExport, eachExportAppendsASectionBelowTheLast) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    const LogView view = LoadedView(log, test::WorkedExample());
    std::string output;
    ASSERT_TRUE(ExportCsv(view, log, &output));
    EXPECT_EQ(output, dir.file("Car.CSV"));
    EXPECT_EQ(ReadText(output), kWorkedSection);
    // The output path is optional; without it the same file is written.
    ASSERT_TRUE(ExportCsv(view, log));
    // The second section repeats the banner and titles, and the first stays unchanged above it.
    EXPECT_EQ(ReadText(output), std::string(kWorkedSection) + kWorkedSection);
}

TEST(CsvExport, anEmptyLogGivesTheBannerAndTitlesOnly) {
    test::TempDir dir;
    const std::string log = dir.file("Empty.flra");
    const LogView view = LoadedView(log, {});
    // No rows is still a success, and the file is made.
    ASSERT_TRUE(ExportCsv(view, log));
    EXPECT_EQ(ReadText(dir.file("Empty.CSV")),
              "\r\n=========== Empty ===========\r\n날짜,총주행,주행,주유량,km/L\r\n");
}

TEST(CsvExport, rowsComeInTheListsUnitsAndOrder) {
    test::TempDir dir;
    const std::string log = dir.file("Van.flra");
    // Entered in kilometres and litres, shown in miles and US gallons.
    LogView view = LoadedView(log,
                              {test::Fill(2020, 1, 5, 1609.344, 37.854118, true),
                               test::Fill(2020, 2, 9, 1931.2128, 3.785412, true)},
                              1);
    // Sorting changes the row order held in the view, and the export follows it, so this has to
    // come before ExportCsv.
    SortListRows(view, -1);  // date column, descending: the newest first
    ASSERT_TRUE(ExportCsv(view, log));
    // 1609.344 km is 1000 miles and 1931.2128 km is 1200, and the fills are 10 gallons and 1. The
    // later fill therefore covers 200 miles on 1 gallon, 200.00 mpg. The oldest row keeps its
    // dashes although it is now printed last.
    EXPECT_EQ(ReadText(dir.file("Van.CSV")),
              "\r\n=========== Van ===========\r\n"
              "날짜,총주행,주행,주유량,mpg\r\n"
              "2020-02-09,1200.0,200.0,1.00,200.00\r\n"
              "2020-01-05,1000.0,----,10.00,\r\n");
}

TEST(CsvExport, aKoreanNameIsUtf8AndNeverCutInsideASyllable) {
    test::TempDir dir;
    const std::string shortLog = dir.file("내차.flra");
    ASSERT_TRUE(ExportCsv(LoadedView(shortLog, {}), shortLog));
    const std::string text = ReadText(dir.file("내차.CSV"));
    // 14 bytes of opening banner, 6 for the two syllables and 14 of closing banner make the 34.
    EXPECT_EQ(text.substr(0, 34), "\r\n=========== \xEB\x82\xB4\xEC\xB0\xA8 ===========\r\n");

    // 100 syllables are 300 bytes (more than a file name may hold, so only as
    // a name): the name piece keeps the first 85 whole, 255 bytes.
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += "차";
    const std::string banner = FormatCsvSection(test::ViewOf({}), longName);
    EXPECT_EQ(banner.substr(0, 14), "\r\n=========== ");
    EXPECT_EQ(banner.substr(14, 255), longName.substr(0, 255));
    // Only the name is cut: the closing banner starts at byte 14 + 255 = 269 and is complete.
    EXPECT_EQ(banner.substr(14 + 255, 14), " ===========\r\n");
}

TEST(CsvExport, piecesAreCutOnCharacterBoundaries) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string cut;
    };
    // Each Korean syllable takes 3 bytes, so a limit of 5 would split the second and only the
    // first is kept, while 6 holds both. The emoji takes 4 bytes after the "a", 5 in all, so a
    // limit of 4 drops it whole.
    for (const Case& c : std::vector<Case>{{"abc", 3, "abc"},
                                           {"abcd", 3, "abc"},
                                           {"가나", 5, "가"},
                                           {"가나", 6, "가나"},
                                           {"a\xF0\x9F\x9A\x97", 4, "a"},
                                           {"", 0, ""}}) {
        EXPECT_EQ(CutUtf8(c.text, c.max), c.cut) << c.text << " " << c.max;
    }
}

TEST(CsvExport, cellsLongerThanAPieceAreCutLikeEveryOtherPiece) {
    FillUpRecord first = test::WorkedExample()[0];
    // Printed with one decimal this takes 303 characters, 48 more than the 255 a piece may hold.
    first.odometer = 1e300;  // 303 digits
    LogView view = test::ViewOf({first});
    std::string longDate;  // 100 syllables, 300 bytes: 85 whole ones fit
    for (int i = 0; i < 100; ++i) longDate += "차";
    // Replaces the date format and ignores the date. It captures longDate by reference, so the
    // string must live as long as the view is used.
    view.formatDate = [&](int, int, int) { return longDate; };
    const std::string row =
        longDate.substr(0, 255) + "," + FormatFixed(1e300, 1).substr(0, 255) + ",----,40.00,\r\n";
    const std::string section = FormatCsvSection(view, "Car");
    // Guards the subtraction below: the sizes are unsigned, and a section shorter than the row
    // would wrap to a huge offset.
    ASSERT_GT(section.size(), row.size());
    // Only the tail is compared, as the banner and titles come first. The short cells after the
    // cut ones have to be there in full.
    EXPECT_EQ(section.substr(section.size() - row.size()), row);
}

TEST(CsvExport, aLineBreakInTheNameCannotStartALine) {
    LogView view = test::ViewOf({});
    // CR and LF each turn into one space, so the name keeps its 7 bytes and the banner is 14 + 7 +
    // 14 = 35 bytes long.
    EXPECT_EQ(FormatCsvSection(view, "my\r\ncar").substr(0, 35),
              "\r\n=========== my  car ===========\r\n");
}

TEST(CsvExport, failsWithoutALogOrAWritableFile) {
    test::TempDir dir;
    const LogView view = test::ViewOf(test::WorkedExample());
    // An empty path means that there is no log to name the CSV after.
    EXPECT_FALSE(ExportCsv(view, ""));
    EXPECT_FALSE(ExportCsv(view, dir.file("missing/Car.flra")));
    // Neither failure may leave a file behind or make the absent folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CsvExport, aFullDiskKeepsTheEarlierSectionsWhole) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    const LogView view = LoadedView(log, test::WorkedExample());
    ASSERT_TRUE(ExportCsv(view, log));
    // The file after one good export, which the failed one has to leave exactly so.
    const auto before = test::ReadBytes(dir.file("Car.CSV"));

    // The child may grow the file by only 20 more bytes: the next section cannot fit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the export can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is on the size of the file, not on the bytes added. Up to 20 bytes of the new
        // section may still reach the disk, so the export has to take back a partial write. Only
        // the soft limit is lowered.
        limit.rlim_cur = before.size() + 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit leaves without running destructors, so the child does not remove the temporary
        // folder that the parent still needs. Zero stands for the expected failure of the export.
        _exit(ExportCsv(view, log) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the export reported success";
    EXPECT_EQ(test::ReadBytes(dir.file("Car.CSV")), before);
}

// The size of what is at `path` as it stands, reading nothing (a FIFO would
// hold the test up), following no link.
std::uintmax_t SizeOf(const std::filesystem::path& path) {
    struct stat info {};
    // For a link this is the length of the path it holds, so a changed target of another length
    // would show. A path that cannot be examined counts as 0.
    return lstat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

// The cases where the CSV's name is not a plain file of this user: nothing is
// written through it or beside it, and the export says why.
TEST(CsvExport, refusesALinkAFifoAFolderAndAnotherUsersFile) {
    // make puts the obstacle at the CSV's name, and error is the reason the export must then give.
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&, const std::string& csv)> make;
        ExportError error;
    };
    const std::vector<Case> cases{
        {"link to a file",
         [](const test::TempDir& dir, const std::string& csv) {
             // A real target, so that writing through the link would change the size of this file.
             test::WriteBytes(dir.file("victim"), {'x'});
             ASSERT_EQ(symlink(dir.file("victim").c_str(), csv.c_str()), 0);
         },
         ExportError::SymbolicLink},
        {"dangling link",
         [](const test::TempDir& dir, const std::string& csv) {
             // Nothing is at the target, and an open that followed the link and created files
             // would make it.
             ASSERT_EQ(symlink(dir.file("victim").c_str(), csv.c_str()), 0);
         },
         ExportError::SymbolicLink},
        {"FIFO with no reader",
         [](const test::TempDir&, const std::string& csv) {
             // A plain open for writing would wait here until a reader came.
             ASSERT_EQ(mkfifo(csv.c_str(), 0600), 0);
         },
         ExportError::NotAFile},
        {"folder",
         [](const test::TempDir&, const std::string& csv) {
             ASSERT_TRUE(std::filesystem::create_directory(csv));
         },
         ExportError::NotAFile},
        {"a second name of another file",
         [](const test::TempDir& dir, const std::string& csv) {
             test::WriteBytes(dir.file("victim"), {'v'});
             // Two names now share one file, so appending to the CSV would also change the victim.
             std::filesystem::create_hard_link(dir.file("victim"), csv);
         },
         ExportError::HardLinked},
        {"another user's file",
         [](const test::TempDir&, const std::string& csv) {
             test::WriteBytes(csv, {'x'});
             // Giving a file to another user takes privileges, which is why the loop passes this
             // case over unless it runs as root.
             ASSERT_EQ(chown(csv.c_str(), geteuid() + 1, getegid()), 0);
         },
         ExportError::NotOwned},
    };
    const LogView view = test::ViewOf(test::WorkedExample());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == ExportError::NotOwned && geteuid() != 0) continue;  // needs chown
        // A fresh folder for each case, so no victim or obstacle from the one before is in the
        // way.
        test::TempDir dir;
        const std::string log = dir.file("Car.flra"), csv = dir.file("Car.CSV");
        c.make(dir, csv);
        // A failed ASSERT inside make returns from that lambda only, so the test has to stop
        // itself here.
        if (::testing::Test::HasFatalFailure()) return;
        // Names together with sizes: a new file, a removed one or bytes added to the victim all
        // change the list.
        std::vector<std::string> before;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            before.push_back(e.path().filename().string() + ":" + std::to_string(SizeOf(e.path())));
        ExportStatus status;
        EXPECT_FALSE(ExportCsv(view, log, nullptr, &status));
        EXPECT_EQ(status.error, c.error)
            << "error " << static_cast<int>(status.error) << ", errno " << status.sysError;
        std::vector<std::string> after;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            after.push_back(e.path().filename().string() + ":" + std::to_string(SizeOf(e.path())));
        EXPECT_EQ(after, before);
    }
}

TEST(CsvExport, aFifoWithAReaderIsNeverWrittenTo) {
    test::TempDir dir;
    const std::string csv = dir.file("Car.CSV");
    ASSERT_EQ(mkfifo(csv.c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open before there is a writer. With a reader in place an
    // open for writing would succeed, so the refusal has to come from the kind of file.
    const int reader = open(csv.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ExportStatus status;
    EXPECT_FALSE(ExportCsv(test::ViewOf({}), dir.file("Car.flra"), nullptr, &status));
    EXPECT_EQ(status.error, ExportError::NotAFile);
    char byte;
    // Zero means that the pipe is empty and nobody holds it open for writing. A single byte sent
    // through it would make this 1.
    EXPECT_EQ(read(reader, &byte, 1), 0) << "nothing came through the FIFO";
    close(reader);
}

TEST(CsvExport, aFullDiskRemovesAFileItCreatedAndTakesBackItsSection) {
    // A 64 KiB file system in a mount namespace of the child's own, filled up
    // but for a few bytes.
    test::TempDir dir;
    const std::string small = dir.file("small");
    std::filesystem::create_directory(small);
    // A section of several pages, so no page's slack can take it.
    std::vector<FillUpRecord> records;
    // The days run from 1 to 28 and start again, which keeps each date valid, while the odometer
    // rises by 100 with each record.
    for (int i = 0; i < 300; ++i)
        records.push_back(test::Fill(2020, 1, 1 + i % 28, 1000.0 + 100 * i, 40, true));
    const LogView view = test::ViewOf(records);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A code of its own, so that the parent can skip the test where such a mount is not
        // possible instead of failing it.
        if (!test::MountSmallTmpfs(small, "size=64k")) _exit(test::kNoSmallTmpfs);
        const std::string log = small + "/Car.flra", csv = small + "/Car.CSV";
        // One section fits; then the disk is filled to the last byte.
        if (!ExportCsv(view, log)) _exit(10);
        // Taken before the disk is filled, to compare with the file after the failed export.
        const auto section = test::ReadBytes(csv);
        // Writes blocks of 512 bytes until one fails, then single bytes to use up what a block
        // could not. O_APPEND makes a second call continue the same filler file.
        const auto fill = [&] {
            const int filler =
                open((small + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const std::string block(512, 'f');
            while (write(filler, block.data(), block.size()) > 0) {
            }
            while (write(filler, block.data(), 1) > 0) {
            }
            close(filler);
        };
        fill();
        ExportStatus status;
        if (ExportCsv(view, log, nullptr, &status)) _exit(20);
        // The status has to carry the system's own reason, a full disk, and not only the general
        // failure.
        if (status.error != ExportError::WriteFailed || status.sysError != ENOSPC) _exit(21);
        if (test::ReadBytes(csv) != section) _exit(22);
        // A file of its own making goes again.
        std::filesystem::remove(csv);
        // Removing the CSV gave its space back, so the filler has to take that too before the next
        // try.
        fill();
        if (ExportCsv(view, log)) _exit(30);
        // Even an empty file would be a leftover, since no CSV existed before this export.
        if (std::filesystem::exists(csv)) _exit(31);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == test::kNoSmallTmpfs) GTEST_SKIP() << test::SmallTmpfsMissing();
    // The exit code names the check that failed: the tens tell the stage, 10 for the first export,
    // 20 for appending and 30 for a new file.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace fillora
