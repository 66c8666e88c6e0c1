#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/SpineEffectNodes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>


namespace kestrelmoor {

// The attack of every unit that is no bomber: a frame-animation fire sprite on the unit, or the unit's own
// skeleton playing the fire with fire effects on its bones; the attack sound and, for area attacks, seven
// impacts (frame animations or skeletons) on the target tile and its neighbours, started one after the
// other. Main thread only.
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
    // Parent of the fourteen skeleton impacts (the normal ones, then the alternates), when Spine.
    gannet::GNNode* getAreaImpactContainer() const { return mAreaImpactContainer; }
    // Impact i (0 to 6) or its alternate (7 to 13); null when it could not be made.
    spine::GNSpineSkeletonNode* getAreaImpactNode(int32_t index) const { return mAreaImpactNodes.at(index).get(); }
    bool isFirePerDirection() const { return mFirePerDirection; }
    const SpineEffectNodes& getFireNodes() const { return mFireNodes; }
    // Attaches a new fire effect to bone 1 to 3 of the unit's skeleton at the order.
    void attachFireAnimation(int32_t boneNumber, int32_t order);
    // The start delay of area impact i (0 to 6): the centre first at 0.5 s, the others spread around it.
    static float impactStartDelay(int32_t index);
    // The sound name of the next impact: the last character replaced by the counter's variant 1 to 5.
    std::string nextImpactSoundName(const std::string& name);

private:
    float getFireDuration() const;
    void loadAreaImpactSkeletons(const std::string& impact, const gannet::GNPoint* offsets);
    float spineImpactLength() const;
    void detachFireNodes();
    void animateFire();
    void startSpineFire(Unit* attacker, bool playFire, bool playImpact);
    void releaseFire();
    void onFireAnimationEnded();
    void startAreaImpact();
    void startSpineAreaImpact();
    void playImpactNode(gannet::GNNode* node);
    bool usesAlternateImpactAt(const gannet::GNPoint& offset) const;
    void playImpactSound();
    void playAlternateImpactSound();
    void playImpactSoundOf(const std::string& name);

    int32_t mImpactSoundCounter = 0;
    gannet::GNRetained<gannet::GNSprite> mFireSprite;
    gannet::GNRetained<gannet::GNAnimation> mFireAnimation;
    gannet::GNRetained<gannet::GNSpriteBatchNode> mAreaImpactBatch;
    std::vector<gannet::GNRetained<gannet::GNAnimation>> mAreaImpactAnimations;
    gannet::GNRetained<spine::GNSpineSkeletonData> mAreaImpactSkeleton;
    gannet::GNRetained<spine::GNSpineSkeletonData> mAreaImpactAltSkeleton;
    std::array<gannet::GNRetained<spine::GNSpineSkeletonNode>, 14> mAreaImpactNodes;
    std::string mAreaImpactSpineName;
    std::string mAreaImpactAltSpineName;
    gannet::GNRetained<gannet::GNNode> mAreaImpactContainer;
    bool mAreaImpactIsSpine = false;
    SpineEffectNodes mFireNodes;
    gannet::GNRetained<spine::GNSpineSkeletonData> mFireSkeleton;
    std::string mFireSpineName;
    bool mFireIsSpine = false;
    bool mFirePerDirection = false;
    bool mPlayImpact = false;
    // The unit's skeleton calls back into this attack.
    bool mListensToSkeleton = false;
};

} // namespace kestrelmoor
