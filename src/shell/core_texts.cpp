// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/core_texts.h"

#include <QCoreApplication>

namespace fillora {

namespace {

// Every text the core gives the screen, so the translation tools know them:
// the list's column titles and the units' names.
[[maybe_unused]] constexpr const char* kCoreTexts[] = {
    QT_TRANSLATE_NOOP("Shell", "날짜"),      QT_TRANSLATE_NOOP("Shell", "총주행"),
    QT_TRANSLATE_NOOP("Shell", "주행"),      QT_TRANSLATE_NOOP("Shell", "주유량"),
    QT_TRANSLATE_NOOP("Shell", "미터"),      QT_TRANSLATE_NOOP("Shell", "마일"),
    QT_TRANSLATE_NOOP("Shell", "리터"),      QT_TRANSLATE_NOOP("Shell", "갤론 (USA)"),
    QT_TRANSLATE_NOOP("Shell", "갤론 (UK)"),
};

}  // namespace

QString CoreText(std::string_view text) {
    const QByteArray source(text.data(), static_cast<qsizetype>(text.size()));
    return QCoreApplication::translate("Shell", source.constData());
}

}  // namespace fillora
