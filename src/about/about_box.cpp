// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/about_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "about/about_texts.h"
#include "resources/icons/program_icon.h"
#include "shell/app_context.h"
#include "shell/control_id.h"
#include "shell/dialog_layout.h"
#include "shell/string_table.h"

namespace fillora {

namespace {

// Takes UTF-8 text and gives the label its control id. The text is made selectable by mouse so
// that the user can copy it from the box.
QLabel* AddLabel(QWidget* parent, int id, const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    SetControlId(label, id);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Fills the empty dialog from top to bottom. The widgets created here get the dialog or the group
// box as parent, so they are deleted with it. The strings in `texts` are copied into QStrings, so
// the caller may pass a temporary.
void BuildAboutBox(QDialog& dialog, const AboutTexts& texts) {
    dialog.setWindowTitle(QStringLiteral("Version"));
    SetControlId(&dialog, 114);
    auto* layout = new QVBoxLayout(&dialog);

    // Has no parent yet; the dialog's layout takes ownership in addLayout below, as this row does
    // with `names`.
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    head->addWidget(icon);
    auto* names = new QVBoxLayout;
    for (auto [id, text] : {std::pair{1011, &texts.title}, std::pair{1012, &texts.version}}) {
        QLabel* label = AddLabel(&dialog, id, *text);
        label->setAlignment(Qt::AlignCenter);
        names->addWidget(label);
    }
    // Stretch 1 gives the names the spare width, so they are centred in the space beside the icon,
    // not across the whole box.
    head->addLayout(names, 1);
    layout->addLayout(head);

    layout->addWidget(AddLabel(&dialog, 1013, texts.copyright));
    // The licence line wraps like the web address rather than widen the box.
    QLabel* rights = AddLabel(&dialog, 1020, texts.rights);
    rights->setWordWrap(true);
    layout->addWidget(rights);
    QLabel* web = AddLabel(&dialog, 1014, texts.web);
    web->setWordWrap(true);
    layout->addWidget(web);

    auto* device = new QGroupBox(&dialog);
    auto* grid = new QGridLayout(device);
    // The order here is the order on screen. Values are pointers into `texts`, which avoids
    // copying the strings; only the value labels get a control id, the captions none.
    const std::pair<const char*, std::pair<int, const std::string*>> rows[] = {
        {"OS:", {1015, &texts.os}},
        {"Build:", {1016, &texts.build}},
        {"Platform:", {1017, &texts.platform}},
        {"OEM:", {1018, &texts.maker}},
        {"DEV.Name:", {1019, &texts.device}},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), device), row, 0);
        grid->addWidget(AddLabel(device, value.first, *value.second), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(device);

    // The handheld's OK lived in the title bar; here it is a visible button.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    // Without this connection the OK button would not close the box: accept() is what ends exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace

void ShowAboutBox(QWidget* owner, const AppContext& context) {
    AboutIdentity identity;
    identity.title = context.title.toStdString();
    identity.version = context.version.toStdString();
    identity.copyright = context.copyright.toStdString();
    // Strings 4 and 5 are read each time the box opens, at most 99 characters each.
    identity.rights = LoadString(kStringRights).left(99).toStdString();
    // The cut counts UTF-16 units and comes before the conversion, so the UTF-8 string can be
    // longer than 99 bytes.
    identity.web = LoadString(kStringWeb).left(99).toStdString();
    identity.deviceName = context.deviceName.toStdString();
    QDialog dialog(owner);
    BuildAboutBox(dialog, ComposeAboutTexts(identity, ReadDeviceFacts()));
    // A full-screen box on the handheld: here it lies over the main screen.
    CoverParentWindow(&dialog, owner);
    // Blocks until the box closes. The result is ignored because there is nothing to apply, and
    // the dialog on the stack then takes its widgets with it.
    dialog.exec();
}

}  // namespace fillora
