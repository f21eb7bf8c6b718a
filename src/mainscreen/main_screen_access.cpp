// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a screen reader says about the main screen: the list, the graph, and
// each of the panel's figures with what it is, its value and its unit.
#include <QCoreApplication>
#include <QLabel>
#include <QTreeView>

#include "graph/economy_graph.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "shell/control_id.h"

namespace fillora {

namespace {

QString LabelText(const QWidget* screen, int id) {
    const auto* label = FindControlAs<QLabel>(screen, id);
    return label ? label->text() : QString();
}

}  // namespace

void MainScreen::NameForScreenReaders() {
    if (QTreeView* list = state_.listView) {
        list->setAccessibleName(QCoreApplication::translate("MainScreen", "주유 기록"));
        list->setAccessibleDescription(QCoreApplication::translate(
            "MainScreen", "날짜, 총주행, 주행, 주유량, 연비. Enter로 편집, Delete로 삭제"));
    }
    graph_->setAccessibleName(QCoreApplication::translate("MainScreen", "연비 그래프"));
    graph_->setAccessibleDescription(
        QCoreApplication::translate("MainScreen", "최근 주유의 연비와 평균, 최고 연비 선"));
    // Each figure with its caption and unit: "평균 연비 12.34 km/L".
    const struct {
        int figure;
        int unit;  // 0: none
        const char* caption;
    } figures[] = {
        {kAverageEconomy, kAverageUnit, QT_TRANSLATE_NOOP("MainScreen", "평균 연비")},
        {kBestEconomy, kBestUnit, QT_TRANSLATE_NOOP("MainScreen", "최고 연비")},
        {kAverageConsumption, 0, QT_TRANSLATE_NOOP("MainScreen", "평균 소비")},
        {kBestConsumption, 0, QT_TRANSLATE_NOOP("MainScreen", "최고 소비")},
        {kAverageDays, kDaysUnit, QT_TRANSLATE_NOOP("MainScreen", "평균 주유 간격")},
        {kNextFillUp, 0, QT_TRANSLATE_NOOP("MainScreen", "다음 주유 예정")},
    };
    for (const auto& f : figures) {
        auto* label = FindControlAs<QLabel>(this, f.figure);
        if (!label) continue;
        QString name =
            QCoreApplication::translate("MainScreen", f.caption) + QLatin1Char(' ') + label->text();
        if (f.unit) name += QLatin1Char(' ') + LabelText(this, f.unit);
        label->setAccessibleName(name.trimmed());
    }
}

}  // namespace fillora
