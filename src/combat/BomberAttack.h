#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/SpineEffectNodes.h"
#include "src/object/MessageAndTaskIds.h"

#include <array>
#include <cstdint>

namespace kestrelmoor {

// The attack of an aircraft whose first attack is a bombing run: it flies 90 % of the way to the target,
// 25 points above it, drops three bombs (or plays its skeleton's fire with fire effects on its bones) and
// flies back, raised to map layer 16 meanwhile. Main thread only.
class BomberAttack : public AbstractAttack {
public:
    static constexpr int32_t kRunLayer = 16;
    static constexpr int32_t kFlyingLayer = ::kestrelmoor::kFlyingLayer;

    // Autoreleased, not yet initialised.
    static BomberAttack* create();
    ~BomberAttack() override;

    void cleanup() override;
    void initAttackAnimation() override;
    float getAttackDuration(Unit* attacker, Unit* target, bool animated) override;
    float getAttackDurationAtTile(Unit* attacker, HexTile* tile, bool animated) override;
    float getImpactDuration(Unit* attacker, HexTile* tile, bool animated) override;
    void startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool playImpact) override;
    void stopAttackAnimation() override;

    gannet::GNSprite* getBombSprite(int32_t index) const { return mBombSprites.at(index).get(); }
    const gannet::GNPoint& getHomePosition() const { return mHomePosition; }
    // The wait of bomb i (0 to 2) before it falls, at the animation speed.
    static float bombDelay(int32_t index, float speed);
    const SpineEffectNodes& getFireNodes() const { return mFireNodes; }
    bool isFirePerDirection() const { return mFirePerDirection; }
    // Attaches a new fire effect to bone 1 to 3 of the unit's skeleton at the order.
    void attachFireAnimation(int32_t boneNumber, int32_t order);

private:
    void finishBomberAnimation();
    void detachFireNodes();
    // Whether the unit's skeleton now plays the fire, calling back here.
    bool startSpineFire();
    void releaseFire();
    void playAttackSound();
    bool hasBombs() const { return mBombSprites[0] != nullptr; }

    std::array<gannet::GNRetained<gannet::GNSprite>, 3> mBombSprites;
    std::array<gannet::GNRetained<gannet::GNAnimation>, 3> mBombAnimations;
    SpineEffectNodes mFireNodes;
    gannet::GNRetained<spine::GNSpineSkeletonData> mFireSkeleton;
    std::string mFireSpineName;
    bool mFireIsSpine = false;
    bool mFirePerDirection = false;
    gannet::GNPoint mHomePosition;
    bool mListensToSkeleton = false;
};

} // namespace kestrelmoor
