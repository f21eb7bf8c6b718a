// SPDX-License-Identifier: GPL-3.0-or-later
//
// Dates in the system's short date format, as the screen shows them. QtCore
// only, so fillora-cli writes exactly the texts the screen shows.
#pragma once

#include <string>

#include <QString>

namespace fillora {

// The system locale's short date for a calendar date, UTF-8; "" when the date
// does not exist (month 13, day 0, ...).
std::string FormatLocaleShortDate(int year, int month, int day);
// The same text as the QString it is made as, for a window that shows it.
QString LocaleShortDateText(int year, int month, int day);

}  // namespace fillora
