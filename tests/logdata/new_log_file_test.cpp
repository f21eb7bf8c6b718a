// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "logdata/extras_store.h"
#include "logdata/log_test_files.h"
#include "logdata/new_log_file.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

// Each case gives a name and the expected pair of results. An accepted name gives error 0 and the
// full path, a refused one an errno value and an empty path.
TEST(MakeNewLogPath, aNameIsAFileNameInTheFolder) {
    // "/d/" and ".flra" take 8 units, so longest has 259 - 8 = 251 characters and its path is
    // exactly 259 units, the longest that is accepted. One more x makes 260.
    const std::string longest(259 - std::string("/d/.flra").size(), 'x');
    const struct {
        const char* what;
        std::string name;
        std::string path;
        int error;
    } cases[] = {
        {"plain name", "Car 2", "/d/Car 2.flra", 0},
        {"empty name", "", "/d/.flra", 0},
        {"points are fine", "..", "/d/...flra", 0},
        {"Hangul", "내 차", "/d/내 차.flra", 0},
        {"a separator", "../x", "", EINVAL},
        {"a separator at the end", "x/", "", EINVAL},
        {"a NUL", std::string("a\0b", 3), "", EINVAL},
        {"259 units", longest, "/d/" + longest + ".flra", 0},
        {"260 units", longest + "x", "", ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        const NewLogPath result = MakeNewLogPath("/d/", c.name);
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(result.path, c.path) << c.what;
    }
    // Lengths count UTF-16 units, not bytes: 200 Hangul syllables are 600
    // bytes but 208 units with "/d/" and ".flra"; 252 are 260 units.
    std::string hangul;
    for (int i = 0; i < 200; ++i) hangul += "가";
    EXPECT_EQ(MakeNewLogPath("/d/", hangul).error, 0);
    for (int i = 200; i < 252; ++i) hangul += "가";
    EXPECT_EQ(MakeNewLogPath("/d/", hangul).error, ENAMETOOLONG);
}

TEST(CreateEmptyLog, createsZeroBytesAndNeverReplacesAnything) {
    test::TempDir dir;
    const std::string path = dir.file("Car.flra");
    ASSERT_EQ(CreateEmptyLog(path), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // Known bytes go in first, so an open that truncated the file would show up as lost content
    // and not only as a missing EEXIST.
    test::WriteBytes(path, {1, 2, 3});
    EXPECT_EQ(CreateEmptyLog(path), EEXIST);
    EXPECT_EQ(test::ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));

    // A link, even one pointing nowhere, is not followed to create its target.
    const std::string link = dir.file("Link.flra");
    std::filesystem::create_symlink(dir.file("elsewhere.flra"), link);
    EXPECT_EQ(CreateEmptyLog(link), EEXIST);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.flra")));

    // Here the parent folder is absent. The errno value comes back as it is, and the folder is not
    // made on the way.
    EXPECT_EQ(CreateEmptyLog(dir.file("missing/Car.flra")), ENOENT);
}

TEST(CreateEmptyLog, aNewLogSetsAsideTheExtrasADeletedLogOfItsNameLeft) {
    test::TempDir dir;
    const std::string path = dir.file("Car.flra");
    const FillUpRecord fill = test::Fill(1000);
    FillUpExtras priced;
    priced.total = "61.50";
    priced.entered = "total";
    priced.currency = "EUR";
    // A priced log, deleted by hand: its extras file stays.
    ASSERT_TRUE(CreateLogWithRecords(path, {fill}));
    ASSERT_TRUE(SetRecordExtras(path, 0, fill, priced));
    const auto oldRows = test::ReadBytes(ExtrasPathOf(path));
    ASSERT_EQ(::unlink(path.c_str()), 0);

    // The new log of that name starts without them, and they are kept aside.
    std::string setAside;
    ASSERT_EQ(CreateEmptyLog(path, &setAside), 0);
    EXPECT_EQ(setAside, path + ".extras.old");
    EXPECT_EQ(test::ReadBytes(setAside), oldRows);
    EXPECT_FALSE(std::filesystem::exists(ExtrasPathOf(path)));
    // The same fill-up entered again does not pick the old price up by its key.
    ASSERT_TRUE(InsertRecord(path, -1, fill));
    LogWithExtras read;
    ASSERT_TRUE(ReadLogWithExtras(path, read));
    EXPECT_EQ(read.ExtrasOf(0), nullptr);
    EXPECT_FALSE(read.hasExtrasFile);

    // A second time the next free name, a ".next" file going with its extras
    // file; an import's new log (with records) does the same.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    test::WriteBytes(ExtrasPathOf(path), oldRows);
    test::WriteBytes(ExtrasPathOf(path) + ".next", {'x'});
    ASSERT_TRUE(CreateLogWithRecords(path, {fill}, nullptr, true, &setAside));
    EXPECT_EQ(setAside, path + ".extras.old.2");
    EXPECT_EQ(test::ReadBytes(setAside), oldRows);
    EXPECT_EQ(test::ReadBytes(setAside + ".next"), (std::vector<std::uint8_t>{'x'}));
    EXPECT_TRUE(std::filesystem::exists(path + ".extras.old"));

    // An existing log's extras never move: making it again fails first.
    ASSERT_TRUE(SetRecordExtras(path, 0, fill, priced));
    EXPECT_EQ(CreateEmptyLog(path, &setAside), EEXIST);
    EXPECT_TRUE(setAside.empty());
    ASSERT_TRUE(ReadLogWithExtras(path, read));
    ASSERT_NE(read.ExtrasOf(0), nullptr);
    EXPECT_EQ(*read.ExtrasOf(0), priced);
    // Nothing to set aside: nothing said.
    ASSERT_EQ(CreateEmptyLog(dir.file("Van.flra"), &setAside), 0);
    EXPECT_TRUE(setAside.empty());
}

TEST(ChooseNewLogFolder, theCurrentLogsFolderElseTheDocumentsNeverTheProgramsFolder) {
    EXPECT_EQ(ChooseNewLogFolder("/logs/Car.flra", "/docs/"), "/logs/");
    EXPECT_EQ(ChooseNewLogFolder("/Car.flra", "/docs/"), "/");
    EXPECT_EQ(ChooseNewLogFolder("Car.flra", "/docs/"), "/docs/");  // no folder: none
    EXPECT_EQ(ChooseNewLogFolder("", "/docs/"), "/docs/");
}

}  // namespace
}  // namespace fillora
