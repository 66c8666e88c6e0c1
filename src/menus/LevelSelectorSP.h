#pragma once

// The single-player pager: the tutorial campaigns, or one faction's campaigns with the promotion plate
// last; it reopens on the campaign shown last. Main thread only.

#include "src/menus/AbstractLevelSelectorNode.h"

namespace kestrelmoor {

class LevelSelectorSP : public AbstractLevelSelectorNode {
public:
    // Faction -1: the tutorial campaigns. Null for a scene that is not single player. Autoreleased, its
    // per-frame step scheduled.
    static LevelSelectorSP* create(AbstractLevelSelectionScene* scene, int levelToMark, int factionId,
                                   bool withPromotion, float height);

    void onEnter() override;

protected:
    void onPageChanged(int oldPage, int newPage) override;

private:
    bool initWithFaction(AbstractLevelSelectionScene* scene, int levelToMark, int factionId, bool withPromotion,
                         float height);
    void jumpToLastCampaign();
};

} // namespace kestrelmoor
