/*
 * Checks two helpers of the main screen: numbers attached to widgets, by which descendants are
 * found again, and a message function whose box a hook can replace. The hook outlives the call
 * that sets it, so it must be cleared after use.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QWidget>

#include "mainscreen/controls/control_id.h"
#include "mainscreen/controls/message_box.h"

namespace fillora {
namespace {

TEST(ControlId, findsADescendantByNumber) {
    QWidget root;
    auto* label = new QLabel("x", &root);
    SetControlId(label, 1027);
    EXPECT_EQ(FindControl(&root, 1027), label);
    EXPECT_EQ(FindControlAs<QLabel>(&root, 1027), label);
    EXPECT_EQ(FindControl(&root, 1028), nullptr);
    EXPECT_EQ(ControlId(&root), -1);
}

TEST(MessageBox, hookSeesTheMessageInsteadOfABox) {
    MessageRequest seen;
    SetMessageHook([&](const MessageRequest& r) {
        seen = r;
        return QMessageBox::Ok;
    });
    EXPECT_EQ(ShowMessage(nullptr, "항목을 선택하세요.", "Fillora"), QMessageBox::Ok);
    // The hook refers to the local seen, so it must go before this test returns.
    SetMessageHook({});
    EXPECT_EQ(seen.text, "항목을 선택하세요.");
    EXPECT_EQ(seen.caption, "Fillora");
}

}  // namespace
}  // namespace fillora
