/*
 * Builds the pager's campaign plates for one faction or for the tutorials and ties the page shown
 * to the player profile. The factory runs the initialiser, which filters the campaign table into
 * plates and hands them to the base class, and schedules the per-frame step only if that
 * succeeded. The profile's last campaign is the shared state: a page change writes it, while
 * building the pager and entering the scene read it to pick the page.
 */
#include "src/menus/LevelSelectorSP.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/AbstractLevelSelectionScene.h"
#include "src/menus/CampaignBox.h"
#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

// The first level of a campaign, or null (logged) when the campaign cannot be shown.
const LevelData* firstLevelOf(const CampaignData& campaign) {
    // The empty check guards front(). The player check below does the same for the caller, which
    // reads the first player's faction.
    const LevelData* level = campaign.levelIds.empty() ? nullptr : LevelData::getLevelById(campaign.levelIds.front());
    if (!level || level->getPlayers().empty()) {
        gannet::gnLogError("Campaign %d skipped: its first level is missing or has no players", campaign.id);
        return nullptr;
    }
    return level;
}

} // namespace

LevelSelectorSP* LevelSelectorSP::create(AbstractLevelSelectionScene* scene, int levelToMark, int factionId,
                                         bool withPromotion, float height) {
    LevelSelectorSP* selector = gannet::gnCreateAutoreleased<LevelSelectorSP>([&](LevelSelectorSP* created) {
        return created->initWithFaction(scene, levelToMark, factionId, withPromotion, height);
    });
    if (selector) {
        selector->scheduleUpdate();
    }
    return selector;
}

bool LevelSelectorSP::initWithFaction(AbstractLevelSelectionScene* scene, int levelToMark, int factionId,
                                      bool withPromotion, float height) {
    if (!scene || !scene->isSinglePlayer()) {
        gannet::gnReportAssert("Invalid GameMode!");
        return false;
    }
    std::vector<CampaignBox*> plates;
    for (const CampaignData& campaign : CampaignData::getAll()) {
        if (campaign.multiplayer || !campaign.listed) {
            continue;
        }
        const LevelData* first = firstLevelOf(campaign);
        if (!first) {
            continue;
        }
        // The first level stands for the whole campaign. With factionId 2, a campaign opening with
        // a faction 2 player passes unless that level is a tutorial; with -1 the faction is not
        // looked at.
        const bool wanted = factionId == -1 ? first->isTutorial()
                                            : first->getPlayers().front().factionId == factionId && !first->isTutorial();
        if (!wanted) {
            continue;
        }
        if (CampaignBox* plate = CampaignBox::create(campaign, scene, levelToMark)) {
            plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            plates.push_back(plate);
        }
    }
    // Added after the loop, so this plate ends up on the last page.
    if (withPromotion) {
        if (CampaignBox* plate = CampaignBox::createPromotion(scene)) {
            plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            plates.push_back(plate);
        }
    }
    if (!init(scene, plates, height)) {
        return false;
    }
    // Zero duration asks for a jump, and the zero-time step runs the pager once before its first
    // scheduled frame.
    const int last = PlayerProfile::sharedInstance()->getLastCampaign();
    if (last >= 0 && hasPlateOfCampaign(last)) {
        scrollToPage(getPageOfCampaign(last), 0.0f);
        update(0.0f);
    }
    return true;
}

void LevelSelectorSP::jumpToLastCampaign() {
    const int last = PlayerProfile::sharedInstance()->getLastCampaign();
    if (hasPlateOfCampaign(last)) {
        scrollToPage(getPageOfCampaign(last), 0.0f);
    }
}

void LevelSelectorSP::onEnter() {
    AbstractLevelSelectorNode::onEnter();
    jumpToLastCampaign();
}

void LevelSelectorSP::onPageChanged(int /*oldPage*/, int newPage) {
    // A page without a plate leaves the remembered campaign as it was.
    if (CampaignBox* plate = getPlate(newPage)) {
        PlayerProfile::sharedInstance()->setLastCampaign(plate->getCampaignId());
    }
}

} // namespace kestrelmoor
