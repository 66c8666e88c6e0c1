#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "service/audio/AudioPlayer.h"
#include "src/combat/AbstractAttack.h"

#include <cstdint>
#include <string>
#include <vector>


namespace kestrelmoor {

// The attack of every unit that is no bomber: a frame-animation fire sprite on the unit, the attack sound
// and, for area attacks, seven impact animations on the target tile and its neighbours, started one after
// the other. Spine fire files need the unit's skeleton socket and play nothing yet. Main thread only.
class UnitAttack : public AbstractAttack {
public:
    // Autoreleased, not yet initialised.
    static UnitAttack* create();
    ~UnitAttack() override;

    void cleanup() override;
    void initAttackAnimation() override;
    float getAttackDuration(Unit* attacker, Unit* target, bool animated) override;
    float getAttackDurationAtTile(Unit* attacker, HexTile* tile, bool animated) override;
    float getImpactDuration(Unit* attacker, HexTile* tile, bool animated) override;
    void startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool playImpact) override;
    void stopAttackAnimation() override;

    gannet::GNAnimation* getFireAnimation() const { return mFireAnimation; }
    gannet::GNSprite* getFireSprite() const { return mFireSprite; }
    gannet::GNSpriteBatchNode* getAreaImpactBatch() const { return mAreaImpactBatch; }
    // The start delay of area impact i (0 to 6): the centre first at 0.5 s, the others spread around it.
    static float impactStartDelay(int32_t index);
    // The sound name of the next impact: the last character replaced by the counter's variant 1 to 5.
    std::string nextImpactSoundName(const std::string& name);

private:
    float getFireDuration() const;
    void detachFireNodes();
    void animateFire();
    void startAreaImpact();
    void playImpactSound();
    void playSound(const std::string& name);
    void stopSound(mvutil::AudioPlayer* player);

    int32_t mImpactSoundCounter = 0;
    gannet::GNRetained<gannet::GNSprite> mFireSprite;
    gannet::GNRetained<gannet::GNAnimation> mFireAnimation;
    gannet::GNRetained<gannet::GNSpriteBatchNode> mAreaImpactBatch;
    std::vector<gannet::GNRetained<gannet::GNAnimation>> mAreaImpactAnimations;
    gannet::GNRetained<mvutil::AudioPlayer> mSoundPlayer;
    bool mPlayImpact = false;
};

} // namespace kestrelmoor
