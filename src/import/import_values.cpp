// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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
// These take two and three bytes, so code that steps over one must advance by its size, not by
// one.
constexpr std::array<std::string_view, 2> kWideSpaces = {"\xC2\xA0", "\xE2\x80\xAF"};

// substr clamps the length, so a text shorter than the prefix just compares unequal. The view
// changes only when the result is true, here and in StripSuffix.
bool StripPrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
    // The size is checked first because the subtraction is unsigned: a shorter text would wrap
    // round and make substr throw.
    if (text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

// The text without currency signs and spaces at either end.
std::string_view Bare(std::string_view text) {
    // Repeats until a pass removes nothing, as taking one thing off can bare another: "$ 5" loses
    // its sign, then the space behind it. Each repeated pass has shortened the text, so the loop
    // ends.
    bool changed = true;
    while (changed) {
        changed = false;
        text = TrimSpaces(text);
        // `changed` stands last in the expression: put first, it would short-circuit and skip the
        // remaining strips of the pass. A sign at both ends is taken off over two passes.
        for (const auto sign : kCurrencySigns)
            changed = StripPrefix(text, sign) || StripSuffix(text, sign) || changed;
        for (const auto space : kWideSpaces)
            changed = StripPrefix(text, space) || StripSuffix(text, space) || changed;
    }
    return text;
}

// A byte that may begin or end a currency sign or a wide space.
bool MayBeSign(char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '$' || c == ' ' || c == '\t' || u >= 0x80;
}

// Reads an export's number step by step, writing it in plain "-123.45e6"
// form to `out` (as long as the text at most): a sign, integer digits with
// their group separators, a fraction, an exponent. Each step leaves `at` past
// what it read.
class NumberLexer {
public:
    NumberLexer(std::string_view text, bool decimalComma, char* out)
        : text_(text), decimalComma_(decimalComma), out_(out) {}

    std::size_t length() const { return length_; }

    // An optional sign, and the currency signs or spaces after it.
    void Sign() {
        if (!text_.empty() && (text_.front() == '-' || text_.front() == '+')) {
            negative_ = text_.front() == '-';
            text_ = Bare(text_.substr(1));
        }
        if (negative_) out_[length_++] = '-';
    }

    // Integer digits with their group separators, checked as groups of three.
    NumberFault GroupedInteger() {
        std::size_t groupDigits = 0, groups = 0;
        bool sawComma = false, badGroup = false;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (IsDigit(c)) {
                out_[length_++] = c;
                ++groupDigits;
                ++at_;
                continue;
            }
            const std::size_t separator = SeparatorAt(at_);
            if (separator == 0) break;
            if (c == ',') sawComma = true;
            if (groupDigits == 0 || (groups == 0 ? groupDigits > 3 : groupDigits != 3))
                badGroup = true;
            ++groups;
            groupDigits = 0;
            at_ += separator;
        }
        if (groups > 0 && groupDigits != 3) badGroup = true;
        integerDigits_ = length_ - (negative_ ? 1 : 0);
        if (!badGroup) return NumberFault::None;
        return sawComma && !decimalComma_ ? NumberFault::Comma : NumberFault::Unreadable;
    }

    // The decimal mark and the digits after it; a number needs a digit somewhere.
    NumberFault Fraction() {
        std::size_t fractionDigits = 0;
        if (at_ < text_.size() && text_[at_] == (decimalComma_ ? ',' : '.')) {
            out_[length_++] = '.';
            ++at_;
            fractionDigits = Digits();
        }
        return integerDigits_ == 0 && fractionDigits == 0 ? NumberFault::Unreadable
                                                          : NumberFault::None;
    }

    // "e", an optional sign and at least one digit.
    NumberFault Exponent() {
        if (at_ >= text_.size() || (text_[at_] != 'e' && text_[at_] != 'E'))
            return NumberFault::None;
        out_[length_++] = 'e';
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
            out_[length_++] = text_[at_++];
        return Digits() == 0 ? NumberFault::Unreadable : NumberFault::None;
    }

    // Nothing may follow; "38,2" with a point as the decimal separator says
    // what would read it.
    NumberFault End() const {
        if (at_ == text_.size()) return NumberFault::None;
        return !decimalComma_ && text_[at_] == ',' ? NumberFault::Comma : NumberFault::Unreadable;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The length of a group separator at `pos` (the other mark, a space, an
    // apostrophe or a wide space), 0 for none.
    std::size_t SeparatorAt(std::size_t pos) const {
        const char c = text_[pos];
        std::size_t length = 0;
        if (c == (decimalComma_ ? '.' : ',') || c == ' ' || c == '\'') length = 1;
        for (const auto space : kWideSpaces)
            if (text_.substr(pos, space.size()) == space) length = space.size();
        return length;
    }

    // Copies the digits at `at`; returns how many.
    std::size_t Digits() {
        std::size_t count = 0;
        while (at_ < text_.size() && IsDigit(text_[at_])) {
            out_[length_++] = text_[at_++];
            ++count;
        }
        return count;
    }

    std::string_view text_;
    bool decimalComma_;
    char* out_;
    std::size_t at_ = 0;
    std::size_t length_ = 0;
    std::size_t integerDigits_ = 0;
    bool negative_ = false;
};

// The number in plain "-123.45e6" form, written to `out` (as long as the text
// at most), or why not.
NumberFault Normalise(std::string_view text, bool decimalComma, char* out, std::size_t& length) {
    NumberLexer lexer(Bare(text), decimalComma, out);
    lexer.Sign();
    NumberFault fault = lexer.GroupedInteger();
    if (fault == NumberFault::None) fault = lexer.Fraction();
    if (fault == NumberFault::None) fault = lexer.Exponent();
    if (fault == NumberFault::None) fault = lexer.End();
    length = lexer.length();
    return fault;
}

// A plain number the way from_chars reads it and the export rules allow:
// an optional '-', digits, one point, an exponent.
bool IsPlainNumber(std::string_view text) {
    if (text.empty()) return false;
    std::size_t i = text.front() == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if ((c < '0' || c > '9') && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')
            return false;
    }
    return true;
}

ExportNumber FromPlain(const char* first, const char* last) {
    ExportNumber number;
    const auto [ptr, ec] = std::from_chars(first, last, number.value);
    if (ec == std::errc::result_out_of_range)
        number.fault = NumberFault::NotFinite;
    else if (ec != std::errc() || ptr != last)
        number.fault = NumberFault::Unreadable;
    else if (!std::isfinite(number.value))
        number.fault = NumberFault::NotFinite;
    return number;
}

// Reads at most `maxDigits` digits from `pos` and moves it past them; -1 means there were none, as
// 0 is a possible value. The limit splits dates without separators, "20240305" into 2024, 3 and 5,
// and keeps the int from overflowing.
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

// The separators of a pattern, in order: patterns with the same ones read the
// same texts and may disagree on what they mean.
std::string Separators(std::string_view pattern) {
    // "dd/MM/yyyy" and "MM/dd/yyyy" both give "//", while "yyyy-MM-dd" gives "--".
    std::string out;
    for (const char c : pattern)
        if (c != 'y' && c != 'M' && c != 'd') out += c;
    return out;
}

// A short plain decimal ("38.20", "-45210"): an optional '-', one to fifteen
// digits in all with at least one before the point and one after it, if any.
// Its digits as an integer and the power of ten it is divided by are both
// exact doubles, so their quotient is the correctly rounded value from_chars
// would give. Nothing for any other text.
std::optional<double> ShortDecimal(std::string_view text) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    const char* const first = p;
    while (p != end && static_cast<unsigned>(*p - '0') < 10) digits = digits * 10 + (*p++ - '0');
    std::size_t count = static_cast<std::size_t>(p - first);
    if (count == 0) return std::nullopt;
    std::size_t decimals = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        while (p != end && static_cast<unsigned>(*p - '0') < 10)
            digits = digits * 10 + (*p++ - '0');
        decimals = static_cast<std::size_t>(p - point);
        if (decimals == 0) return std::nullopt;
        count += decimals;
    }
    if (p != end || count > 15) return std::nullopt;
    const double value = static_cast<double>(digits) / kTens[decimals];
    return negative ? -value : value;
}

}  // namespace

ExportNumber ReadExportNumber(std::string_view text, bool decimalComma) {
    if (!decimalComma)
        if (const auto value = ShortDecimal(text)) return {*value, NumberFault::None};
    // Most other numbers are plain too: read them where they stand.
    if (!text.empty() && !MayBeSign(text.front()) && !MayBeSign(text.back()) && !decimalComma &&
        IsPlainNumber(text)) {
        ExportNumber number = FromPlain(text.data(), text.data() + text.size());
        // "1.2.3" and the like: the full rules say why.
        if (number.fault != NumberFault::Unreadable) return number;
    }
    if (TrimSpaces(text).empty()) return {0, NumberFault::Empty};
    char small[64];
    std::string large;
    char* out = small;
    if (text.size() > sizeof small) {
        large.resize(text.size());
        out = large.data();
    }
    std::size_t length = 0;
    const NumberFault fault = Normalise(text, decimalComma, out, length);
    if (fault != NumberFault::None) return {0, fault};
    return FromPlain(out, out + length);
}

std::optional<double> ParseExportNumber(std::string_view text, bool decimalComma) {
    const ExportNumber number = ReadExportNumber(text, decimalComma);
    if (number.fault != NumberFault::None) return std::nullopt;
    return number.value;
}

namespace {

bool IsTimeLetter(char c) {
    return c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'S' || c == 'a' || c == 'k' ||
           c == 'K';
}

// The date part of a pattern: up to its first time letter.
std::string_view DatePart(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (IsTimeLetter(pattern[i])) return pattern.substr(0, i);
    return pattern;
}

}  // namespace

bool IsUsableDatePattern(std::string_view pattern) {
    const std::string_view date = DatePart(pattern);
    bool year = false, month = false, day = false;
    for (const char c : date) {
        if (c == 'y')
            year = true;
        else if (c == 'M')
            month = true;
        else if (c == 'd')
            day = true;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return false;
    }
    for (const char c : pattern.substr(date.size()))
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !IsTimeLetter(c)) return false;
    return year && month && day;
}

// A pattern cut into its runs once, for reading a column of dates with it.
struct CompiledDate {
    struct Run {
        char letter = 0;  // 'y', 'M', 'd', or 0 for a separator
        char separator = 0;
        std::uint8_t length = 0;
        std::uint8_t maxDigits = 0;  // a field's: "M" and "d" two, "yy" two, other years four
    };
    std::array<Run, 24> runs{};
    std::size_t count = 0;
    bool timed = false;
    bool usable = false;
};

namespace {

CompiledDate Compile(std::string_view pattern) {
    CompiledDate out;
    if (!IsUsableDatePattern(pattern)) return out;
    const std::string_view date = DatePart(pattern);
    out.timed = date.size() < pattern.size();
    std::size_t p = 0;
    while (p < date.size()) {
        const char c = date[p];
        std::size_t run = 1;
        while (p + run < date.size() && date[p + run] == c) ++run;
        const bool field = c == 'y' || c == 'M' || c == 'd';
        // Separators one character at a time; a field's run as one.
        const std::size_t pieces = field ? 1 : run;
        for (std::size_t k = 0; k < pieces; ++k) {
            if (out.count == out.runs.size()) return out;  // longer than any date pattern
            CompiledDate::Run& r = out.runs[out.count++];
            r.letter = field ? c : 0;
            r.separator = field ? 0 : c;
            r.length = static_cast<std::uint8_t>(std::min<std::size_t>(run, 255));
            r.maxDigits = c == 'y' && run != 2 ? 4 : 2;
        }
        p += run;
    }
    out.usable = true;
    return out;
}

std::optional<CalendarDate> ReadCompiled(std::string_view text, const CompiledDate& pattern) {
    if (!pattern.usable) return std::nullopt;
    text = TrimSpaces(text);
    CalendarDate date;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i < pattern.count; ++i) {
        const CompiledDate::Run& r = pattern.runs[i];
        if (r.letter) {
            // "M" and "d" take one or two digits, "yy" exactly two, "yyyy" up to four.
            const char* const start = p;
            const char* const last = end - start > r.maxDigits ? start + r.maxDigits : end;
            int value = 0;
            while (p != last && static_cast<unsigned>(*p - '0') < 10)
                value = value * 10 + (*p++ - '0');
            const auto digits = p - start;
            if (digits == 0) return std::nullopt;
            if (r.letter == 'y') {
                if (r.length == 2) {
                    if (digits != 2) return std::nullopt;
                    date.year = value < 70 ? 2000 + value : 1900 + value;
                } else {
                    if (digits != 4) return std::nullopt;
                    date.year = value;
                }
            } else if (r.letter == 'M') {
                date.month = value;
            } else {
                date.day = value;
            }
            continue;
        }
        if (p != end && *p == r.separator) {
            ++p;
            continue;
        }
        // The separator before a time part may be missing when the text has no time.
        bool fieldsLeft = false;
        for (std::size_t k = i + 1; k < pattern.count; ++k)
            fieldsLeft = fieldsLeft || pattern.runs[k].letter;
        if (pattern.timed && p == end && !fieldsLeft) break;
        return std::nullopt;
    }
    if (!pattern.timed && p != end && *p != ' ' && *p != 'T') return std::nullopt;
    if (!IsValidCalendarDate(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

}  // namespace

std::optional<CalendarDate> ParseDateWithPattern(std::string_view text, std::string_view pattern) {
    return ReadCompiled(text, Compile(pattern));
}

std::string GuessDatePattern(std::string_view text) {
    text = TrimSpaces(text);
    text = text.substr(0, text.find_first_of(" T"));
    // Three runs of digits and the separators between them.
    std::string_view runs[3];
    char separators[2] = {};
    std::size_t count = 0, pos = 0;
    while (pos < text.size() && count < 3) {
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == start || pos - start > 4) return "";
        runs[count++] = text.substr(start, pos - start);
        if (count < 3) {
            if (pos >= text.size()) return "";
            separators[count - 1] = text[pos++];
        }
    }
    if (count != 3 || pos != text.size()) return "";
    const auto number = [](std::string_view run) {
        int value = 0;
        for (const char c : run) value = value * 10 + (c - '0');
        return value;
    };
    const auto letters = [](char letter, std::string_view run) {
        return std::string(run.size() == 1 ? 1 : 2, letter);
    };
    std::string pattern;
    if (runs[0].size() == 4) {
        pattern = "yyyy" + std::string(1, separators[0]) + letters('M', runs[1]) + separators[1] +
                  letters('d', runs[2]);
    } else if (runs[2].size() == 4 || runs[2].size() == 2) {
        const std::string year(runs[2].size(), 'y');
        const bool dayFirst = number(runs[0]) > 12 && number(runs[1]) <= 12;
        pattern = dayFirst ? letters('d', runs[0]) + separators[0] + letters('M', runs[1])
                           : letters('M', runs[0]) + separators[0] + letters('d', runs[1]);
        pattern += separators[1] + year;
    }
    if (pattern.empty() || !ParseDateWithPattern(text, pattern)) return "";
    return pattern;
}

namespace {

// The candidate that reads the most of the column's first DateStream::kSample
// texts that are not blank (the earlier one on a tie), or `compiled.size()`
// when none reads any.
std::size_t SampleLeader(const DateTexts& texts, const std::vector<CompiledDate>& compiled) {
    const std::size_t k = compiled.size();
    std::vector<std::size_t> sampled(k, 0);
    for (std::size_t t = 0, seen = 0; t < texts.size() && seen < DateStream::kSample; ++t) {
        const std::string_view text = texts.at(t);
        if (TrimSpaces(text).empty()) continue;
        ++seen;
        for (std::size_t c = 0; c < k; ++c)
            if (ReadCompiled(text, compiled[c])) ++sampled[c];
    }
    std::size_t leader = k;
    for (std::size_t c = 0; c < k; ++c)
        if (sampled[c] > 0 && (leader == k || sampled[c] > sampled[leader])) leader = c;
    return leader;
}

}  // namespace

DateStream::DateStream(const std::vector<std::string>& candidates) : candidates_(candidates) {
    for (const auto& c : candidates) compiled_.push_back(Compile(c));
}

DateStream::~DateStream() = default;

bool DateStream::Choose(const DateTexts& sample) {
    pattern_ = SampleLeader(sample, compiled_);
    chosen_ = pattern_ < compiled_.size();
    following_.clear();
    for (std::size_t c = 0; c < compiled_.size(); ++c)
        if (c != pattern_) following_.push_back(c);
    return chosen_;
}

std::optional<CalendarDate> DateStream::Read(std::string_view text) {
    if (!chosen_ || lost_) return std::nullopt;
    const auto date = ReadCompiled(text, compiled_[pattern_]);
    if (!date) {
        lost_ = true;
        return std::nullopt;
    }
    for (std::size_t k = 0; k < following_.size();) {
        if (ReadCompiled(text, compiled_[following_[k]])) {
            ++k;
        } else {
            following_.erase(following_.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return date;
}

bool DateStream::Holds() const {
    if (!chosen_ || lost_) return false;
    // Of the candidates that read every text, two of the same separators
    // would have to agree on each: that takes every text again.
    const std::string own = Separators(candidates_[pattern_]);
    for (std::size_t a = 0; a < following_.size(); ++a) {
        const std::string separators = Separators(candidates_[following_[a]]);
        if (separators == own) return false;
        for (std::size_t b = a + 1; b < following_.size(); ++b)
            if (Separators(candidates_[following_[b]]) == separators) return false;
    }
    return true;
}

DatePatternChoice::DatePatternChoice(DateTexts& texts, const std::vector<std::string>& candidates) {
    const std::size_t n = texts.size();
    const std::size_t k = candidates.size();
    std::vector<std::size_t> count(k, 0);
    std::vector<CompiledDate> compiled;
    for (const auto& c : candidates) compiled.push_back(Compile(c));
    const auto read = [&](std::size_t t, std::size_t c) {
        return ReadCompiled(texts.at(t), compiled[c]);
    };
    // The texts worth reading: the others no candidate reads.
    const auto present = [&](std::size_t t) { return !TrimSpaces(texts.at(t)).empty(); };

    // A sample names the likely winner; when it reads every text, the others
    // need only be read until their first failure.
    const std::size_t leader = SampleLeader(texts, compiled);
    // Each date the leader reads is offered to the caller: when it reads them
    // all, it is the preferred pattern and Read gives the same dates.
    bool everyText = leader < k;
    std::size_t presentCount = 0;
    for (std::size_t t = 0; everyText && t < n; ++t) {
        const std::string_view text = texts.at(t);
        if (TrimSpaces(text).empty()) continue;
        ++presentCount;
        if (const auto date = ReadCompiled(text, compiled[leader]))
            texts.Keep(t, *date);
        else
            everyText = false;
    }
    keptEvery_ = everyText;
    if (everyText) {
        for (std::size_t c = 0; c < k; ++c) {
            bool all = true;
            for (std::size_t t = 0; all && c != leader && t < n; ++t)
                all = !present(t) || read(t, c).has_value();
            // Fewer than all: below the leader, whatever the exact count.
            count[c] = all ? presentCount : 0;
        }
    } else {
        for (std::size_t t = 0; t < n; ++t) {
            if (!present(t)) continue;
            for (std::size_t c = 0; c < k; ++c)
                if (read(t, c)) ++count[c];
        }
    }
    // The preferred first: more texts read, then the earlier candidate.
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < k; ++c)
        if (count[c] > 0) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return count[a] > count[b]; });
    anyRead_ = !order.empty();
    for (const std::size_t c : order) {
        order_.push_back(candidates[c]);
        compiled_.push_back(compiled[c]);
    }

    // Candidates that tie with another of the same separators must agree on
    // every text both read.
    bool peers = false;
    for (std::size_t a = 0; a < order.size(); ++a)
        for (std::size_t b = a + 1; b < order.size(); ++b)
            peers = peers || (count[order[a]] == count[order[b]] &&
                              Separators(candidates[order[a]]) == Separators(candidates[order[b]]));
    if (!peers) return;
    for (std::size_t t = 0; t < n; ++t) {
        if (!present(t)) continue;
        std::size_t best = k;
        std::optional<CalendarDate> bestDate;
        for (const std::size_t c : order)
            if ((bestDate = read(t, c))) {
                best = c;
                break;
            }
        if (best == k) continue;
        for (std::size_t c = 0; c < k; ++c) {
            if (c == best || count[c] != count[best] ||
                Separators(candidates[c]) != Separators(candidates[best]))
                continue;
            const auto other = read(t, c);
            if (!other || *other == *bestDate) continue;
            ambiguous_ = {candidates[std::min(c, best)], candidates[std::max(c, best)]};
            return;
        }
    }
}

DatePatternChoice::~DatePatternChoice() = default;

std::optional<CalendarDate> DatePatternChoice::Read(std::string_view text,
                                                    std::string* pattern) const {
    for (std::size_t c = 0; c < compiled_.size(); ++c) {
        if (const auto date = ReadCompiled(text, compiled_[c])) {
            if (pattern) *pattern = order_[c];
            return date;
        }
    }
    if (pattern) pattern->clear();
    return std::nullopt;
}

DateChoice ChooseDatePatterns(const std::vector<std::string_view>& texts,
                              const std::vector<std::string>& candidates) {
    struct List : DateTexts {
        const std::vector<std::string_view>& texts;
        explicit List(const std::vector<std::string_view>& t) : texts(t) {}
        std::size_t size() const override { return texts.size(); }
        std::string_view at(std::size_t i) const override { return texts[i]; }
    } list(texts);
    const DatePatternChoice choice(list, candidates);
    DateChoice out;
    out.ambiguous = choice.ambiguous();
    if (!out.ambiguous.empty()) return out;
    out.patterns.resize(texts.size());
    for (std::size_t t = 0; t < texts.size(); ++t) choice.Read(texts[t], &out.patterns[t]);
    return out;
}

namespace {

// A word of at most seven bytes as one number: its bytes and its length.
constexpr std::uint64_t WordKey(std::string_view word) {
    std::uint64_t key = static_cast<std::uint64_t>(word.size()) << 56;
    for (std::size_t i = 0; i < word.size() && i < 7; ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(word[i])) << (8 * i);
    return key;
}

}  // namespace

std::optional<bool> ParseYesNo(std::string_view text) {
    text = TrimSpaces(text);
    // No word is longer than "falsch": the text as one number, lower-cased.
    if (text.empty() || text.size() > 7) return std::nullopt;
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::uint64_t key = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Loads that stay inside the text: two of four bytes that may
        // overlap, or three single bytes that may.
        if (n >= 4) {
            std::uint32_t low = 0, high = 0;
            std::memcpy(&low, p, sizeof low);
            std::memcpy(&high, p + n - 4, sizeof high);
            key = low | static_cast<std::uint64_t>(high) << (8 * (n - 4));
        } else {
            key = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
                  static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2]))
                      << (4 * (n & 2)) |
                  static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            key |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    // A byte from 'A' to 'Z' gets the bit that makes it 'a' to 'z'.
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
    const std::uint64_t low = key & ~kTops;
    const std::uint64_t upper =
        (low + kOnes * (0x80 - 'A')) & ~(low + kOnes * (0x80 - 'Z' - 1)) & ~key & kTops;
    key = (key | upper >> 2) | static_cast<std::uint64_t>(text.size()) << 56;
    switch (key) {
        case WordKey("1"):
        case WordKey("true"):
        case WordKey("t"):
        case WordKey("yes"):
        case WordKey("y"):
        case WordKey("x"):
        case WordKey("si"):
        case WordKey("s\xc3\xad"):  // sí
        case WordKey("s\xc3\x8d"):  // SÍ
        case WordKey("sim"):
        case WordKey("ja"):
        case WordKey("wahr"):
        case WordKey("tak"):
        case WordKey("oui"):
            return true;
        case WordKey("0"):
        case WordKey("false"):
        case WordKey("f"):
        case WordKey("no"):
        case WordKey("n"):
        case WordKey("nein"):
        case WordKey("falsch"):
        case WordKey("n\xc3\xa3o"):  // não
        case WordKey("n\xc3\x83o"):  // NÃO
        case WordKey("nie"):
        case WordKey("non"):
            return false;
        default:
            return std::nullopt;
    }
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
