#include "src/hud/GoldAnimation.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexGeometry.h"
#include "src/map/HexMap.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr float kRiseSeconds = 1.0f;
constexpr float kRisePoints = 30.0f;
constexpr int kDisplayTag = 1;

} // namespace

GoldAnimation* GoldAnimation::create(GameObject* owner, int32_t priority) {
    return gannet::gnCreateAutoreleased<GoldAnimation>(
        [&](GoldAnimation* gold) { return gold->init(owner, priority, nullptr, 0); });
}

bool GoldAnimation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    auto* unit = dynamic_cast<Unit*>(owner);
    if (!unit || !Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = unit;
    if (gannet::GNSpriteFrame* frame =
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("GoldAnimation")) {
        mCoin = gannet::GNSprite::createWithSpriteFrame(frame);
        mCoin->setAnchorPoint(gannet::GNPoint(1.0f, 0.3f));
        mCoin->setOpacity(0);
        mCoin->setRotation(kUprightRotation);
    }
    owner->subscribeTask(kGoldGainedTask, this);
    return true;
}

void GoldAnimation::handleTask(TaskData* task) {
    if (!task || task->getId() != kGoldGainedTask) {
        Component::handleTask(task);
        return;
    }
    mShownAmount += floatFromTaskParam(task->getParam1());
    HexMap* map = HexMap::currentMap;
    if (!mCoin || !map) {
        return;
    }
    // On the map, so that the coin outlives the unit it rises from.
    if (!mCoin->getParent()) {
        map->addChildAtMapPosition(mUnit->getColumn(), mUnit->getRow(), mCoin, kFogLayer + 1);
    }
    mCoin->stopActionByTag(kDisplayTag);
    mCoin->setPosition(map->getTilePosition(mUnit->getColumn(), mUnit->getRow()));
    mCoin->setOpacity(255);
    gannet::GNAction* display = gannet::GNSequence::createWithTwoActions(
        gannet::GNSpawn::createWithTwoActions(gannet::GNMoveBy::create(kRiseSeconds, gannet::GNPoint(0, kRisePoints)),
                                              gannet::GNFadeTo::create(kRiseSeconds, 0)),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&GoldAnimation::displayEnded)));
    display->setTag(kDisplayTag);
    mCoin->runAction(display);
}

void GoldAnimation::displayEnded() {
    mShownAmount = 0.0f;
    if (mCoin && mCoin->getParent()) {
        mCoin->removeFromParentAndCleanup(true);
    }
}

void GoldAnimation::cleanup() {
    if (mCoin) {
        mCoin->stopAllActions();
        if (mCoin->getParent()) {
            mCoin->removeFromParentAndCleanup(true);
        }
    }
    mCoin.reset();
    Component::cleanup();
}

} // namespace kestrelmoor
