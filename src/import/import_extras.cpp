// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_extras.h"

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

void OneLine(std::string& text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    text = std::string(TrimSpaces(text));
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
    for (std::string* t : {&e.currency, &e.fuel, &e.station, &e.note}) OneLine(*t);
    if (!e.currency.empty() && !IsCurrencyCode(e.currency)) e.currency.clear();
    e.entered = !e.total.empty() ? "total" : !e.unitPrice.empty() ? "unit_price" : "";
    if (CheckExtras(e) == ExtrasProblem::TooManyDecimals) {
        e.total.clear();
        e.entered = e.unitPrice.empty() ? "" : "unit_price";
    }
    // A currency says nothing without an amount.
    if (e.total.empty() && e.unitPrice.empty()) e.currency.clear();
    if (e.empty() || CheckExtras(e) != ExtrasProblem::None) return;
    builder.file().vehicles[vehicle].extrasByLine[static_cast<std::uint32_t>(line)] = std::move(e);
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
    e.note = std::string(cell(columns.note));
    for (const auto c : columns.station)
        if (!cell(c).empty()) e.station += (e.station.empty() ? "" : ", ") + std::string(cell(c));
    KeepExtras(builder, vehicle, line, std::move(e));
}

}  // namespace fillora::import_detail
