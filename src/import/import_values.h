// SPDX-License-Identifier: GPL-3.0-or-later
// The values other apps write, read the way their files hold them: numbers with
// grouping and currency signs, dates in a given pattern, yes/no flags in their
// many spellings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/day_number.h"

namespace fillora {

// Why a text is not a number.
enum class NumberFault : std::uint8_t {
    None,
    Empty,
    Unreadable,
    Comma,      // "38,2" with a point as the decimal separator: a decimal comma?
    NotFinite,  // "1e999"
};

struct ExportNumber {
    double value = 0;
    NumberFault fault = NumberFault::None;
};

// A number as an export writes it: spaces, currency signs ($ € £ ¥ ₩) and
// grouping ("10,150", "1.234,5" with a decimal comma) are read; a comma that
// cannot be grouping ("38,2") is refused unless `decimalComma`. A fault for
// anything else (empty, letters, "inf", "nan"). A sign is kept: the caller
// refuses negative values with its own reason. One pass over the text.
ExportNumber ReadExportNumber(std::string_view text, bool decimalComma);
// The value alone, nothing where it has a fault.
std::optional<double> ParseExportNumber(std::string_view text, bool decimalComma);

// A date written in `pattern`: y, M and d stand for digits of the year, month
// and day (yy = a two-digit year, 00-69 meaning 2000-2069), any other character
// must stand as it is ("yyyy-MM-dd", "M/d/yyyy", "dd.MM.yyyy", "MM/dd/yyyy").
// A time part of the pattern (H, h, m, s, S, a: "yyyy-M-d H:mm") and anything
// the text holds from there on are ignored; so is text after the date (a time
// of day) when it starts with a space or a 'T'. Nothing unless the date is a
// real one.
std::optional<CalendarDate> ParseDateWithPattern(std::string_view text, std::string_view pattern);

// True if `pattern` holds a year, a month and a day, nothing but y, M, d and
// separators before its time part, if any, and nothing but time letters and
// separators in it; Java-style patterns with other letters are refused.
bool IsUsableDatePattern(std::string_view pattern);

// A pattern that reads `text` (its digits' order told by a four-digit year and
// a day above 12, month first where nothing tells), or "" when none does.
std::string GuessDatePattern(std::string_view text);

// The date texts of a column, however the caller keeps them.
class DateTexts {
public:
    virtual ~DateTexts() = default;
    virtual std::size_t size() const = 0;
    virtual std::string_view at(std::size_t index) const = 0;
    // The date of text `index` as the pattern that reads the column best
    // reads it, offered once while the column is checked (DatePatternChoice::
    // keptEvery says whether those dates are the ones Read gives), so that a
    // caller may keep it instead of reading the text again.
    virtual void Keep(std::size_t index, const CalendarDate& date) {
        static_cast<void>(index);
        static_cast<void>(date);
    }
};

// How the dates of a column are read, of `candidates`: each text by the
// candidate that reads the most texts of the column and reads it (a mistyped
// date then is one bad row, not a reason to read the others another way), the
// earlier candidate on a tie. Two candidates of the same separators that read
// as many and disagree on a date make it ambiguous: the user must choose.
struct CompiledDate;  // a pattern cut into its runs

class DatePatternChoice {
public:
    DatePatternChoice(DateTexts& texts, const std::vector<std::string>& candidates);
    ~DatePatternChoice();
    DatePatternChoice(const DatePatternChoice&) = delete;
    DatePatternChoice& operator=(const DatePatternChoice&) = delete;
    // The two patterns the column could be read in; empty when it is not ambiguous.
    const std::vector<std::string>& ambiguous() const { return ambiguous_; }
    // Whether any text reads at all.
    bool anyRead() const { return anyRead_; }
    // Whether every text that is not blank was given to DateTexts::Keep with
    // the date Read gives it (blank texts read as nothing).
    bool keptEvery() const { return keptEvery_; }
    // The text's date, and the pattern that read it ("" when none does).
    std::optional<CalendarDate> Read(std::string_view text, std::string* pattern = nullptr) const;

private:
    std::vector<std::string> order_;  // candidates, the preferred first
    std::vector<CompiledDate> compiled_;
    std::vector<std::string> ambiguous_;
    bool anyRead_ = false;
    bool keptEvery_ = false;
};

// The same choice made as a column's texts come, for a column too long to
// keep every text of: a sample of its first texts names the pattern (as
// DatePatternChoice's does), which then reads each text as it comes while
// every other candidate is followed until its first text it does not read.
// Holds() says at the end whether those dates are the ones DatePatternChoice
// over the whole column gives: when the pattern read every text and no other
// candidate that read them all could disagree with one of the same separators.
class DateStream {
public:
    // The texts DatePatternChoice reads in full before it names its pattern.
    static constexpr std::size_t kSample = 1000;
    explicit DateStream(const std::vector<std::string>& candidates);
    ~DateStream();
    DateStream(const DateStream&) = delete;
    DateStream& operator=(const DateStream&) = delete;
    // Names the pattern from the column's first texts (at most kSample of them
    // not blank are looked at); false when no candidate reads any.
    bool Choose(const DateTexts& sample);
    // A text that is not blank, by the pattern; nothing when it does not read
    // it, and the stream no longer Holds().
    std::optional<CalendarDate> Read(std::string_view text);
    bool Holds() const;

private:
    std::vector<std::string> candidates_;
    std::vector<CompiledDate> compiled_;
    std::vector<std::size_t> following_;  // the other candidates that read every text so far
    std::size_t pattern_ = 0;
    bool chosen_ = false, lost_ = false;
};

// The same for a list of texts: the pattern of each text, or the ambiguity.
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
