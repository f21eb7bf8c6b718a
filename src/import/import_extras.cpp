// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_extras.h"

#include <algorithm>

#include "import/import_values.h"
#include "logdata/money.h"

namespace fillora::import_detail {
namespace {

// The text of a number ReadExportNumber reads: its digits, with `mark` as the point.
std::string Plain(std::string_view text, char mark) {
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
        else if (c == mark)
            out += '.';
    }
    return out;
}

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Control characters become spaces; trimmed in place, without a second copy.
void OneLine(std::string& text) {
    for (char& c : text)
        if (IsControl(c)) c = ' ';
    const std::string_view kept = TrimSpaces(text);
    const auto first = static_cast<std::size_t>(kept.data() - text.data());
    text.erase(first + kept.size());
    text.erase(0, first);
}

// KeepExtras, the note being `note` where it is given: text that one line
// already is (trimmed, no control character), which the caller holds, so a
// long note of the file is copied once, into the list, and not first into `e`.
void Keep(FileBuilder& builder, std::size_t vehicle, std::size_t line, FillUpExtras& e,
          const std::string_view* note) {
    for (std::string* t : {&e.currency, &e.fuel, &e.station, &e.note}) OneLine(*t);
    if (!e.currency.empty() && !IsCurrencyCode(e.currency)) e.currency.clear();
    e.entered = !e.total.empty() ? "total" : !e.unitPrice.empty() ? "unit_price" : "";
    if (CheckExtras(e) == ExtrasProblem::TooManyDecimals) {
        e.total.clear();
        e.entered = e.unitPrice.empty() ? "" : "unit_price";
    }
    // A currency says nothing without an amount.
    if (e.total.empty() && e.unitPrice.empty()) e.currency.clear();
    const bool noNote = note == nullptr || note->empty();
    if ((e.empty() && noNote) || CheckExtras(e) != ExtrasProblem::None) return;
    LineExtras& byLine = builder.file().vehicles[vehicle].extrasByLine;
    // Room for the rows the file has, made once, for the first vehicle (most
    // files have one), as for their fill-ups: what is not filled in costs no
    // memory.
    constexpr std::size_t kBytesARow = 16;
    if (vehicle == 0 && byLine.empty())
        byLine.reserve(builder.expectedRows(), builder.expectedRows() * kBytesARow);
    ExtrasFields fields = FieldsAsViews(e);
    if (note != nullptr) fields[6] = *note;
    byLine.Set(static_cast<std::uint32_t>(line), fields);
}

}  // namespace

std::string ExtrasAmount(std::string_view text, bool decimalComma) {
    const ExportNumber n = ReadExportNumber(text, decimalComma);
    if (n.fault != NumberFault::None || !(n.value > 0)) return "";
    std::string plain = Plain(text, decimalComma ? ',' : '.');
    if (!ParseDecimal(plain)) return "";
    return plain;
}

std::string ExtrasAmountWithDecimals(std::string_view text) {
    const auto last = text.find_last_of(".,");
    return ExtrasAmount(text, last != std::string_view::npos && text[last] == ',');
}

void KeepExtras(FileBuilder& builder, std::size_t vehicle, std::size_t line, FillUpExtras e) {
    Keep(builder, vehicle, line, e, nullptr);
}

void ExtrasColumns::AddTo(std::vector<std::optional<std::size_t>>& used) const {
    for (const auto c : {total, unitPrice, currency, fuel, note})
        if (c) used.push_back(c);
    for (const auto c : station)
        if (c) used.push_back(c);
}

void KeepExtras(FileBuilder& builder, std::size_t vehicle, std::size_t line, const CsvTable& table,
                std::size_t row, const ExtrasColumns& columns) {
    const auto cell = [&](std::optional<std::size_t> c) {
        return c ? table.Trimmed(row, *c) : std::string_view();
    };
    // Most rows of most files have none: nothing to make then.
    bool any = false;
    for (const auto c :
         {columns.total, columns.unitPrice, columns.currency, columns.fuel, columns.note})
        any = any || !cell(c).empty();
    for (const auto c : columns.station) any = any || !cell(c).empty();
    if (!any) return;
    const bool comma = builder.options().decimalComma;
    FillUpExtras e;
    e.total = ExtrasAmount(cell(columns.total), comma);
    e.unitPrice = ExtrasAmount(cell(columns.unitPrice), comma);
    e.currency = std::string(cell(columns.currency));
    e.fuel = std::string(cell(columns.fuel));
    for (const auto c : columns.station)
        if (!cell(c).empty()) e.station += (e.station.empty() ? "" : ", ") + std::string(cell(c));
    // A note (of any length) is taken from the file's bytes as it is where it
    // needs no change: the cell is trimmed already.
    const std::string_view note = cell(columns.note);
    if (std::none_of(note.begin(), note.end(), IsControl)) {
        Keep(builder, vehicle, line, e, &note);
    } else {
        e.note = std::string(note);
        Keep(builder, vehicle, line, e, nullptr);
    }
}

}  // namespace fillora::import_detail

namespace fillora {

void LineExtras::Set(std::uint32_t line, const FillUpExtras& extras) {
    Set(line, FieldsAsViews(extras));
}

void LineExtras::Set(std::uint32_t line, const ExtrasFields& fields) {
    if (!lines_.empty() && line <= lines_.back()) settled_ = false;
    lines_.push_back(line);
    list_.push_back(fields);
}

void LineExtras::reserve(std::size_t entries, std::size_t bytes) {
    lines_.reserve(entries);
    list_.reserve(entries, bytes);
}

void LineExtras::Settle() const {
    if (settled_) return;
    std::vector<std::size_t> order(lines_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lines_[a] < lines_[b]; });
    std::vector<std::uint32_t> lines;
    ExtrasList list;
    list.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        if (k + 1 < order.size() && lines_[order[k + 1]] == lines_[i]) continue;  // set again
        lines.push_back(lines_[i]);
        list.AppendFrom(list_, i);
    }
    lines_ = std::move(lines);
    list_ = std::move(list);
    settled_ = true;
}

void LineExtras::shrink_to_fit() {
    Settle();
    lines_.shrink_to_fit();
    list_.shrink_to_fit();
}

ExtrasList LineExtras::TakeList() {
    Settle();
    ExtrasList taken = std::move(list_);
    list_ = ExtrasList();
    lines_ = std::vector<std::uint32_t>();
    return taken;
}

std::size_t LineExtras::size() const {
    Settle();
    return lines_.size();
}

const ExtrasList& LineExtras::list() const {
    Settle();
    return list_;
}

std::size_t LineExtras::Find(std::uint32_t line, std::size_t near) const {
    Settle();
    if (near != npos)
        for (const std::size_t at : {near + 1, near - 1, near})
            if (at < lines_.size() && lines_[at] == line) return at;
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), line);
    if (it == lines_.end() || *it != line) return npos;
    return static_cast<std::size_t>(it - lines_.begin());
}

LineExtras::const_iterator LineExtras::find(std::uint32_t line) const {
    const_iterator it;
    it.entry_ = Find(line);
    if (it.entry_ != npos) {
        const_cast<std::uint32_t&>(it.value_.first) = line;
        list_.Get(it.entry_, it.value_.second);
    }
    return it;
}

}  // namespace fillora
