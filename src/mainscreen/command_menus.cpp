// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/command_menus.h"

#include <span>
#include <utility>

#include <QCoreApplication>
#include <QMenu>

#include "mainscreen/main_screen_ids.h"

namespace fillora {

namespace {

// Builds the popup menus from constant tables and assigns the command keys. CreateCommandMenu
// takes a menu id, walks the table ItemsOf picks for it and turns each row into a separator or a
// translated action carrying its command number, its key from CommandShortcut and, if one was
// given, the callback.
struct MenuItem {
    const char* text;  // UTF-8; nullptr = separator
    int command;
};

// The 0 is never used as a command: the null text is tested first.
constexpr MenuItem kSeparator{nullptr, 0};

// The tables are static because the returned span only points at them; a plain local array would
// be gone on return.
std::span<const MenuItem> ItemsOf(int resource) {
    // QT_TRANSLATE_NOOP only marks a text for extraction. Its context must match the one
    // CreateCommandMenu passes to translate(), or the lookup misses and the Korean source text is
    // shown.
    static constexpr MenuItem kMain[] = {
        {QT_TRANSLATE_NOOP("MainScreen", "새 항목"), kCommandNewLog},
        {QT_TRANSLATE_NOOP("MainScreen", "파일 열기"), kCommandOpen},
        {QT_TRANSLATE_NOOP("MainScreen", "CSV 내보내기"), kCommandExportCsv},
        {QT_TRANSLATE_NOOP("MainScreen", "가져오기"), kCommandImport},
        {QT_TRANSLATE_NOOP("MainScreen", "리포트"), kCommandReport},
        {QT_TRANSLATE_NOOP("MainScreen", "그래프"), kCommandViewSwitch},
        kSeparator,
        {QT_TRANSLATE_NOOP("MainScreen", "설정"), kCommandSettings},
        kSeparator,
        {QT_TRANSLATE_NOOP("MainScreen", "제품정보"), kCommandAbout},
        {QT_TRANSLATE_NOOP("MainScreen", "종료"), kCommandExit},
    };
    static constexpr MenuItem kBackground[] = {
        {QT_TRANSLATE_NOOP("MainScreen", "새 항목"), kCommandNewLog},
        {QT_TRANSLATE_NOOP("MainScreen", "파일 열기"), kCommandOpen},
        kSeparator,
        {QT_TRANSLATE_NOOP("MainScreen", "설정"), kCommandSettings},
        kSeparator,
        {QT_TRANSLATE_NOOP("MainScreen", "종료"), kCommandExit},
    };
    static constexpr MenuItem kList[] = {{QT_TRANSLATE_NOOP("MainScreen", "입력"), kCommandEnter},
                                         {QT_TRANSLATE_NOOP("MainScreen", "편집"), kCommandEdit},
                                         {QT_TRANSLATE_NOOP("MainScreen", "삭제"), kCommandDelete}};
    switch (resource) {
        case kMenuMain:
            return kMain;
        case kMenuBackground:
            return kBackground;
        case kMenuList:
            return kList;
        default:
            return {};
    }
}

}  // namespace

// A command without a key gets an empty sequence, which leaves its action without a shortcut.
QKeySequence CommandShortcut(int command) {
    switch (command) {
        case kCommandEnter:
            return QKeySequence(Qt::CTRL | Qt::Key_N);
        case kCommandEdit:
            return QKeySequence(Qt::Key_Return);
        case kCommandDelete:
            return QKeySequence(Qt::Key_Delete);
        case kCommandViewSwitch:
            return QKeySequence(Qt::CTRL | Qt::Key_G);
        case kCommandNewLog:
            return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
        case kCommandOpen:
            return QKeySequence(Qt::CTRL | Qt::Key_O);
        case kCommandImport:
            return QKeySequence(Qt::CTRL | Qt::Key_I);
        case kCommandReport:
            return QKeySequence(Qt::CTRL | Qt::Key_R);
        case kCommandExportCsv:
            return QKeySequence(Qt::CTRL | Qt::Key_E);
        case kCommandSettings:
            return QKeySequence(Qt::CTRL | Qt::Key_Comma);
        case kCommandAbout:
            return QKeySequence(Qt::Key_F1);
        case kCommandExit:
            return QKeySequence(Qt::CTRL | Qt::Key_Q);
        default:
            return {};
    }
}

QMenu* CreateCommandMenu(int resource, QWidget* parent,
                         std::function<void(int command)> onCommand) {
    // Tested before anything is allocated, so an unknown id gives null, not an empty menu. A new
    // menu must be added here as well as in ItemsOf.
    if (resource != kMenuMain && resource != kMenuBackground && resource != kMenuList)
        return nullptr;
    // A non-null parent deletes the menu with itself; without one the caller must delete it.
    auto* menu = new QMenu(parent);
    menu->setProperty("menuId", resource);
    for (const MenuItem& item : ItemsOf(resource)) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QCoreApplication::translate("MainScreen", item.text));
        // Lets a caller that passes no callback still read the command from the chosen action.
        action->setData(item.command);
        // Shown beside the item; as a shortcut it belongs to the open menu
        // alone, so it never competes with the screen's own.
        action->setShortcut(CommandShortcut(item.command));
        action->setShortcutContext(Qt::WidgetShortcut);
        if (!onCommand) continue;
        const int command = item.command;
        // The lambda copies the callback, since the parameter ends with this call while the menu
        // lives on.
        QObject::connect(action, &QAction::triggered, menu,
                         [onCommand, command] { onCommand(command); });
    }
    return menu;
}

}  // namespace fillora
