// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel/widest_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fillora {

namespace {

// The extremes of one numeric column and the texts that are no number.
struct NumberRange {
    double lowest = std::numeric_limits<double>::infinity();  // of the finite values
    double highest = -std::numeric_limits<double>::infinity();
    bool negativeZero = false;  // -0.0 writes a sign that 0.0 does not
    bool nan = false, negativeNan = false, infinity = false, negativeInfinity = false;
    bool dashes = false, empty = false;

    void Add(double value) {
        if (std::isfinite(value)) [[likely]] {
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            negativeZero |= value == 0.0 && std::signbit(value);
        } else if (std::isnan(value)) {
            (std::signbit(value) ? negativeNan : nan) = true;
        } else {
            (value < 0 ? negativeInfinity : infinity) = true;
        }
    }
};

std::string WithDigit(std::string text, char digit) {
    for (char& c : text)
        if (c >= '0' && c <= '9') c = digit;
    return text;
}

int YearDigits(int year) {
    return year < 10 ? 1 : year < 100 ? 2 : year < 1000 ? 3 : year < 10000 ? 4 : 5;
}

// A date of the proleptic Gregorian calendar, past year 9999 too: the system's
// short date writes those, though they have no day number.
bool DateExists(int year, int month, int day) {
    if (year <= 9999) return IsValidCalendarDate(year, month, day);
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= detail::kDaysInMonth[leap][month - 1];
}

}  // namespace

std::array<std::vector<std::string>, kListColumns> WidestCellTexts(const LogView& view,
                                                                   char widestDigit) {
    std::array<std::vector<std::string>, kListColumns> texts;
    if (view.rows.empty()) return texts;

    // Column 0: the first date seen of each kind (year digits 1-5, month,
    // day of one or two digits); dates that do not exist are one more kind.
    struct DateKind {
        bool seen = false;
        std::uint16_t year = 0;
        std::uint8_t month = 0, day = 0;
    };
    std::array<DateKind, 5 * 12 * 2> dates{};
    DateKind impossible;
    NumberRange numbers[kListColumns];

    // Neighbouring rows mostly share year and month, whose days up to the
    // 28th all exist: a row of the kind of the row before needs no look-up.
    constexpr std::uint32_t kNoKind = UINT32_MAX;
    std::uint32_t lastKind = kNoKind;
    for (const ListRow& row : view.rows) {
        const std::uint32_t thisKind =
            std::uint32_t{row.year} << 9 | std::uint32_t{row.month} << 1 | (row.day >= 10);
        if (thisKind != lastKind || row.day == 0 || row.day > 28) {
            const bool exists = DateExists(row.year, row.month, row.day);
            DateKind& kind = exists
                                 ? dates[((YearDigits(row.year) - 1) * 12 + (row.month - 1)) * 2 +
                                         (row.day >= 10)]
                                 : impossible;
            if (!kind.seen) kind = {true, row.year, row.month, row.day};
            lastKind = exists ? thisKind : kNoKind;
        }
        numbers[1].Add(row.odometer);
        if (RowTripText(row) == TripText::Value)
            numbers[2].Add(RowTrip(view, row));
        else
            numbers[2].dashes = true;
        numbers[3].Add(row.fuel);
        switch (RowEconomyText(row)) {
            case EconomyText::Value:
                numbers[4].Add(RowEconomy(view, row));
                break;
            case EconomyText::Dashes:
                numbers[4].dashes = true;
                break;
            case EconomyText::Empty:
                numbers[4].empty = true;
                break;
        }
    }

    for (const DateKind& kind : dates)
        if (kind.seen)
            texts[0].push_back(
                WithDigit(FormatViewDate(view, kind.year, kind.month, kind.day), widestDigit));
    if (impossible.seen)
        texts[0].push_back(WithDigit(
            FormatViewDate(view, impossible.year, impossible.month, impossible.day), widestDigit));

    const int decimals[kListColumns] = {0, 1, 1, 2, 2};
    for (int column = 1; column < kListColumns; ++column) {
        const NumberRange& range = numbers[column];
        std::vector<std::string>& out = texts[column];
        if (range.lowest <= range.highest) {
            out.push_back(WithDigit(FormatFixed(range.lowest, decimals[column]), widestDigit));
            out.push_back(WithDigit(FormatFixed(range.highest, decimals[column]), widestDigit));
        }
        if (range.negativeZero)
            out.push_back(WithDigit(FormatFixed(-0.0, decimals[column]), widestDigit));
        const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
        if (range.nan) out.push_back(FormatFixed(nan, decimals[column]));
        if (range.negativeNan) out.push_back(FormatFixed(-nan, decimals[column]));
        if (range.infinity) out.push_back(FormatFixed(inf, decimals[column]));
        if (range.negativeInfinity) out.push_back(FormatFixed(-inf, decimals[column]));
        if (range.dashes) out.push_back("----");
        if (range.empty) out.push_back({});
    }
    return texts;
}

}  // namespace fillora
