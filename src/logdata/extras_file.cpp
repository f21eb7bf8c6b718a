// SPDX-License-Identifier: GPL-3.0-or-later

#include "logdata/extras_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Every text field of a row's extras.
std::array<std::string*, 7> FieldsOfRow(ExtrasRow& row) {
    FillUpExtras& e = row.extras;
    return {&e.total, &e.unitPrice, &e.entered, &e.currency, &e.fuel, &e.station, &e.note};
}

// The value of each lower-case hex digit; -1 for any other byte (upper case
// is not what this program writes: not a key).
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
    return values;
}();

bool ParseRecordCell(std::string_view cell, RecordBytes& out) {
    if (cell.size() != 2 * kRecordSize) return false;
    int bad = 0;
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        const int hi = kHexValues[static_cast<unsigned char>(cell[2 * i])];
        const int lo = kHexValues[static_cast<unsigned char>(cell[2 * i + 1])];
        bad |= hi | lo;
        out[i] = static_cast<std::uint8_t>((hi << 4) | (lo & 15));
    }
    return bad >= 0;
}

// Whether the 48 bytes at `text` are the lower-case hex of `bytes`.
bool IsHexOf(const char* text, const RecordBytes& bytes) {
#if defined(__SSE2__)
    // Each byte's two nibbles side by side, made digits ('0' + n, and 39 more
    // past 9 for 'a'...'f'), against the text sixteen digits at a time.
    const __m128i low = _mm_set1_epi8(0x0f);
    const auto digits = [&](__m128i nibbles) {
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
        return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
    };
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data()));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data() + 16));
    const __m128i aHigh = _mm_and_si128(_mm_srli_epi16(a, 4), low), aLow = _mm_and_si128(a, low);
    const __m128i bHigh = _mm_and_si128(_mm_srli_epi16(b, 4), low), bLow = _mm_and_si128(b, low);
    const auto at = [text](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
    };
    const __m128i same =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), digits(_mm_unpacklo_epi8(aHigh, aLow))),
                                    _mm_cmpeq_epi8(at(1), digits(_mm_unpackhi_epi8(aHigh, aLow)))),
                      _mm_cmpeq_epi8(at(2), digits(_mm_unpacklo_epi8(bHigh, bLow))));
    return _mm_movemask_epi8(same) == 0xffff;
#else
    static constexpr std::array<std::array<char, 2>, 256> kPairs = [] {
        constexpr char kDigits[] = "0123456789abcdef";
        std::array<std::array<char, 2>, 256> pairs{};
        for (std::size_t b = 0; b < 256; ++b) pairs[b] = {kDigits[b >> 4], kDigits[b & 15]};
        return pairs;
    }();
    char hex[2 * kRecordSize];
    for (std::size_t i = 0; i < kRecordSize; ++i)
        std::memcpy(hex + 2 * i, kPairs[bytes[i]].data(), 2);
    return std::memcmp(text, hex, sizeof hex) == 0;
#endif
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

bool SameBytes(const RecordBytes& a, const RecordBytes& b) {
    std::uint64_t x[3], y[3];
    std::memcpy(x, a.data(), sizeof x);
    std::memcpy(y, b.data(), sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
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

    static std::size_t Hash(const RecordBytes& bytes) {
        std::uint64_t w[3];
        std::memcpy(w, bytes.data(), sizeof w);
        std::uint64_t h = w[0] * 0x9E3779B97F4A7C15ULL;
        h = (h ^ (h >> 29) ^ w[1]) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 32) ^ w[2]) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }

private:
    struct Slot {
        RecordBytes bytes{};
        bool used = false;
        std::uint32_t value = 0;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Where a cell's text lies in the file: the bytes [begin, end), which hold
// doubled quotes ("") for each quote of the text when `doubled`.
struct CellSpan {
    std::size_t begin = 0, end = 0;
    bool doubled = false;
};

// The bytes that end an unquoted cell or make it a fault.
constexpr std::array<bool, 256> kCellStops = [] {
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>(',')] = true;
    stops[static_cast<unsigned char>('\n')] = true;
    stops[static_cast<unsigned char>('"')] = true;
    return stops;
}();

// The first byte of [p, end) that ends an unquoted cell or makes it a fault
// (kCellStops), or `end`; sixteen bytes at a time where the processor can.
const char* FindCellStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, newline)),
                         _mm_cmpeq_epi8(block, quote));
        if (const int mask = _mm_movemask_epi8(stops))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p != end && !kCellStops[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

#if defined(__SSE2__)
// How many bits of a block's mask are set (without the instruction, which
// the baseline processor may lack).
inline std::size_t CountBits(unsigned mask) {
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0f0fu;
    return (mask + (mask >> 8)) & 0x1fu;
}
#endif

// The first quote or line end in [p, end), or `end`.
const char* FindQuoteOrLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int mask = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, newline), _mm_cmpeq_epi8(block, quote))))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p != end && *p != '"' && *p != '\n') ++p;
    return p;
}

// Reads the row at `at` in one go, as CsvCursor::Row would with `keep`, when
// its first `keep` cells hold no quote and no quoted cell after them holds a
// line break or is followed by anything but a comma or the line end: its
// first `keep` cells into `cells`, how many it has into `count`, where the
// next line starts into `next`. False for any other row (CsvCursor reads it,
// and tells its faults); `cells` must have room for `keep`. Sixteen bytes at
// a time where the processor can: the commas' places and the first line end
// or quote of each block, from two masks.
bool ScanPlainRow(std::string_view text, std::size_t at, std::size_t keep, CellSpan* cells,
                  std::size_t& count, std::size_t& next) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t commas = 0;
    std::size_t cellStart = at;
    const auto comma = [&](std::size_t pos) {
        if (commas < keep) cells[commas] = {cellStart, pos, false};
        cellStart = pos + 1;
        ++commas;
    };
    std::size_t p = at;
    std::size_t lineEnd = size;
    for (;;) {
        // Up to the next quote or line end (`p`), the commas on the way.
        bool stopped = false;
#if defined(__SSE2__)
        const __m128i commaBytes = _mm_set1_epi8(',');
        const __m128i newline = _mm_set1_epi8('\n');
        const __m128i quote = _mm_set1_epi8('"');
        for (; size - p >= 16; p += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
            auto found =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, commaBytes)));
            const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, newline), _mm_cmpeq_epi8(block, quote))));
            const int stop = stops != 0 ? __builtin_ctz(stops) : 16;
            found &= (1u << stop) - 1;
            if (commas >= keep) {
                if (found != 0) {
                    commas += CountBits(found);
                    cellStart = p + static_cast<std::size_t>(31 - __builtin_clz(found)) + 1;
                }
            } else {
                for (; found != 0; found &= found - 1)
                    comma(p + static_cast<std::size_t>(__builtin_ctz(found)));
            }
            if (stops != 0) {
                p += static_cast<std::size_t>(stop);
                stopped = true;
                break;
            }
        }
#endif
        if (!stopped)
            for (; p < size; ++p) {
                const char c = data[p];
                if (c == '"' || c == '\n') {
                    stopped = true;
                    break;
                }
                if (c == ',') comma(p);
            }
        if (!stopped || data[p] == '\n') {
            lineEnd = p;
            break;
        }
        // A quote: it opens a cell past the kept ones, or the cursor reads the row.
        if (commas < keep || p != cellStart) return false;
        std::size_t close = p + 1;
        for (;;) {
            const char* q = FindQuoteOrLineEnd(data + close, data + size);
            if (q == data + size || *q == '\n') return false;
            close = static_cast<std::size_t>(q - data) + 1;
            if (close < size && data[close] == '"') {
                ++close;  // a doubled quote
                continue;
            }
            break;
        }
        // `close` is just past the closing quote.
        if (close == size) {
            lineEnd = size;
            break;
        }
        if (data[close] == ',') {
            comma(close);
            p = close + 1;
            continue;
        }
        if (data[close] == '\r' && close + 1 < size && data[close + 1] == '\n') ++close;
        if (data[close] != '\n') return false;
        lineEnd = close;
        cellStart = close;  // no cell of it is kept
        break;
    }
    // The last cell: up to the line end, without the CR of a CRLF (or of the
    // text's last line).
    if (commas < keep) {
        std::size_t lastEnd = lineEnd;
        if (lastEnd > cellStart && data[lastEnd - 1] == '\r') --lastEnd;
        cells[commas] = {cellStart, lastEnd, false};
    }
    count = commas + 1;
    next = lineEnd < size ? lineEnd + 1 : size;
    return true;
}

// A CSV reader over the whole text, one record at a time, giving where each
// cell lies rather than copying it.
class CsvCursor {
public:
    explicit CsvCursor(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    std::size_t pos() const { return pos_; }
    std::string_view text() const { return text_; }
    void Skip(std::size_t bytes) { pos_ += bytes; }
    // Past a row read without the cursor, to `next` (just past its line end,
    // or the text's end).
    void SkipRow(std::size_t next) {
        if (next > pos_ && text_[next - 1] == '\n') ++line_;
        pos_ = next;
    }
    std::uint64_t line() const { return line_; }

    // Reads one record's cells into `cells`; false with `error` set on a fault.
    // Past the first `keep` cells the row is only gone over: `count` counts
    // them all, `cells` holds the first `keep`.
    // With `first`, the row's first cells are in `cells` already and the
    // cursor is past them and their commas.
    bool Row(std::vector<CellSpan>& cells, std::size_t& count, ExtrasFormatError& error,
             std::size_t keep = SIZE_MAX, std::size_t first = 0) {
        count = first;
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        for (;;) {
            if (count == keep) return SkipCells(count, error);
            if (count == cells.size()) cells.emplace_back();
            CellSpan& cell = cells[count++];
            if (pos_ < size && data[pos_] == '"') {
                cell.begin = pos_ + 1;
                if (!Quoted(cell.end, cell.doubled, error)) return false;
            } else {
                const auto end =
                    static_cast<std::size_t>(FindCellStop(data + pos_, data + size) - data);
                if (end < size && data[end] == '"') {
                    error = ExtrasFormatError::BadQuoting;
                    return false;
                }
                cell.begin = pos_;
                cell.end = end;
                cell.doubled = false;
                if (end > pos_ && data[end - 1] == '\r' && (end == size || data[end] == '\n'))
                    --cell.end;
                pos_ = end;
            }
            bool more = false;
            if (!AfterCell(more, error)) return false;
            if (!more) return true;
        }
    }

    // The text of a cell: its bytes, with each doubled quote made one.
    std::string_view Raw(const CellSpan& cell) const {
        return text_.substr(cell.begin, cell.end - cell.begin);
    }
    void Text(const CellSpan& cell, std::string& out) const {
        const std::string_view raw = Raw(cell);
        if (!cell.doubled) {
            out.assign(raw);
            return;
        }
        out.clear();
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            out.push_back(raw[i]);
            if (raw[i] == '"') ++i;  // the second of the pair
        }
    }
    std::string Text(const CellSpan& cell) const {
        std::string out;
        Text(cell, out);
        return out;
    }

private:
    // Goes over a quoted cell from its opening quote; `end` receives where its
    // closing quote is, `doubled` whether it holds doubled quotes.
    bool Quoted(std::size_t& end, bool& doubled, ExtrasFormatError& error) {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        ++pos_;
        doubled = false;
        for (;;) {
            const void* found = std::memchr(data + pos_, '"', size - pos_);
            if (found == nullptr) {
                error = ExtrasFormatError::BadQuoting;
                return false;
            }
            const auto q = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            line_ += static_cast<std::uint64_t>(std::count(data + pos_, data + q, '\n'));
            pos_ = q + 1;
            if (pos_ < size && data[pos_] == '"') {
                doubled = true;
                ++pos_;
                continue;
            }
            end = q;
            return true;
        }
    }

    // What follows a cell: a comma (`more`), the end of the row, or a fault.
    bool AfterCell(bool& more, ExtrasFormatError& error) {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        more = false;
        if (pos_ >= size) return true;
        const char c = data[pos_];
        if (c == ',') {
            ++pos_;
            more = true;
            return true;
        }
        if (c == '\r' && pos_ + 1 < size && data[pos_ + 1] == '\n') ++pos_;
        if (data[pos_] == '\n') {
            ++pos_;
            ++line_;
            return true;
        }
        error = ExtrasFormatError::BadQuoting;  // text after a closing quote
        return false;
    }

    // Goes over the rest of a row from the start of a cell, counting its cells
    // into `count`, as Row reads them.
    bool SkipCells(std::size_t& count, ExtrasFormatError& error) {
        const char* const data = text_.data();
        const std::size_t size = text_.size();
        for (;;) {
            ++count;
            if (pos_ < size && data[pos_] == '"') {
                std::size_t end = 0;
                bool doubled = false, more = false;
                if (!Quoted(end, doubled, error) || !AfterCell(more, error)) return false;
                if (!more) return true;
                continue;
            }
            pos_ = static_cast<std::size_t>(FindCellStop(data + pos_, data + size) - data);
            if (pos_ >= size) return true;
            const char c = data[pos_++];
            if (c == ',') continue;
            if (c == '\n') {
                ++line_;
                return true;
            }
            error = ExtrasFormatError::BadQuoting;  // a quote inside an unquoted cell
            return false;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint64_t line_ = 1;
};

bool NeedsQuotes(std::string_view cell) {
    return cell.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendQuoted(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
}

// The cell, quoted where it needs to be. With `spill`, a cell longer than a
// slice goes in slices with `spill` called after each, for who hands `out` on
// in parts: a huge cell is then never held whole as text.
void AppendCell(std::string& out, std::string_view cell,
                const std::function<void()>* spill = nullptr) {
    constexpr std::size_t kSlice = std::size_t{1} << 20;
    const bool quoted = NeedsQuotes(cell);
    if (spill == nullptr || cell.size() <= kSlice) {
        if (!quoted) {
            out.append(cell);
            return;
        }
        out.push_back('"');
        AppendQuoted(out, cell);
        out.push_back('"');
        return;
    }
    if (quoted) out.push_back('"');
    for (std::size_t at = 0; at < cell.size(); at += kSlice) {
        const std::string_view slice = cell.substr(at, kSlice);
        if (quoted)
            AppendQuoted(out, slice);
        else
            out.append(slice);
        (*spill)();
    }
    if (quoted) out.push_back('"');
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

namespace {

// The fields of a FillUpExtras in the order a list keeps them, bit f of an
// entry's first byte saying field f is there. "Entered" (field 2) is mostly
// one of its two words: then the top bit is set and bit 2 says which.
constexpr std::size_t kEnteredField = 2;
constexpr std::uint8_t kEnteredWord = 0x80;
constexpr std::uint8_t kEnteredBit = 1u << kEnteredField;

std::array<std::string*, 7> FieldsOf(FillUpExtras& e) {
    return {&e.total, &e.unitPrice, &e.entered, &e.currency, &e.fuel, &e.station, &e.note};
}

}  // namespace

ExtrasList::ExtrasList(const std::vector<FillUpExtras>& all) {
    reserve(all.size());
    for (const FillUpExtras& e : all) push_back(e);
}

ExtrasFields FieldsAsViews(const FillUpExtras& e) {
    return {e.total, e.unitPrice, e.entered, e.currency, e.fuel, e.station, e.note};
}

void ExtrasList::push_back(const FillUpExtras& extras) {
    push_back(FieldsAsViews(extras));
}

void ExtrasList::push_back(const ExtrasFields& fields) {
    std::uint8_t mask = 0;
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (!fields[f].empty()) mask |= static_cast<std::uint8_t>(1u << f);
    if (mask != 0) {
        const std::string_view entered = fields[kEnteredField];
        const bool word = entered == "total" || entered == "unit_price";
        if (word) {
            mask |= kEnteredWord;
            if (entered == "total") mask &= static_cast<std::uint8_t>(~kEnteredBit);
        }
        bytes_.push_back(static_cast<char>(mask));
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if ((mask & (1u << f)) == 0 || (word && f == kEnteredField)) continue;
            // The length in seven-bit groups, lowest first.
            std::uint64_t n = fields[f].size();
            do {
                bytes_.push_back(static_cast<char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
                n >>= 7;
            } while (n != 0);
            bytes_.append(fields[f]);
        }
    }
    ends_.push_back(bytes_.size());
}

void ExtrasList::AppendFrom(const ExtrasList& other, std::size_t index) {
    const std::uint64_t begin = other.Begin(index);
    bytes_.append(other.bytes_, begin, other.ends_[index] - begin);
    ends_.push_back(bytes_.size());
}

void ExtrasList::Get(std::size_t index, FillUpExtras& out) const {
    ExtrasFields views;
    GetViews(index, views);
    const auto fields = FieldsOf(out);
    for (std::size_t f = 0; f < fields.size(); ++f) fields[f]->assign(views[f]);
}

void ExtrasList::GetViews(std::size_t index, ExtrasFields& out) const {
    out = {};
    std::uint64_t at = Begin(index);
    if (at == ends_[index]) return;
    const auto mask = static_cast<std::uint8_t>(bytes_[at++]);
    const bool word = (mask & kEnteredWord) != 0;
    if (word) out[kEnteredField] = (mask & kEnteredBit) != 0 ? "unit_price" : "total";
    for (std::size_t f = 0; f < out.size(); ++f) {
        if ((mask & (1u << f)) == 0 || (word && f == kEnteredField)) continue;
        std::uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<std::uint8_t>(bytes_[at++]);
            n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) break;
        }
        out[f] = std::string_view(bytes_).substr(at, n);
        at += n;
    }
}

FillUpExtras ExtrasList::operator[](std::size_t index) const {
    FillUpExtras out;
    Get(index, out);
    return out;
}

ExtrasPrice PriceOf(const FillUpExtras& extras) {
    ExtrasPrice price;
    price.hasTotal = !extras.total.empty();
    price.hasUnitPrice = !extras.unitPrice.empty();
    price.enteredTotal = extras.Entered() == EnteredAmount::Total;
    if (price.hasTotal) price.total = ParseDecimal(extras.total);
    if (price.hasUnitPrice) price.unitPrice = ParseDecimal(extras.unitPrice);
    price.currency = extras.currency;
    price.decimals = AmountDecimals(extras.currency);
    return price;
}

bool TotalOf(const ExtrasPrice& price, double fuel, std::int64_t& out) {
    if (price.hasTotal) return price.total && ToMinorUnits(*price.total, price.decimals, out);
    return price.unitPrice && DerivedTotal(*price.unitPrice, fuel, price.decimals, out);
}

std::optional<std::int64_t> TotalOf(const FillUpExtras& extras, double fuel) {
    return TotalOf(PriceOf(extras), fuel);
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

namespace {

// Where each column of a file goes: a known field, or an unknown column.
constexpr std::size_t kUnknownColumn = SIZE_MAX;
struct ExtrasLayout {
    std::vector<std::size_t> knownOf;  // per file column: its known field, or kUnknownColumn
    std::vector<std::size_t> moreOf;   // per file column: which unknown column it is
    std::vector<std::string> moreColumns;
    std::size_t columns = 0;
};

// Reads the first line and the header of `text`, leaving `cursor` at the
// first row.
ExtrasParseResult ReadHeader(std::string_view text, std::optional<CsvCursor>& cursor,
                             ExtrasLayout& layout) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr)
        return {ExtrasFormatError::Control, 1};
    const std::size_t firstEnd = text.find('\n');
    std::string_view first = text.substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first != kExtrasFirstLine || firstEnd == std::string_view::npos)
        return {ExtrasFormatError::NotExtras, 1};

    cursor.emplace(text, firstEnd + 1);
    std::vector<CellSpan> cells;
    std::size_t count = 0;
    ExtrasFormatError error = ExtrasFormatError::None;
    const ExtrasParseResult badHeader{ExtrasFormatError::BadHeader, 2};
    if (cursor->AtEnd()) return badHeader;
    if (!cursor->Row(cells, count, error)) return {error, cursor->line() + 1};

    layout.knownOf.assign(count, kUnknownColumn);
    layout.moreOf.assign(count, 0);
    std::array<bool, kExtrasKnownColumns> seen{};
    for (std::size_t c = 0; c < count; ++c) {
        std::string name = cursor->Text(cells[c]);
        const auto it = std::find(kKnownColumns.begin(), kKnownColumns.end(), name);
        if (it != kKnownColumns.end()) {
            const auto k = static_cast<std::size_t>(it - kKnownColumns.begin());
            if (seen[k]) return badHeader;
            seen[k] = true;
            layout.knownOf[c] = k;
        } else {
            if (std::find(layout.moreColumns.begin(), layout.moreColumns.end(), name) !=
                layout.moreColumns.end())
                return badHeader;
            layout.moreOf[c] = layout.moreColumns.size();
            layout.moreColumns.push_back(std::move(name));
        }
    }
    if (!seen[kRecordColumn] || !seen[kOccurrenceColumn]) return badHeader;
    layout.columns = count;
    return {};
}

// Reads the next row that is not a blank line, which starts at `*start`;
// false at the end or on a fault (then `result` says which).
// With `expected`, a row whose first cell is the record column and holds
// exactly the hex of those bytes is told without reading that cell
// (`*isExpected`): what a file this program wrote holds row after row.
// With `plain`, a row without quotes is read in one go (ScanPlainRow).
bool NextRow(CsvCursor& cursor, const ExtrasLayout& layout, std::vector<CellSpan>& cells,
             std::size_t& count, ExtrasParseResult& result, std::size_t* start = nullptr,
             std::size_t keep = SIZE_MAX, const RecordBytes* expected = nullptr,
             bool* isExpected = nullptr, bool plain = false) {
    const std::string_view text = cursor.text();
    if (plain && cells.size() < keep) cells.resize(keep);
    while (!cursor.AtEnd()) {
        const std::uint64_t rowLine = cursor.line();
        const std::size_t at = cursor.pos();
        if (start != nullptr) *start = at;
        std::size_t next = 0;
        if (plain && ScanPlainRow(text, at, keep, cells.data(), count, next)) {
            cursor.SkipRow(next);
            if (count == 1 && cells[0].begin == cells[0].end) continue;  // a blank line
            if (count > layout.columns) {
                result = {ExtrasFormatError::TooManyCells, rowLine + 1};
                return false;
            }
            if (expected != nullptr)
                *isExpected = cells[0].end - cells[0].begin == 2 * kRecordSize &&
                              IsHexOf(text.data() + at, *expected);
            return true;
        }
        std::size_t first = 0;
        if (expected != nullptr) {
            *isExpected = text.size() - at > 2 * kRecordSize && text[at + 2 * kRecordSize] == ',' &&
                          IsHexOf(text.data() + at, *expected);
            if (*isExpected) {
                if (cells.empty()) cells.emplace_back();
                cells[0] = {at, at + 2 * kRecordSize, false};
                cursor.Skip(2 * kRecordSize + 1);
                first = 1;
            }
        }
        ExtrasFormatError error = ExtrasFormatError::None;
        if (!cursor.Row(cells, count, error, keep, first)) {
            result = {error, cursor.line() + 1};
            return false;
        }
        if (count == 1 && cells[0].begin == cells[0].end) continue;  // a blank line
        if (count > layout.columns) {
            result = {ExtrasFormatError::TooManyCells, rowLine + 1};
            return false;
        }
        return true;
    }
    return false;
}

// Reads the `count` cells of a row into `row` (every field of it set), as
// ParseExtras keeps a row.
void ReadRowCells(const CsvCursor& cursor, std::span<const std::size_t> knownOf,
                  std::span<const std::size_t> moreOf, std::size_t moreColumns,
                  const std::vector<CellSpan>& cells, std::size_t count, ExtrasRow& row) {
    for (std::string* field : FieldsOfRow(row)) field->clear();
    row.more.resize(moreColumns);
    for (std::string& cell : row.more) cell.clear();
    std::string_view recordCell;
    std::string_view occurrenceCell;
    std::string recordText, occurrenceText;
    for (std::size_t c = 0; c < count; ++c) {
        const std::size_t k = knownOf[c];
        if (k == kUnknownColumn) {
            cursor.Text(cells[c], row.more[moreOf[c]]);
        } else if (k == kRecordColumn) {
            cursor.Text(cells[c], recordText);
            recordCell = recordText;
        } else if (k == kOccurrenceColumn) {
            cursor.Text(cells[c], occurrenceText);
            occurrenceCell = occurrenceText;
        } else {
            cursor.Text(cells[c], *FieldOf(row, k));
        }
    }
    row.keyValid = ParseRecordCell(recordCell, row.key.bytes) &&
                   ParseOccurrenceCell(occurrenceCell, row.key.occurrence);
    row.recordCell.clear();
    row.occurrenceCell.clear();
    if (!row.keyValid) {
        row.key = ExtrasKey{};
        row.recordCell = recordCell;
        row.occurrenceCell = occurrenceCell;
    }
}

}  // namespace

ExtrasParseResult ParseExtras(std::string_view text, ExtrasTable& out) {
    out = ExtrasTable{};
    std::optional<CsvCursor> cursor;
    ExtrasLayout layout;
    ExtrasParseResult result = ReadHeader(text, cursor, layout);
    if (!result.ok()) return result;
    out.moreColumns = layout.moreColumns;
    out.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));

    std::vector<CellSpan> cells;
    std::size_t count = 0;
    while (NextRow(*cursor, layout, cells, count, result))
        ReadRowCells(*cursor, layout.knownOf, layout.moreOf, layout.moreColumns.size(), cells,
                     count, out.rows.emplace_back());
    return result;
}

namespace {

// RecordHex written onto the end of `out`, without a string of its own.
void AppendRecordHex(std::string& out, const RecordBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char hex[2 * kRecordSize];
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    out.append(hex, sizeof hex);
}

}  // namespace

std::string RecordHex(const RecordBytes& bytes) {
    std::string out;
    AppendRecordHex(out, bytes);
    return out;
}

namespace {

void AppendTop(std::string& out, const std::vector<std::string>& moreColumns) {
    out.append(kExtrasFirstLine);
    out.push_back('\n');
    out.append(kExtrasHeader);
    for (const std::string& name : moreColumns) {
        out.push_back(',');
        AppendCell(out, name);
    }
    out.push_back('\n');
}

// One row: `key` (or, without one, the row's own key cells as written), the
// fields of `extras`, and the cells of `more` in `columns` unknown columns.
// `spill` as for AppendCell.
void AppendRow(std::string& out, const ExtrasKey* key, const ExtrasRow* cellsOf,
               const ExtrasFields& fields, const std::vector<std::string>* more,
               std::size_t columns, const std::function<void()>* spill = nullptr) {
    if (key != nullptr) {
        AppendRecordHex(out, key->bytes);
        out.push_back(',');
        AppendOccurrence(out, key->occurrence);
    } else {
        AppendCell(out, cellsOf->recordCell);
        out.push_back(',');
        AppendCell(out, cellsOf->occurrenceCell);
    }
    for (const std::string_view field : fields) {
        out.push_back(',');
        AppendCell(out, field, spill);
    }
    for (std::size_t i = 0; i < columns; ++i) {
        out.push_back(',');
        if (more != nullptr && i < more->size()) AppendCell(out, (*more)[i]);
    }
    out.push_back('\n');
}

void AppendRow(std::string& out, const ExtrasKey* key, const ExtrasRow* cellsOf,
               const FillUpExtras& e, const std::vector<std::string>* more, std::size_t columns) {
    AppendRow(out, key, cellsOf, FieldsAsViews(e), more, columns);
}

void AppendRow(std::string& out, const ExtrasRow& row, std::size_t columns) {
    AppendRow(out, row.keyValid ? &row.key : nullptr, &row, row.extras, &row.more, columns);
}

}  // namespace

std::string SerializeExtras(const ExtrasTable& table) {
    std::string out;
    out.reserve(64 + table.rows.size() * 96);
    AppendTop(out, table.moreColumns);
    for (const ExtrasRow& row : table.rows) AppendRow(out, row, table.moreColumns.size());
    return out;
}

std::vector<std::uint32_t> Occurrences(std::span<const RecordBytes> log) {
    // A table of the last record with each record's bytes, by index (four
    // bytes a slot, where a copy of the bytes would take 32).
    std::vector<std::uint32_t> out(log.size());
    std::size_t capacity = 16;
    while (capacity < log.size() * 2) capacity *= 2;
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> slots(capacity, kNone);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::size_t at = BytesTable::Hash(log[i]) & mask;
        while (slots[at] != kNone && !SameBytes(log[slots[at]], log[i])) at = (at + 1) & mask;
        out[i] = slots[at] == kNone ? 1 : out[slots[at]] + 1;
        slots[at] = static_cast<std::uint32_t>(i);
    }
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

namespace {

// The rows after `change`, in turn: sink(base, extras, key) for each, where
// `base` is the row it comes from (whose cells of unknown columns it keeps;
// nullptr for none), `extras` its fields (nullptr: base's own) and `key` its
// new key (nullptr: an orphan, kept as it is).
// The rows are `rowAt(r)`, a reference valid until the next call, and
// `match` their match to `before`.
template <typename RowAt, typename Sink>
void RekeyRowsOf(const RowAt& rowAt, const ExtrasMatch& match, std::span<const RecordBytes> before,
                 std::span<const RecordBytes> after, const LogChange& change, Sink&& sink) {
    // What each set gives: `change.set`'s, then `change.fromList`'s.
    const std::size_t sets = change.set.size() + change.fromList.size();
    FillUpExtras scratch;
    const auto targetOf = [&](std::size_t s) {
        return s < change.set.size() ? change.set[s].first
                                     : change.fromList[s - change.set.size()].first;
    };
    const auto extrasOf = [&](std::size_t s) -> const FillUpExtras* {
        if (s < change.set.size()) return &change.set[s].second;
        const std::uint32_t entry = change.fromList[s - change.set.size()].second;
        if (change.list == nullptr || change.list->None(entry)) return nullptr;
        change.list->Get(entry, scratch);
        return &scratch;
    };
    // The row (of `table`, or of the sets as -2 - i) each record of `after` takes.
    std::vector<std::int64_t> source(after.size(), -1);
    for (std::size_t i = 0; i < before.size() && i < change.newIndex.size(); ++i) {
        const std::int64_t j = change.newIndex[i];
        if (match.rowOf[i] >= 0 && j >= 0 && static_cast<std::uint64_t>(j) < after.size())
            source[static_cast<std::size_t>(j)] = match.rowOf[i];
    }
    // The row each set replaces (the one that moved to its record), whose
    // cells of unknown columns it keeps.
    std::vector<std::int64_t> replaced(sets, -1);
    for (std::size_t s = 0; s < sets; ++s) {
        const std::uint64_t j = targetOf(s);
        if (j >= after.size()) continue;
        if (source[j] >= 0)
            replaced[s] = source[j];
        else if (source[j] <= -2)  // set twice: the first one's
            replaced[s] = replaced[static_cast<std::size_t>(-2 - source[j])];
        source[j] = -2 - static_cast<std::int64_t>(s);
    }
    const std::vector<std::uint32_t> occurrence = Occurrences(after);

    for (std::size_t j = 0; j < after.size(); ++j) {
        const std::int64_t s = source[j];
        if (s == -1) continue;
        const ExtrasKey key{after[j], occurrence[j]};
        if (s >= 0) {
            sink(&rowAt(static_cast<std::size_t>(s)), nullptr, &key);
            continue;
        }
        const auto set = static_cast<std::size_t>(-2 - s);
        const FillUpExtras* extras = extrasOf(set);
        if (extras == nullptr || extras->empty()) continue;
        // An edited record keeps the cells of the columns only a later version knows.
        const ExtrasRow* base =
            replaced[set] >= 0 ? &rowAt(static_cast<std::size_t>(replaced[set])) : nullptr;
        sink(base, extras, &key);
    }
    if (change.keepOrphans)
        for (const std::uint32_t r : match.orphans) sink(&rowAt(r), nullptr, nullptr);
}

template <typename Sink>
void RekeyRows(const ExtrasTable& table, std::span<const RecordBytes> before,
               std::span<const RecordBytes> after, const LogChange& change, Sink&& sink) {
    RekeyRowsOf([&table](std::size_t r) -> const ExtrasRow& { return table.rows[r]; },
                MatchExtras(table, before), before, after, change, sink);
}

// The text of the rows `rekey` gives (each `sink(base, extras, key)`), in
// parts of about `chunk` bytes; how many rows.
template <typename Rekey>
std::uint64_t WriteRows(const std::vector<std::string>& moreColumns, const Rekey& rekey,
                        const std::function<bool(std::string_view)>& write, std::size_t chunk,
                        bool* ok) {
    std::string out;
    std::uint64_t rows = 0;
    bool good = true;
    const std::size_t columns = moreColumns.size();
    rekey([&](const ExtrasRow* base, const FillUpExtras* extras, const ExtrasKey* key) {
        if (rows++ == 0) AppendTop(out, moreColumns);
        if (key == nullptr) {
            AppendRow(out, *base, columns);
        } else {
            const FillUpExtras& e = extras != nullptr ? *extras : base->extras;
            AppendRow(out, key, nullptr, e, base != nullptr ? &base->more : nullptr, columns);
        }
        if (out.size() >= chunk) {
            good = good && write(out);
            out.clear();
        }
    });
    if (!out.empty()) good = good && write(out);
    if (ok != nullptr) *ok = good;
    return rows;
}

}  // namespace

ExtrasTable RekeyExtras(const ExtrasTable& table, std::span<const RecordBytes> before,
                        std::span<const RecordBytes> after, const LogChange& change) {
    ExtrasTable out;
    out.moreColumns = table.moreColumns;
    RekeyRows(table, before, after, change,
              [&](const ExtrasRow* base, const FillUpExtras* extras, const ExtrasKey* key) {
                  ExtrasRow row;
                  if (base != nullptr) row = *base;
                  if (extras != nullptr) row.extras = *extras;
                  if (key != nullptr) {
                      row.keyValid = true;
                      row.recordCell.clear();
                      row.occurrenceCell.clear();
                      row.key = *key;
                      row.more.resize(out.moreColumns.size());
                  }
                  out.rows.push_back(std::move(row));
              });
    return out;
}

std::uint64_t WriteRekeyedExtras(const ExtrasTable& table, std::span<const RecordBytes> before,
                                 std::span<const RecordBytes> after, const LogChange& change,
                                 const std::function<bool(std::string_view)>& write,
                                 std::size_t chunk, bool* ok) {
    return WriteRows(
        table.moreColumns, [&](const auto& sink) { RekeyRows(table, before, after, change, sink); },
        write, chunk, ok);
}

std::uint64_t WriteRekeyedExtras(const ExtrasViewRows& rows, const ExtrasMatch& match,
                                 std::span<const RecordBytes> before,
                                 std::span<const RecordBytes> after, const LogChange& change,
                                 const std::function<bool(std::string_view)>& write,
                                 std::size_t chunk, bool* ok) {
    ExtrasRow scratch;
    const auto rowAt = [&](std::size_t r) -> const ExtrasRow& {
        rows.Read(r, scratch);
        return scratch;
    };
    return WriteRows(
        rows.moreColumns(),
        [&](const auto& sink) { RekeyRowsOf(rowAt, match, before, after, change, sink); }, write,
        chunk, ok);
}

namespace {

// Whether two stored odometers are of one run of a new log's order: equal,
// or both NaN.
bool SameRun(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

std::uint64_t WriteNewLogExtras(std::span<const FillUpRecord> log, const ExtrasList& list,
                                std::span<const std::uint32_t> entryOf,
                                const std::function<bool(std::string_view)>& write,
                                std::size_t chunk, bool* ok) {
    std::string out;
    std::uint64_t rows = 0;
    bool good = true;
    ExtrasFields extras;
    // Handed on whenever a part is full, also within a long cell.
    const std::function<void()> spill = [&] {
        if (out.size() < chunk) return;
        good = good && write(out);
        out.clear();
    };
    // Records of equal bytes have equal odometers, so a record's occurrence is
    // counted within its run; a long run (many fill-ups at one odometer)
    // counts through the table Occurrences makes.
    constexpr std::size_t kShortRun = 16;
    std::vector<RecordBytes> run;
    std::vector<std::uint32_t> runOccurrence;
    for (std::size_t begin = 0; begin < log.size();) {
        std::size_t end = begin + 1;
        while (end < log.size() && SameRun(log[end].odometer, log[begin].odometer)) ++end;
        run.clear();
        for (std::size_t j = begin; j < end; ++j) run.push_back(EncodeRecord(log[j]));
        if (run.size() > kShortRun) {
            runOccurrence = Occurrences(run);
        } else {
            runOccurrence.assign(run.size(), 1);
            for (std::size_t k = 1; k < run.size(); ++k)
                for (std::size_t m = k; m-- > 0;)
                    if (SameBytes(run[m], run[k])) {
                        runOccurrence[k] = runOccurrence[m] + 1;
                        break;
                    }
        }
        for (std::size_t j = begin; j < end; ++j) {
            const std::size_t entry = entryOf.empty() ? j : entryOf[j];
            if (entry >= list.size() || list.None(entry)) continue;
            list.GetViews(entry, extras);
            if (rows++ == 0) AppendTop(out, {});
            const ExtrasKey key{run[j - begin], runOccurrence[j - begin]};
            AppendRow(out, &key, nullptr, extras, nullptr, 0, &spill);
            spill();
        }
        begin = end;
    }
    if (!out.empty()) good = good && write(out);
    if (ok != nullptr) *ok = good;
    return rows;
}

std::string RekeyExtrasText(const ExtrasTable& table, std::span<const RecordBytes> before,
                            std::span<const RecordBytes> after, const LogChange& change) {
    std::string text;
    WriteRekeyedExtras(
        table, before, after, change,
        [&](std::string_view part) {
            text.append(part);
            return true;
        },
        SIZE_MAX);
    return text;
}

namespace {

// A log's records by key, for matching rows to them in one pass: a table of
// record indices by bytes (the last record with them), and per record the
// one before it with the same bytes.
class RecordKeys {
public:
    explicit RecordKeys(std::span<const RecordBytes> log) : log_(log), before_(log.size(), kNone) {
        std::size_t capacity = 16;
        while (capacity < log.size() * 2) capacity *= 2;
        slots_.assign(capacity, kNone);
        mask_ = capacity - 1;
        for (std::uint32_t i = 0; i < log.size(); ++i) {
            std::uint32_t& slot = slots_[SlotOf(log[i])];
            before_[i] = slot;
            slot = i;
        }
    }

    // How many records up to `index` have its bytes (its occurrence).
    std::uint32_t OccurrenceOf(std::uint32_t index) const {
        std::uint32_t n = 1;
        for (std::uint32_t r = before_[index]; r != kNone; r = before_[r]) ++n;
        return n;
    }

    // The record with `bytes` and `occurrence`, or -1.
    std::int64_t Find(const RecordBytes& bytes, std::uint32_t occurrence) const {
        std::uint32_t last = slots_[SlotOf(bytes)];
        if (last == kNone) return -1;
        const std::uint32_t count = OccurrenceOf(last);
        if (occurrence == 0 || occurrence > count) return -1;
        for (std::uint32_t n = count; n > occurrence; --n) last = before_[last];
        return last;
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // The slot that holds `bytes`, or the free one where they would go.
    std::size_t SlotOf(const RecordBytes& bytes) const {
        for (std::size_t i = BytesTable::Hash(bytes) & mask_;; i = (i + 1) & mask_) {
            const std::uint32_t s = slots_[i];
            if (s == kNone || SameBytes(log_[s], bytes)) return i;
        }
    }
    std::span<const RecordBytes> log_;
    std::vector<std::uint32_t> before_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

// The cell of known field `k` in a row, if the row has it.
const CellSpan* CellOf(const std::array<std::size_t, kExtrasKnownColumns>& columnOf,
                       const std::vector<CellSpan>& cells, std::size_t count, std::size_t k) {
    const std::size_t c = columnOf[k];
    return c < count ? &cells[c] : nullptr;
}

}  // namespace

ExtrasParseResult ParseExtrasView(std::string bytes, std::span<const RecordBytes> log,
                                  ExtrasView& out, ExtrasMatch& match) {
    out = ExtrasView{};
    out.bytes_ = std::move(bytes);
    match.rowOf.assign(log.size(), -1);
    match.orphans.clear();
    std::optional<CsvCursor> cursor;
    ExtrasLayout layout;
    ExtrasParseResult result = ReadHeader(out.bytes_, cursor, layout);
    if (!result.ok()) {
        out = ExtrasView{};
        return result;
    }
    // The file column of each known field (past the last column: none), and
    // how many of a row's cells the prices and the key need.
    std::array<std::size_t, kExtrasKnownColumns> columnOf;
    columnOf.fill(SIZE_MAX);
    for (std::size_t c = 0; c < layout.columns; ++c)
        if (layout.knownOf[c] != kUnknownColumn) columnOf[layout.knownOf[c]] = c;
    std::size_t keep = 1;  // a blank line is told by its one cell
    for (const std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                std::size_t{4}, std::size_t{5}})
        if (columnOf[k] != SIZE_MAX) keep = std::max(keep, columnOf[k] + 1);

    // The occurrence of a record: in a log in odometer order its twins are
    // among the few records of its odometer before it; in any other, or in a
    // long run of one odometer, the table of keys (made when first needed)
    // counts them.
    std::optional<RecordKeys> keys;
    const auto table = [&]() -> const RecordKeys& {
        if (!keys) keys.emplace(log);
        return *keys;
    };
    const auto odometerOf = [&](std::size_t i) { return detail::GetF64(log[i].data() + 8); };
    bool inOrder = true;
    for (std::size_t i = 1; i < log.size() && inOrder; ++i)
        inOrder = odometerOf(i - 1) <= odometerOf(i);
    const auto occurrenceOf = [&](std::uint32_t index) -> std::uint32_t {
        if (inOrder) {
            constexpr std::uint32_t kShortRun = 64;
            const double odometer = odometerOf(index);
            std::uint32_t n = 1, looked = 0;
            for (std::uint32_t j = index; j-- > 0 && odometerOf(j) == odometer; ++looked) {
                if (looked == kShortRun) return table().OccurrenceOf(index);
                if (SameBytes(log[j], log[index])) ++n;
            }
            return n;
        }
        return table().OccurrenceOf(index);
    };
    const bool keyFirst = columnOf[kRecordColumn] == 0;
    out.rowStart_.reserve(log.size());
    out.prices_.reserve(log.size());
    // The currencies by their text; most rows have the one before's.
    out.currencies_.push_back(std::make_unique<std::string>());
    std::vector<std::int8_t> decimalsOf = {static_cast<std::int8_t>(AmountDecimals(""))};
    std::unordered_map<std::string_view, std::uint32_t> currencyIndex = {{"", 0}};
    std::uint32_t lastCurrency = 0;
    std::uint32_t next = 0;  // the record a row in log order would match
    std::vector<CellSpan> cells;
    std::size_t count = 0;
    std::string scratch;
    const auto textOf = [&](std::size_t k) -> std::string_view {
        const CellSpan* cell = CellOf(columnOf, cells, count, k);
        if (cell == nullptr) return {};
        if (!cell->doubled) return cursor->Raw(*cell);
        cursor->Text(*cell, scratch);
        return scratch;
    };
    std::size_t start = 0;
    bool isExpected = false;
    while (NextRow(*cursor, layout, cells, count, result, &start, keep,
                   keyFirst && next < log.size() ? &log[next] : nullptr, &isExpected, true)) {
        const auto row = static_cast<std::uint32_t>(out.rowStart_.size());
        out.rowStart_.push_back(start);

        ExtrasView::StoredPrice& price = out.prices_.emplace_back();
        // An amount's cell: whether it is there, and its number if it is one.
        const auto amount = [&](std::size_t k, std::uint8_t has, std::uint8_t isNumber,
                                std::int64_t& digits, std::int8_t& scale) {
            const std::string_view t = textOf(k);
            if (t.empty()) return;
            price.flags |= has;
            if (Decimal d; ParseDecimal(t, d)) {
                price.flags |= isNumber;
                digits = d.digits;
                scale = static_cast<std::int8_t>(d.scale);
            }
        };
        amount(2, ExtrasView::kHasTotal, ExtrasView::kTotalIsNumber, price.total, price.totalScale);
        amount(3, ExtrasView::kHasUnitPrice, ExtrasView::kUnitPriceIsNumber, price.unitPrice,
               price.unitPriceScale);
        const std::string_view entered = textOf(4);
        if (entered.size() == 5 && std::memcmp(entered.data(), "total", 5) == 0)
            price.flags |= ExtrasView::kEnteredTotal;
        const std::string_view currency = textOf(5);
        if (!SameCurrencyText(currency, *out.currencies_[lastCurrency])) {
            const auto known = currencyIndex.find(currency);
            if (known != currencyIndex.end()) {
                lastCurrency = known->second;
            } else {
                lastCurrency = static_cast<std::uint32_t>(out.currencies_.size());
                out.currencies_.push_back(std::make_unique<std::string>(currency));
                currencyIndex.emplace(*out.currencies_.back(), lastCurrency);
                decimalsOf.push_back(static_cast<std::int8_t>(AmountDecimals(currency)));
            }
        }
        price.currency = lastCurrency;
        price.decimals = decimalsOf[lastCurrency];

        RecordBytes key{};
        std::uint32_t occurrence = 0;
        const bool expected = keyFirst && next < log.size() && isExpected;
        if (expected)
            key = log[next];
        else if (!ParseRecordCell(textOf(kRecordColumn), key))
            key = RecordBytes{}, occurrence = UINT32_MAX;
        if (occurrence == UINT32_MAX ||
            !ParseOccurrenceCell(textOf(kOccurrenceColumn), occurrence)) {
            match.orphans.push_back(row);
            continue;
        }
        std::int64_t record = -1;
        if ((expected || (next < log.size() && SameBytes(log[next], key))) &&
            occurrenceOf(next) == occurrence)
            record = next;
        else
            record = table().Find(key, occurrence);
        if (record < 0 || match.rowOf[static_cast<std::size_t>(record)] >= 0) {
            match.orphans.push_back(row);
            continue;
        }
        match.rowOf[static_cast<std::size_t>(record)] = static_cast<std::int32_t>(row);
        next = static_cast<std::uint32_t>(record) + 1;
    }
    if (!result.ok()) {
        out = ExtrasView{};
        match.rowOf.assign(log.size(), -1);
        match.orphans.clear();
        return result;
    }
    out.knownOf_ = std::move(layout.knownOf);
    return result;
}

ExtrasViewRows::ExtrasViewRows(ExtrasView&& view) : view_(std::move(view)) {
    std::optional<CsvCursor> cursor;
    ExtrasLayout layout;
    if (ReadHeader(view_.bytes_, cursor, layout).ok()) {
        moreOf_ = std::move(layout.moreOf);
        moreColumns_ = std::move(layout.moreColumns);
    }
    // A rewrite reads no prices.
    std::vector<ExtrasView::StoredPrice>().swap(view_.prices_);
    std::vector<std::unique_ptr<std::string>>().swap(view_.currencies_);
}

void ExtrasViewRows::Read(std::size_t row, ExtrasRow& out) const {
    CsvCursor cursor(view_.bytes_, view_.rowStart_[row]);
    thread_local std::vector<CellSpan> cells;
    std::size_t count = 0;
    ExtrasFormatError error = ExtrasFormatError::None;
    cursor.Row(cells, count, error);  // read whole before, without a fault
    ReadRowCells(cursor, view_.knownOf_, moreOf_, moreColumns_.size(), cells, count, out);
}

bool WriteExtrasRows(const ExtrasViewRows& rows, const std::function<bool(std::string_view)>& write,
                     std::size_t chunk) {
    std::string out;
    AppendTop(out, rows.moreColumns());
    ExtrasRow row;
    bool good = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows.Read(r, row);
        AppendRow(out, row, rows.moreColumns().size());
        if (out.size() >= chunk) {
            good = good && write(out);
            out.clear();
        }
    }
    return good && (out.empty() || write(out));
}

FillUpExtras ExtrasView::Extras(std::size_t row) const {
    FillUpExtras extras;
    CsvCursor cursor(bytes_, rowStart_[row]);
    std::vector<CellSpan> cells;
    std::size_t count = 0;
    ExtrasFormatError error = ExtrasFormatError::None;
    if (!cursor.Row(cells, count, error)) return extras;  // read whole before
    ExtrasRow fields;
    for (std::size_t c = 0; c < count && c < knownOf_.size(); ++c)
        if (std::string* field =
                knownOf_[c] == kUnknownColumn ? nullptr : FieldOf(fields, knownOf_[c]))
            cursor.Text(cells[c], *field);
    return std::move(fields.extras);
}

}  // namespace fillora
