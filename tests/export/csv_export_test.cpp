// The CSV export on real files: the exact bytes of each section.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/csv_export.h"
#include "stats/stats_fixture.h"
#include "support/temp_dir.h"
#include "viewmodel/list_sort.h"
#include "viewmodel/load_log.h"

namespace fillora {
namespace {

std::string ReadText(const std::string& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A log written to disk and loaded the way the screen loads it, with ISO dates.
LogView LoadedView(const std::string& path, const std::vector<FillUpRecord>& records,
                   int unit = 0) {
    test::WriteBytes(path, test::LogBytes(records));
    LogView view;
    EXPECT_TRUE(LoadLogIntoView(view, path, {unit, false}).ok());
    return view;
}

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
    ASSERT_TRUE(ExportCsv(SheetFromView(view), log, &output));
    EXPECT_EQ(output, dir.file("Car.CSV"));
    EXPECT_EQ(ReadText(output), kWorkedSection);
    ASSERT_TRUE(ExportCsv(SheetFromView(view), log));
    EXPECT_EQ(ReadText(output), std::string(kWorkedSection) + kWorkedSection);
}

TEST(CsvExport, anEmptyLogGivesTheBannerAndTitlesOnly) {
    test::TempDir dir;
    const std::string log = dir.file("Empty.flra");
    const LogView view = LoadedView(log, {});
    ASSERT_TRUE(ExportCsv(SheetFromView(view), log));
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
    SortListRows(view, -1);  // date column, descending: the newest first
    ASSERT_TRUE(ExportCsv(SheetFromView(view), log));
    EXPECT_EQ(ReadText(dir.file("Van.CSV")),
              "\r\n=========== Van ===========\r\n"
              "날짜,총주행,주행,주유량,mpg\r\n"
              "2020-02-09,1200.0,200.0,1.00,200.00\r\n"
              "2020-01-05,1000.0,----,10.00,\r\n");
}

TEST(CsvExport, aKoreanNameIsUtf8AndNeverCutInsideASyllable) {
    test::TempDir dir;
    const std::string shortLog = dir.file("내차.flra");
    ASSERT_TRUE(ExportCsv(SheetFromView(LoadedView(shortLog, {})), shortLog));
    const std::string text = ReadText(dir.file("내차.CSV"));
    EXPECT_EQ(text.substr(0, 34), "\r\n=========== \xEB\x82\xB4\xEC\xB0\xA8 ===========\r\n");

    // 100 syllables are 300 bytes (more than a file name may hold, so only as
    // a name): the name piece keeps the first 85 whole, 255 bytes.
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += "차";
    const std::string banner = FormatCsvSection(SheetFromView(test::ViewOf({})), longName);
    EXPECT_EQ(banner.substr(0, 14), "\r\n=========== ");
    EXPECT_EQ(banner.substr(14, 255), longName.substr(0, 255));
    EXPECT_EQ(banner.substr(14 + 255, 14), " ===========\r\n");
}

TEST(CsvExport, piecesAreCutOnCharacterBoundaries) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string cut;
    };
    for (const Case& c : std::vector<Case>{{"abc", 3, "abc"},
                                           {"abcd", 3, "abc"},
                                           {"가나", 5, "가"},
                                           {"가나", 6, "가나"},
                                           {"a\xF0\x9F\x9A\x97", 4, "a"},
                                           {"", 0, ""}}) {
        EXPECT_EQ(CutUtf8(c.text, c.max), c.cut) << c.text << " " << c.max;
    }
}

TEST(CsvExport, aLineBreakInTheNameCannotStartALine) {
    LogView view = test::ViewOf({});
    EXPECT_EQ(FormatCsvSection(SheetFromView(view), "my\r\ncar").substr(0, 35),
              "\r\n=========== my  car ===========\r\n");
}

TEST(CsvExport, failsWithoutALogOrAWritableFile) {
    test::TempDir dir;
    const LogView view = test::ViewOf(test::WorkedExample());
    EXPECT_FALSE(ExportCsv(SheetFromView(view), ""));
    EXPECT_FALSE(ExportCsv(SheetFromView(view), dir.file("missing/Car.flra")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CsvExport, aFullDiskKeepsTheEarlierSectionsWhole) {
    test::TempDir dir;
    const std::string log = dir.file("Car.flra");
    const LogView view = LoadedView(log, test::WorkedExample());
    ASSERT_TRUE(ExportCsv(SheetFromView(view), log));
    const auto before = test::ReadBytes(dir.file("Car.CSV"));

    // The child may grow the file by only 20 more bytes: the next section cannot fit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = before.size() + 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(ExportCsv(SheetFromView(view), log) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the export reported success";
    EXPECT_EQ(test::ReadBytes(dir.file("Car.CSV")), before);
}

}  // namespace
}  // namespace fillora
