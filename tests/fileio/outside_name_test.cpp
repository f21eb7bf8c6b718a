// SPDX-License-Identifier: GPL-3.0-or-later
// File names made from an export's vehicle names.
#include "fileio/outside_name.h"

#include <gtest/gtest.h>

namespace fillora::fileio {
namespace {

TEST(OutsideName, controlsSlashesDotsAndSpacesNeverReachTheFileName) {
    struct Case {
        std::string name;
        std::string stem;
    };
    const Case cases[] = {
        {"Blue hatch", "Blue hatch"},
        {"\x1b]0;owned\x07van", "_]0;owned_van"},
        {"two\nlines\ttab", "two_lines_tab"},
        {"AC/DC", "AC_DC"},
        {"\xc2\x9b"
         "31m",
         "_31m"},                         // C1 control, the one-byte CSI
        {"bad \xff byte", "bad _ byte"},  // not UTF-8
        {".", ""},
        {"..", ""},
        {"", ""},
        {"   ", ""},
        {" . .hidden ", "hidden"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"Cafe\xcc\x81", "Caf\xc3\xa9"},  // decomposed: the same name as composed
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileStem(c.name, ".flra"), c.stem) << c.name;
}

TEST(OutsideName, aLongNameIsCutOnACharacterToFitTheNameLimit) {
    std::string korean;
    for (int i = 0; i < 200; ++i) korean += "\xea\xb0\x80";  // 200 x "가", 600 bytes
    const std::string stem = SafeFileStem(korean, ".flra");
    EXPECT_LE(stem.size() + 5, kNameBytes);
    EXPECT_EQ(stem.size() % 3, 0u);  // whole syllables
    EXPECT_EQ(stem.size(), 249u);
    // The path's limit in UTF-16 units: 100 units leave 100 characters.
    EXPECT_EQ(SafeFileStem(std::string(300, 'x'), ".flra", 100), std::string(100, 'x'));
    // A number added still fits.
    const std::string numbered = NumberedFileStem(stem, 2, ".flra");
    EXPECT_LE(numbered.size() + 5, kNameBytes);
    EXPECT_EQ(numbered.substr(numbered.size() - 4), " (2)");
}

}  // namespace
}  // namespace fillora::fileio
