#pragma once

#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"
#include "src/map/HexMap.h"
#include "service/util/Random.h"
#include "src/audio/TrackedSound.h"
#include "src/combat/AbstractAttackable.h"
#include "src/combat/SpineEffectNodes.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNAnimation;
class GNNode;
class GNObject;
} // namespace gannet


namespace kestrelmoor {

// One frame-animation explosion of an impact: the attacker's template, the sprite's scale in percent and
// the target's impact point (-1 for none).
class ExplosionData : public gannet::GNObject {
public:
    static ExplosionData* create(int32_t templateId, int32_t scalePercent, int32_t impactPointIndex);
    int32_t templateId = 0;
    int32_t scalePercent = 100;
    int32_t impactPointIndex = -1;
};

// The attackable of every unit: how long the impact of a received attack lasts, and the explosions on the
// unit's impact points or the hit animation of the unit's own skeleton with impact effects on its bones,
// with the impact sound. Main thread only.
class UnitAttackable : public AbstractAttackable {
public:
    static UnitAttackable* create();
    ~UnitAttackable() override;

    void cleanup() override;
    void initAttackable() override;
    float computeImpactDuration(Unit* attacker, Unit* target, bool showImpact, bool counterPending,
                                bool targetAlive) override;
    void startImpactAnimation(Unit* attacker, Unit* target, bool targetAlive) override;
    void clearImpactEffects() override;
    void stopImpactAnimation() override;

    // The explosions' scales and points come from here, not from the battle's damage generator.
    static mvutil::Random& impactRandom();
    const SpineEffectNodes& getImpactNodes() const { return mImpactNodes; }
    // An impact effect on bone 1 to 3 of the unit's skeleton, attached with the flag; nothing for a bone
    // above the attack's impact count.
    void showImpactOnBone(int32_t bone, int32_t attachFlag);

private:
    // The impact of the attacker's attack on the target: a frame animation, a Spine skeleton with the name
    // of its animation, or none.
    struct Impact {
        gannet::GNAnimation* animation = nullptr;
        bool spine = false;
        spine::GNSpineSkeletonData* skeleton = nullptr;
        std::string name;
    };
    static Impact impactFor(Unit* attacker, Unit* target);
    float spineImpactLength(const Impact& impact) const;
    void startSocketImpact();
    void removeImpactNodes();
    void onShotImpact(gannet::GNObject* explosion);
    void removeImpactSprite(gannet::GNObject* node);
    // The impact's sound while it plays; a new impact lets it play out.
    TrackedSound mImpactSound;
    SpineEffectNodes mImpactNodes;
    // The unit's skeleton calls back into this attackable.
    bool mListensToSkeleton = false;
    // Not held: the map keeps its units, and a unit holding it would keep both alive.
    HexMap* mHexMap = nullptr;
};

} // namespace kestrelmoor
