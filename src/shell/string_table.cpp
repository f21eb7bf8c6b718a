// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/string_table.h"

#include <QCoreApplication>

namespace fillora {

QString LoadString(int id) {
    switch (id) {
        case kStringTitle:
            return QStringLiteral("Fillora");
        case kStringVersion:
            return QStringLiteral("0.17");
        case kStringCopyright:
            return QStringLiteral("Copyright (C) Vantro");
        case kStringRights:
            return QStringLiteral(
                "Licensed under the GNU GPL version 3 or later, without warranty.");
        case kStringWeb:
            return QStringLiteral("https://fillora.example.org");
        case kStringSelectEntry:
            return QCoreApplication::translate("Shell", "항목을 선택하세요.");
        case kStringMenuButton:
            return QCoreApplication::translate("Shell", "메뉴");
        // An unknown number gives a null QString, which is empty and compares equal to "".
        default:
            return {};
    }
}

}  // namespace fillora
