#include "src/hud/HUDComponent.h"

#include "src/hud/FractionFlag.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <initializer_list>

namespace kestrelmoor {

namespace {

constexpr int32_t kPossibleTargetMark = 10;
constexpr int32_t kChosenTargetMark = 11;
constexpr int32_t kChosenSupplyMark = 13;
constexpr int32_t kPossibleInteractionMark = 14;
constexpr int32_t kChosenInteractionMark = 15;

// The tiles the unit covers: its own and its footprint along its facing.
std::vector<HexTile*> tilesOf(Unit* unit) {
    HexMap* map = HexMap::currentMap;
    HexTile* tile = unit->getTile();
    if (!map || !tile) {
        return {};
    }
    return map->getLineTiles(tile, unit->getFootprintRadius(), unit->getFacing(), true);
}

} // namespace

HUDComponent* HUDComponent::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<HUDComponent>(
        [&](HUDComponent* hud) { return hud->init(owner, priority, name, 0); });
}

bool HUDComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    auto* unit = dynamic_cast<Unit*>(owner);
    if (!unit || !Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = unit;
    mRestHeight = unit->getContentSize().height * (unit->getFootprintSize() > 1 ? 0.6f : 0.75f);
    mContainer = gannet::GNNode::create();
    mFullGroup = gannet::GNNode::create();
    mCompactGroup = gannet::GNNode::create();
    for (gannet::GNNode* group : {mCompactGroup.get(), mFullGroup.get()}) {
        group->setPosition(gannet::GNPoint(unit->getContentSize().width * 0.5f, mRestHeight));
        mContainer->addChild(group);
    }
    for (const int32_t taskId :
         {kMarkAttackTargetTask, kRemoveMarksTask, kShowPredictionTask, kHidePredictionTask, kMarkSupplyTargetTask,
          kUnmarkSupplyTargetTask, kMarkInteractionTargetTask, kUnmarkInteractionTargetTask, kSupplyFinishedTask,
          kShowWarningTask, kHideWarningTask, kLoadedIntoTransporterTask, kUnitPlacedTask}) {
        owner->subscribeTask(taskId, this);
    }
    return true;
}

void HUDComponent::markTiles(int32_t markerId) {
    for (HexTile* tile : tilesOf(mUnit)) {
        tile->addMarker(markerId);
    }
}

void HUDComponent::unmarkTiles(std::initializer_list<int32_t> markerIds) {
    for (HexTile* tile : tilesOf(mUnit)) {
        for (const int32_t markerId : markerIds) {
            tile->removeMarker(markerId);
        }
    }
}

void HUDComponent::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kMarkAttackTargetTask:
        markTiles(task->getParam1() == 1 ? kChosenTargetMark : kPossibleTargetMark);
        break;
    case kRemoveMarksTask:
        unmarkTiles({kPossibleTargetMark, kChosenTargetMark});
        if (task->getParam1() != 1) {
            mOverlayHidden = true;
        }
        break;
    case kShowPredictionTask:
        if (dynamic_cast<CombatTaskData*>(task)) {
            // The first int is the attacker's health loss when the unit is the attacker.
            mPredictedHealth = std::max(mUnit->getHealth() - task->getParam1(), 0);
        }
        break;
    case kHidePredictionTask:
        mPredictedHealth = -1;
        break;
    case kMarkSupplyTargetTask:
        mSupplyOfferShown = task->getParam1() != 1;
        if (task->getParam1() == 1) {
            markTiles(kChosenSupplyMark);
        }
        mUnit->setTargetMarked(true);
        break;
    case kUnmarkSupplyTargetTask:
        unmarkTiles({kChosenSupplyMark});
        mSupplyOfferShown = false;
        mUnit->setTargetMarked(false);
        break;
    case kMarkInteractionTargetTask:
        markTiles(task->getParam1() == 1 ? kChosenInteractionMark : kPossibleInteractionMark);
        mUnit->setTargetMarked(true);
        break;
    case kUnmarkInteractionTargetTask:
        unmarkTiles({kPossibleInteractionMark, kChosenInteractionMark});
        mUnit->setTargetMarked(false);
        break;
    case kShowWarningTask:
        mWarningShown = true;
        break;
    case kSupplyFinishedTask:
    case kHideWarningTask:
        mWarningShown = false;
        break;
    case kLoadedIntoTransporterTask:
        mOverlayHidden = true;
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

void HUDComponent::showOverlay(float /*duration*/) {
    if (!mContainer->getParent()) {
        return;
    }
    mFullGroup->setVisible(true);
    mFullGroup->setScale(1.0f);
}

void HUDComponent::hideOverlay(float /*duration*/) {
    if (!mContainer->getParent()) {
        return;
    }
    mFullGroup->setScaleX(0.0f);
    mFullGroup->setScaleY(0.5f);
    mFullGroup->setVisible(false);
}

void HUDComponent::updateFactionFlags() {
    if (auto* flag = dynamic_cast<FractionFlag*>(mUnit->getComponentByName("fraction_flag"))) {
        flag->setFaction(mUnit->getPlayer() ? mUnit->getPlayer()->getFaction() : -1);
    }
}

} // namespace kestrelmoor
