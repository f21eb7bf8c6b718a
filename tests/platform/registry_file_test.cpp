// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fillora {
namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// Builds string data as the hive holds it: UTF-16 with the low byte first, a two-byte terminator,
// then zeros up to size. A size smaller than the text and its terminator is ignored, not used to
// cut. u"a" gives 61 00 00 00, and with size 5 one more zero follows.
std::vector<std::uint8_t> Utf16z(std::u16string_view text, std::size_t size = 0) {
    std::vector<std::uint8_t> b;
    for (char16_t u : text) {
        b.push_back(static_cast<std::uint8_t>(u & 0xFF));
        b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    b.insert(b.end(), {0, 0});
    if (size > b.size()) b.resize(size, 0);
    return b;
}

// Puts the value under Software\Vantro\Fillora of the current user, with no values on the two
// parent keys. It serves both as the tree to format and as old content that a parse has to throw
// away.
RegistryHive OneValue(RegistryValue v) {
    RegistryHive hive;
    hive.currentUser.subkeys.push_back(
        {"Software", {}, {{"Vantro", {}, {{"Fillora", {std::move(v)}, {}}}}}});
    return hive;
}

// One value and the exact line it has to become. The what text also becomes part of the test's
// name, so it has to stay distinct after punctuation is replaced.
struct FormCase {
    const char* what;
    RegistryValue value;
    const char* line;  // the value's line as written
};

class RegistryFileForms : public testing::TestWithParam<FormCase> {};

// Checks both directions from one hive: the whole formatted text is compared first, then parsed
// into a fresh hive that has to equal the original. Parent keys get header lines of their own even
// though they hold no values.
TEST_P(RegistryFileForms, writesTheReadableForm_andReadsBackTheSameBytes) {
    const RegistryHive hive = OneValue(GetParam().value);
    const std::string text = FormatRegistryFile(hive);
    EXPECT_EQ(text, std::string(kHeader) +
                        "[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Vantro]\n\n"
                        "[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n" +
                        GetParam().line + "\n\n");
    RegistryHive back;
    ASSERT_TRUE(ParseRegistryFile(text, &back));
    EXPECT_EQ(back, hive);
}

// Data whose bytes equal their own index, so a wrapped hex line shows directly where it was
// broken. The cast wraps after 255.
std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}

// The readable form is expected where it can give back the exact bytes; otherwise the raw hex form
// with the type number is. A dword of 3c 00 00 00 becomes 0000003c, but one of two bytes stays
// hex(4). Zero padding after a string's terminator is kept as a size note, while other bytes there
// force hex(1). In the long binary, 23 bytes (00 to 16) fit on the first line and the other 7 go
// on an indented continuation line.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryFileForms,
    testing::Values(
        FormCase{"dword", {"Unit", kRegDword, {0x3c, 0, 0, 0}}, "\"Unit\"=dword:0000003c"},
        FormCase{"dword of 2 bytes", {"LvDate", kRegDword, {0x3c, 0}}, "\"LvDate\"=hex(4):3c,00"},
        FormCase{"dword of 0 bytes", {"Empty", kRegDword, {}}, "\"Empty\"=hex(4):"},
        FormCase{"string", {"Name", kRegSz, Utf16z(u"Car")}, "\"Name\"=\"Car\""},
        FormCase{"escapes",
                 {"Q\"\\", kRegSz, Utf16z(u"C:\\My \"Car\"")},
                 "\"Q\\\"\\\\\"=\"C:\\\\My \\\"Car\\\"\""},
        FormCase{"non-ASCII padded path",
                 {"DataPath", kRegSz, Utf16z(u"/home/민수/내 차 🚗.flra", 520)},
                 "\"DataPath\"=\"/home/민수/내 차 🚗.flra\" ; size=520"},
        FormCase{"empty padded path",
                 {"DataPath", kRegSz, Utf16z(u"", 520)},
                 "\"DataPath\"=\"\" ; size=520"},
        FormCase{"odd padding", {"S", kRegSz, Utf16z(u"a", 5)}, "\"S\"=\"a\" ; size=5"},
        FormCase{"default value", {"", kRegSz, Utf16z(u"flrafile")}, "@=\"flrafile\""},
        FormCase{"string without terminator", {"S", kRegSz, {0x61, 0}}, "\"S\"=hex(1):61,00"},
        FormCase{"string with bytes after the terminator",
                 {"S", kRegSz, {0x61, 0, 0, 0, 7, 0}},
                 "\"S\"=hex(1):61,00,00,00,07,00"},
        FormCase{"string with a line break",
                 {"S", kRegSz, Utf16z(u"a\nb")},
                 "\"S\"=hex(1):61,00,0a,00,62,00,00,00"},
        FormCase{"lone surrogate", {"S", kRegSz, {0x00, 0xD8, 0, 0}}, "\"S\"=hex(1):00,d8,00,00"},
        FormCase{"binary", {"B", kRegBinary, {1, 0xab}}, "\"B\"=hex:01,ab"},
        FormCase{
            "expandable string", {"E", kRegExpandSz, Utf16z(u"a")}, "\"E\"=hex(2):61,00,00,00"},
        FormCase{"qword",
                 {"Q", kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}},
                 "\"Q\"=hex(b):01,00,00,00,00,00,00,00"},
        FormCase{"unknown type", {"T", 0x12345678u, {9}}, "\"T\"=hex(12345678):09"},
        FormCase{
            "long binary wraps",
            {"B", kRegBinary, Counting(30)},
            "\"B\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
            "  17,18,19,1a,1b,1c,1d"}),
    [](const auto& tested) {
        std::string name;
        // GoogleTest accepts only ASCII letters, digits and underscores in a parameter name, so
        // "dword of 2 bytes" becomes "dword_of_2_bytes". The cast is needed because isalnum is
        // undefined for negative char values, which UTF-8 text can hold.
        for (const char* p = tested.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(RegistryFile, emptyHiveIsJustTheHeader_andAnEmptyFileIsAnEmptyHive) {
    EXPECT_EQ(FormatRegistryFile(RegistryHive{}), kHeader);
    // A file with no content, or with nothing but line breaks and spaces, is accepted without a
    // header. One that holds a comment but no header is not, as a later test shows.
    for (const char* text : {kHeader, "", "\n\r\n  \n"}) {
        // The target starts with a value in it, so equality with an empty hive proves that parsing
        // replaces the old content and does not merge into it.
        RegistryHive back = OneValue({"gone", kRegDword, {1, 2, 3, 4}});
        ASSERT_TRUE(ParseRegistryFile(text, &back)) << text;
        EXPECT_EQ(back, RegistryHive{});
    }
}

// Gathers forms the formatter does not write itself: a byte order mark, CRLF line ends, the short
// root name HKCU, spaces around the equals sign, DWORD in capitals with a single digit, a trailing
// comma in hex data, and the minus forms that remove a value or a key.
TEST(RegistryFile, readsWhatAPersonMightWrite) {
    const std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "; my settings\r\n"
        "[HKCU\\Software\\Vantro\\Fillora]\r\n"
        "  \"Unit\" = DWORD:2\r\n"
        "\"Gone\"=dword:00000001\r\n"
        "\"Gone\"=-\r\n"
        "\"Bytes\"=hex:01, 02,\\\r\n"
        "   03,\r\n"
        "\"Path\"=\"/tmp/x.flra\" ; size=3\r\n"  // too small for the text: the text wins
        "[HKEY_CLASSES_ROOT\\flrafile\\Shell]\r\n"
        "[-HKEY_CLASSES_ROOT\\flrafile\\Shell]\r\n";
    RegistryHive hive;
    ASSERT_TRUE(ParseRegistryFile(text, &hive));
    ASSERT_EQ(hive.currentUser.subkeys.size(), 1u);
    const RegistryKeyNode& fillora = hive.currentUser.subkeys[0].subkeys[0].subkeys[0];
    EXPECT_EQ(fillora.name, "Fillora");
    // Values keep the order of the file, and Gone is absent because its second line removed it.
    // The path needs 11 characters plus a terminator, 24 bytes in all, so the size of 3 is dropped
    // and no padding is added.
    const std::vector<RegistryValue> expected{{"Unit", kRegDword, {2, 0, 0, 0}},
                                              {"Bytes", kRegBinary, {1, 2, 3}},
                                              {"Path", kRegSz, Utf16z(u"/tmp/x.flra")}};
    EXPECT_EQ(fillora.values, expected);
    // Removing Shell leaves its parent flrafile in place, so the root still has one subkey.
    ASSERT_EQ(hive.classesRoot.subkeys.size(), 1u);
    EXPECT_TRUE(hive.classesRoot.subkeys[0].subkeys.empty()) << "[-key] removed Shell";
}

// Root, key and value names all match without regard to case. The first spelling of a name stays,
// while the data comes from the last line: "V" keeps its capital but ends up as 2.
TEST(RegistryFile, mergesRepeatedKeysAndNamesWithoutRegardToCase) {
    RegistryHive hive;
    ASSERT_TRUE(ParseRegistryFile(std::string(kHeader) +
                                      "[HKEY_CURRENT_USER\\Key]\n\"V\"=dword:00000001\n"
                                      "[hkey_current_user\\KEY]\n\"v\"=dword:00000002\n",
                                  &hive));
    ASSERT_EQ(hive.currentUser.subkeys.size(), 1u);
    EXPECT_EQ(hive.currentUser.subkeys[0].name, "Key");
    const std::vector<RegistryValue> expected{{"V", kRegDword, {2, 0, 0, 0}}};
    EXPECT_EQ(hive.currentUser.subkeys[0].values, expected);
}

// The values of key K (HKEY_CURRENT_USER\K) as read, name and first data byte.
std::vector<std::pair<std::string, int>> ValuesOfK(const RegistryHive& hive) {
    std::vector<std::pair<std::string, int>> values;
    // A missing key gives an empty list, and a value without data shows as -1, so neither can be
    // mistaken for a value whose first byte is 0.
    if (const RegistryKeyNode* k = FindRegistryKey(hive.currentUser, "K")) {
        for (const auto& v : k->values)
            values.emplace_back(v.name, v.data.empty() ? -1 : v.data[0]);
    }
    return values;
}

TEST(RegistryFile, aLineOutsideTheFormatIsSkipped_andEveryOtherValueRead) {
    const std::string k = std::string(kHeader) + "[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n";
    const std::string b = "\"b\"=dword:00000002\n";
    // A line is dropped as a whole, with no part of it used. Nine dword digits are refused, not
    // cut to eight, and a lone carriage return does not end a line, so neither "v" nor "w" comes
    // out of that entry. A size far too large is an error, unlike one that is too small.
    const std::vector<std::string> bad{
        "\"v\"=\"unterminated",
        "\"v\"=\"bad \\n escape\"",
        "\"v\"=\"text\" junk",
        "\"v\"=dword:123456789",
        "\"v\"=dword:xyz",
        "\"v\"=hex:1,2g",
        "\"v\"=hex:100",
        "\"v\"=hex:01,,02",
        "\"v\"=hex(zz):01",
        "\"v\"=hex:01,\\",  // its continuation would be the next value's line: that is read itself
        "\"v\"=\"s\" ; size=99999999",
        "\"v\"=word:1",
        "\"v\"",
        "\"bad\xff\"=dword:00000001",  // not UTF-8
        "\"v\"=\"a\tb\"",              // a control character in a string
        "\"v\"=dword:00000001\r\"w\"=dword:00000001",
        "stray",
        "Windows Registry Editor Version 5.00",  // a second header
    };
    const std::vector<std::pair<std::string, int>> expected{{"a", 1}, {"b", 2}};
    for (const auto& line : bad) {
        RegistryHive hive = OneValue({"gone", kRegDword, {1, 2, 3, 4}});
        std::size_t firstBad = 0;
        // A false result does not mean an empty hive: the call still fills it with what could be
        // read, and gives the first bad line counted from 1.
        EXPECT_FALSE(ParseRegistryFile(k + line + "\n" + b, &hive, &firstBad)) << line;
        EXPECT_EQ(firstBad, 5u) << line;
        EXPECT_EQ(ValuesOfK(hive), expected) << line;
        EXPECT_EQ(FindRegistryKey(hive.currentUser, "Software"), nullptr)
            << "what the hive held before is gone";
    }
}

// A key line that cannot be read must also end the key before it. If K stayed current, "lost"
// would be stored in K, under a key the file never put it in. The line reported is the key line,
// not the value below it.
TEST(RegistryFile, valuesBelowAKeyLineOutsideTheFormatAreSkippedWithIt) {
    for (const std::string keyLine :
         {"[HKEY_LOCAL_MACHINE\\K]", "[HKEY_CURRENT_USER\\\\K]", "[HKEY_CURRENT_USER\\K] trailing",
          "[-HKEY_CURRENT_USER]", "[HKEY_CURRENT_USER\\K"}) {
        const std::string text = std::string(kHeader) +
                                 "[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n" + keyLine +
                                 "\n\"lost\"=dword:00000009\n[HKEY_CURRENT_USER\\K]\n"
                                 "\"b\"=dword:00000002\n";
        RegistryHive hive;
        std::size_t firstBad = 0;
        EXPECT_FALSE(ParseRegistryFile(text, &hive, &firstBad)) << keyLine;
        EXPECT_EQ(firstBad, 5u) << keyLine;
        const std::vector<std::pair<std::string, int>> expected{{"a", 1}, {"b", 2}};
        EXPECT_EQ(ValuesOfK(hive), expected) << keyLine;
        // The value must not fall back to the root either. The refused removal of the whole root
        // is the case where that would be easiest to get wrong.
        EXPECT_EQ(hive.currentUser.values, std::vector<RegistryValue>{}) << keyLine;
    }
}

// The result is false even though every value is read. The bad line is 0 when no single line can
// be blamed, as with a header that is simply absent, and 1 when another header stands in its
// place.
TEST(RegistryFile, aFileWithoutItsHeaderIsDamaged_yetItsValuesAreRead) {
    const std::string body = "[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n";
    const struct {
        std::string text;
        std::size_t firstBad;
    } cases[] = {
        {body, 0},                  // no header at all
        {"REGEDIT4\n" + body, 1},   // another header
        {"; only a comment\n", 0},  // nothing but a comment
    };
    for (const auto& c : cases) {
        RegistryHive hive;
        // Starting from 99 shows that the call itself stores the 0 and does not just leave the
        // variable alone.
        std::size_t firstBad = 99;
        EXPECT_FALSE(ParseRegistryFile(c.text, &hive, &firstBad)) << c.text;
        EXPECT_EQ(firstBad, c.firstBad) << c.text;
        if (c.text.find("\"a\"") != std::string::npos) {
            EXPECT_EQ(ValuesOfK(hive), (std::vector<std::pair<std::string, int>>{{"a", 1}}));
        }
    }
}

TEST(RegistryFile, commentsAndBlankLinesStayWhereThePersonWroteThem) {
    // Comments stand in each kind of place: above the header, above a key, above a value, beside a
    // value and after the last value. Each has to find its way back to the same neighbour.
    const std::string written =
        "; Fillora settings, edited by hand\n"
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "; the car I drive most\n"
        "[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n"
        ";   miles, since the move\n"
        "\"Unit\"=dword:00000001 ; was 0\n"
        "\n"
        "\"LvDate\"=hex(4):50,00\n"
        "\"Gone\"=dword:00000001\n"
        "\n"
        "; end of my settings\n";
    RegistryHive hive;
    ASSERT_TRUE(ParseRegistryFile(written, &hive));
    RegistryKeyNode* fillora = FindRegistryKey(hive.currentUser, "Software\\Vantro\\Fillora");
    ASSERT_NE(fillora, nullptr);
    // What a program's change does to the values.
    FindRegistryValue(*fillora, "Unit")->data = {2, 0, 0, 0};
    // Gone is the last value, so this removes it, and New then takes its place at the end. The
    // closing comment has to survive although the value above it is gone.
    fillora->values.pop_back();
    fillora->values.push_back({"New", kRegDword, {3, 0, 0, 0}});
    const std::string rewritten = FormatRegistryFile(hive);
    // The headers for Software and Vantro are new, since the text named only the full path. They
    // go in before the comment about the car, which stays directly above its own key.
    EXPECT_EQ(rewritten,
              "; Fillora settings, edited by hand\n"
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Vantro]\n"
              "\n"
              "; the car I drive most\n"
              "[HKEY_CURRENT_USER\\Software\\Vantro\\Fillora]\n"
              ";   miles, since the move\n"
              "\"Unit\"=dword:00000002 ; was 0\n"
              "\n"
              "\"LvDate\"=hex(4):50,00\n"
              "\"New\"=dword:00000003\n"
              "\n"
              "; end of my settings\n");
    RegistryHive back;
    ASSERT_TRUE(ParseRegistryFile(rewritten, &back));
    EXPECT_EQ(back, hive);
    EXPECT_EQ(FormatRegistryFile(back), rewritten) << "a second rewrite changes nothing";
}

// The first note after a string is taken as its length if it reads size= and a number; what
// follows is the person's comment. As size=9x is no number, it is a comment, and the real size is
// written in front of it: "a" and its terminator take 4 bytes. Spacing is evened out, and short
// hex data that was wrapped comes back on one line.
TEST(RegistryFile, aCommentAtTheEndOfAValuesLineStaysBesideIt) {
    const struct {
        const char* line;
        const char* rewritten;
    } cases[] = {
        {"\"DataPath\"=\"/a\" ; size=520 ; my car", "\"DataPath\"=\"/a\" ; size=520 ; my car"},
        {"\"S\"=\"a\" ; note", "\"S\"=\"a\" ; note"},
        {"\"S\"=\"a\" ; size=9x", "\"S\"=\"a\" ; size=4 ; size=9x"},  // no length, a note
        {"\"D\"=dword:00000001;tight", "\"D\"=dword:00000001 ; tight"},
        {"\"B\"=hex:01,\\\n  02 ; bytes", "\"B\"=hex:01,02 ; bytes"},
        {"\"E\"=hex: ; nothing", "\"E\"=hex: ; nothing"},
    };
    for (const auto& c : cases) {
        RegistryHive hive;
        ASSERT_TRUE(ParseRegistryFile(
            std::string(kHeader) + "[HKEY_CURRENT_USER\\K]\n" + c.line + "\n", &hive))
            << c.line;
        const std::string text = FormatRegistryFile(hive);
        EXPECT_EQ(text, std::string(kHeader) + "[HKEY_CURRENT_USER\\K]\n" + c.rewritten + "\n\n");
        // The rewritten line is read once more, so a comment cannot turn into a length, or a
        // length into a comment, on the next pass.
        RegistryHive back;
        ASSERT_TRUE(ParseRegistryFile(text, &back));
        EXPECT_EQ(back, hive) << c.line;
    }
}

// A key name may hold brackets and end in a space. The header therefore has to end at the last
// bracket of the line, with nothing trimmed inside: stopping at the first one would cut this name
// to "a".
TEST(RegistryFile, keyNamesKeepEveryCharacterTheHeaderCanCarry) {
    RegistryHive hive;
    hive.classesRoot.subkeys.push_back({"a]b [c] 한글 ", {{"x", kRegDword, {1, 0, 0, 0}}}, {}});
    const std::string text = FormatRegistryFile(hive);
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\a]b [c] 한글 ]\n"), std::string::npos);
    RegistryHive back;
    ASSERT_TRUE(ParseRegistryFile(text, &back));
    EXPECT_EQ(back, hive);
}

}  // namespace
}  // namespace fillora
