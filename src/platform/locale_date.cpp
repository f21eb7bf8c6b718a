// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/locale_date.h"

#include <QDate>
#include <QLocale>

namespace fillora {

QString LocaleShortDateText(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

std::string FormatLocaleShortDate(int year, int month, int day) {
    return LocaleShortDateText(year, month, day).toStdString();
}

}  // namespace fillora
