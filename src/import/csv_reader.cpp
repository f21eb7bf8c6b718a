// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "import/byte_match.h"

namespace fillora {

namespace {

using import_detail::CountByte;
using import_detail::Match16;

// Where the scan of a row must look: the first line end at or after `i`, or
// quote too when `quotes`; `n` when there is none. Sixteen bytes at a time.
inline std::size_t NextStop(const char* data, std::size_t i, std::size_t n, bool quotes) {
    const char third = quotes ? '"' : '\n';
    for (; i + 16 <= n; i += 16) {
        const std::uint32_t hit = Match16(data + i, '\n', '\r', third);
        if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit));
    }
    while (i < n && data[i] != '\n' && data[i] != '\r' && !(quotes && data[i] == '"')) ++i;
    return i;
}

// Left in place, the mark would become part of the first field and hide a leading '#' from
// DetectDelimiter. Input under three bytes simply compares unequal.
std::string_view WithoutBom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

void PutLength(std::string& out, std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    out.append(raw, sizeof value);
}

std::uint32_t GetLength(const std::string& in, std::size_t& pos) {
    std::uint32_t value = 0;
    std::memcpy(&value, in.data() + pos, sizeof value);
    pos += sizeof value;
    return value;
}

// Writes the fields of bytes[start, end) out to `out` as their count and then
// each one's length and text: quoted runs without their quotes, a doubled quote
// as one, a line break inside quotes as LF.
void WriteFields(std::string_view bytes, std::size_t start, std::size_t end, char delimiter,
                 std::string& out) {
    const std::size_t countAt = out.size();
    PutLength(out, 0);
    std::size_t count = 0;
    std::string field;
    std::size_t i = start;
    const auto endField = [&] {
        PutLength(out, field.size());
        out += field;
        field.clear();
        ++count;
    };
    while (i < end) {
        const char c = bytes[i];
        if (c == '"') {
            ++i;
            while (i < end) {
                const char q = bytes[i];
                if (q == '"') {
                    if (i + 1 < end && bytes[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == '\r') {
                    field += '\n';
                    i += (i + 1 < end && bytes[i + 1] == '\n') ? 2 : 1;
                    continue;
                }
                field += q;
                ++i;
            }
            continue;
        }
        if (c == delimiter) {
            endField();
            ++i;
            continue;
        }
        field += c;
        ++i;
    }
    endField();
    const auto value = static_cast<std::uint32_t>(count);
    std::memcpy(out.data() + countAt, &value, sizeof value);
}

}  // namespace

void CsvTable::Split(std::size_t row) const {
    if (progress_ && row >= nextReport_) {
        nextReport_ = row + 4096;
        progress_->Report(ImportStage::Rows, row, rows_.size());
    }
    splitRow_ = row;
    split_.clear();
    const Row& r = rows_[row];
    if (r.end & kWritten) {
        const auto at = std::lower_bound(
            writtenAt_.begin(), writtenAt_.end(),
            std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(row), 0));
        std::size_t pos = at->second;
        const std::uint32_t count = GetLength(written_, pos);
        for (std::uint32_t f = 0; f < count; ++f) {
            const std::uint32_t length = GetLength(written_, pos);
            split_.emplace_back(written_.data() + pos, length);
            pos += length;
        }
        return;
    }
    // A row whose quoted fields are whole fields with nothing to undo inside:
    // its delimiters and quotes, found sixteen bytes at a time, end its fields.
    const char* const data = bytes_.data();
    const char delimiter = delimiter_;
    const std::size_t end = r.end;
    std::size_t fieldStart = r.start, quoteEnd = 0;
    bool quoted = false;
    // A field ends at `at`: its bytes, or those inside its quotes.
#define FILLORA_END_FIELD(at)                                                      \
    do {                                                                           \
        const std::size_t stop = (at);                                             \
        if (quoting_ && fieldStart < stop && data[fieldStart] == '"')              \
            split_.emplace_back(data + fieldStart + 1, quoteEnd - fieldStart - 1); \
        else                                                                       \
            split_.emplace_back(data + fieldStart, stop - fieldStart);             \
        fieldStart = stop + 1;                                                     \
    } while (false)
    for (std::size_t i = r.start; i < end; i += 16) {
        // Sixteen bytes are read where the bytes go on (past the row, its line
        // end and the next rows); the last few of the text from a copy.
        const char* block = data + i;
        char tail[16];
        if (bytes_.size() - i < 16) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, data + i, bytes_.size() - i);
            block = tail;
        }
        const std::uint32_t inRow =
            end - i < 16 ? (std::uint32_t{1} << (end - i)) - 1 : std::uint32_t{0xFFFF};
        std::uint32_t delimiters = Match16(block, delimiter, delimiter, delimiter) & inRow;
        const std::uint32_t quotes = quoting_ ? Match16(block, '"', '"', '"') & inRow : 0;
        if (quotes == 0 && !quoted) {
            // Outside quotes throughout: each delimiter ends a field.
            for (; delimiters != 0; delimiters &= delimiters - 1)
                FILLORA_END_FIELD(i + static_cast<std::size_t>(std::countr_zero(delimiters)));
            continue;
        }
        for (std::uint32_t hits = delimiters | quotes; hits != 0; hits &= hits - 1) {
            const int bit = std::countr_zero(hits);
            const std::size_t at = i + static_cast<std::size_t>(bit);
            if (quotes & (std::uint32_t{1} << bit)) {
                // Only whole quoted fields are left: a quote opens one or closes it.
                if (quoted) quoteEnd = at;
                quoted = !quoted;
            } else if (!quoted) {
                FILLORA_END_FIELD(at);
            }
        }
    }
    FILLORA_END_FIELD(end);
#undef FILLORA_END_FIELD
}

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

CsvTable ReadCsv(std::string_view bytes, char delimiter, bool quoting, ImportProgress* progress) {
    bytes = WithoutBom(bytes);
    // Offsets are 32-bit: a file of 2 GiB is not a fuel log. Read what fits.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() / 2)
        bytes = bytes.substr(0, std::numeric_limits<std::uint32_t>::max() / 2);
    CsvTable table;
    table.bytes_ = bytes;
    table.delimiter_ = delimiter;
    table.quoting_ = quoting;

    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    // As many rows as line ends, at most: one allocation.
    std::size_t lineEnds = CountByte(data, n, '\n');
    if (lineEnds == 0) lineEnds = CountByte(data, n, '\r');
    table.rows_.reserve(lineEnds + 1);
    std::size_t i = 0;
    std::uint32_t line = 1;
    std::size_t untilReport = 0;
    while (i < n) {
        if (progress && untilReport-- == 0) {
            untilReport = 8192;
            progress->Report(ImportStage::Scanning, i, n);
        }
        CsvTable::Row row;
        row.start = static_cast<std::uint32_t>(i);
        row.line = line;
        bool written = false;  // a field differs from its bytes
        std::size_t end = n;
        for (;;) {
            i = NextStop(data, i, n, quoting);
            if (i == n) break;
            if (data[i] != '"') {
                end = i;
                i += (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
                ++line;
                break;
            }
            // A quoted run, which is a field's bytes only when it is the whole field.
            if (i != row.start && data[i - 1] != delimiter) written = true;
            ++i;
            bool closed = false;
            for (;;) {
                i = NextStop(data, i, n, true);
                if (i == n) break;
                const char q = data[i];
                if (q == '"') {
                    if (i + 1 < n && data[i + 1] == '"') {
                        written = true;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == '\r') {
                    written = true;
                    i += (i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
                } else {
                    ++i;
                }
                ++line;
            }
            if (!closed || (i < n && data[i] != '\r' && data[i] != '\n' && data[i] != delimiter))
                written = true;
        }
        row.end = static_cast<std::uint32_t>(end);
        if (row.end == row.start) continue;  // an empty line
        if (written) {
            table.writtenAt_.emplace_back(static_cast<std::uint32_t>(table.rows_.size()),
                                          static_cast<std::uint32_t>(table.written_.size()));
            WriteFields(bytes, row.start, row.end, delimiter, table.written_);
            row.end |= CsvTable::kWritten;
        }
        table.rows_.push_back(row);
    }
    table.progress_ = progress;
    return table;
}

}  // namespace fillora
