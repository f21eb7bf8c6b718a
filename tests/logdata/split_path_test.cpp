// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/split_path.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

struct SplitCase {
    std::string path;
    bool ok;
    std::string folder, name, extension;  // "?" = output left as it was
};

TEST(SplitPath, splitsAtTheLastPointAndTheLastSeparator) {
    const SplitCase cases[] = {
        {"/My Documents/Car.flra", true, "/My Documents/", "Car", ".flra"},
        {"/a.b/c", true, "/a.b/", "c", "?"},
        {"/x/archive.tar.flra", true, "/x/", "archive.tar", ".flra"},
        {"Car.flra", true, "Car", "?", ".flra"},  // no separator: the folder takes the rest
        {"/", true, "/", "", "?"},
        {"", true, "", "?", "?"},
    };
    for (const auto& c : cases) {
        std::string folder = "?", name = "?", extension = "?";
        EXPECT_EQ(SplitPath(c.path, &folder, &name, &extension), c.ok) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(SplitPath, acceptsAt259Utf16UnitsAndRefusesAt260WithoutWriting) {
    const std::string ascii259 = "/" + std::string(253, 'a') + ".flra";
    ASSERT_EQ(ascii259.size(), 259u);
    std::string name = "?";
    EXPECT_TRUE(SplitPath(ascii259, nullptr, &name, nullptr));
    EXPECT_EQ(name.size(), 253u);

    std::string folder = "?";
    name = "?";
    std::string extension = "?";
    EXPECT_FALSE(SplitPath(ascii259 + "x", &folder, &name, &extension));
    EXPECT_EQ(folder + name + extension, "???");

    // Counted in UTF-16 units, not bytes: a Hangul syllable is one unit (3 bytes),
    // a character outside the basic plane two (4 bytes).
    std::string hangul = "/";
    for (int i = 0; i < 253; ++i) hangul += "\xEC\xB0\xA8";  // 차
    EXPECT_TRUE(SplitPath(hangul + ".flra", nullptr, nullptr, nullptr));
    const std::string astral =
        "/" + std::string(251, 'a') + "\xF0\x9F\x9A\x97" + ".flra";  // 259 units
    EXPECT_TRUE(SplitPath(astral, nullptr, nullptr, nullptr));
    EXPECT_FALSE(SplitPath(astral + "a", nullptr, nullptr, nullptr));
}

TEST(Utf16Length, countsInvalidBytesAsOneUnitEach) {
    EXPECT_EQ(Utf16Length("abc"), 3u);
    EXPECT_EQ(Utf16Length("\xEC\xB0\xA8"), 1u);
    EXPECT_EQ(Utf16Length("\xF0\x9F\x9A\x97"), 2u);
    EXPECT_EQ(Utf16Length("\xEC\xB0"), 2u);  // a cut-off sequence: two stray bytes
    EXPECT_EQ(Utf16Length("\xFF"
                          "a"),
              2u);
}

}  // namespace
}  // namespace fillora
