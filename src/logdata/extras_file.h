// SPDX-License-Identifier: GPL-3.0-or-later
//
// The companion file "NAME.flra.extras" beside a log: what each fill-up cost,
// its currency, fuel, station and note, which the 24-byte record has no room
// for. UTF-8 CSV (RFC 4180, LF line ends):
//
//     fillora-extras 1
//     record,occurrence,total,unit_price,entered,currency,fuel,station,note
//     <48 hex digits>,1,45.00,1.499,total,EUR,Diesel,"Shell, Main St",
//
// `record` is the lower-case hex of the fill-up's 24 stored bytes and
// `occurrence` counts the records with those bytes in log order (1 for the
// first), so identical records each keep their own row. Columns this version
// does not know (a later version's) are kept, cell for cell, through every
// rewrite. The log's own format never changes; the log is fine without this file.
//
// This file holds the pure part: the format, the key, matching rows to a log's
// records and moving rows along when the log is rewritten. Reading and
// writing the file under the log's lock is extras_store.h's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logdata/fill_up_record.h"
#include "logdata/money.h"

namespace fillora {

inline constexpr std::string_view kExtrasSuffix = ".extras";  // appended to the log's path
inline constexpr std::string_view kExtrasFirstLine = "fillora-extras 1";
inline constexpr std::string_view kExtrasHeader =
    "record,occurrence,total,unit_price,entered,currency,fuel,station,note";
inline constexpr std::size_t kExtrasKnownColumns = 9;

// The companion file of the log at `logPath`.
inline std::string ExtrasPathOf(const std::string& logPath) {
    return logPath + std::string(kExtrasSuffix);
}

// Which of the two amounts the user typed; the other one is derived.
enum class EnteredAmount : std::uint8_t { None, Total, UnitPrice };

// What one fill-up carries beside its record. Every field is optional: empty
// means none. Amounts are the decimal text as entered (C notation).
struct FillUpExtras {
    std::string total;
    std::string unitPrice;  // per the record's own volume unit
    std::string entered;    // "total", "unit_price" or empty
    std::string currency;   // ISO 4217 code
    std::string fuel;       // type or grade
    std::string station;
    std::string note;

    bool operator==(const FillUpExtras&) const = default;
    bool empty() const {
        return total.empty() && unitPrice.empty() && entered.empty() && currency.empty() &&
               fuel.empty() && station.empty() && note.empty();
    }
    EnteredAmount Entered() const;
};

// The seven fields of a FillUpExtras as views, in its order: total, unit
// price, entered, currency, fuel, station, note.
using ExtrasFields = std::array<std::string_view, 7>;
ExtrasFields FieldsAsViews(const FillUpExtras& extras);

// Many fill-ups' extras held compactly, one after another in one buffer:
// for each, a byte saying which fields it has (and "entered" as one of its
// two words), then each field's length and bytes. What an import holds for
// a million rows costs some bytes a row, not seven strings.
class ExtrasList {
public:
    ExtrasList() = default;
    explicit ExtrasList(const std::vector<FillUpExtras>& all);

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    void reserve(std::size_t entries, std::size_t bytes = 0) {
        ends_.reserve(entries);
        bytes_.reserve(bytes);
    }
    std::size_t bytes() const { return bytes_.size(); }
    // Gives back what growing left unused.
    void shrink_to_fit() {
        ends_.shrink_to_fit();
        bytes_.shrink_to_fit();
    }

    void push_back(const FillUpExtras& extras);
    // The same from views of the fields, which need not be held as strings.
    void push_back(const ExtrasFields& fields);
    // Entry `index` of `other`, as it is.
    void AppendFrom(const ExtrasList& other, std::size_t index);

    // Whether entry `index` holds nothing.
    bool None(std::size_t index) const { return Begin(index) == ends_[index]; }
    // Entry `index`, read out.
    FillUpExtras operator[](std::size_t index) const;
    void Get(std::size_t index, FillUpExtras& out) const;
    // Entry `index` as views into the list, valid while it is not changed.
    void GetViews(std::size_t index, ExtrasFields& out) const;
    // Whether any entry holds something.
    bool AnyExtras() const { return !bytes_.empty(); }

private:
    std::uint64_t Begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    std::string bytes_;
    std::vector<std::uint64_t> ends_;  // where each entry ends in bytes_
};

// Why a set of extras cannot be stored as given.
enum class ExtrasProblem {
    None,
    BadTotal,         // not a number in C notation (ParseDecimal)
    BadUnitPrice,     // likewise
    TooManyDecimals,  // a total with more decimals than its currency has
    UnknownCurrency,  // not a current ISO 4217 code
    LineBreak,        // a text field holds a line break or another control character
    BadEntered,       // "entered" names an amount that is not there
};
// What the figures need of a fill-up's extras, read from their text once: the
// two amounts, which one was entered and the currency.
struct ExtrasPrice {
    bool hasTotal = false;  // the total's text is not empty
    bool hasUnitPrice = false;
    bool enteredTotal = false;     // Entered() == EnteredAmount::Total
    std::optional<Decimal> total;  // nullopt for none or for text that is no number
    std::optional<Decimal> unitPrice;
    std::string_view currency;  // as written; points into the text it was read from
    std::int32_t decimals = 2;  // AmountDecimals(currency)
};

// The price of `extras`, whose currency it points into.
ExtrasPrice PriceOf(const FillUpExtras& extras);

// What a fill-up with `extras` cost, in minor units of AmountDecimals(currency):
// the total as entered (rounded half away from zero should it have more
// decimals than its currency), else the unit price times `fuel` (the record's
// stored volume) rounded likewise; nullopt when it has neither or they are
// not numbers.
std::optional<std::int64_t> TotalOf(const FillUpExtras& extras, double fuel);
// The same into `out`, false for none (for a loop over many fill-ups).
bool TotalOf(const ExtrasPrice& price, double fuel, std::int64_t& out);
inline std::optional<std::int64_t> TotalOf(const ExtrasPrice& price, double fuel) {
    std::int64_t out = 0;
    if (!TotalOf(price, fuel, out)) return std::nullopt;
    return out;
}

// Checks what a user gives (the CLI's options, the dialog's fields).
ExtrasProblem CheckExtras(const FillUpExtras& extras);

// The key of a row: the record's stored bytes and which of the records with
// those bytes it is (1-based, in log order).
struct ExtrasKey {
    RecordBytes bytes{};
    std::uint32_t occurrence = 0;
    bool operator==(const ExtrasKey&) const = default;
};

// One row of the file.
struct ExtrasRow {
    ExtrasKey key;
    // False when the row's record or occurrence cell is not a key (a hand
    // edit): the row is kept as written and matches no record.
    bool keyValid = true;
    std::string recordCell;      // as written, only when !keyValid
    std::string occurrenceCell;  // likewise
    FillUpExtras extras;
    std::vector<std::string> more;  // the cells of the unknown columns, in their order
};

struct ExtrasTable {
    std::vector<std::string> moreColumns;  // unknown column names, after the known ones
    std::vector<ExtrasRow> rows;
    bool empty() const { return rows.empty(); }
};

enum class ExtrasFormatError {
    None,
    NotExtras,     // the first line is not "fillora-extras 1" (a later version or another file)
    BadHeader,     // no header line, or one without record/occurrence or with a name twice
    BadQuoting,    // a quote opened and never closed, or text after a closing quote
    TooManyCells,  // a row with more cells than the header names
    Control,       // a NUL byte
};

struct ExtrasParseResult {
    ExtrasFormatError error = ExtrasFormatError::None;
    std::uint64_t line = 0;  // 1-based line of the error
    bool ok() const { return error == ExtrasFormatError::None; }
};

// Reads a whole extras file. A row with fewer cells than the header is read
// as if the rest were empty; a row whose key is not one is kept with keyValid
// false. The known columns may come in any order. Any other fault fails the whole file (nothing is
// ever guessed into it, so it is never rewritten over).
ExtrasParseResult ParseExtras(std::string_view text, ExtrasTable& out);

// The file's bytes: the first line, the header (the known columns, then the
// unknown ones), then every row. Cells are quoted only when they hold a comma,
// a quote or a line break, so a file this program wrote reads back and writes
// out again byte for byte.
std::string SerializeExtras(const ExtrasTable& table);

// The 48 lower-case hex digits of a record's bytes.
std::string RecordHex(const RecordBytes& bytes);

// The occurrence of every record of `log` (1 for the first with its bytes, ...).
std::vector<std::uint32_t> Occurrences(std::span<const RecordBytes> log);

// Which row belongs to each record, and which rows belong to none.
struct ExtrasMatch {
    std::vector<std::int32_t> rowOf;     // per record of the log: its row, or -1
    std::vector<std::uint32_t> orphans;  // rows whose key matches no record, in file order
};

// Matches the rows to the records by key in one pass over each (a hash table
// of the rows: linear in both). The first row of a key wins; a later row with
// the same key is an orphan.
ExtrasMatch MatchExtras(const ExtrasTable& table, std::span<const FillUpRecord> log);
ExtrasMatch MatchExtras(const ExtrasTable& table, std::span<const RecordBytes> log);

// An extras file read for showing a log, matched to its records: the file's
// bytes in one buffer, each row the place it starts in them and its price
// (what the figures need), read at once; the other cells are read from the
// bytes when asked for. ParseExtras' rules, faults and matching, without a
// string per cell.
class ExtrasView {
public:
    std::size_t size() const { return rowStart_.size(); }
    bool empty() const { return rowStart_.empty(); }
    // A row's price, whose currency points into the view.
    ExtrasPrice Price(std::size_t row) const {
        const StoredPrice& s = prices_[row];
        ExtrasPrice price;
        price.hasTotal = (s.flags & kHasTotal) != 0;
        price.hasUnitPrice = (s.flags & kHasUnitPrice) != 0;
        price.enteredTotal = (s.flags & kEnteredTotal) != 0;
        if ((s.flags & kTotalIsNumber) != 0) price.total = Decimal{s.total, s.totalScale};
        if ((s.flags & kUnitPriceIsNumber) != 0)
            price.unitPrice = Decimal{s.unitPrice, s.unitPriceScale};
        price.currency = *currencies_[s.currency];
        price.decimals = s.decimals;
        return price;
    }
    // Every known field of a row, read from the file's bytes.
    FillUpExtras Extras(std::size_t row) const;

private:
    friend ExtrasParseResult ParseExtrasView(std::string bytes, std::span<const RecordBytes> log,
                                             ExtrasView& out, ExtrasMatch& match);
    friend class ExtrasViewRows;
    std::string bytes_;
    std::vector<std::size_t> knownOf_;     // per file column: its known field, or none
    std::vector<std::uint64_t> rowStart_;  // per row: its first byte
    // Per row its price, packed: the amounts' digits and scales, what is
    // there, and which of the file's currencies it has (a few bytes a row,
    // where an ExtrasPrice takes eighty).
    enum : std::uint8_t {
        kHasTotal = 1,
        kTotalIsNumber = 2,
        kHasUnitPrice = 4,
        kUnitPriceIsNumber = 8,
        kEnteredTotal = 16,
    };
    struct StoredPrice {
        std::int64_t total = 0;
        std::int64_t unitPrice = 0;
        std::uint32_t currency = 0;  // in currencies_
        std::int8_t totalScale = 0;
        std::int8_t unitPriceScale = 0;
        std::int8_t decimals = 2;  // AmountDecimals(currency)
        std::uint8_t flags = 0;
    };
    std::vector<StoredPrice> prices_;
    // Every currency the rows name, as written (the first one empty), where
    // the prices' currencies point.
    std::vector<std::unique_ptr<std::string>> currencies_;
};

// Reads the extras file `bytes` into `out` and matches its rows to `log` as
// MatchExtras does. On a fault (ParseExtras' faults) `out` is empty and
// every record of `match` has no row.
ExtrasParseResult ParseExtrasView(std::string bytes, std::span<const RecordBytes> log,
                                  ExtrasView& out, ExtrasMatch& match);

// The rows of an extras file read as a view, each read again from the file's
// bytes as ParseExtras reads it when it is wanted: what a rewrite writes the
// rows out from, without a table of strings. The view's prices are let go.
class ExtrasViewRows {
public:
    ExtrasViewRows() = default;
    // Takes `view`, which ParseExtrasView read without a fault.
    explicit ExtrasViewRows(ExtrasView&& view);

    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const std::vector<std::string>& moreColumns() const { return moreColumns_; }
    // Row `row`, as ParseExtras gives it.
    void Read(std::size_t row, ExtrasRow& out) const;

private:
    ExtrasView view_;
    std::vector<std::size_t> moreOf_;  // per file column: which unknown column it is
    std::vector<std::string> moreColumns_;
};

// SerializeExtras of the rows as they are, handed to `write` in parts of
// about `chunk` bytes; false when a `write` failed.
bool WriteExtrasRows(const ExtrasViewRows& rows, const std::function<bool(std::string_view)>& write,
                     std::size_t chunk);

// How a rewrite turned the log `before` into the log `after`.
struct LogChange {
    // Per record of `before`, its index in `after`, or -1 when it was taken out.
    std::vector<std::int64_t> newIndex;
    // Extras that the rewrite sets on records of `after` (new or edited ones);
    // empty extras take a record's row out.
    std::vector<std::pair<std::uint64_t, FillUpExtras>> set;
    // Likewise from entries of `list` (record of `after`, entry), after those
    // of `set`: a merge's new records, without a string of their own.
    const ExtrasList* list = nullptr;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> fromList{};
    // False: the rows that match no record of `before` go.
    bool keepOrphans = true;
};

// The rows after the change: each row that matched a record of `before` moves
// to that record's key in `after` (or goes with it when it was taken out);
// `change.set` then replaces or removes rows; orphans stay as they were, after
// the matched rows. Rows come out in the order of their records in `after`.
ExtrasTable RekeyExtras(const ExtrasTable& table, std::span<const RecordBytes> before,
                        std::span<const RecordBytes> after, const LogChange& change);
// SerializeExtras of that, written row by row without the table; "" when no
// row is left.
std::string RekeyExtrasText(const ExtrasTable& table, std::span<const RecordBytes> before,
                            std::span<const RecordBytes> after, const LogChange& change);
// The same text handed to `write` in parts of about `chunk` bytes, so that
// it is never held whole; the rows it has (0: nothing was written). `ok`
// receives whether every `write` succeeded.
std::uint64_t WriteRekeyedExtras(const ExtrasTable& table, std::span<const RecordBytes> before,
                                 std::span<const RecordBytes> after, const LogChange& change,
                                 const std::function<bool(std::string_view)>& write,
                                 std::size_t chunk, bool* ok = nullptr);
// The same from the rows of a view, `match` being their match to `before`.
std::uint64_t WriteRekeyedExtras(const ExtrasViewRows& rows, const ExtrasMatch& match,
                                 std::span<const RecordBytes> before,
                                 std::span<const RecordBytes> after, const LogChange& change,
                                 const std::function<bool(std::string_view)>& write,
                                 std::size_t chunk, bool* ok = nullptr);

// The extras file of a new log, whose records as stored are `log`, in the
// order a new log keeps them (by odometer, a NaN last: equal bytes stand in
// one run of equal odometers); record j has entry `entryOf[j]` of `list`
// (`entryOf` empty: entry j). The text RekeyExtrasText gives for those
// entries set on a log made from nothing, handed to `write` in parts of about
// `chunk` bytes without the whole text, a key table or the records' bytes
// ever being held; the rows it has (0: nothing was written). `ok` receives
// whether every `write` succeeded.
std::uint64_t WriteNewLogExtras(std::span<const FillUpRecord> log, const ExtrasList& list,
                                std::span<const std::uint32_t> entryOf,
                                const std::function<bool(std::string_view)>& write,
                                std::size_t chunk, bool* ok = nullptr);

}  // namespace fillora
