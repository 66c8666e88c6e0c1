/*
 * Floats a gold amount and a coin up from a unit whenever that unit is sent the gold-gained task.
 * Setup prepares both nodes invisible and subscribes to the task; each task then adds to a running
 * total and starts the same timed action on both nodes. The end of that action takes the nodes off
 * the map and clears the total, so gains arriving before then add up in one number. Cleanup stops
 * the actions and drops the nodes.
 */
#include "src/hud/GoldAnimation.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNCallFuncN.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/audio/SoundSystem.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/NumberLabel.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kGoldLayer = 16;
constexpr float kUpright = -10.0f;
// Straight up on the screen, on the map turned by 10 degrees.
const gannet::GNPoint kRise(-13.891855f, 80.0f);

} // namespace

GoldAnimation* GoldAnimation::create(GameObject* owner, int32_t priority) {
    return gannet::gnCreateAutoreleased<GoldAnimation>(
        [&](GoldAnimation* gold) { return gold->init(owner, priority, nullptr, 0); });
}

// Fails unless the owner is a Unit, because the position and the animation speed are later read
// from it.
bool GoldAnimation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    auto* unit = dynamic_cast<Unit*>(owner);
    if (!unit || !Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = unit;
    mMap = HexMap::currentMap;
    owner->subscribeTask(kGoldGainedTask, this);
    mNumberLabel = NumberLabel::create("gfx/numbersOutlined.PNG", ":");
    if (mNumberLabel) {
        // The label hangs from its left edge and the coin from its right edge, so at one shared
        // map position the coin sits left of the digits.
        mNumberLabel->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mNumberLabel->setNumber(0);
        mNumberLabel->setOpacity(0);
        mNumberLabel->setRotation(kUpright);
    }
    if (gannet::GNSpriteFrame* frame =
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("GoldAnimation")) {
        mCoinSprite = gannet::GNSprite::createWithSpriteFrame(frame);
        mCoinSprite->setAnchorPoint(gannet::GNPoint(1.0f, 0.3f));
        mCoinSprite->setOpacity(0);
        mCoinSprite->setRotation(kUpright);
    }
    return true;
}

void GoldAnimation::handleTask(TaskData* task) {
    if (!task || task->getId() != kGoldGainedTask) {
        Component::handleTask(task);
        return;
    }
    // At speed zero the gain is dropped, not saved for a later display.
    if (mUnit->getContext()->getFloat("animation.speed") == 0.0f) {
        return;
    }
    // The sum is cut to a whole number at each gain: 10 plus 2.75 is kept as 12.
    mTotal = static_cast<int32_t>(static_cast<float>(mTotal) + floatFromTaskParam(task->getParam1()));
    if (mNumberLabel) {
        mNumberLabel->setNumber(mTotal);
    }
    show(mNumberLabel.get());
    show(mCoinSprite.get());
}

void GoldAnimation::show(gannet::GNNode* node) {
    if (!node) {
        return;
    }
    // A node still on the map from an earlier gain stays where it was put, even if the unit has
    // moved.
    if (!node->getParent() && mMap) {
        const gannet::GNPoint at = mMap->getMapPositionAt(mUnit->getPositionX(), mUnit->getPositionY());
        const auto column = static_cast<int32_t>(at.x);
        const auto row = static_cast<int32_t>(at.y);
        if (mMap->getTileAt(column, row)) {
            mMap->addChildAtMapPosition(column, row, node, kGoldLayer);
        }
    }
    // The four parts run side by side: fade-in from 0.5 to 0.75 s, rise from 0.5 to 1.5 s,
    // fade-out from 1.5 to 1.9 s, then removal at 1.9 s. Changing one delay means adjusting the
    // others.
    node->runAction(gannet::GNSpawn::create(
        gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(0.5f), gannet::GNFadeTo::create(0.25f, 255)),
        gannet::GNSequence::create(
            gannet::GNDelayTime::create(0.5f),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&GoldAnimation::playCoinSound)),
            gannet::GNEaseSineOut::create(gannet::GNMoveBy::create(1.0f, kRise)), nullptr),
        gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(1.5f), gannet::GNFadeTo::create(0.4f, 0)),
        gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(1.9f),
            gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&GoldAnimation::displayEnded))),
        nullptr));
}

void GoldAnimation::playCoinSound() {
    if (SoundSystem* sounds = SoundSystem::peekSharedInstance()) {
        sounds->playSound("sfx_win_gold");
    }
}

// Runs once per node; detaching it lets the next gain place it at the unit's current tile.
void GoldAnimation::displayEnded(gannet::GNNode* node) {
    if (node && node->getParent()) {
        node->removeFromParentAndCleanup(true);
    }
    mTotal = 0;
}

// The actions call back into this component, so they are stopped before the nodes are let go.
void GoldAnimation::cleanup() {
    for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(mNumberLabel.get()),
                                 static_cast<gannet::GNNode*>(mCoinSprite.get())}) {
        if (node) {
            node->stopAllActions();
        }
    }
    mNumberLabel = nullptr;
    mCoinSprite = nullptr;
    mMap = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
