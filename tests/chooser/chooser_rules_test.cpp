// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chooser's path, size and order rules, as data.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chooser/chooser_rules.h"

namespace fillora {
namespace {

// The last component is removed and the form of the path is kept: "/a/b/" becomes "/a/" with its
// slash, and "/a" becomes "/" and not an empty string. Both spellings of the root stay as they
// are.
TEST(ChooserRules, goUpOneFolderKeepsTheRootAndTheTrailingSlash) {
    struct Case {
        const char* path;
        const char* up;
    };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {"/", "/"},
                                           {"/a", "/"},
                                           {"/a/b", "/a"},
                                           {"/a/b/", "/a/"},
                                           {"/My Documents/Cars", "/My Documents"}}) {
        EXPECT_EQ(GoUpOneFolder(c.path), c.up) << c.path;
    }
}

TEST(ChooserRules, folderComboHoldsTheRootAndEachComponent) {
    EXPECT_EQ(FolderComboEntries(""), (std::vector<std::string>{"/"}));
    const auto entries = FolderComboEntries("/My Documents/Cars");
    EXPECT_EQ(entries, (std::vector<std::string>{"/", "My Documents", "Cars"}));
    // Doubled and trailing slashes yield no empty entries.
    EXPECT_EQ(FolderComboEntries("/a//b/"), (std::vector<std::string>{"/", "a", "b"}));

    // The way back from an entry to a folder joins the entries from 1 up to the index. Index 0
    // gives the empty path, which is the chooser's spelling of the root.
    EXPECT_EQ(FolderFromComboEntries(entries, 0), "");
    EXPECT_EQ(FolderFromComboEntries(entries, 1), "/My Documents");
    EXPECT_EQ(FolderFromComboEntries(entries, 2), "/My Documents/Cars");
    // Indexes outside the entries give no folder at all. With three entries, 3 is the first one
    // past the end, and -1 is what a combo box reports when nothing is selected.
    EXPECT_EQ(FolderFromComboEntries(entries, -1), std::nullopt);
    EXPECT_EQ(FolderFromComboEntries(entries, 3), std::nullopt);
}

TEST(ChooserRules, joinedPathsOverTheLimitAreRefusedNotCut) {
    // One slash is put between folder and name, so the empty root path gives "/new.flra".
    EXPECT_EQ(JoinChooserPath("", "new.flra"), "/new.flra");
    EXPECT_EQ(JoinChooserPath("/a", "new.flra"), "/a/new.flra");

    // 250 units of folder: a 8-unit name fits exactly (250 + 1 + 8 = 259), a 9-unit one does not.
    const std::string folder = "/" + std::string(249, 'f');
    EXPECT_TRUE(JoinChooserPath(folder, "12345678").has_value());
    EXPECT_FALSE(JoinChooserPath(folder, "123456789").has_value());

    // Counted in UTF-16 units: a Hangul syllable is one unit though it takes three bytes.
    const std::string hangulFolder = "/" + [] {
        std::string s;
        for (int i = 0; i < 249; ++i) s += "차";
        return s;
    }();
    // The folder is 250 units long but 748 bytes (1 + 249 * 3), so a limit counted in bytes would
    // refuse even this short name.
    EXPECT_TRUE(JoinChooserPath(hangulFolder, "12345678").has_value());
    // Eight digits and one syllable are nine units, which makes 250 + 1 + 9 = 260.
    EXPECT_FALSE(JoinChooserPath(hangulFolder, "12345678차").has_value());
}

TEST(ChooserRules, sizesReadInWholeKilobytesWithSmallFilesAsOne) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The division by 1024 drops the remainder, so 2047 still reads 1, and only a result of zero
    // for a file that is not empty is raised to 1. The last size needs more than 32 bits:
    // 5,000,000,000 / 1024 is 4882812.5.
    for (const Case& c : std::vector<Case>{{0, "0 KB"},
                                           {1, "1 KB"},
                                           {1024, "1 KB"},
                                           {1025, "1 KB"},
                                           {2047, "1 KB"},
                                           {2048, "2 KB"},
                                           {5'000'000'000ull, "4882812 KB"}}) {
        ChooserEntry file;
        file.size = c.bytes;
        EXPECT_EQ(FormatSizeKb(file), c.text) << c.bytes;
    }
    ChooserEntry folder;
    folder.isFolder = true;
    // A folder's size is set here on purpose: the text must stay empty because of isFolder, not
    // because the size is zero.
    folder.size = 4096;
    EXPECT_EQ(FormatSizeKb(folder), "");
}

ChooserEntry Entry(bool isFolder, std::string name, std::uint64_t size, std::int64_t time = 0) {
    ChooserEntry e;
    e.isFolder = isFolder;
    e.name = std::move(name);
    e.size = size;
    e.lastWriteTime = time;
    return e;
}

// The code is the column number plus one, negative for descending: 1 is the name, 3 the size, 4
// the time. CompareEntries returns a negative value when the first entry goes first, and the
// stable sort keeps entries that compare equal in their given order.
std::vector<std::string> SortedNames(std::vector<ChooserEntry> entries, int code) {
    std::stable_sort(entries.begin(), entries.end(), [code](const auto& a, const auto& b) {
        return CompareEntries(a, b, code) < 0;
    });
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

TEST(ChooserRules, foldersComeFirstAndDescendingReversesEverything) {
    const std::vector<ChooserEntry> entries{
        Entry(false, "b.flra", 300, 3), Entry(true, "Zeta", 0, 9), Entry(false, "A.flra", 2000, 1),
        Entry(true, "alpha", 0, 5), Entry(false, "c.flra", 10, 2)};
    using Names = std::vector<std::string>;
    // Case is ignored: in plain byte order "Zeta" would come before "alpha".
    EXPECT_EQ(SortedNames(entries, 1), (Names{"alpha", "Zeta", "A.flra", "b.flra", "c.flra"}));
    EXPECT_EQ(SortedNames(entries, -1), (Names{"c.flra", "b.flra", "A.flra", "Zeta", "alpha"}));
    // Folders have no size, so they keep their listing order under a size sort.
    EXPECT_EQ(SortedNames(entries, 3), (Names{"Zeta", "alpha", "c.flra", "b.flra", "A.flra"}));
    // Descending puts the files first, yet "Zeta" stays ahead of "alpha": the two compare equal on
    // size, and reversing a tie leaves it a tie.
    EXPECT_EQ(SortedNames(entries, -3), (Names{"A.flra", "b.flra", "c.flra", "Zeta", "alpha"}));
    // The times are 5 and 9 for the folders and 1, 2 and 3 for the files, so folders still lead
    // although their times are later.
    EXPECT_EQ(SortedNames(entries, 4), (Names{"alpha", "Zeta", "A.flra", "c.flra", "b.flra"}));
}

// The state remembers the column and direction of the last tap, and the result is (column + 1) *
// direction: column 2 gives 3, then -3, then 3 again. The one is added because column 0 could not
// carry a sign.
TEST(ChooserRules, headerTapsFlipOnTheSameColumnAndRestartOnAnother) {
    ChooserSortState state;
    EXPECT_EQ(SortByColumn(state, 0), 1);   // first tap of the run: ascending
    EXPECT_EQ(SortByColumn(state, 0), -1);  // again: descending
    EXPECT_EQ(SortByColumn(state, 2), 3);   // another column starts ascending
    EXPECT_EQ(SortByColumn(state, 2), -3);
    EXPECT_EQ(SortByColumn(state, 2), 3);
    EXPECT_EQ(state.column, 2);
    EXPECT_EQ(state.direction, 1);
}

}  // namespace
}  // namespace fillora
