// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a screen reader reads on the main screen, through Qt's accessibility
// interface on the offscreen platform.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>

#include "graph/economy_graph.h"
#include "mainscreen/screen_fixture.h"

namespace fillora {
namespace {

class AccessTest : public test::ScreenTest {};

QString Read(QWidget* widget, QAccessible::Text what = QAccessible::Name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(what) : QStringLiteral("<no interface>");
}

TEST_F(AccessTest, theListTheGraphTheFiguresAndEveryButtonHaveNames) {
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& screen = Make();
    screen.Open();
    EXPECT_EQ(Read(List()), "주유 기록");
    EXPECT_FALSE(Read(List(), QAccessible::Description).isEmpty());
    EXPECT_EQ(Read(screen.Graph()), "연비 그래프");
    // A figure is read with what it is and its unit, and follows the log.
    const QString average = Read(FindControl(&screen, kAverageEconomy));
    EXPECT_TRUE(average.startsWith("평균 연비 ")) << average.toStdString();
    EXPECT_TRUE(average.endsWith(" km/L")) << average.toStdString();
    EXPECT_TRUE(average.contains(Text(kAverageEconomy))) << average.toStdString();
    for (QAbstractButton* button : screen.findChildren<QAbstractButton*>())
        EXPECT_FALSE(Read(button).isEmpty()) << button->objectName().toStdString();
}

}  // namespace
}  // namespace fillora
