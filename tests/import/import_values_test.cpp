// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/csv_reader.h"

namespace fillora {
namespace {

// Checks how single fields of an export are read: numbers, dates, and yes or no. Tables of cases
// fix the rules, above all what must be refused instead of guessed. Two tests also compare a
// reader with a plain second way of getting the answer, on many random texts. Their generators
// have fixed seeds, so a failure comes back with the same text. The tests share no state and run
// in any order.
TEST(ImportValues, numbersAsExportsWriteThem) {
    struct Case {
        const char* text;
        bool decimalComma;
        std::optional<double> value;
    };
    // A comma groups thousands only with digits before it and exactly three after, so 10,150 is
    // 10150 while 38,2 and 1,2345 are refused. With a decimal comma the signs change roles, and
    // 1.234,5 is 1234.5. Spaces around the number and a currency sign before it are dropped, but a
    // unit after it is not.
    const Case cases[] = {
        {"45210.0", false, 45210.0},
        {"10,150", false, 10150.0},
        {"106,421.5", false, 106421.5},
        {" $3.259 ", false, 3.259},
        {"\xE2\x82\xAC"
         "45.67",
         false, 45.67},
        {"1e+300", false, 1e300},
        {"-5", false, -5.0},
        {".5", false, 0.5},
        {"45,67", true, 45.67},
        {"1.234,5", true, 1234.5},
        {"38,2", false, std::nullopt},  // a decimal comma is never guessed
        {"1,2345", false, std::nullopt},
        {",150", false, std::nullopt},
        {"", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"inf", false, std::nullopt},
        {"nan", false, std::nullopt},
        {"1e999", false, std::nullopt},
        {"12 km", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseExportNumber(c.text, c.decimalComma), c.value) << c.text;
    // Why, for the row's problem.
    EXPECT_EQ(ReadExportNumber("38,2", false).fault, NumberFault::Comma);
    // A field of spaces counts as empty, which is a different problem for the row than text that
    // is no number.
    EXPECT_EQ(ReadExportNumber(" ", false).fault, NumberFault::Empty);
    // Well formed but too large for a double. It has its own fault, so an infinity does not get
    // into a record.
    EXPECT_EQ(ReadExportNumber("1e999", false).fault, NumberFault::NotFinite);
    EXPECT_EQ(ReadExportNumber("1.2.3", false).fault, NumberFault::Unreadable);
}

TEST(ImportValues, plainNumbersReadToTheSameBitsAsFromChars) {
    // Random plain numbers: short decimals, which are read without from_chars,
    // beside longer ones, exponents and a point at either end, which are not.
    std::mt19937_64 random(0x2545F4914F6CDD1Du);
    const auto digits = [&](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
        return out;
    };
    for (int i = 0; i < 300'000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        // Lengths favour short numbers, with up to 18 digits now and then. Zero digits are
        // possible on either side of the point, so texts such as "", "-" and ".5" come up too.
        const std::size_t integer = random() % 4 == 0 ? random() % 19 : random() % 9;
        const std::size_t fraction = random() % 3 == 0   ? 0
                                     : random() % 4 == 0 ? random() % 19
                                                         : 1 + random() % 4;
        text += digits(integer);
        // Without a fraction a lone point is still added one time in sixteen, giving texts such as
        // "12.".
        if (fraction > 0 || random() % 16 == 0) text += "." + digits(fraction);
        // The cast comes before the subtraction because the generator's numbers are unsigned and
        // would wrap below zero. Exponents run from -20 to 19.
        if (random() % 32 == 0) text += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        const ExportNumber number = ReadExportNumber(text, false);
        // from_chars may stop early and still succeed, so the end is checked too. Where it does
        // not take the whole text, the reader must refuse the text as well.
        if (error != std::errc() || end != text.data() + text.size()) {
            EXPECT_NE(number.fault, NumberFault::None) << text;
            continue;
        }
        ASSERT_EQ(number.fault, NumberFault::None) << text;
        // Compares bits and not values, since 0.0 == -0.0 holds: a lost minus sign on a zero would
        // otherwise pass unseen, as would nothing else but a rounding in the last place.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(number.value),
                  std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

TEST(ImportValues, datesInTheirPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<CalendarDate> date;
    };
    // A time after a space or a T is passed over, any other tail refuses the date. A two-digit
    // year is read by yy only, 20 as 2020 and 99 as 1999, and never by yyyy. The day must exist:
    // 2023 has no 29 February.
    const Case cases[] = {
        {"2024-06-21", "yyyy-MM-dd", CalendarDate{2024, 6, 21}},
        {"2024-06-21 08:15", "yyyy-MM-dd", CalendarDate{2024, 6, 21}},
        {"2024-06-21T08:15:00.000+0200", "yyyy-MM-dd", CalendarDate{2024, 6, 21}},
        {"6/9/2024", "M/d/yyyy", CalendarDate{2024, 6, 9}},
        {"17.08.2025", "dd.MM.yyyy", CalendarDate{2025, 8, 17}},
        {"9/26/20", "M/d/yy", CalendarDate{2020, 9, 26}},
        {"1/1/99", "M/d/yy", CalendarDate{1999, 1, 1}},
        {"2024-02-30", "yyyy-MM-dd", std::nullopt},
        {"2023-02-29", "yyyy-MM-dd", std::nullopt},
        {"24-06-21", "yyyy-MM-dd", std::nullopt},
        {"2024-06-21x", "yyyy-MM-dd", std::nullopt},
        {"2024-06-21", "EEE, d MMM yyyy", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDateWithPattern(c.text, c.pattern), c.date) << c.text << " " << c.pattern;
}

// The choice is made for the column as a whole and then given back as one pattern for each date,
// in the order of the dates. An empty pattern marks a date that none reads.
TEST(ImportValues, aColumnOfDatesIsReadOneWayOrCalledAmbiguous) {
    const std::vector<std::string> us = {"M/d/yyyy", "d/M/yyyy"};
    // A day above 12 settles it.
    DateChoice choice = ChooseDatePatterns({"3/4/2024", "17/4/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    // 17/4 has no month 17, so it is day first, and 3/4, which could be either, follows it.
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"d/M/yyyy", "d/M/yyyy"}));
    // Nothing settles it: the user must say.
    choice = ChooseDatePatterns({"3/4/2024", "5/6/2024"}, us);
    // Both patterns read both dates, but as different days, so they are handed back for the user
    // to choose between.
    EXPECT_EQ(choice.ambiguous, us);
    // Dates that read the same either way need no choice.
    choice = ChooseDatePatterns({"3/3/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    // A mistyped date is one bad date, not a reason to read the others day first.
    choice = ChooseDatePatterns({"6/21/2024", "6/31/2024", "6/1/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    // 6/21 can only be month first. 6/31 is no date either way, so it gets an empty pattern and
    // does not disturb the rest, and 6/1 goes with 6/21.
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"M/d/yyyy", "", "M/d/yyyy"}));
    // Mixed shapes: each date by the pattern that reads it; an unreadable one by none.
    choice = ChooseDatePatterns({"2024-06-21", "9/26/20", "tomorrow"}, {"yyyy-MM-dd", "M/d/yy"});
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"yyyy-MM-dd", "M/d/yy", ""}));
}

TEST(ImportValues, yesAndNoInTheirSpellings) {
    for (const char* yes :
         {"1", "True", "YES", "y", "Si", "Sim", "Ja", "Tak", " x ", "S\xc3\x8d", "Wahr", "OUI"})
        EXPECT_EQ(ParseYesNo(yes), true) << yes;
    for (const char* no : {"0", "false", "No", "Nein", "N\xc3\xa3o", "Nie", "FALSCH", "non\t"})
        EXPECT_EQ(ParseYesNo(no), false) << no;
    // Held as strings and not as char pointers because one of them is a 1 followed by a zero byte.
    // A reader that stopped at that byte would take it for yes.
    const std::vector<std::string> neithers = {"",      "2",       "maybe",    "yes!",
                                               "truex", "falschx", {"1\0", 2}, "nonsense"};
    for (const std::string& neither : neithers)
        EXPECT_EQ(ParseYesNo(neither), std::nullopt) << neither;
    // Random texts of the words' letters in either case, against the words
    // compared one by one after lower-casing.
    const std::vector<std::string> yes = {"1",   "true", "t",         "yes",      "y",
                                          "x",   "si",   "sim",       "ja",       "wahr",
                                          "tak", "oui",  "s\xc3\xad", "s\xc3\x8d"};
    const std::vector<std::string> no = {"0",   "false",  "f",          "no",         "n",  "nein",
                                         "nie", "falsch", "n\xc3\xa3o", "n\xc3\x83o", "non"};
    // Besides the words' letters there are spaces, single bytes of the accented letters, and the
    // four signs just outside A to Z and a to z in ASCII, which a careless change of case could
    // turn into letters or into each other.
    const std::string letters =
        "tTrRuUeEfFaAlLsSyYnNoOiIjJwWhHkKcCmMxX01 \t\xc3\xad\x8d\xa3\x83@[`{";
    std::mt19937_64 random(88172645463325252u);
    for (int i = 0; i < 200'000; ++i) {
        // One random number makes the whole text: its remainder by 9 gives a length of 0 to 8, and
        // the bits above the lowest four are used up as digits in base letters.size(), one for
        // each character.
        std::uint64_t seed = random();
        std::string text;
        for (std::uint64_t left = seed % 9, bits = seed >> 4; left > 0;
             --left, bits /= letters.size())
            text += letters[bits % letters.size()];
        // The words are short: most random texts are one of them only by
        // chance, so take a word's spelling now and then.
        if (i % 3 == 0) {
            // Odd rounds take a yes word and even ones a no word. The index is worked out before
            // the loop below shifts the seed.
            text = (i % 2 ? yes : no)[seed % (i % 2 ? yes.size() : no.size())];
            for (char& c : text)
                if ((seed >>= 1) & 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        // The reference answer: trim, lower-case, then compare with the words one by one. It is
        // slow but plain enough to judge the reader by.
        std::string lower(TrimSpaces(text));
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const auto in = [&](const std::vector<std::string>& words) {
            return std::find(words.begin(), words.end(), lower) != words.end();
        };
        // No word is in both lists, so asking for yes first does not affect the result.
        const std::optional<bool> expected = in(yes)  ? std::optional(true)
                                             : in(no) ? std::optional(false)
                                                      : std::nullopt;
        // PrintToString writes tabs and stray bytes as escapes, so a failing text can be read in
        // the output.
        ASSERT_EQ(ParseYesNo(text), expected) << testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace fillora
