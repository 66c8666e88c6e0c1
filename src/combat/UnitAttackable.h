#pragma once

#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"
#include "src/map/HexMap.h"
#include "service/util/Random.h"
#include "src/combat/AbstractAttackable.h"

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

// The attackable of every unit: how long the impact of a received attack lasts and the explosions on the
// unit's impact points with the impact sound. Spine hit animations need the unit's skeleton socket; until
// it exists they count their default length and draw nothing. Main thread only.
class UnitAttackable : public AbstractAttackable {
public:
    static UnitAttackable* create();
    ~UnitAttackable() override;

    void cleanup() override;
    void initAttackable() override;
    float computeImpactDuration(Unit* attacker, Unit* target, bool showImpact, bool counterPending,
                                bool targetAlive) override;
    void startImpactAnimation(Unit* attacker, Unit* target, bool targetAlive) override;
    void clearImpactEffects() override {}
    void stopImpactAnimation() override;

    // The explosions' scales and points come from here, not from the battle's damage generator.
    static mvutil::Random& impactRandom();

private:
    // The impact's frame animation (the category's, else the default one), or null; spine is set when
    // the impact is a Spine one instead.
    gannet::GNAnimation* impactAnimationFor(Unit* attacker, Unit* target, bool* spine) const;
    void onShotImpact(gannet::GNObject* explosion);
    void removeImpactSprite(gannet::GNObject* node);
    void playImpactSound(const std::string& name);
    void onImpactSoundFinished(mvutil::AudioPlayer* player);

    gannet::GNRetained<mvutil::AudioPlayer> mImpactSound;
    gannet::GNRetained<HexMap> mHexMap;
};

} // namespace kestrelmoor
