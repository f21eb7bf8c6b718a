// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/doubt_text.h"

#include <QCoreApplication>
#include <QStringList>

#include "viewmodel/log_view.h"

namespace fillora {

namespace {

// Turns the doubts found about a fill-up into the text of one message box. DoubtQuestion sends
// each doubt through DoubtLine, which picks a translated sentence by kind and fills it with
// figures from Fixed and dates from IsoDate. No state is kept between calls.
QString Fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, decimals));
}

// Each arg() call fills the lowest marker left, so year, month and day must stay in this order;
// zero padding turns 2024, 3, 7 into "2024-03-07".
QString IsoDate(const FillUpRecord& r) {
    return QStringLiteral("%1-%2-%3")
        .arg(r.year, 4, 10, QLatin1Char('0'))
        .arg(r.month, 2, 10, QLatin1Char('0'))
        .arg(r.day, 2, 10, QLatin1Char('0'));
}

QString DoubtLine(const FillUpRecord& candidate, const Doubt& doubt) {
    switch (doubt.kind) {
        case DoubtKind::NoFuel:
            return QCoreApplication::translate("fillora", "주유량이 0입니다.");
        case DoubtKind::OdometerBelow:
            // One arg() call fills all three markers by number, so a translation may reorder them.
            return QCoreApplication::translate(
                       "fillora", "총 주행거리 %1이(가) 더 이른 날짜(%2)의 기록 %3보다 작습니다.")
                .arg(Fixed(candidate.odometer, 1), IsoDate(doubt.other),
                     Fixed(doubt.other.odometer, 1));
        case DoubtKind::OdometerAbove:
            return QCoreApplication::translate(
                       "fillora", "총 주행거리 %1이(가) 더 늦은 날짜(%2)의 기록 %3보다 큽니다.")
                .arg(Fixed(candidate.odometer, 1), IsoDate(doubt.other),
                     Fixed(doubt.other.odometer, 1));
        case DoubtKind::EconomyTooLow:
            return QCoreApplication::translate(
                       "fillora", "이번 연비 %1 km/L이(가) 평균 %2 km/L의 3분의 1보다 낮습니다.")
                .arg(Fixed(doubt.economy, 2), Fixed(doubt.average, 2));
        case DoubtKind::EconomyTooHigh:
            return QCoreApplication::translate(
                       "fillora", "이번 연비 %1 km/L이(가) 평균 %2 km/L의 3배보다 높습니다.")
                .arg(Fixed(doubt.economy, 2), Fixed(doubt.average, 2));
    }
    // Reached only by a kind without a case above; it would show as an empty line.
    return {};
}

}  // namespace

QString DoubtQuestion(const FillUpRecord& candidate, const std::vector<Doubt>& doubts) {
    QStringList lines;
    for (const Doubt& doubt : doubts) lines << DoubtLine(candidate, doubt);
    // The empty entry becomes a blank line between the doubts and the question once joined.
    lines << QString()
          << QCoreApplication::translate("fillora",
                                         "잘못 입력된 값일 수 있습니다. 그래도 저장할까요?");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace fillora
