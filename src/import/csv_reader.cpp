// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace fillora {

std::string_view TrimSpaces(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    return text.substr(first, last - first);
}

namespace {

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

std::size_t CsvTable::FieldCount(std::size_t row) const {
    Split(row);
    return split_.size();
}

std::string_view CsvTable::Field(std::size_t row, std::size_t column) const {
    Split(row);
    return column < split_.size() ? split_[column] : std::string_view();
}

std::string_view CsvTable::Trimmed(std::size_t row, std::size_t column) const {
    return TrimSpaces(Field(row, column));
}

void CsvTable::Split(std::size_t row) const {
    if (row == splitRow_) return;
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
    // A row whose quoted fields are whole fields with nothing to undo inside.
    const char* const data = bytes_.data();
    const char delimiter = delimiter_;
    std::size_t pos = r.start;
    const std::size_t end = r.end;
    for (;;) {
        if (quoting_ && pos < end && data[pos] == '"') {
            std::size_t closing = pos + 1;
            while (data[closing] != '"') ++closing;  // there is one: the row was scanned
            split_.emplace_back(data + pos + 1, closing - pos - 1);
            pos = closing + 1;
        } else {
            std::size_t stop = pos;
            while (stop < end && data[stop] != delimiter) ++stop;
            split_.emplace_back(data + pos, stop - pos);
            pos = stop;
        }
        if (pos >= end) break;
        ++pos;  // the delimiter
        if (pos == end) {
            split_.emplace_back();
            break;
        }
    }
}

char DetectDelimiter(std::string_view bytes) {
    bytes = WithoutBom(bytes);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        const std::string_view line =
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view trimmed = TrimSpaces(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.substr(0, 2) == "\"#") continue;
        std::size_t commas = 0, semicolons = 0;
        bool quoted = false;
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

    // What each byte means to the scan: 0 nothing, 1 a line end, 2 a quote,
    // 3 the delimiter.
    unsigned char kind[256] = {};
    kind[static_cast<unsigned char>('\r')] = 1;
    kind[static_cast<unsigned char>('\n')] = 1;
    if (quoting) kind[static_cast<unsigned char>('"')] = 2;
    kind[static_cast<unsigned char>(delimiter)] = 3;

    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    // As many rows as line ends, at most: one allocation.
    std::size_t lineEnds = static_cast<std::size_t>(std::count(data, data + n, '\n'));
    if (lineEnds == 0) lineEnds = static_cast<std::size_t>(std::count(data, data + n, '\r'));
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
        std::size_t fieldStart = i;
        std::size_t end = n;
        while (i < n) {
            const unsigned char k = kind[static_cast<unsigned char>(data[i])];
            if (k == 0) {
                ++i;
                continue;
            }
            if (k == 3) {
                ++i;
                fieldStart = i;
                continue;
            }
            if (k == 1) {
                end = i;
                i += (data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
                ++line;
                break;
            }
            // A quoted run.
            if (i != fieldStart) written = true;
            ++i;
            bool closed = false;
            while (i < n) {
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
                    ++line;
                    i += (i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
                    continue;
                }
                if (q == '\n') ++line;
                ++i;
            }
            if (!closed || (i < n && kind[static_cast<unsigned char>(data[i])] != 1 &&
                            kind[static_cast<unsigned char>(data[i])] != 3))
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
