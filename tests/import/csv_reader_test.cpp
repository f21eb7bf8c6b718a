// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_reader.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "import/byte_match.h"

namespace fillora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each row is read to its own FieldCount, so rows of different lengths stay different and a
// missing or extra field makes the comparison with the expected rows fail.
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
    // The comma after "note" splits the field although it stands between quotes, and the space
    // behind it is kept, since Field does not trim.
    EXPECT_EQ(Fields(table), (Rows{{"06/21/2024 08:15", "1", "\"note", " with\" comma"}}));
    const CsvTable padded = ReadCsv(" car_name ,  odometer\n", ',');
    EXPECT_EQ(padded.Trimmed(0, 1), "odometer");
    // The row has two fields; an index past its end reads as empty.
    EXPECT_EQ(padded.Field(0, 7), "");
}

// The reader as it was first written, byte by byte, to hold the fast one to:
// the rows (each field, its 1-based line) of `bytes`.
struct ReferenceTable {
    Rows rows;
    std::vector<std::size_t> lines;
};

// Splits one row, given without its line end. With `written` false the fields are plain slices of
// the row, which holds only if each quoted field starts with its quote, is closed, and is followed
// by a delimiter or the row's end. Otherwise `written` must be true, and the fields are built up
// character by character.
std::vector<std::string> ReferenceFields(std::string_view row, char delimiter, bool quoting,
                                         bool written) {
    std::vector<std::string> fields;
    std::string field;
    std::size_t i = 0;
    if (!written) {
        // Whole quoted fields with nothing to undo inside, or plain ones.
        for (;;) {
            if (quoting && i < row.size() && row[i] == '"') {
                // The caller's promise makes this find succeed. For the row "x",b it gives 2, the
                // field is the one character from 1, and i moves to 3, the delimiter.
                const std::size_t closing = row.find('"', i + 1);
                fields.emplace_back(row.substr(i + 1, closing - i - 1));
                i = closing + 1;
            } else {
                // The last field has no delimiter after it, so npos is cut to the row's size.
                const std::size_t stop = std::min(row.find(delimiter, i), row.size());
                fields.emplace_back(row.substr(i, stop - i));
                i = stop;
            }
            if (i >= row.size()) return fields;
            // i is on a delimiter here. If that is the row's last character, one more empty field
            // follows it: 1, gives "1" and "".
            if (++i == row.size()) {
                fields.emplace_back();
                return fields;
            }
        }
    }
    while (i < row.size()) {
        // `quoting` needs no test here, because ReadReference sets `written` only when quoting is
        // on. A quote opens a quoted stretch anywhere in a field: ab"c,d"e reads as abc,de.
        if (row[i] == '"') {
            for (++i; i < row.size(); ++i) {
                if (row[i] == '"') {
                    if (i + 1 < row.size() && row[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A CR or CRLF inside quotes becomes a single LF; a lone LF is copied as it is
                // further down.
                if (row[i] == '\r') {
                    field += '\n';
                    if (i + 1 < row.size() && row[i + 1] == '\n') ++i;
                    continue;
                }
                field += row[i];
            }
            // i is already past the closing quote, so it must not be advanced again; what follows
            // joins the same field.
            continue;
        }
        if (row[i] == delimiter) {
            fields.push_back(field);
            field.clear();
        } else {
            field += row[i];
        }
        ++i;
    }
    fields.push_back(field);
    return fields;
}

// Finds where each row ends, counts lines, and decides whether ReferenceFields may slice the row
// or must rebuild it. Quoted stretches are walked here too, so that a delimiter or line end inside
// them does not end anything.
ReferenceTable ReadReference(std::string_view bytes, char delimiter, bool quoting) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    ReferenceTable table;
    const std::size_t n = bytes.size();
    std::size_t i = 0, line = 1;
    const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (i < n) {
        const std::size_t start = i, startLine = line;
        // `end` stays at n for a last row without a line end.
        std::size_t fieldStart = i, end = n;
        bool written = false;
        while (i < n) {
            const char c = bytes[i];
            if (c == delimiter) {
                fieldStart = ++i;
            } else if (lineEnd(c)) {
                end = i;
                // CRLF is stepped over as one line end, so it adds one line and leaves no empty
                // row behind.
                i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
                ++line;
                break;
            } else if (quoting && c == '"') {
                // A quote that is not the field's first character rules out slicing.
                written = written || i != fieldStart;
                bool closed = false;
                // The loop's own ++i still runs after `closed` is set, so i ends just past the
                // closing quote.
                for (++i; i < n && !closed; ++i) {
                    if (bytes[i] == '"') {
                        if (i + 1 < n && bytes[i + 1] == '"') {
                            written = true;
                            ++i;
                        } else {
                            closed = true;
                        }
                    } else if (bytes[i] == '\r') {
                        // A CR has to be turned into an LF, so the row is rebuilt; a lone LF only
                        // counts a line.
                        written = true;
                        ++line;
                        if (i + 1 < n && bytes[i + 1] == '\n') ++i;
                    } else if (bytes[i] == '\n') {
                        ++line;
                    }
                }
                if (!closed || (i < n && !lineEnd(bytes[i]) && bytes[i] != delimiter))
                    written = true;
            } else {
                ++i;
            }
        }
        // An empty line gives no row, but `line` has already moved past it.
        if (end == start) continue;
        table.rows.push_back(
            ReferenceFields(bytes.substr(start, end - start), delimiter, quoting, written));
        // `line` is by now past the row and any breaks quoted inside it, hence the number saved at
        // its start.
        table.lines.push_back(startLine);
    }
    return table;
}

TEST(CsvReader, readsWhatTheByteByByteReaderRead) {
    // Random texts of the bytes that mean something to a CSV, in runs long
    // enough for the reader's eight-byte steps, both delimiters, with and
    // without quoting rules.
    const char alphabet[] = {'a', 'b', '1', ' ', ',', ';', '"', '"', '\r', '\n', '\xC3', '\xA9'};
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937_64 random(0x9E3779B97F4A7C15u);
    for (int round = 0; round < 6000; ++round) {
        std::string bytes(random() % 90, ' ');
        // Some texts mostly plain, some dense with quotes and line ends.
        const std::size_t plainRuns = random() % 4;
        // With plainRuns 0 every byte comes from the alphabet; with 3, about three in four are a
        // plain x.
        for (char& c : bytes)
            c = random() % 4 < plainRuns ? 'x' : alphabet[random() % sizeof alphabet];
        if (round % 7 == 0) bytes = "\xEF\xBB\xBF" + bytes;
        for (const char delimiter : {',', ';'}) {
            for (const bool quoting : {true, false}) {
                const CsvTable table = ReadCsv(bytes, delimiter, quoting);
                const ReferenceTable expected = ReadReference(bytes, delimiter, quoting);
                ASSERT_EQ(Fields(table), expected.rows)
                    << testing::PrintToString(bytes) << delimiter << quoting;
                ASSERT_EQ(Lines(table), expected.lines)
                    << testing::PrintToString(bytes) << delimiter << quoting;
            }
        }
    }
}

TEST(CsvReader, sixteenByteMatchesAndCountsAgreeWithAByteLoop) {
    // The vector compares, the ordinary-register form other processors get,
    // and the count, on random bytes of every value around the ones looked for.
    std::mt19937_64 random(7);
    for (int round = 0; round < 2000; ++round) {
        char bytes[64];
        for (char& c : bytes)
            c = random() % 3 == 0 ? ",;\"\r\n\x80\xFF\0"[random() % 8]
                                  : static_cast<char>(random());
        // 5 and 4 share no factor, so 20 rounds go through every pair of a and b. c is taken from
        // the bytes themselves, so it occurs at least once and may equal a or b.
        const char a = ",\n\"\xFF\0"[round % 5], b = "\r;\x80,"[round % 4], c = bytes[round % 64];
        // Steps of five give starts from 0 to 45, most of them not multiples of 16, with the 16
        // bytes staying inside the array.
        for (std::size_t at = 0; at + 16 <= sizeof bytes; at += 5) {
            std::uint32_t expected = 0;
            for (std::size_t k = 0; k < 16; ++k) {
                const char x = bytes[at + k];
                // Bit k stands for the byte at + k: matches at offsets 0 and 3 give 9.
                if (x == a || x == b || x == c) expected |= std::uint32_t{1} << k;
            }
            ASSERT_EQ(import_detail::Match16(bytes + at, a, b, c), expected) << round << ' ' << at;
            ASSERT_EQ(import_detail::Match16Portable(bytes + at, a, b, c), expected)
                << round << ' ' << at;
        }
        // From 0 to 64 inclusive, so empty input and lengths that leave a tail after the 16-byte
        // steps both come up.
        const std::size_t n = random() % (sizeof bytes + 1);
        ASSERT_EQ(import_detail::CountByte(bytes, n, a),
                  static_cast<std::size_t>(std::count(bytes, bytes + n, a)));
    }
    // More than 255 sixteen-byte steps of the byte looked for.
    const std::string lines(16 * 300 + 7, '\n');
    // All 4807 bytes match, so a count kept in single bytes and not summed in time would wrap.
    EXPECT_EQ(import_detail::CountByte(lines.data(), lines.size(), '\n'), lines.size());
}

TEST(CsvReader, delimiterIsTheOneTheFirstTableLineUses) {
    EXPECT_EQ(DetectDelimiter("a;b;c\n1;2;3\n"), ';');
    EXPECT_EQ(DetectDelimiter("a,b\n"), ',');
    // Quoted commas and section markers do not count.
    EXPECT_EQ(DetectDelimiter("##Refuelling\n\"1,5\";\"2\";x\n"), ';');
    // With no line to judge by, the answer is the comma.
    EXPECT_EQ(DetectDelimiter(""), ',');
}

}  // namespace
}  // namespace fillora
