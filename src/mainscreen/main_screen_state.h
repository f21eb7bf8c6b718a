// The main screen's run-long state: which list it shows, how the user last
// sorted it and where the graph's readout last stood.
#pragma once

class QTreeView;

namespace fillora {

struct MainScreenState {
    QTreeView* listView = nullptr;  // control 1026
    bool graphMode = false;         // the graph is shown in the list's place; follows button 1036
    int lastSortColumn = -1;        // column of the last header tap; -1 before the first
    int lastSortDirection = 0;      // +1 ascending, -1 descending for that tap; 0 before the first
    int lastReadoutX = 0;           // the graph's drag state, kept by the graph
    int lastReadoutY = 0;
};

}  // namespace fillora
