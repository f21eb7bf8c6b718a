// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/keypad_edit.h"

#include <algorithm>

namespace fillora {

char16_t KeypadKeyCharacter(KeypadKey key) {
    switch (key) {
        case KeypadKey::Point:
            return u'.';
        case KeypadKey::Backspace:
            return 0;
        default:
            // Digit0 to Digit9 must stay the enum's first ten values, in order: Digit7 is 7, so it
            // gives u'0' + 7, which is u'7'.
            return static_cast<char16_t>(u'0' + static_cast<int>(key));
    }
}

KeypadEditState ApplyKeypadKey(const KeypadEditState& field, KeypadKey key) {
    const int size = static_cast<int>(field.text.size());
    const int start = std::clamp(field.selectionStart, 0, size);
    // Bounded by what is left after start, so erase stays inside the text: with 4 units, start 3
    // and length 5 become 3 and 1.
    const int length = std::clamp(field.selectionLength, 0, size - start);
    const int caret = std::clamp(field.caret, 0, size);

    KeypadEditState out;
    out.text = field.text;
    if (key == KeypadKey::Backspace) {
        if (length > 0) {
            out.text.erase(start, length);
            out.caret = start;
        } else if (caret > 0) {
            out.text.erase(caret - 1, 1);
            out.caret = caret - 1;
        } else {
            out.caret = 0;  // at the first position there is nothing to delete
        }
    } else {
        // A selection wins over the caret: "12.5" with "2." selected and Digit7 becomes "175",
        // with the caret at 2.
        const int at = length > 0 ? start : caret;
        if (length > 0) out.text.erase(start, length);
        out.text.insert(out.text.begin() + at, KeypadKeyCharacter(key));
        out.caret = at + 1;
    }
    out.selectionStart = out.caret;
    return out;
}

}  // namespace fillora
