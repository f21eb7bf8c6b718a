// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the chooser lists of real folders.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chooser/chooser_listing.h"
#include "support/temp_dir.h"

namespace fillora {
namespace {

namespace fs = std::filesystem;

// Runs the listing functions against a real temporary folder and checks what they return. SetUp
// makes the same three folders and five ordinary files before each fixture test, and the expected
// numbers rest on that: folders come first, so files start at index 3, and CountListing must agree
// with the number of entries ListFolder returns. The last test does without the fixture and reads
// the machine's root folder.
class ChooserListing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Trucks", "archive", "Bikes"})
            fs::create_directory(dir.path() / folder);
        // Three bytes each, which the size check relies on. Car.FLRA tests that case is ignored;
        // car.flra.bak contains .flra but does not end in it.
        for (const char* file : {"van.flra", "notes.txt", "Car.FLRA", "car.flra.bak", "photo.jpg"})
            test::WriteBytes(dir.file(file), {1, 2, 3});
        // The folder's lock file, which the store keeps beside the logs: never listed.
        test::WriteBytes(dir.file(".fillora.lock"), {});
    }
    std::string folder() const { return dir.path().string(); }
    test::TempDir dir;
};

// The slash marks folders, so a folder that slipped in among the files would fail the comparison.
std::vector<std::string> Names(const std::vector<ChooserEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name + (e.isFolder ? "/" : ""));
    return names;
}

TEST_F(ChooserListing, foldersAlwaysThenOnlyTheMatchingFiles) {
    const auto entries = ListFolder(folder(), "*.flra");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(CountListing(folder(), "*.flra"), 5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(entries[i].isFolder) << entries[i].name;
    auto files = Names({entries.begin() + 3, entries.end()});
    // Sorted here so that the test does not depend on the order of the files. Capitals sort first:
    // Car.FLRA, then van.flra.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Car.FLRA", "van.flra"}));
    EXPECT_EQ(entries[3].size, 3u);
}

TEST_F(ChooserListing, severalPatternsSeparatedBySemicolons) {
    const auto entries = ListFolder(folder(), "*.jpg;*.TXT");
    auto files = Names({entries.begin() + 3, entries.end()});
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"notes.txt", "photo.jpg"}));
    EXPECT_EQ(CountListing(folder(), "*.jpg;*.TXT"), 5);
}

TEST_F(ChooserListing, everyFileWithoutAPattern) {
    // 3 folders + 5 files = 8; a listed lock file would make it 9.
    EXPECT_EQ(ListFolder(folder(), "*").size(), 8u);
    EXPECT_EQ(ListFolder(folder(), "").size(), 8u);
    EXPECT_EQ(CountListing(folder(), "*"), 8);
}

TEST_F(ChooserListing, anUnreadableFolderListsNothing) {
    const std::string missing = folder() + "/missing";
    EXPECT_TRUE(ListFolder(missing, "*").empty());
    // The count tells a failed read apart with -1, where the list is merely empty.
    EXPECT_EQ(CountListing(missing, "*"), -1);
    if (geteuid() != 0) {  // root reads every folder
        fs::permissions(dir.path() / "Bikes", fs::perms::none);
        EXPECT_TRUE(ListFolder(folder() + "/Bikes", "*").empty());
    }
}

TEST_F(ChooserListing, enteringFoldersOnlyGoesIntoRealSubfolders) {
    std::string current = folder();
    EXPECT_TRUE(IsFolder(current, "Trucks"));
    EXPECT_FALSE(IsFolder(current, "van.flra"));
    EXPECT_FALSE(IsFolder(current, "new.flra"));
    EXPECT_FALSE(IsFolder(current, ""));

    EXPECT_FALSE(EnterFolder(current, "van.flra"));
    EXPECT_EQ(current, folder());
    EXPECT_TRUE(EnterFolder(current, "Trucks"));
    EXPECT_EQ(current, folder() + "/Trucks");
    // Succeeds without adding to the path: it stays at Trucks, not Trucks/.
    EXPECT_TRUE(EnterFolder(current, "."));
    EXPECT_EQ(current, folder() + "/Trucks");
    // Drops the last component instead of appending the two dots.
    EXPECT_TRUE(EnterFolder(current, ".."));
    EXPECT_EQ(current, folder());

    // A link to a folder is entered like the folder.
    fs::create_directory_symlink(dir.path() / "Bikes", dir.path() / "bike-link");
    EXPECT_TRUE(IsFolder(folder(), "bike-link"));
}

TEST(ChooserListingRoot, theEmptyPathIsTheRoot) {
    const auto entries = ListFolder("", "*");
    EXPECT_FALSE(entries.empty());
    bool sawTmp = false;
    for (const auto& e : entries) sawTmp |= e.isFolder && e.name == "tmp";
    EXPECT_TRUE(sawTmp);
}

}  // namespace
}  // namespace fillora
