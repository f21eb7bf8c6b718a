// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main screen's run-long state: which list it shows, whether the graph
// shows in its place and how the user last sorted it.
#pragma once

#include <string>

class QTreeView;

namespace fillora {

struct MainScreenState {
    QTreeView* listView = nullptr;  // control 1026
    bool graphMode = false;         // the graph is shown in the list's place; follows button 1036
    bool reportMode = false;        // the report is shown in the list's or the graph's place
    int lastSortColumn = -1;        // column of the last header tap; -1 before the first
    int lastSortDirection = 0;      // +1 ascending, -1 descending for that tap; 0 before the first
    std::string lastImportFolder;   // folder of the file last chosen for an import; "" before
};

}  // namespace fillora
