// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_values.h"

#include <gtest/gtest.h>

namespace fillora {
namespace {

TEST(ImportValues, numbersAsExportsWriteThem) {
    struct Case {
        const char* text;
        bool decimalComma;
        std::optional<double> value;
    };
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
    EXPECT_EQ(ReadExportNumber(" ", false).fault, NumberFault::Empty);
    EXPECT_EQ(ReadExportNumber("1e999", false).fault, NumberFault::NotFinite);
    EXPECT_EQ(ReadExportNumber("1.2.3", false).fault, NumberFault::Unreadable);
}

TEST(ImportValues, datesInTheirPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<CalendarDate> date;
    };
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

TEST(ImportValues, aColumnOfDatesIsReadOneWayOrCalledAmbiguous) {
    const std::vector<std::string> us = {"M/d/yyyy", "d/M/yyyy"};
    // A day above 12 settles it.
    DateChoice choice = ChooseDatePatterns({"3/4/2024", "17/4/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"d/M/yyyy", "d/M/yyyy"}));
    // Nothing settles it: the user must say.
    choice = ChooseDatePatterns({"3/4/2024", "5/6/2024"}, us);
    EXPECT_EQ(choice.ambiguous, us);
    // Dates that read the same either way need no choice.
    choice = ChooseDatePatterns({"3/3/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    // A mistyped date is one bad date, not a reason to read the others day first.
    choice = ChooseDatePatterns({"6/21/2024", "6/31/2024", "6/1/2024"}, us);
    EXPECT_TRUE(choice.ambiguous.empty());
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"M/d/yyyy", "", "M/d/yyyy"}));
    // Mixed shapes: each date by the pattern that reads it; an unreadable one by none.
    choice = ChooseDatePatterns({"2024-06-21", "9/26/20", "tomorrow"}, {"yyyy-MM-dd", "M/d/yy"});
    EXPECT_EQ(choice.patterns, (std::vector<std::string>{"yyyy-MM-dd", "M/d/yy", ""}));
}

TEST(ImportValues, yesAndNoInTheirSpellings) {
    for (const char* yes : {"1", "True", "YES", "y", "Si", "Sim", "Ja", "Tak"})
        EXPECT_EQ(ParseYesNo(yes), true) << yes;
    for (const char* no : {"0", "false", "No", "Nein", "N\xc3\xa3o", "Nie"})
        EXPECT_EQ(ParseYesNo(no), false) << no;
    for (const char* neither : {"", "2", "maybe"}) EXPECT_EQ(ParseYesNo(neither), std::nullopt);
}

}  // namespace
}  // namespace fillora
