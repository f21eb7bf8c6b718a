// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

#include "import/csv_reader.h"

namespace fillora {
namespace {

// Signs and spaces that stand around or inside numbers and mean nothing.
constexpr std::array<std::string_view, 7> kCurrencySigns = {"$",
                                                            "\xE2\x82\xAC" /* € */,
                                                            "\xC2\xA3" /* £ */,
                                                            "\xC2\xA5" /* ¥ */,
                                                            "\xE2\x82\xA9" /* ₩ */,
                                                            "\xEF\xBF\xA6" /* ￦ */,
                                                            "\xE2\x82\xB9" /* ₹ */};
constexpr std::array<std::string_view, 2> kWideSpaces = {"\xC2\xA0", "\xE2\x80\xAF"};

bool StripPrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
    if (text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

// The text without currency signs and spaces at either end.
std::string_view Bare(std::string_view text) {
    bool changed = true;
    while (changed) {
        changed = false;
        text = TrimSpaces(text);
        for (const auto sign : kCurrencySigns)
            changed = StripPrefix(text, sign) || StripSuffix(text, sign) || changed;
        for (const auto space : kWideSpaces)
            changed = StripPrefix(text, space) || StripSuffix(text, space) || changed;
    }
    return text;
}

enum class NumberFault { None, Unreadable, Comma };

// The number in plain "-123.45e6" form, or why not.
NumberFault Normalise(std::string_view text, bool decimalComma, std::string& out) {
    text = Bare(text);
    out.clear();
    std::string_view sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.substr(0, 1);
        text = Bare(text.substr(1));
    }
    if (sign == "-") out += '-';
    const char decimal = decimalComma ? ',' : '.';
    // Integer digits with their group separators, checked as groups of three.
    std::size_t i = 0;
    std::size_t groupDigits = 0, groups = 0;
    bool sawComma = false, badGroup = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            out += c;
            ++groupDigits;
            ++i;
            continue;
        }
        std::size_t sepLength = 0;
        if (c == (decimalComma ? '.' : ',') || c == ' ' || c == '\'') sepLength = 1;
        for (const auto space : kWideSpaces)
            if (text.substr(i, space.size()) == space) sepLength = space.size();
        if (sepLength == 0) break;
        if (c == ',') sawComma = true;
        if (groupDigits == 0 || (groups == 0 ? groupDigits > 3 : groupDigits != 3)) badGroup = true;
        ++groups;
        groupDigits = 0;
        i += sepLength;
    }
    if (groups > 0 && groupDigits != 3) badGroup = true;
    if (badGroup) return sawComma && !decimalComma ? NumberFault::Comma : NumberFault::Unreadable;
    const std::size_t integerDigits = out.size() - (sign == "-" ? 1 : 0);
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == decimal) {
        out += '.';
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            out += text[i++];
            ++fractionDigits;
        }
    }
    if (integerDigits == 0 && fractionDigits == 0) return NumberFault::Unreadable;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) out += text[i++];
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            out += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) return NumberFault::Unreadable;
    }
    if (i != text.size()) {
        // "38,2" with a point as the decimal separator: say what would read it.
        return !decimalComma && text[i] == ',' ? NumberFault::Comma : NumberFault::Unreadable;
    }
    return NumberFault::None;
}

int DigitsOf(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    int value = 0;
    std::size_t count = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count == 0 ? -1 : value;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The separators of a pattern, in order: patterns with the same ones read the
// same texts and may disagree on what they mean.
std::string Separators(std::string_view pattern) {
    std::string out;
    for (const char c : pattern)
        if (c != 'y' && c != 'M' && c != 'd') out += c;
    return out;
}

}  // namespace

std::optional<double> ParseExportNumber(std::string_view text, bool decimalComma) {
    std::string plain;
    if (Normalise(text, decimalComma, plain) != NumberFault::None) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string NumberProblem(std::string_view what, std::string_view text, bool decimalComma) {
    std::string plain;
    std::string message = "cannot read the " + std::string(what) + " '" + std::string(text) + "'";
    if (TrimSpaces(text).empty()) return "no " + std::string(what);
    if (Normalise(text, decimalComma, plain) == NumberFault::Comma)
        message += " (written with a decimal comma? give --decimal-comma)";
    else if (ParseExportNumber(text, decimalComma) == std::nullopt && plain.size() > 0 &&
             Normalise(text, decimalComma, plain) == NumberFault::None)
        message += " (not a finite number)";
    return message;
}

bool IsUsableDatePattern(std::string_view pattern) {
    bool year = false, month = false, day = false;
    for (const char c : pattern) {
        if (c == 'y')
            year = true;
        else if (c == 'M')
            month = true;
        else if (c == 'd')
            day = true;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return false;
    }
    return year && month && day;
}

std::optional<CalendarDate> ParseDateWithPattern(std::string_view text, std::string_view pattern) {
    text = TrimSpaces(text);
    if (!IsUsableDatePattern(pattern)) return std::nullopt;
    CalendarDate date;
    std::size_t pos = 0, p = 0;
    while (p < pattern.size()) {
        const char c = pattern[p];
        std::size_t run = 1;
        while (p + run < pattern.size() && pattern[p + run] == c) ++run;
        if (c == 'y' || c == 'M' || c == 'd') {
            // "M" and "d" take one or two digits, "yy" exactly two, "yyyy" up to four.
            const std::size_t start = pos;
            const std::size_t maxDigits = c == 'y' ? (run == 2 ? 2 : 4) : 2;
            const int value = DigitsOf(text, pos, maxDigits);
            if (value < 0) return std::nullopt;
            const std::size_t digits = pos - start;
            if (c == 'y') {
                if (run == 2) {
                    if (digits != 2) return std::nullopt;
                    date.year = value < 70 ? 2000 + value : 1900 + value;
                } else {
                    if (digits != 4) return std::nullopt;
                    date.year = value;
                }
            } else if (c == 'M') {
                date.month = value;
            } else {
                date.day = value;
            }
            p += run;
            continue;
        }
        for (std::size_t k = 0; k < run; ++k) {
            if (pos >= text.size() || text[pos] != c) return std::nullopt;
            ++pos;
        }
        p += run;
    }
    if (pos != text.size() && text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
    if (!IsValidCalendarDate(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

DateChoice ChooseDatePatterns(const std::vector<std::string_view>& texts,
                              const std::vector<std::string>& candidates) {
    DateChoice choice;
    choice.patterns.assign(texts.size(), std::string());
    // What each candidate makes of each text, and how many texts it reads.
    std::vector<std::vector<std::optional<CalendarDate>>> read(candidates.size());
    std::vector<std::size_t> count(candidates.size(), 0);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        read[c].reserve(texts.size());
        for (const auto text : texts) {
            read[c].push_back(ParseDateWithPattern(text, candidates[c]));
            if (read[c].back()) ++count[c];
        }
    }
    // Each text by the candidate that reads the most of the column (a mistyped
    // date then is one bad row, not a reason to read the others another way).
    // Two patterns of the same separators that read as many and disagree on a
    // date leave the choice to the user.
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::size_t best = candidates.size();
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (read[c][t] && (best == candidates.size() || count[c] > count[best])) best = c;
        if (best == candidates.size()) continue;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (c == best || !read[c][t] || count[c] != count[best] ||
                Separators(candidates[c]) != Separators(candidates[best]) ||
                *read[c][t] == *read[best][t])
                continue;
            choice.ambiguous = {candidates[std::min(c, best)], candidates[std::max(c, best)]};
            return choice;
        }
        choice.patterns[t] = candidates[best];
    }
    return choice;
}

std::optional<bool> ParseYesNo(std::string_view text) {
    const std::string word = Lower(TrimSpaces(text));
    static constexpr std::array<std::string_view, 14> kYes = {
        "1",   "true", "t",    "yes", "y",  "x", "si", "s\xc3\xad" /* sí */, "s\xc3\x8d" /* SÍ */,
        "sim", "ja",   "wahr", "tak", "oui"};
    static constexpr std::array<std::string_view, 11> kNo = {"0",
                                                             "false",
                                                             "f",
                                                             "no",
                                                             "n",
                                                             "nein",
                                                             "falsch",
                                                             "n\xc3\xa3o" /* não */,
                                                             "n\xc3\x83o" /* NÃO */,
                                                             "nie",
                                                             "non"};
    if (std::find(kYes.begin(), kYes.end(), word) != kYes.end()) return true;
    if (std::find(kNo.begin(), kNo.end(), word) != kNo.end()) return false;
    return std::nullopt;
}

std::optional<double> ParseNumberWithDecimals(std::string_view text) {
    const auto last = text.find_last_of(".,");
    return ParseExportNumber(text, last != std::string_view::npos && text[last] == ',');
}

std::optional<int> ParseTimeOfDay(std::string_view text) {
    text = TrimSpaces(text);
    std::size_t pos = 0;
    const int hour = DigitsOf(text, pos, 2);
    if (hour < 0 || hour > 23 || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    const std::size_t minuteStart = pos;
    const int minute = DigitsOf(text, pos, 2);
    if (minute < 0 || minute > 59 || pos - minuteStart != 2) return std::nullopt;
    int second = 0;
    if (pos < text.size() && text[pos] == ':') {
        const std::size_t secondStart = ++pos;
        second = DigitsOf(text, pos, 2);
        // 60: a leap second.
        if (second < 0 || second > 60 || pos - secondStart != 2) return std::nullopt;
    }
    // Fractions of a second or a zone letter ("08:15:00.000", "Z") are ignored.
    if (pos != text.size() && text[pos] != '.' && text[pos] != 'Z' && text[pos] != ' ')
        return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

std::optional<CalendarDate> LocalDateOfUtc(const CalendarDate& date, int seconds) {
    const auto day = DayNumber(date.year, date.month, date.day);
    const auto epochDay = DayNumber(1970, 1, 1);
    if (!day || !epochDay) return std::nullopt;
    const std::time_t instant =
        static_cast<std::time_t>(*day - *epochDay) * 86400 + static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&instant, &local)) return std::nullopt;
    const CalendarDate out{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    if (!IsValidCalendarDate(out.year, out.month, out.day)) return std::nullopt;
    return out;
}

}  // namespace fillora
