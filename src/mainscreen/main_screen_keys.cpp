// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's keyboard: every command has its key (CommandShortcut),
// and a row is edited with Return or a double-click. A key does only what its
// button would: nothing while the button is disabled, and the list's commands
// nothing while the graph takes the list's place.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QShortcut>
#include <QTreeView>

#include "mainscreen/command_menus.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/main_screen_ids.h"
#include "shell/control_id.h"

namespace fillora {

namespace {

// Commands that act on the list's rows.
bool ActsOnRows(int command) {
    return command == kCommandEdit || command == kCommandDelete;
}

}  // namespace

void MainScreen::RunKeyCommand(int command) {
    // A button out of sight (the list's, while the graph takes its place) or
    // switched off does nothing, from its key as from its tap.
    if (QWidget* button = FindControl(this, command);
        button && (!button->isEnabled() || button->isHidden()))
        return;
    if (ActsOnRows(command) && (state_.graphMode || state_.reportMode)) return;
    if (command == kCommandViewSwitch) {
        // As a click: the switch changes its state, and its command follows.
        if (auto* viewSwitch = FindControlAs<QAbstractButton>(this, kCommandViewSwitch))
            viewSwitch->click();
        return;
    }
    DispatchCommand(command);
}

void MainScreen::BuildShortcuts() {
    for (const int command : {kCommandEnter, kCommandDelete, kCommandViewSwitch, kCommandNewLog,
                              kCommandOpen, kCommandImport, kCommandReport, kCommandExportCsv,
                              kCommandSettings, kCommandAbout, kCommandExit}) {
        auto* shortcut = new QShortcut(CommandShortcut(command), this);
        connect(shortcut, &QShortcut::activated, this, [this, command] { RunKeyCommand(command); });
    }
    // Return edits the row the list has selected, wherever the focus is (a
    // button here takes Space, never Return), and says so when none is.
    QTreeView* list = state_.listView;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* edit = new QShortcut(QKeySequence(key), this);
        connect(edit, &QShortcut::activated, this, [this] { RunKeyCommand(kCommandEdit); });
    }
    connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) RunKeyCommand(kCommandEdit);
    });
    NameKeysInTooltips();
}

void MainScreen::NameKeysInTooltips() {
    const struct {
        int id;
        const char* text;
    } buttons[] = {{kCommandEnter, QT_TRANSLATE_NOOP("MainScreen", "입력")},
                   {kCommandEdit, QT_TRANSLATE_NOOP("MainScreen", "편집")},
                   {kCommandDelete, QT_TRANSLATE_NOOP("MainScreen", "삭제")},
                   {kCommandViewSwitch, QT_TRANSLATE_NOOP("MainScreen", "그래프")}};
    for (const auto& b : buttons)
        if (QWidget* button = FindControl(this, b.id))
            button->setToolTip(QStringLiteral("%1 (%2)").arg(
                QCoreApplication::translate("MainScreen", b.text),
                CommandShortcut(b.id).toString(QKeySequence::NativeText)));
}

}  // namespace fillora
