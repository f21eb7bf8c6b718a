// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_reader.h"

#include <limits>

namespace fillora {

// Turns delimited text into a table in one pass: ReadCsv copies the unquoted characters into a
// single buffer and records fields as spans of it and rows as runs of fields. Field and Trimmed
// hand out views into that buffer, so these last only while the table lives and its text is
// unchanged. DetectDelimiter looks at the same raw bytes beforehand and yields a delimiter that
// ReadCsv can be given. Trimming is done on access; the stored fields keep their outer spaces.
std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// `row` is not checked and must be below size(), while a column past the end reads as empty, so
// short rows need no special care. The view is made before substr because std::string's own substr
// would return a temporary copy.
std::string_view CsvTable::Field(std::size_t row, std::size_t column) const {
    const CsvRow& r = rows[row];
    if (column >= r.fieldCount) return {};
    const Span span = fields[r.firstField + column];
    return std::string_view(text).substr(span.offset, span.length);
}

std::string_view CsvTable::Trimmed(std::size_t row, std::size_t column) const {
    return TrimSpaces(Field(row, column));
}

namespace {

// Left in place, the mark would become part of the first field and hide a leading '#' from
// DetectDelimiter. Input under three bytes simply compares unequal.
std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

}  // namespace

char DetectDelimiter(std::string_view bytes) {
    bytes = WithoutBom(bytes);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        const std::string_view line =
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Steps over one character only; the LF of a CRLF then shows up as an empty line, which is
        // skipped below.
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view trimmed = TrimSpaces(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.substr(0, 2) == "\"#") continue;
        std::size_t commas = 0, semicolons = 0;
        bool quoted = false;
        // A doubled quote flips the state twice and so changes nothing. `Date;Note;"a,b"` counts
        // two semicolons and no commas.
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == ',')
                ++commas;
            else if (!quoted && c == ';')
                ++semicolons;
        }
        return semicolons > commas ? ';' : ',';
    }
    return ',';
}

CsvTable ReadCsv(std::string_view bytes, char delimiter, bool quoting) {
    bytes = WithoutBom(bytes);
    CsvTable table;
    // Offsets are 32-bit: a file of 4 GiB is not a fuel log. Read what fits.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        bytes = bytes.substr(0, std::numeric_limits<std::uint32_t>::max() / 2);
    // Unquoting never lengthens the text, so this one reservation is enough.
    table.text.reserve(bytes.size());

    std::size_t line = 1;
    CsvRow row;
    row.line = 1;
    bool rowHasContent = false;  // a field or a delimiter was seen on this row
    std::uint32_t fieldStart = 0;

    // A field is whatever was appended since fieldStart. Delimiters are not stored: `ab,c` leaves
    // the text "abc" with spans (0, 2) and (2, 1).
    const auto endField = [&] {
        table.fields.push_back(
            {fieldStart, static_cast<std::uint32_t>(table.text.size()) - fieldStart});
        ++row.fieldCount;
        fieldStart = static_cast<std::uint32_t>(table.text.size());
    };
    const auto endRow = [&](std::size_t nextLine) {
        // The flag keeps rows that added no text: a line holding just `""` is a row with one empty
        // field, and `a,` has two fields, the second empty.
        if (rowHasContent || table.text.size() != fieldStart) {
            endField();
            table.rows.push_back(row);
        } else {
            // An empty line: drop the fields begun on it (there are none).
            table.fields.resize(row.firstField);
        }
        row = CsvRow{};
        row.line = nextLine;
        row.firstField = static_cast<std::uint32_t>(table.fields.size());
        rowHasContent = false;
        fieldStart = static_cast<std::uint32_t>(table.text.size());
    };

    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        // Quotes count anywhere in a field, and closing one does not end it: `ab"c,d"e` is the
        // single field "abc,de".
        if (quoting && c == '"') {
            // A quoted run; a doubled quote inside stands for one quote.
            rowHasContent = true;
            ++i;
            while (i < n) {
                const char q = bytes[i];
                if (q == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        table.text.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == '\r') {
                    // Line breaks inside quotes are kept as LF and still counted.
                    table.text.push_back('\n');
                    ++line;
                    i += (i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
                    continue;
                }
                if (q == '\n') ++line;
                table.text.push_back(q);
                ++i;
            }
            continue;
        }
        if (c == delimiter) {
            rowHasContent = true;
            endField();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
            ++line;
            endRow(line);
            continue;
        }
        table.text.push_back(c);
        ++i;
    }
    // Stores a last line that has no line break; after a final break it adds nothing.
    endRow(line);
    return table;
}

}  // namespace fillora
