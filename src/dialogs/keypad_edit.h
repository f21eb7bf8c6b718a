// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a tap on the entry dialog's keypad does to the text of the field that
// had the focus: a digit or the point replaces the selection (or goes in at the
// caret), "BS" deletes the selection or the character before the caret.
// Positions are in UTF-16 code units, as the text field counts them.
#pragma once

#include <string>

namespace fillora {

enum class KeypadKey {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Point,
    Backspace
};

struct KeypadEditState {
    std::u16string text;
    int caret = 0;            // 0..text.size()
    int selectionStart = 0;   // the selection is [selectionStart, selectionStart + selectionLength)
    int selectionLength = 0;  // 0 = no selection

    bool operator==(const KeypadEditState&) const = default;
};

// The character a key inserts ('0'-'9', '.'); 0 for Backspace.
char16_t KeypadKeyCharacter(KeypadKey key);

// The field after the key: the caret ends after an inserted character or at
// the place of a deletion, with no selection. Out-of-range positions are
// clamped to the text.
KeypadEditState ApplyKeypadKey(const KeypadEditState& field, KeypadKey key);

}  // namespace fillora
