#pragma once

// The quest panels as the tests see them: stand-in frames of the kit's sizes and the panels now on the
// notification layer. Needs the placeholder map frames; main thread only.

#include "gannet/base/GNArray.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/QuestPopup.h"
#include "support/PlaceholderMapFrames.h"

#include <vector>

namespace kmtest {

inline void addQuestPanelFrames() {
    addSizedFrame("PopupLarge_01", 360.0f, 48.0f);
    addSizedFrame("PopupLarge_02", 360.0f, 24.0f);
    addSizedFrame("QuestIcon", 32.0f, 32.0f);
    addSizedFrame("GoldIcon", 20.0f, 20.0f);
}

inline std::vector<kestrelmoor::QuestPopup*> shownQuestPanels() {
    std::vector<kestrelmoor::QuestPopup*> panels;
    for (gannet::GNNode* child :
         gannet::GNArrayElements<gannet::GNNode>(kestrelmoor::NotificationManager::sharedInstance()->getChildren())) {
        if (auto* panel = dynamic_cast<kestrelmoor::QuestPopup*>(child)) {
            panels.push_back(panel);
        }
    }
    return panels;
}

} // namespace kmtest
