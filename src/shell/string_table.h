// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's string table: the texts that windows load by number.
#pragma once

#include <QString>

namespace fillora {

inline constexpr int kStringTitle = 1;           // "Fillora"
inline constexpr int kStringVersion = 2;         // "0.17"
inline constexpr int kStringCopyright = 3;       // the copyright line
inline constexpr int kStringRights = 4;          // the about box's rights line
inline constexpr int kStringWeb = 5;             // the about box's web address
inline constexpr int kStringSelectEntry = 6;     // "항목을 선택하세요."
inline constexpr int kStringMenuButton = 30100;  // "메뉴"

// The text of string `id`, or "" when the table has no such string.
QString LoadString(int id);

}  // namespace fillora
