// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_reader.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Fields(const CsvTable& table) {
    Rows rows;
    for (std::size_t r = 0; r < table.size(); ++r) {
        rows.emplace_back();
        for (std::size_t c = 0; c < table.FieldCount(r); ++c)
            rows.back().emplace_back(table.Field(r, c));
    }
    return rows;
}

std::vector<std::size_t> Lines(const CsvTable& table) {
    std::vector<std::size_t> lines;
    for (std::size_t r = 0; r < table.size(); ++r) lines.push_back(table.Line(r));
    return lines;
}

TEST(CsvReader, readsEveryLineEndQuotingAndTheBom) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"LF with a BOM",
         "\xEF\xBB\xBF"
         "a,b\n1,2\n",
         {{"a", "b"}, {"1", "2"}},
         {1, 2}},
        {"CRLF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"bare CR, no final line end", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"empty lines are left out but counted", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"quoted delimiters, doubled quotes and line breaks",
         "\"x, y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nnext,\n",
         {{"x, y", "say \"hi\"", "two\nlines"}, {"next", ""}},
         {1, 3}},
        {"text after a closing quote stays in the field",
         "\"Odometer (km)\",\"Filled tank completely\" 2,x\n",
         {{"Odometer (km)", "Filled tank completely 2", "x"}},
         {1}},
        {"a trailing empty field", "\"1\",\"2\",\n", {{"1", "2", ""}}, {1}},
        {"a quote never closed runs to the end", "a,\"b\nc,d", {{"a", "b\nc,d"}}, {1}},
    };
    for (const Case& c : cases) {
        const CsvTable table = ReadCsv(c.bytes, ',');
        EXPECT_EQ(Fields(table), c.rows) << c.name;
        EXPECT_EQ(Lines(table), c.lines) << c.name;
    }
}

TEST(CsvReader, withoutQuotingQuotesAreCharactersAndTrimmingIsOnAsk) {
    const CsvTable table = ReadCsv("06/21/2024 08:15,1,\"note, with\" comma\n", ',', false);
    EXPECT_EQ(Fields(table), (Rows{{"06/21/2024 08:15", "1", "\"note", " with\" comma"}}));
    const CsvTable padded = ReadCsv(" car_name ,  odometer\n", ',');
    EXPECT_EQ(padded.Trimmed(0, 1), "odometer");
    EXPECT_EQ(padded.Field(0, 7), "");
}

TEST(CsvReader, delimiterIsTheOneTheFirstTableLineUses) {
    EXPECT_EQ(DetectDelimiter("a;b;c\n1;2;3\n"), ';');
    EXPECT_EQ(DetectDelimiter("a,b\n"), ',');
    // Quoted commas and section markers do not count.
    EXPECT_EQ(DetectDelimiter("##Refuelling\n\"1,5\";\"2\";x\n"), ';');
    EXPECT_EQ(DetectDelimiter(""), ',');
}

}  // namespace
}  // namespace fillora
