// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "dialogs/keypad_edit.h"

namespace fillora {
namespace {

// Checks the keypad's editing rule on plain values, with no dialog or widget: a text, a caret and
// a selection go in with one key, and ApplyKeypadKey returns the state after it. The arguments
// left out here mean that nothing is selected.
KeypadEditState Field(std::u16string text, int caret, int selStart = 0, int selLength = 0) {
    return {std::move(text), caret, selStart, selLength};
}

// A selection takes precedence over the caret. In "12345" with three characters selected from
// position 1, the key 7 replaces "234", giving "175" with the caret at 2. Caret 9 in "12" counts
// as 2, so 3 is appended.
TEST(ApplyKeypadKey, insertsAtTheCaretReplacesTheSelectionAndBacksUp) {
    const struct {
        const char* what;
        KeypadEditState before;
        KeypadKey key;
        std::u16string text;
        int caret;
    } cases[] = {
        {"digit at the end", Field(u"12", 2), KeypadKey::Digit5, u"125", 3},
        {"point in the middle", Field(u"12", 1), KeypadKey::Point, u"1.2", 2},
        {"digit at the start", Field(u"12", 0), KeypadKey::Digit0, u"012", 1},
        {"digit into an empty field", Field(u"", 0), KeypadKey::Digit9, u"9", 1},
        {"digit replaces the selection", Field(u"12345", 5, 1, 3), KeypadKey::Digit7, u"175", 2},
        {"BS deletes before the caret", Field(u"125", 3), KeypadKey::Backspace, u"12", 2},
        {"BS in the middle", Field(u"125", 1), KeypadKey::Backspace, u"25", 0},
        {"BS at the first position does nothing", Field(u"125", 0), KeypadKey::Backspace, u"125",
         0},
        {"BS on an empty field", Field(u"", 0), KeypadKey::Backspace, u"", 0},
        {"BS with everything selected clears", Field(u"40.25", 5, 0, 5), KeypadKey::Backspace, u"",
         0},
        {"BS deletes only the selection", Field(u"40.25", 0, 2, 2), KeypadKey::Backspace, u"405",
         2},
        {"positions past the end are clamped", Field(u"12", 9), KeypadKey::Digit3, u"123", 3},
    };
    for (const auto& c : cases) {
        const KeypadEditState after = ApplyKeypadKey(c.before, c.key);
        EXPECT_EQ(after.text, c.text) << c.what;
        EXPECT_EQ(after.caret, c.caret) << c.what;
        // No selection may remain, or the next key would replace text just entered.
        EXPECT_EQ(after.selectionLength, 0) << c.what;
    }
}

}  // namespace
}  // namespace fillora
