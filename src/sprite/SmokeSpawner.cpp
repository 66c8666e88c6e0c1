/*
 * Emits smoke by relaunching pooled puffs in round-robin order. init fills the pool and schedules
 * update, which counts down the interval and hands the next puff to launch. Puffs are never
 * removed here, so each gets about pool size times interval seconds before it is restarted: 20
 * puffs at 0.5 seconds give 10.
 */
#include "src/sprite/SmokeSpawner.h"

#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/sprite/GNPhysicSprite.h"

namespace kestrelmoor {

namespace {

// Gives 0 to modulo - 1. The modulo must be positive: zero would divide by zero, and a negative
// value would turn into a huge unsigned one.
int32_t randomBelow(int32_t modulo) {
    return static_cast<int32_t>(mvutil::randomLong(cosmeticRandom()) % static_cast<uint64_t>(modulo));
}

} // namespace

SmokeSpawner* SmokeSpawner::create(uint32_t poolSize, float interval) {
    return gannet::gnCreateAutoreleased<SmokeSpawner>(
        [&](SmokeSpawner* spawner) { return spawner->init(poolSize, interval); });
}

bool SmokeSpawner::init(uint32_t poolSize, float interval) {
    if (poolSize < 1 || !GNNode::init()) {
        return false;
    }
    mInterval = interval;
    for (uint32_t i = 0; i < poolSize; ++i) {
        GNPhysicSprite* puff = GNPhysicSprite::createWithSpriteFrameName("artworkSmoke1");
        if (!puff) {
            return false;
        }
        mPuffs.emplace_back(puff);
    }
    scheduleUpdate();
    return true;
}

void SmokeSpawner::update(float dt) {
    // The countdown starts at 0, so the first update launches at once. Overshoot is dropped and
    // one update releases at most one puff: an interval of 0.5 with steps of 0.2 launches on every
    // third step.
    mCountdown -= dt;
    if (mCountdown > 0.0f) {
        return;
    }
    mCountdown = mInterval;
    GNPhysicSprite* puff = mNextIndex < mPuffs.size() ? mPuffs[mNextIndex].get() : nullptr;
    mNextIndex = mNextIndex + 1 >= mPuffs.size() ? 0 : mNextIndex + 1;
    if (puff) {
        launch(puff);
    }
}

void SmokeSpawner::launch(GNPhysicSprite* puff) {
    // A puff may come round again before its last actions have ended, and those would compete with
    // the new ones.
    puff->stopAllActions();
    const auto velocityX = static_cast<float>(15 + randomBelow(5));
    const auto velocityY = static_cast<float>(40 + randomBelow(2));
    puff->setPhysics(false, velocityX, velocityY, 2.0f);
    // One offset of 0 to 49 brightens all three channels alike; the largest sum, 190 + 49 = 239,
    // still fits a byte.
    const auto shade = static_cast<uint8_t>(randomBelow(50));
    puff->setColor({static_cast<uint8_t>(190 + shade), static_cast<uint8_t>(170 + shade),
                    static_cast<uint8_t>(150 + shade)});
    puff->setRotation(static_cast<float>(randomBelow(360)));
    puff->setScale(0.75f);
    // Growth and tint each draw their own length, from 6 to 11.9 seconds in steps of 0.1.
    const float growSeconds = static_cast<float>(randomBelow(60)) * 0.1f + 6.0f;
    const auto turn = static_cast<float>(randomBelow(360) - 180);
    const float tintSeconds = static_cast<float>(randomBelow(60)) * 0.1f + 6.0f;
    puff->runAction(gannet::GNSpawn::create(gannet::GNScaleTo::create(growSeconds, 1.5f),
                                            gannet::GNRotateBy::create(10.0f, turn),
                                            gannet::GNTintTo::create(tintSeconds, 90, 71, 54), nullptr));
    puff->setPosition(getPosition());
    // True only on a puff's first launch; later rounds find it already attached with its physics
    // started.
    if (!puff->getParent()) {
        puff->startPhysics();
        addChild(puff);
    }
}

} // namespace kestrelmoor
