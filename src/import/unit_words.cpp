// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/unit_words.h"

#include <algorithm>
#include <array>

#include "import/csv_reader.h"

namespace fillora::import_detail {
namespace {

// Lower case, with runs of spaces, '_', '-' and '.' made one space: "US_GALLON",
// "us-gallon" and "Imp. gal" read as "us gallon", "imp gal".
std::string Folded(std::string_view word) {
    std::string out;
    // A separator is only remembered here and written before the next kept character, so
    // separators at either end leave no space: "-US__gal." gives "us gal".
    bool gap = false;
    for (const char c : TrimSpaces(word)) {
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\t') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        // Only ASCII letters change; the bytes of a UTF-8 character pass through as they are,
        // whatever the locale.
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Matches the whole word exactly, so list entries must be spelled as Folded writes them: lower
// case, single spaces, no '.', '_' or '-'.
template <std::size_t N>
bool OneOf(const std::string& word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// Parentheses are not taken off here, unlike in VolumeFromWord: "(km)" gives nothing.
std::optional<std::uint8_t> DistanceFromWord(std::string_view word) {
    static constexpr std::array<std::string_view, 6> kKmWords = {
        "km", "kilometer", "kilometre", "kilometers", "kilometres", "kms"};
    static constexpr std::array<std::string_view, 3> kMileWords = {"mi", "mile", "miles"};
    const std::string w = Folded(word);
    if (OneOf(w, kKmWords)) return kKm;
    if (OneOf(w, kMileWords)) return kMiles;
    return std::nullopt;
}

VolumeWord VolumeFromWord(std::string_view word) {
    static constexpr std::array<std::string_view, 6> kLitreWords = {"l",      "litre",  "liter",
                                                                    "litres", "liters", "ltr"};
    static constexpr std::array<std::string_view, 8> kUsWords = {
        "us gal",    "usgal",      "us gallon", "us gallons",
        "gallon us", "gallons us", "gal us",    "us gals"};
    static constexpr std::array<std::string_view, 16> kUkWords = {
        "uk gal",       "ukgal",           "uk gallon",        "uk gallons",
        "imp gal",      "impgal",          "imp gallon",       "imp gallons",
        "imperial gal", "imperial gallon", "imperial gallons", "gallon uk",
        "gallons uk",   "gal uk",          "gallon imp",       "gallons imp"};
    static constexpr std::array<std::string_view, 4> kGallonWords = {"gal", "gallon", "gallons",
                                                                     "gals"};
    // "Gallons (US)": the parentheses are spaces here.
    std::string w = Folded(word);
    // "Gallons (US)" is "gallons (us)" after the first fold, then "gallons  us" with two spaces;
    // the second fold makes it "gallons us", which is in kUsWords.
    std::replace(w.begin(), w.end(), '(', ' ');
    w.erase(std::remove(w.begin(), w.end(), ')'), w.end());
    w = Folded(w);
    // Stays without a unit when nothing is left of the word, as for "" or "()". An unlisted word
    // is kept in the file's own spelling, only trimmed.
    VolumeWord out;
    if (OneOf(w, kLitreWords))
        out.unit = kLitres;
    else if (OneOf(w, kUsWords))
        out.unit = kUsGallons;
    else if (OneOf(w, kUkWords))
        out.unit = kUkGallons;
    else if (OneOf(w, kGallonWords))
        out.gallonsUnsaid = true;
    else if (!w.empty())
        out.unstorable = std::string(TrimSpaces(word));
    return out;
}

std::string UnitInParentheses(std::string_view header) {
    const auto open = header.rfind('(');
    // The two searches are independent, so a '(' after the last ')' gives "": "Odo (km) (" does
    // not give "km".
    const auto close = header.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return "";
    // Here close > open, so the length cannot wrap below zero; "()" gives "".
    std::string out(TrimSpaces(header.substr(open + 1, close - open - 1)));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace fillora::import_detail
