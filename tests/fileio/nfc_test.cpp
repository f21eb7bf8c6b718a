// SPDX-License-Identifier: GPL-3.0-or-later
// Normalisation form C of names from outside text.
#include "fileio/nfc.h"

#include <gtest/gtest.h>

namespace fillora::fileio {
namespace {

// Checks ToNfc byte for byte on UTF-8 input, from plain composition to damaged sequences. Each row
// pairs a text with its expected form, and one loop runs them all. Bytes that are not UTF-8 pass
// through unchanged and stop composition across them, while the text before them is still
// composed.
TEST(Nfc, composesReordersAndKeepsExclusionsApart) {
    struct Case {
        const char* why;
        std::string text;
        std::string nfc;
    };
    // Marks are sorted by combining class before composing: after "s", the dot below (220) moves
    // ahead of the dot above (230), and the three then compose into one character.
    const Case cases[] = {
        {"e + acute", "Cafe\xcc\x81", "Caf\xc3\xa9"},
        {"A + ring", "A\xcc\x8a", "\xc3\x85"},
        {"the angstrom sign is a singleton", "\xe2\x84\xab", "\xc3\x85"},
        {"jamo L V", "\xe1\x84\x80\xe1\x85\xa1", "\xea\xb0\x80"},
        {"jamo L V T", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", "\xea\xb0\x81"},
        {"a decomposed word",
         "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab\xe1\x84\x80\xe1\x85\xae\xe1\x86\xa8\xe1\x84\x8b"
         "\xe1\x85\xa5",
         "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
        {"already NFC", "Caf\xc3\xa9 \xea\xb0\x80 \xce\xa9", "Caf\xc3\xa9 \xea\xb0\x80 \xce\xa9"},
        {"ASCII", "Blue hatch", "Blue hatch"},
        {"excluded: stays decomposed", "\xe0\xa5\x98", "\xe0\xa4\x95\xe0\xa4\xbc"},
        {"excluded, beyond the BMP", "\xf0\x9d\x85\x9e", "\xf0\x9d\x85\x97\xf0\x9d\x85\xa5"},
        {"marks reordered by class", "q\xcc\x87\xcc\xa3", "q\xcc\xa3\xcc\x87"},
        {"reordered, then composed", "s\xcc\x87\xcc\xa3", "\xe1\xb9\xa9"},
        {"a second acute is blocked", "a\xcc\x81\xcc\x81", "\xc3\xa1\xcc\x81"},
        {"composed + mark stays", "\xc3\xa9\xcc\x81", "\xc3\xa9\xcc\x81"},
        {"not UTF-8 is kept", "Cafe\xcc\x81\xff", "Caf\xc3\xa9\xff"},
        {"no composing across a bad byte", "e\xff\xcc\x81", "e\xff\xcc\x81"},
        {"a cut sequence is kept", "e\xcc", "e\xcc"},
        {"", "", ""},
    };
    // EXPECT lets the remaining rows run after a mismatch.
    for (const Case& c : cases) EXPECT_EQ(ToNfc(c.text), c.nfc) << c.why;
}

}  // namespace
}  // namespace fillora::fileio
