// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace fillora {

// Picks the program's language from an override or the desktop's list, then installs the matching
// translators. ChooseLanguage only decides, so it can be called without an application object;
// InstallTranslations hands its translators to the application as their parent, so the application
// must exist first.
QString ChooseLanguage(const QString& override, const QStringList& uiLanguages) {
    const QString forced = override.trimmed().toLower();
    if (forced == QLatin1String("ko") || forced == QLatin1String("en")) return forced;
    for (const QString& language : uiLanguages) {
        // The C locale's "C" (and a POSIX one) names no language.
        if (language.isEmpty() || language == QLatin1String("C") ||
            language == QLatin1String("POSIX"))
            return {};
        // The first entry decides and the loop never reaches a second: "en-US" before "ko-KR"
        // gives "en".
        return language.startsWith(QLatin1String("ko"), Qt::CaseInsensitive) ? QStringLiteral("ko")
                                                                             : QStringLiteral("en");
    }
    return {};
}

bool InstallTranslations(const QString& language) {
    if (language != QLatin1String("ko") && language != QLatin1String("en")) return false;
    auto* app = QCoreApplication::instance();
    // Qt's own buttons ("OK", "Cancel", "Yes") in the same language as the rest.
    auto* qt = new QTranslator(app);
    // A missing Qt translation does not count as failure; Qt's buttons then keep their built-in
    // texts.
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    if (language == QLatin1String("ko")) return true;  // the source texts
    auto* own = new QTranslator(app);
    if (!own->load(QStringLiteral(":/i18n/fillora_") + language)) {
        delete own;
        return false;
    }
    // Qt asks the translator installed last first, so the program's own texts take precedence over
    // Qt's.
    QCoreApplication::installTranslator(own);
    return true;
}

QString InstallDesktopLanguage() {
    const QString language =
        ChooseLanguage(qEnvironmentVariable("FILLORA_LANG"), QLocale::system().uiLanguages());
    // The result is not passed on: the caller gets the chosen language even if its translation did
    // not load.
    InstallTranslations(language);
    return language;
}

}  // namespace fillora
