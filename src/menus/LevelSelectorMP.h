#pragma once

// The multiplayer pager: every listed multiplayer campaign; pass and play reopens on the campaign shown
// last, online always starts on the first. Main thread only.

#include "src/menus/AbstractLevelSelectorNode.h"

namespace kestrelmoor {

class LevelSelectorMP : public AbstractLevelSelectorNode {
public:
    // Null for a single-player scene. Autoreleased, its per-frame step scheduled.
    static LevelSelectorMP* create(AbstractLevelSelectionScene* scene, float height);

    void onEnter() override;

protected:
    void onPageChanged(int oldPage, int newPage) override;

private:
    bool initWithScene(AbstractLevelSelectionScene* scene, float height);
    bool remembersCampaign() const;
};

} // namespace kestrelmoor
