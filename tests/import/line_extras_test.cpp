// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "import/import_file.h"

namespace fillora {
namespace {

FillUpExtras Total(const char* total) {
    return {total, "", "total", "", "", "", ""};
}

TEST(LineExtras, findsEachRowsExtrasByLineWhateverTheOrderTheyCameIn) {
    LineExtras byLine;
    EXPECT_TRUE(byLine.empty());
    byLine.Set(7, Total("7"));
    byLine.Set(3, Total("3"));  // out of file order (a reader that goes back)
    byLine.Set(12, Total("12"));
    byLine.Set(3, Total("3 again"));  // a line set again: the later one counts
    EXPECT_EQ(byLine.size(), 3u);
    for (const auto& [line, total] :
         {std::pair<std::uint32_t, const char*>{3, "3 again"}, {7, "7"}, {12, "12"}}) {
        const auto found = byLine.find(line);
        ASSERT_FALSE(found == byLine.end()) << line;
        EXPECT_EQ(found->first, line);
        EXPECT_EQ(found->second, Total(total)) << line;
        EXPECT_EQ(byLine.list()[byLine.Find(line)], Total(total)) << line;
    }
    EXPECT_TRUE(byLine.find(4) == byLine.end());
    EXPECT_EQ(byLine.Find(13), LineExtras::npos);
}

}  // namespace
}  // namespace fillora
