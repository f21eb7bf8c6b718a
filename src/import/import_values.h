// SPDX-License-Identifier: GPL-3.0-or-later
// The values other apps write, read the way their files hold them: numbers with
// grouping and currency signs, dates in a given pattern, yes/no flags in their
// many spellings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/day_number.h"

namespace fillora {

// A number as an export writes it: spaces, currency signs ($ € £ ¥ ₩) and
// grouping ("10,150", "1.234,5" with a decimal comma) are read; a comma that
// cannot be grouping ("38,2") is refused unless `decimalComma`. Nothing for
// anything else (empty, letters, "inf", "nan"). A sign is kept: the caller
// refuses negative values with its own reason.
std::optional<double> ParseExportNumber(std::string_view text, bool decimalComma);

// Why ParseExportNumber refused `text`, for a row's problem line.
std::string NumberProblem(std::string_view what, std::string_view text, bool decimalComma);

// A date written in `pattern`: y, M and d stand for digits of the year, month
// and day (yy = a two-digit year, 00-69 meaning 2000-2069), any other character
// must stand as it is ("yyyy-MM-dd", "M/d/yyyy", "dd.MM.yyyy", "MM/dd/yyyy").
// Text after the date (a time of day) is ignored when it starts with a space or
// a 'T'. Nothing unless the date is a real one.
std::optional<CalendarDate> ParseDateWithPattern(std::string_view text, std::string_view pattern);

// True if `pattern` holds a year, a month and a day and nothing but y, M, d and
// separators; Java-style patterns with other letters are refused.
bool IsUsableDatePattern(std::string_view pattern);

// Picks the date pattern for a column: of `candidates`, the ones that read every
// non-empty text in `texts`; among those with the same separators the dates
// must agree, or the choice is ambiguous. The pattern for each text, or the
// patterns that could not be told apart.
struct DateChoice {
    std::vector<std::string> patterns;   // one per text ("" where no candidate reads it)
    std::vector<std::string> ambiguous;  // non-empty: the file could be read either way
};
DateChoice ChooseDatePatterns(const std::vector<std::string_view>& texts,
                              const std::vector<std::string>& candidates);

// Yes/no in the spellings exports use: 1/0, true/false, t/f, yes/no, y/n, x
// (a ticked box; an empty one is the caller's "no"), the translated yes (Sí,
// Si, Sim, Ja, Wahr, Tak, Oui) and no (Nein, Falsch, Não, Nie, Non); compared
// without regard to case. Nothing for anything else.
std::optional<bool> ParseYesNo(std::string_view text);

// A number of an app that always writes decimals ("38,20", "1.234,56",
// "1,234.56"): its last '.' or ',' is the decimal separator, any other one is
// grouping. Spaces and currency signs as ParseExportNumber.
std::optional<double> ParseNumberWithDecimals(std::string_view text);

// A time of day "H:mm" or "HH:mm:ss", as seconds since midnight.
std::optional<int> ParseTimeOfDay(std::string_view text);

// The date on this computer's clock (its time zone, TZ) at the instant
// `date` `seconds` (since midnight) in UTC.
std::optional<CalendarDate> LocalDateOfUtc(const CalendarDate& date, int seconds);

// The year range a log's dates may take.
inline constexpr int kFirstYear = 1601;
inline constexpr int kLastYear = 9999;

}  // namespace fillora
