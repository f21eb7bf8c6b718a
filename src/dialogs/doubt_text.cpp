// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/doubt_text.h"

#include <QCoreApplication>
#include <QStringList>

#include "logdata/units.h"
#include "platform/locale_date.h"
#include "viewmodel/log_view.h"

namespace fillora {

namespace {

QString Fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, decimals));
}

// The date as the list shows it; one that does not exist, as stored.
QString ShortDate(const FillUpRecord& r) {
    // An empty result is the sign that the stored year, month and day form no real date. The
    // digits are then shown as they are, padded with zeros: 2023, 2, 30 reads "2023-02-30".
    const std::string date = FormatLocaleShortDate(r.year, r.month, r.day);
    if (!date.empty()) return QString::fromStdString(date);
    return QStringLiteral("%1-%2-%3")
        .arg(r.year, 4, 10, QLatin1Char('0'))
        .arg(r.month, 2, 10, QLatin1Char('0'))
        .arg(r.day, 2, 10, QLatin1Char('0'));
}

// Fills one of the odometer sentences: %1 is the candidate's reading, %2 the other record's date,
// %3 that record's reading. Every sentence passed in has to keep this numbering. The translation
// tool cannot see a text passed as a variable, so callers mark theirs with QT_TRANSLATE_NOOP under
// the same "FillUpDialog" context that is looked up here.
QString OdometerLine(const char* source, const FillUpRecord& candidate, const Doubt& doubt) {
    return QCoreApplication::translate("FillUpDialog", source)
        .arg(QString::fromStdString(DoubtOdometerText(candidate)), ShortDate(doubt.other),
             QString::fromStdString(ComparedOdometerText(candidate, doubt.other)));
}

QString DoubtLine(const FillUpRecord& candidate, const Doubt& doubt) {
    // Without a default case, a compiler that checks enum switches can point out a new kind that
    // has no sentence yet.
    switch (doubt.kind) {
        case DoubtKind::NoFuel:
            return QCoreApplication::translate("FillUpDialog", "주유량이 0입니다.");
        case DoubtKind::OdometerBelow:
            return OdometerLine(
                QT_TRANSLATE_NOOP("FillUpDialog",
                                  "총 주행거리 %1이(가) 더 이른 날짜(%2)의 기록 %3보다 작습니다."),
                candidate, doubt);
        case DoubtKind::OdometerAbove:
            return OdometerLine(
                QT_TRANSLATE_NOOP("FillUpDialog",
                                  "총 주행거리 %1이(가) 더 늦은 날짜(%2)의 기록 %3보다 큽니다."),
                candidate, doubt);
        case DoubtKind::TripNegative:
            return OdometerLine(QT_TRANSLATE_NOOP("FillUpDialog",
                                                  "총 주행거리 %1이(가) 바로 앞 기록(%2)의 %3보다 "
                                                  "작아 구간 거리가 음수가 됩니다."),
                                candidate, doubt);
        // Here the later record suffers: a candidate of 60500 placed before one of 60300 would
        // give that next record a trip of -200.
        case DoubtKind::NextTripNegative:
            return OdometerLine(QT_TRANSLATE_NOOP("FillUpDialog",
                                                  "총 주행거리 %1이(가) 바로 뒤 기록(%2)의 %3보다 "
                                                  "커서 그 기록의 구간 거리가 음수가 됩니다."),
                                candidate, doubt);
        // Both figures are worded as km/L whatever units the record uses. The "one third" here and
        // the "3 times" below are fixed words; the limits are tested where the doubts are found,
        // so the two must change together.
        case DoubtKind::EconomyTooLow:
            return QCoreApplication::translate(
                       "FillUpDialog",
                       "이번 연비 %1 km/L이(가) 평균 %2 km/L의 3분의 1보다 낮습니다.")
                .arg(Fixed(doubt.economy, 2), Fixed(doubt.average, 2));
        case DoubtKind::EconomyTooHigh:
            return QCoreApplication::translate(
                       "FillUpDialog", "이번 연비 %1 km/L이(가) 평균 %2 km/L의 3배보다 높습니다.")
                .arg(Fixed(doubt.economy, 2), Fixed(doubt.average, 2));
    }
    // Reached only by a value outside the enum; it would show as a blank line.
    return {};
}

}  // namespace

// Builds a list of lines and joins them at the end, where an empty string becomes a blank line.
// One doubt and no extra line give five: the values read, a blank, the doubt, a blank, the
// question. The caller asks only when there is a doubt or an extra line.
QString DoubtQuestion(const FillUpRecord& candidate, const std::vector<Doubt>& doubts,
                      const QStringList& more) {
    QStringList lines;
    // The values as read, so a number read otherwise than meant shows at once.
    lines << QCoreApplication::translate("FillUpDialog",
                                         "입력한 값: 총 주행거리 %1, 주유량 %2, 날짜 %3")
                 .arg(QString::fromStdString(DoubtOdometerText(candidate)),
                      Fixed(candidate.fuelAmount, 2) + QLatin1Char(' ') +
                          QString::fromUtf8(VolumeUnitSymbol(candidate.volumeUnit).data()),
                      ShortDate(candidate))
          << QString();
    for (const Doubt& doubt : doubts) lines << DoubtLine(candidate, doubt);
    // These lines arrive already translated and filled in, so they are added unchanged.
    lines << more;
    lines << QString()
          << QCoreApplication::translate("FillUpDialog",
                                         "잘못 입력된 값일 수 있습니다. 그래도 저장할까요?");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace fillora
