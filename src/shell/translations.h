// SPDX-License-Identifier: GPL-3.0-or-later
//
// The language the program speaks. Its source texts are Korean; an English
// translation is built into the program. Korean for a Korean desktop, English
// for every other language; the C/POSIX locale names no language and keeps
// the source texts. FILLORA_LANG=ko or en overrides the desktop.
#pragma once

#include <QString>
#include <QStringList>

namespace fillora {

// "ko" or "en" for FILLORA_LANG's value `override` (when it is one of them)
// or else for the desktop's languages `uiLanguages` (QLocale::uiLanguages(),
// first preferred); "" when they name no language, as the C locale does.
QString ChooseLanguage(const QString& override, const QStringList& uiLanguages);

// Installs the program's and Qt's own translations for `language` ("ko" or
// "en"; anything else installs nothing), so that no box mixes languages.
// True when the program's translation was found (always for "ko", which needs none).
bool InstallTranslations(const QString& language);

// The language from this process's environment and desktop, then installed.
QString InstallDesktopLanguage();

}  // namespace fillora
