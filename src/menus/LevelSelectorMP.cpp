/*
 * Builds a pager of campaign plates for the multiplayer scenes and, in pass and play, reopens it
 * at the campaign last shown. The page change handler writes that campaign to the player profile
 * and onEnter reads it back.
 */
#include "src/menus/LevelSelectorMP.h"

#include "gannet/base/GNAssert.h"
#include "src/level/CampaignData.h"
#include "src/menus/AbstractLevelSelectionScene.h"
#include "src/menus/CampaignBox.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/GameSetup.h"

namespace kestrelmoor {

LevelSelectorMP* LevelSelectorMP::create(AbstractLevelSelectionScene* scene, float height) {
    LevelSelectorMP* selector = gannet::gnCreateAutoreleased<LevelSelectorMP>(
        [&](LevelSelectorMP* created) { return created->initWithScene(scene, height); });
    if (selector) {
        selector->scheduleUpdate();
    }
    return selector;
}

bool LevelSelectorMP::initWithScene(AbstractLevelSelectionScene* scene, float height) {
    if (!scene || !scene->isMultiplayer()) {
        gannet::gnReportAssert("Invalid GameMode!");
        return false;
    }
    std::vector<CampaignBox*> plates;
    // Takes just campaigns that are both multiplayer and listed, in the order of the campaign
    // data. A plate that cannot be made is left out, and the others still appear.
    for (const CampaignData& campaign : CampaignData::getAll()) {
        if (!campaign.multiplayer || !campaign.listed) {
            continue;
        }
        if (CampaignBox* plate = CampaignBox::create(campaign, scene, -1)) {
            plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            plates.push_back(plate);
        }
    }
    return init(scene, plates, height);
}

// Guards both the reading and the writing of the stored campaign, so browsing online neither uses
// nor overwrites the pass and play position.
bool LevelSelectorMP::remembersCampaign() const {
    return getOwner() && getOwner()->getGameMode() == GameSetup::kLocalMultiplayer;
}

void LevelSelectorMP::onEnter() {
    AbstractLevelSelectorNode::onEnter();
    const int last = PlayerProfile::sharedInstance()->getLastMultiplayerCampaign();
    if (remembersCampaign() && hasPlateOfCampaign(last)) {
        // A duration of 0 jumps to the page without a visible scroll.
        scrollToPage(getPageOfCampaign(last), 0.0f);
    }
}

void LevelSelectorMP::onPageChanged(int /*oldPage*/, int newPage) {
    CampaignBox* plate = getPlate(newPage);
    if (remembersCampaign() && plate) {
        PlayerProfile::sharedInstance()->setLastMultiplayerCampaign(plate->getCampaignId());
    }
}

} // namespace kestrelmoor
