// SPDX-License-Identifier: GPL-3.0-or-later
// The few texts that bound the widest cell of each list column, so that a
// column can be fitted to a million rows by measuring a handful of texts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "viewmodel/log_view.h"

namespace fillora {

// For every column, texts at least as wide as each of its cells in a font
// whose widest digit is `widestDigit`, and exactly as wide as the widest cell
// when all digits are equally wide (as in most fonts). A number's text grows
// with its magnitude, so the numeric columns take the texts of their largest
// and smallest values (and "----", "", "nan" where they occur); a short date's
// length depends on its year's digit count, its month and whether its day has
// two digits, so the date column takes one date of each such kind. In every
// text each ASCII digit is replaced by `widestDigit`. No texts for no rows.
std::array<std::vector<std::string>, kListColumns> WidestCellTexts(const LogView& view,
                                                                   char widestDigit);

}  // namespace fillora
