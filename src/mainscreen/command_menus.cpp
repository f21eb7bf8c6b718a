// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainscreen/command_menus.h"

#include <span>
#include <utility>

#include <QMenu>

#include "mainscreen/main_screen_ids.h"

namespace fillora {

namespace {

struct MenuItem {
    const char* text;  // UTF-8; nullptr = separator
    int command;
};

constexpr MenuItem kSeparator{nullptr, 0};

std::span<const MenuItem> ItemsOf(int resource) {
    static constexpr MenuItem kMain[] = {
        {"새 항목", kCommandNewLog},
        {"파일 열기", kCommandOpen},
        {"CSV 내보내기", kCommandExportCsv},
        {"가져오기", kCommandImport},
        kSeparator,
        {"설정", kCommandSettings},
        kSeparator,
        {"제품정보", kCommandAbout},
        {"종료", kCommandExit},
    };
    static constexpr MenuItem kBackground[] = {
        {"새 항목", kCommandNewLog},
        {"파일 열기", kCommandOpen},
        kSeparator,
        {"설정", kCommandSettings},
        kSeparator,
        {"종료", kCommandExit},
    };
    static constexpr MenuItem kList[] = {
        {"입력", kCommandEnter}, {"편집", kCommandEdit}, {"삭제", kCommandDelete}};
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

QMenu* CreateCommandMenu(int resource, QWidget* parent,
                         std::function<void(int command)> onCommand) {
    if (resource != kMenuMain && resource != kMenuBackground && resource != kMenuList)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setProperty("menuId", resource);
    for (const MenuItem& item : ItemsOf(resource)) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        if (!onCommand) continue;
        const int command = item.command;
        QObject::connect(action, &QAction::triggered, menu,
                         [onCommand, command] { onCommand(command); });
    }
    return menu;
}

}  // namespace fillora
