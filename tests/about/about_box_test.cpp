// SPDX-License-Identifier: GPL-3.0-or-later
//
// The about box as a user sees it, opened twice.
#include <sys/utsname.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <map>

#include "about/about_box.h"
#include "about/about_texts.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "shell/string_table.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

// Opens the box, reads every numbered label and closes it with OK.
std::map<int, QString> ReadAboutBox(const AppContext& context) {
    std::map<int, QString> texts;
    bool sawIcon = false;
    // Set up before ShowAboutBox is called, because the texts and the icon flag it fills by
    // reference are read as soon as that call returns.
    test::WhenModal step([&](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Version");
        for (int id : {1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020}) {
            auto* label = FindControlAs<QLabel>(box, id);
            EXPECT_NE(label, nullptr) << id;
            // EXPECT_NE does not stop the step, so a missing label is skipped here and its id
            // stays out of the map; first.at(id) in the test then throws.
            if (label) texts[id] = label->text();
        }
        auto* icon = box->findChild<QLabel*>("programIcon");
        sawIcon = icon && !icon->pixmap().isNull();
        for (auto* button : box->findChildren<QPushButton*>()) button->click();
    });
    ShowAboutBox(nullptr, context);
    EXPECT_TRUE(sawIcon);
    return texts;
}

TEST(AboutBox, showsTheProgramAndTheMachineTheSameEachOpening) {
    AppContext context;
    InitApplication(context, QCoreApplication::applicationFilePath(), {});
    const auto first = ReadAboutBox(context);
    // The identity is left empty because only the machine's lines (os, build, platform, maker) are
    // compared with this result; the other labels are checked against the context, the string
    // table or literals.
    const AboutTexts expected = ComposeAboutTexts({}, ReadDeviceFacts());
    EXPECT_EQ(first.at(1011), "Fillora");
    EXPECT_EQ(first.at(1012), "0.17");
    EXPECT_EQ(first.at(1013), context.copyright);
    EXPECT_EQ(first.at(1020), LoadString(kStringRights));
    EXPECT_EQ(first.at(1014), LoadString(kStringWeb));
    EXPECT_EQ(first.at(1019), context.deviceName);
    EXPECT_EQ(first.at(1015).toStdString(), expected.os);
    // The kernel as uname names it, and the licence as --version does.
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The added space makes the whole system name match, not merely the beginning of a longer
    // word.
    EXPECT_TRUE(first.at(1015).startsWith(QString::fromUtf8(names.sysname) + ' '))
        << first.at(1015).toStdString();
    EXPECT_FALSE(first.at(1015).contains("Windows"));
    EXPECT_TRUE(first.at(1020).contains("GNU GPL version 3 or later"));
    EXPECT_EQ(first.at(1016).toStdString(), expected.build);
    EXPECT_EQ(first.at(1017).toStdString(), expected.platform);
    EXPECT_EQ(first.at(1018).toStdString(), expected.maker);
    EXPECT_FALSE(first.at(1020).isEmpty());
    EXPECT_FALSE(first.at(1014).isEmpty());
    // Compares the whole map, so a label that changed its text or was missing in just one of the
    // two openings fails here.
    EXPECT_EQ(ReadAboutBox(context), first);
}

}  // namespace
}  // namespace fillora
