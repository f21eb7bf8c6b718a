// SPDX-License-Identifier: GPL-3.0-or-later
// A lenient reader of the comma-separated text other apps export: UTF-8 with or
// without a BOM, lines ending in LF, CRLF or a bare CR, fields quoted or not,
// quoted fields holding delimiters, doubled quotes and line breaks. Text after a
// closing quote stays part of the field ("Filled tank completely" 2), and a quote
// that is never closed runs to the end of the file; nothing makes it fail.
//
// The table keeps the file's bytes where they are: a row is where it starts and
// ends, and a field is a view of the bytes, split when it is asked for. Only a
// field that differs from its bytes (a doubled quote, a CR inside quotes, text
// around a quoted run) is written out once, into the table's own text. Every
// view stays valid as long as the table and the bytes it was read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/import_progress.h"

namespace fillora {

// Spaces and tabs off both ends. Inline: every cell a reader looks at is trimmed.
inline std::string_view TrimSpaces(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    return text.substr(first, last - first);
}

class CsvTable {
public:
    std::size_t size() const { return rows_.size(); }
    // 1-based line of the file where the row starts (empty lines are left out
    // of the rows but counted).
    std::size_t Line(std::size_t row) const { return rows_[row].line; }
    // Inline, as the fields of the row split last are kept: a reader asks for
    // each field of each row.
    std::size_t FieldCount(std::size_t row) const {
        if (row != splitRow_) Split(row);
        return split_.size();
    }
    // Field `column` of row `row`, "" past the row's end.
    std::string_view Field(std::size_t row, std::size_t column) const {
        if (row != splitRow_) Split(row);
        return column < split_.size() ? split_[column] : std::string_view();
    }
    // The field with its surrounding spaces and tabs removed.
    std::string_view Trimmed(std::size_t row, std::size_t column) const {
        return TrimSpaces(Field(row, column));
    }

private:
    friend CsvTable ReadCsv(std::string_view bytes, char delimiter, bool quoting,
                            ImportProgress* progress);
    // The top bit of a row's end: its fields are written out.
    static constexpr std::uint32_t kWritten = 0x80000000u;
    struct Row {
        std::uint32_t start = 0, end = 0;  // the row's bytes, without its line end
        std::uint32_t line = 0;
    };
    void Split(std::size_t row) const;

    std::string_view bytes_;
    char delimiter_ = ',';
    bool quoting_ = true;
    std::vector<Row> rows_;
    // The fields of rows that cannot be views of the bytes, each as a 32-bit
    // length and its text; the row's field count first.
    std::string written_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writtenAt_;  // row, offset; by row
    // The fields of the row asked for last.
    mutable std::size_t splitRow_ = static_cast<std::size_t>(-1);
    mutable std::vector<std::string_view> split_;
    // Told of every few thousand rows split (ImportStage::Rows), from the row on.
    ImportProgress* progress_ = nullptr;
    mutable std::size_t nextReport_ = 0;
};

// ',' or ';': the one that occurs more often outside quotes in the first line
// that is not a section marker (a line starting with '#'); ',' on a tie.
char DetectDelimiter(std::string_view bytes);

// Splits `bytes` into rows and fields at `delimiter` (',' or ';': any byte but
// a quote or a line end). With `quoting` false quotes are ordinary characters
// (for files written without any quoting rules). The table refers to `bytes`,
// which must outlive it. With `progress` the split and the reading of the
// table's rows report how far they are, and throw ImportStopped once asked to
// stop.
CsvTable ReadCsv(std::string_view bytes, char delimiter, bool quoting = true,
                 ImportProgress* progress = nullptr);

}  // namespace fillora
