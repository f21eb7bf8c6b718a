// SPDX-License-Identifier: GPL-3.0-or-later
// The read and plan of an import report how far they are and stop when asked:
// at every step, with nothing after the stop, and with the same plan as a run
// that nobody watches.
#include "import/import_progress.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "import/import_fixture.h"
#include "import/import_plan.h"
#include "import/text_encoding.h"
#include "logdata/log_test_files.h"

namespace fillora {
namespace {

struct Report {
    ImportStage stage;
    std::size_t done, total;
};

// Records every report; asks for the stop at the first one of `stopAt`.
struct Watch {
    ImportProgress progress;
    std::vector<Report> reports;
    std::size_t reportsAfterStop = 0;
    std::optional<ImportStage> stopAt;

    Watch() {
        progress.observer = [this](const ImportProgress&, ImportStage stage, std::size_t done,
                                   std::size_t total) {
            if (progress.Stopped()) ++reportsAfterStop;
            reports.push_back({stage, done, total});
            if (stopAt == stage) progress.Stop();
        };
    }
    std::size_t Count(ImportStage stage) const {
        std::size_t n = 0;
        for (const auto& r : reports) n += r.stage == stage;
        return n;
    }
};

class ImportProgressTest : public ::testing::Test {
protected:
    ImportRequest Request(ImportProgress* progress) const {
        ImportRequest request;
        request.folder = dir.path().string();
        request.read.baseName = "export";
        request.read.progress = progress;
        return request;
    }
    const std::string file = test::GeneratedFuellyExport(20000, 2);
    test::TempDir dir;
};

TEST_F(ImportProgressTest, aWatchedPlanReportsEveryStepInOrderAndEqualsAnUnwatchedOne) {
    Watch watch;
    const ImportPlan watched = PlanImport(file, Request(&watch.progress));
    const ImportPlan plain = PlanImport(file, Request(nullptr));
    ASSERT_TRUE(watched.ok()) << watched.errors.size();
    ASSERT_EQ(watched.logs.size(), 2u);
    ASSERT_EQ(plain.logs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(watched.logs[i].records, plain.logs[i].records);
        EXPECT_EQ(watched.logs[i].path, plain.logs[i].path);
    }
    EXPECT_EQ(watched.logs[0].records.size(), 10000u);

    // In the order the steps run, each going forward, the rows in pieces.
    for (std::size_t i = 1; i < watch.reports.size(); ++i) {
        const Report &a = watch.reports[i - 1], &b = watch.reports[i];
        EXPECT_LE(a.stage, b.stage) << i;
        if (a.stage == b.stage) {
            EXPECT_LE(a.done, b.done) << i;
        }
        EXPECT_LE(b.done, b.total) << i;
    }
    for (ImportStage stage : {ImportStage::Scanning, ImportStage::Dates, ImportStage::Planning})
        EXPECT_GE(watch.Count(stage), 1u) << static_cast<int>(stage);
    EXPECT_GE(watch.Count(ImportStage::Rows), 4u);
    EXPECT_EQ(watch.progress.Now().stage, ImportStage::Planning);
}

TEST_F(ImportProgressTest, aStopAtAnyStepEndsThePlanThereWithNothingPlanned) {
    for (ImportStage stage :
         {ImportStage::Scanning, ImportStage::Rows, ImportStage::Dates, ImportStage::Planning}) {
        SCOPED_TRACE(static_cast<int>(stage));
        Watch watch;
        watch.stopAt = stage;
        const ImportPlan plan = PlanImport(file, Request(&watch.progress));
        EXPECT_TRUE(plan.stopped);
        EXPECT_FALSE(plan.ok());
        EXPECT_TRUE(plan.logs.empty());
        EXPECT_TRUE(plan.errors.empty());
        EXPECT_EQ(watch.reportsAfterStop, 0u);
        ASSERT_FALSE(watch.reports.empty());
        EXPECT_EQ(watch.reports.back().stage, stage);
    }
}

TEST_F(ImportProgressTest, theSourceIsReadInBlocksThatReportAndCanBeStopped) {
    const std::string path = dir.file("big.csv");
    test::WriteBytes(path, std::vector<std::uint8_t>(file.begin(), file.end()));
    ASSERT_GT(file.size(), 4u * 65536u);
    {
        Watch watch;
        std::string bytes;
        EXPECT_TRUE(ReadImportSource(path, bytes, &watch.progress).ok());
        EXPECT_EQ(bytes, file);
        EXPECT_GE(watch.Count(ImportStage::Reading), 3u);
        EXPECT_EQ(watch.reports.back().done, file.size());
        EXPECT_EQ(watch.reports.back().total, file.size());
    }
    {
        Watch watch;
        watch.stopAt = ImportStage::Reading;
        std::string bytes = "left from before";
        EXPECT_EQ(ReadImportSource(path, bytes, &watch.progress).fault, SourceFault::Stopped);
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(watch.Count(ImportStage::Reading), 1u);
    }
}

// ASCII `text` as UTF-16, little- or big-endian.
std::string AsciiUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(2 * text.size());
    for (const char c : text) {
        out.push_back(bigEndian ? '\0' : c);
        out.push_back(bigEndian ? c : '\0');
    }
    return out;
}

TEST_F(ImportProgressTest, textThatIsNotUtf8IsDecodedInPiecesThatReportAndStop) {
    // A Windows-1252 note makes the whole export Windows-1252; a spreadsheet's
    // UTF-16 of either byte order. Each is several pieces long.
    std::string text = test::GeneratedFuellyExport(80000, 2);
    const std::string latin =
        text + "Car 1,Model,30,99999999,300,10,3,50,2099-01-01,,,K\xf6ln,0,0\n";
    const std::vector<std::string> files = {latin, AsciiUtf16(text, false),
                                            "\xFE\xFF" + AsciiUtf16(text, true)};
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.size());
        ASSERT_GT(bytes.size(), 3u << 20);
        Watch watch;
        const ImportPlan watched = PlanImport(bytes, Request(&watch.progress));
        const ImportPlan plain = PlanImport(bytes, Request(nullptr));
        ASSERT_EQ(watched.logs.size(), 2u);
        ASSERT_EQ(plain.logs.size(), 2u);
        EXPECT_EQ(watched.logs[0].records, plain.logs[0].records);
        EXPECT_EQ(watched.logs[1].records, plain.logs[1].records);
        // Reports while decoding, before the rows are split; the bar stays
        // where the read left it.
        EXPECT_GE(watch.Count(ImportStage::Reading), 3u);
        EXPECT_EQ(watch.reports.front().stage, ImportStage::Reading);
        EXPECT_EQ(watch.reports.front().done, watch.reports.front().total);

        Watch stopped;
        stopped.stopAt = ImportStage::Reading;
        EXPECT_TRUE(PlanImport(bytes, Request(&stopped.progress)).stopped);
        EXPECT_EQ(stopped.reports.size(), 1u) << "stopped at the first piece";
        EXPECT_EQ(stopped.reportsAfterStop, 0u);
    }

    // The pieces make the very text of a decode in one: a character beyond
    // U+FFFF across the end of a piece, and every Windows-1252 byte.
    std::string pair = AsciiUtf16(std::string((1u << 19) - 1, 'a'), false) +
                       std::string("\x3D\xD8\x00\xDE", 4) + AsciiUtf16("b\n", false);
    ImportProgress progress;
    const Utf16Text whole = Utf16BytesToUtf8(pair, false);
    const Utf16Text pieces = Utf16BytesToUtf8(pair, false, &progress);
    EXPECT_EQ(pieces.fault, Utf16Fault::None);
    EXPECT_EQ(pieces.utf8, whole.utf8);
    EXPECT_EQ(whole.utf8.substr((1u << 19) - 1),
              "\xF0\x9F\x98\x80"
              "b\n");
    std::string every;
    for (int i = 0; i < (3 << 20); ++i) every.push_back(static_cast<char>(i * 7 % 256));
    EXPECT_EQ(Windows1252ToUtf8(every, &progress), Windows1252ToUtf8(every));
}

}  // namespace
}  // namespace fillora
