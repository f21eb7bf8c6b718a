// SPDX-License-Identifier: GPL-3.0-or-later
//
// Texts the core hands the screen (column titles, unit names): they stay the
// core's own for fillora-cli and the export, and are translated only where
// the screen shows them.
#pragma once

#include <string_view>

#include <QString>

namespace fillora {

// `text` (UTF-8, from the core) in the program's language.
QString CoreText(std::string_view text);

}  // namespace fillora
