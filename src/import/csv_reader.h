// SPDX-License-Identifier: GPL-3.0-or-later
// A lenient reader of the comma-separated text other apps export: UTF-8 with or
// without a BOM, lines ending in LF, CRLF or a bare CR, fields quoted or not,
// quoted fields holding delimiters, doubled quotes and line breaks. Text after a
// closing quote stays part of the field ("Filled tank completely" 2), and a quote
// that is never closed runs to the end of the file; nothing makes it fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fillora {

struct CsvRow {
    std::size_t line = 0;          // 1-based line of the file where the row starts
    std::uint32_t firstField = 0;  // index into CsvTable::fields
    std::uint32_t fieldCount = 0;
};

// All rows of a file in one block of memory: the unquoted field texts stand one
// after another in `text`, and each field is a span of it.
struct CsvTable {
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::string text;
    std::vector<Span> fields;
    std::vector<CsvRow> rows;  // empty lines are left out

    std::size_t size() const { return rows.size(); }
    std::size_t FieldCount(std::size_t row) const { return rows[row].fieldCount; }
    // Field `column` of row `row`, "" past the row's end.
    std::string_view Field(std::size_t row, std::size_t column) const;
    // The field with its surrounding spaces and tabs removed.
    std::string_view Trimmed(std::size_t row, std::size_t column) const;
};

// ',' or ';': the one that occurs more often outside quotes in the first line
// that is not a section marker (a line starting with '#'); ',' on a tie.
char DetectDelimiter(std::string_view bytes);

// Splits `bytes` into rows and fields. With `quoting` false quotes are ordinary
// characters (for files written without any quoting rules).
CsvTable ReadCsv(std::string_view bytes, char delimiter, bool quoting = true);

// Spaces and tabs off both ends.
std::string_view TrimSpaces(std::string_view text);

}  // namespace fillora
