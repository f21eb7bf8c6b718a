// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/extras_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace fillora {

namespace {

constexpr std::array<std::string_view, kExtrasKnownColumns> kKnownColumns = {
    "record", "occurrence", "total", "unit_price", "entered", "currency", "fuel", "station", "note",
};
constexpr std::size_t kRecordColumn = 0;
constexpr std::size_t kOccurrenceColumn = 1;

std::string* FieldOf(ExtrasRow& row, std::size_t known) {
    FillUpExtras& e = row.extras;
    switch (known) {
        case 2:
            return &e.total;
        case 3:
            return &e.unitPrice;
        case 4:
            return &e.entered;
        case 5:
            return &e.currency;
        case 6:
            return &e.fuel;
        case 7:
            return &e.station;
        case 8:
            return &e.note;
        default:
            return nullptr;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is not what this program writes: not a key
}

bool ParseRecordCell(std::string_view cell, RecordBytes& out) {
    if (cell.size() != 2 * kRecordSize) return false;
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        const int hi = HexValue(cell[2 * i]);
        const int lo = HexValue(cell[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return true;
}

bool ParseOccurrenceCell(std::string_view cell, std::uint32_t& out) {
    if (cell.empty() || cell.size() > 10 || cell[0] == '0') return false;
    std::uint64_t v = 0;
    for (const char c : cell) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

// An open-addressing table from a record's bytes to a small integer, for
// matching keys in time linear in the rows and the records.
class BytesTable {
public:
    explicit BytesTable(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }
    // The value stored for `bytes`, inserting `fresh` when there is none.
    std::uint32_t& FindOrInsert(const RecordBytes& bytes, std::uint32_t fresh) {
        for (std::size_t i = Hash(bytes) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s.used = true;
                s.bytes = bytes;
                s.value = fresh;
                return s.value;
            }
            if (s.bytes == bytes) return s.value;
        }
    }
    const std::uint32_t* Find(const RecordBytes& bytes) const {
        for (std::size_t i = Hash(bytes) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.bytes == bytes) return &s.value;
        }
    }

private:
    struct Slot {
        RecordBytes bytes{};
        bool used = false;
        std::uint32_t value = 0;
    };
    static std::size_t Hash(const RecordBytes& bytes) {
        std::uint64_t w[3];
        std::memcpy(w, bytes.data(), sizeof w);
        std::uint64_t h = w[0] * 0x9E3779B97F4A7C15ULL;
        h = (h ^ (h >> 29) ^ w[1]) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 32) ^ w[2]) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// A CSV reader over the whole text, one cell at a time.
class CsvCursor {
public:
    explicit CsvCursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::uint64_t line() const { return line_; }

    // Reads one record's cells into `cells`; false with `error` set on a fault.
    bool Row(std::vector<std::string>& cells, std::size_t& count, ExtrasFormatError& error) {
        count = 0;
        for (;;) {
            if (count == cells.size()) cells.emplace_back();
            std::string& cell = cells[count++];
            cell.clear();
            if (pos_ < text_.size() && text_[pos_] == '"') {
                ++pos_;
                for (;;) {
                    const std::size_t q = text_.find('"', pos_);
                    if (q == std::string_view::npos) {
                        error = ExtrasFormatError::BadQuoting;
                        return false;
                    }
                    AppendCounting(cell, text_.substr(pos_, q - pos_));
                    pos_ = q + 1;
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        cell.push_back('"');
                        ++pos_;
                        continue;
                    }
                    break;
                }
            } else {
                std::size_t end = pos_;
                while (end < text_.size() && text_[end] != ',' && text_[end] != '\n') ++end;
                std::string_view raw = text_.substr(pos_, end - pos_);
                if (!raw.empty() && raw.back() == '\r' &&
                    (end == text_.size() || text_[end] == '\n'))
                    raw.remove_suffix(1);
                if (raw.find('"') != std::string_view::npos) {
                    error = ExtrasFormatError::BadQuoting;
                    return false;
                }
                cell.assign(raw);
                pos_ = end;
            }
            if (pos_ >= text_.size()) return true;
            const char c = text_[pos_];
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
            if (text_[pos_] == '\n') {
                ++pos_;
                ++line_;
                return true;
            }
            error = ExtrasFormatError::BadQuoting;  // text after a closing quote
            return false;
        }
    }

private:
    void AppendCounting(std::string& cell, std::string_view part) {
        line_ += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
        cell.append(part);
    }
    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint64_t line_ = 1;
};

bool NeedsQuotes(std::string_view cell) {
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendCell(std::string& out, std::string_view cell) {
    if (!NeedsQuotes(cell)) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendOccurrence(std::string& out, std::uint32_t n) {
    char buf[12];
    char* p = buf + sizeof buf;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    out.append(p, buf + sizeof buf);
}

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

EnteredAmount FillUpExtras::Entered() const {
    if (entered == "total") return EnteredAmount::Total;
    if (entered == "unit_price") return EnteredAmount::UnitPrice;
    return EnteredAmount::None;
}

std::optional<std::int64_t> TotalOf(const FillUpExtras& extras, double fuel) {
    const std::int32_t decimals = AmountDecimals(extras.currency);
    if (!extras.total.empty()) {
        const std::optional<Decimal> total = ParseDecimal(extras.total);
        if (!total) return std::nullopt;
        return ToMinorUnits(*total, decimals);
    }
    if (extras.unitPrice.empty()) return std::nullopt;
    const std::optional<Decimal> price = ParseDecimal(extras.unitPrice);
    if (!price) return std::nullopt;
    return DerivedTotal(*price, fuel, decimals);
}

ExtrasProblem CheckExtras(const FillUpExtras& extras) {
    std::optional<Decimal> total;
    if (!extras.total.empty() && !(total = ParseDecimal(extras.total)))
        return ExtrasProblem::BadTotal;
    if (!extras.unitPrice.empty() && !ParseDecimal(extras.unitPrice))
        return ExtrasProblem::BadUnitPrice;
    if (!extras.currency.empty() && !IsCurrencyCode(extras.currency))
        return ExtrasProblem::UnknownCurrency;
    if (total && total->scale > AmountDecimals(extras.currency))
        return ExtrasProblem::TooManyDecimals;
    for (const std::string* text : {&extras.currency, &extras.fuel, &extras.station, &extras.note})
        if (HasControl(*text)) return ExtrasProblem::LineBreak;
    const EnteredAmount entered = extras.Entered();
    if (!extras.entered.empty() && entered == EnteredAmount::None) return ExtrasProblem::BadEntered;
    if ((entered == EnteredAmount::Total && extras.total.empty()) ||
        (entered == EnteredAmount::UnitPrice && extras.unitPrice.empty()))
        return ExtrasProblem::BadEntered;
    return ExtrasProblem::None;
}

ExtrasParseResult ParseExtras(std::string_view text, ExtrasTable& out) {
    out = ExtrasTable{};
    if (text.find('\0') != std::string_view::npos) return {ExtrasFormatError::Control, 1};
    const std::size_t firstEnd = text.find('\n');
    std::string_view first = text.substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first != kExtrasFirstLine || firstEnd == std::string_view::npos)
        return {ExtrasFormatError::NotExtras, 1};

    CsvCursor cursor(text.substr(firstEnd + 1));
    const auto at = [&](ExtrasFormatError e) { return ExtrasParseResult{e, cursor.line() + 1}; };
    std::vector<std::string> cells;
    std::size_t count = 0;
    ExtrasFormatError error = ExtrasFormatError::None;
    const ExtrasParseResult badHeader{ExtrasFormatError::BadHeader, 2};
    if (cursor.AtEnd()) return badHeader;
    if (!cursor.Row(cells, count, error)) return at(error);

    // Where each column of the file goes: a known field, or an unknown column.
    constexpr std::size_t kUnknown = SIZE_MAX;
    std::vector<std::size_t> knownOf(count, kUnknown);
    std::vector<std::size_t> moreOf(count, 0);
    std::array<bool, kExtrasKnownColumns> seen{};
    for (std::size_t c = 0; c < count; ++c) {
        const auto it = std::find(kKnownColumns.begin(), kKnownColumns.end(), cells[c]);
        if (it != kKnownColumns.end()) {
            const auto k = static_cast<std::size_t>(it - kKnownColumns.begin());
            if (seen[k]) return badHeader;
            seen[k] = true;
            knownOf[c] = k;
        } else {
            if (std::find(out.moreColumns.begin(), out.moreColumns.end(), cells[c]) !=
                out.moreColumns.end())
                return badHeader;
            moreOf[c] = out.moreColumns.size();
            out.moreColumns.push_back(cells[c]);
        }
    }
    if (!seen[kRecordColumn] || !seen[kOccurrenceColumn]) return badHeader;
    const std::size_t columns = count;
    out.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));

    while (!cursor.AtEnd()) {
        const std::uint64_t rowLine = cursor.line();
        if (!cursor.Row(cells, count, error)) return at(error);
        if (count == 1 && cells[0].empty()) continue;  // a blank line
        if (count > columns) return {ExtrasFormatError::TooManyCells, rowLine + 1};
        ExtrasRow& row = out.rows.emplace_back();
        row.more.resize(out.moreColumns.size());
        std::string_view recordCell;
        std::string_view occurrenceCell;
        for (std::size_t c = 0; c < count; ++c) {
            const std::size_t k = knownOf[c];
            if (k == kUnknown)
                row.more[moreOf[c]] = std::move(cells[c]);
            else if (k == kRecordColumn)
                recordCell = cells[c];
            else if (k == kOccurrenceColumn)
                occurrenceCell = cells[c];
            else
                *FieldOf(row, k) = std::move(cells[c]);
        }
        row.keyValid = ParseRecordCell(recordCell, row.key.bytes) &&
                       ParseOccurrenceCell(occurrenceCell, row.key.occurrence);
        if (!row.keyValid) {
            row.key = ExtrasKey{};
            row.recordCell = recordCell;
            row.occurrenceCell = occurrenceCell;
        }
    }
    return {};
}

std::string RecordHex(const RecordBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * kRecordSize, '0');
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

std::string SerializeExtras(const ExtrasTable& table) {
    std::string out;
    out.reserve(64 + table.rows.size() * 96);
    out.append(kExtrasFirstLine);
    out.push_back('\n');
    out.append(kExtrasHeader);
    for (const std::string& name : table.moreColumns) {
        out.push_back(',');
        AppendCell(out, name);
    }
    out.push_back('\n');
    for (const ExtrasRow& row : table.rows) {
        if (row.keyValid) {
            out.append(RecordHex(row.key.bytes));
            out.push_back(',');
            AppendOccurrence(out, row.key.occurrence);
        } else {
            AppendCell(out, row.recordCell);
            out.push_back(',');
            AppendCell(out, row.occurrenceCell);
        }
        const FillUpExtras& e = row.extras;
        for (const std::string* field :
             {&e.total, &e.unitPrice, &e.entered, &e.currency, &e.fuel, &e.station, &e.note}) {
            out.push_back(',');
            AppendCell(out, *field);
        }
        for (std::size_t i = 0; i < table.moreColumns.size(); ++i) {
            out.push_back(',');
            if (i < row.more.size()) AppendCell(out, row.more[i]);
        }
        out.push_back('\n');
    }
    return out;
}

std::vector<std::uint32_t> Occurrences(std::span<const RecordBytes> log) {
    std::vector<std::uint32_t> out(log.size());
    BytesTable counts(log.size());
    for (std::size_t i = 0; i < log.size(); ++i) out[i] = ++counts.FindOrInsert(log[i], 0);
    return out;
}

namespace {

template <typename BytesAt>
ExtrasMatch Match(const ExtrasTable& table, std::size_t records, BytesAt&& bytesAt) {
    ExtrasMatch match;
    match.rowOf.assign(records, -1);
    const std::size_t n = table.rows.size();
    // Rows of equal bytes are chained in file order from the first; each chain
    // head counts the records with its bytes seen so far.
    constexpr std::uint32_t kEnd = UINT32_MAX;
    std::vector<std::uint32_t> next(n, kEnd);
    std::vector<std::uint32_t> tail(n, kEnd);
    std::vector<std::uint32_t> seen(n, 0);
    std::vector<bool> used(n, false);
    BytesTable heads(n);
    for (std::uint32_t r = 0; r < n; ++r) {
        const ExtrasRow& row = table.rows[r];
        if (!row.keyValid) continue;
        std::uint32_t& head = heads.FindOrInsert(row.key.bytes, r);
        if (head == r) {
            tail[r] = r;
        } else {
            next[tail[head]] = r;
            tail[head] = r;
        }
    }
    if (n != 0) {
        for (std::size_t i = 0; i < records; ++i) {
            const std::uint32_t* head = heads.Find(bytesAt(i));
            if (head == nullptr) continue;
            const std::uint32_t occurrence = ++seen[*head];
            for (std::uint32_t r = *head; r != kEnd; r = next[r]) {
                if (!used[r] && table.rows[r].key.occurrence == occurrence) {
                    used[r] = true;
                    match.rowOf[i] = static_cast<std::int32_t>(r);
                    break;
                }
            }
        }
    }
    for (std::uint32_t r = 0; r < n; ++r)
        if (!used[r]) match.orphans.push_back(r);
    return match;
}

}  // namespace

ExtrasMatch MatchExtras(const ExtrasTable& table, std::span<const FillUpRecord> log) {
    return Match(table, log.size(), [&](std::size_t i) { return EncodeRecord(log[i]); });
}

ExtrasMatch MatchExtras(const ExtrasTable& table, std::span<const RecordBytes> log) {
    return Match(table, log.size(), [&](std::size_t i) -> const RecordBytes& { return log[i]; });
}

ExtrasTable RekeyExtras(const ExtrasTable& table, std::span<const RecordBytes> before,
                        std::span<const RecordBytes> after, const LogChange& change) {
    const ExtrasMatch match = MatchExtras(table, before);
    // The row (of `table`, or of `change.set` as -2 - i) each record of `after` takes.
    std::vector<std::int64_t> source(after.size(), -1);
    for (std::size_t i = 0; i < before.size() && i < change.newIndex.size(); ++i) {
        const std::int64_t j = change.newIndex[i];
        if (match.rowOf[i] >= 0 && j >= 0 && static_cast<std::uint64_t>(j) < after.size())
            source[static_cast<std::size_t>(j)] = match.rowOf[i];
    }
    // The row each set replaces (the one that moved to its record), whose
    // cells of unknown columns it keeps.
    std::vector<std::int64_t> replaced(change.set.size(), -1);
    for (std::size_t s = 0; s < change.set.size(); ++s) {
        const std::uint64_t j = change.set[s].first;
        if (j >= after.size()) continue;
        if (source[j] >= 0)
            replaced[s] = source[j];
        else if (source[j] <= -2)  // set twice: the first one's
            replaced[s] = replaced[static_cast<std::size_t>(-2 - source[j])];
        source[j] = -2 - static_cast<std::int64_t>(s);
    }
    const std::vector<std::uint32_t> occurrence = Occurrences(after);

    ExtrasTable out;
    out.moreColumns = table.moreColumns;
    for (std::size_t j = 0; j < after.size(); ++j) {
        const std::int64_t s = source[j];
        if (s == -1) continue;
        ExtrasRow row;
        if (s >= 0) {
            row = table.rows[static_cast<std::size_t>(s)];
        } else {
            const auto set = static_cast<std::size_t>(-2 - s);
            const FillUpExtras& extras = change.set[set].second;
            if (extras.empty()) continue;
            // An edited record keeps the cells of the columns only a later version knows.
            if (replaced[set] >= 0) row = table.rows[static_cast<std::size_t>(replaced[set])];
            row.extras = extras;
        }
        row.keyValid = true;
        row.recordCell.clear();
        row.occurrenceCell.clear();
        row.key = ExtrasKey{after[j], occurrence[j]};
        row.more.resize(out.moreColumns.size());
        out.rows.push_back(std::move(row));
    }
    for (const std::uint32_t r : match.orphans) out.rows.push_back(table.rows[r]);
    return out;
}

}  // namespace fillora
