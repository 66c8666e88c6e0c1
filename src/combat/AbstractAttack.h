#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "service/audio/AudioPlayer.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "src/audio/TrackedSound.h"
#include "src/combat/AttackTargeting.h"
#include "src/map/HexTile.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

class MenuButtonToggleSprite;
class TaskData;
class Unit;

// One attack of a unit: its record values, the choice of targets by taps and the combat it runs (single
// target or area). The subclass animates the fire. Its id is the index of its record among the unit
// template's attack records. Main thread only.
class AbstractAttack : public Component {
public:
    AbstractAttack() { mTypeId = kAttackTypeId; }
    ~AbstractAttack() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t attackIndex) override;
    void enable() override;
    void disable() override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    // The fire animation of the subclass.
    virtual void initAttackAnimation() = 0;
    // Seconds from the start of the attack until its damage is dealt.
    virtual float getAttackDuration(Unit* attacker, Unit* target, bool animated) = 0;
    virtual float getAttackDurationAtTile(Unit* attacker, HexTile* tile, bool animated) = 0;
    // Seconds the area impact animation needs.
    virtual float getImpactDuration(Unit* attacker, HexTile* tile, bool animated) = 0;
    // target may be null for an area attack.
    virtual void startAttackAnimation(Unit* attacker, Unit* target, bool playFire, bool playImpact) = 0;
    virtual void stopAttackAnimation() = 0;

    // The battle HUD's attack button of the selected unit, its icon showing whether the unit's current
    // attack is an area attack; null without a selected unit that can attack. Every attack component holds
    // the one button while it lives.
    static MenuButtonToggleSprite* getAttackButton();

    // Record values, read anew from the unit's template each time (0, false or "" without one).
    bool isAreaAttack() const;
    // The battle's range for the template and attack when a script set one, else the record's.
    int32_t getMaxRange() const;
    int32_t getMinRange() const;
    // Sets the range of every unit of the template for this battle, when above the minimum range.
    void setMaxRange(int32_t range);
    // Forgets the ranges scripts set; at each battle start.
    static void resetBattleRanges();
    int32_t getBaseDamage() const;
    // Above 0: the attack can hit units of the category.
    float getDamageFactor(int32_t unitCategory) const;
    bool isDirectFire() const;
    bool isDefensiveFire() const;
    bool destroysCargo() const;
    int32_t getFireOffsetX() const;
    int32_t getFireOffsetY() const;
    int32_t getFireRotation() const;
    bool isFireInFront() const;
    std::string getAttackAnimation() const;
    std::string getAttackSound() const;
    std::string getAreaImpactAnimation() const;
    std::string getAreaImpactAnimationAlt() const;
    // The damage factor of area-attack targets off the aimed tile.
    float getSplashFactor() const;
    int32_t getImpactCount() const;
    // The category's own sound, else the record's impact sound.
    std::string getImpactSoundFor(const std::string& categoryKey) const;
    std::string getImpactSoundAlt() const;
    int32_t getMaxAmmo() const;
    int32_t getAttacksPerTurn() const;
    int32_t getAmmoResupplyStep() const;

    gannet::GNAnimation* getImpactAnimation() const { return mImpactAnimation; }
    // The default impact is a Spine file.
    bool isImpactSpine() const;
    std::map<std::string, gannet::GNAnimation*> getImpactAnimationsByCategory() const;
    std::map<std::string, spine::GNSpineSkeletonData*> getImpactSkeletonsByCategory() const;
    std::map<std::string, std::string> getImpactSpineNamesByCategory() const { return mImpactSpineNameByCategory; }
    // Null when the default impact is no Spine file or its skeleton cannot be read.
    spine::GNSpineSkeletonData* getImpactSkeleton() const { return mImpactSkeleton.get(); }
    const std::string& getImpactSpineName() const { return mImpactSpineName; }
    float getFireTimeScale() const { return mFireTimeScale; }
    float getImpactTimeScale() const { return mImpactTimeScale; }
    std::map<std::string, float> getImpactDelays() const { return mImpactDelayByCategory; }
    std::map<std::string, float> getImpactExtraDelays() const { return mImpactExtraDelayByCategory; }
    float getImpactDelay() const { return mImpactDelay; }
    float getImpactExtraDelay() const { return mImpactExtraDelay; }

    // The aimed tile, else the one kept while area damage is handed out without animation; not retained.
    HexTile* getTargetTile() const;
    void setTargetTile(HexTile* tile);
    std::vector<Unit*> getAreaTargets() const { return mAreaTargets; }
    bool hasAreaTargets() const { return !mAreaTargets.empty(); }
    void clearAreaTargets() { mAreaTargets.clear(); }
    Unit* getAreaCounterUnit() const { return mAreaCounterUnit; }
    bool isLastAreaTarget() const { return mLastAreaTarget; }
    // While the area damage is handed out without waiting: task 90 follows each hit at once.
    bool isFinishingHitsAtOnce() const { return mFinishingHitsAtOnce; }
    bool isAreaCombatReported() const { return mAreaCombatReported; }
    void setAreaCombatReported(bool reported) { mAreaCombatReported = reported; }
    bool isMarkedTarget(const Unit* unit) const { return mTargeting.isMarked(unit); }
    Unit* getSelectedTarget() const { return mTargeting.getSelected(); }
    void setSelectedTarget(Unit* unit) { mTargeting.setSelected(unit); }
    // An area attack's ring around the unit holds the tile.
    bool isTileInRange(const HexTile* tile) const;
    void collectAreaTargets();
    void showAreaMarkers(HexTile* tile) { AttackTargeting::showAreaMarkers(tile); }
    void hideAreaMarkers(HexTile* tile) { AttackTargeting::hideAreaMarkers(tile); }
    void showTargetsInRange(bool markAll) { mTargeting.showInRange(markAll); }
    void selectTargetUnit(Unit* target) { mTargeting.selectUnit(target); }
    void selectAreaTarget(Unit* target, HexTile* tile) { mTargeting.selectArea(target, tile); }
    void cancelTargeting(bool releaseTargetTile) { mTargeting.cancel(releaseTargetTile); }
    void clearTargetSelection(bool keepOwnerPreview) { mTargeting.clear(keepOwnerPreview); }
    // The tile to aim this area attack at: the target's own, or for a long unit whose tile lies outside the
    // ring, its line tile nearest the attacker (only among those in range when asked).
    HexTile* aimTileFor(const Unit* attacker, Unit* target, bool onlyInRange) const;

    // The running combat's attacker, null while none runs.
    Unit* getAttacker() const { return mAttacker; }
    Unit* getTarget() const { return mTarget; }
    // replayed: a recorded combat played again (see CombatTaskData::isReplayed).
    void startSingleCombat(Unit* attacker, Unit* target, bool counterAttack, bool replayed = false);
    void finishSingleCombat();
    void startAreaCombat(Unit* attacker, HexTile* tile, bool counterAttack, bool replayed = false);
    void applyAreaCombat();
    void finishAreaCombat();

    // Whether any attack or attackable holds an exchange now.
    static bool isAnyExchangeRunning();

protected:
    friend class AttackTargeting;
    // The record at the attack's index of the unit's template; null without one.
    virtual const AttackRecord* getRecord() const;
    // Each impact resource and delay of the record.
    void loadImpactResources();
    bool hasMoveComponent() const;
    bool unitHasAreaAttack() const;
    void startCombat(TaskData* task);
    void finishNow();
    // Logs and refuses a replayed combat of a dead or missing unit, of a unit aboard a transporter, between
    // units of one owner, or whose attack cannot hurt the target.
    static bool isReplayedCombatSound(const Unit* attacker, const Unit* target);
    // A replayed start is refused (logged) while this attack still runs a combat, when it is no counter attack
    // during a running area exchange, or when it is unsound.
    bool refusesReplayedStart(const Unit* attacker, const Unit* target, bool area, bool counterAttack,
                              bool replayed) const;
    // One round of ammunition and one attack, with message 67 below 1 round.
    void spendAmmunition(Unit* attacker);
    // The sound of the name at full volume, held while it plays; it lets go of the one held before.
    void playSound(const std::string& name) { mSound.replace(name); }
    void stopSound() { mSound.stop(); }

    Unit* mUnit = nullptr;
    gannet::GNRetained<Unit> mAttacker;
    gannet::GNRetained<Unit> mTarget;
    gannet::GNRetained<HexTile> mTargetTile;
    gannet::GNRetained<HexTile> mReplayTargetTile;
    HexTile* mLastTargetTile = nullptr;
    float mFireTimeScale = 0.5f;
    float mImpactTimeScale = 0.5f;
    std::map<std::string, float> mImpactDelayByCategory;
    float mImpactDelay = 0.0f;
    float mFirePreDelay = 0.0f;
    float mFirePostDelay = 0.0f;
    float mImpactExtraDelay = 1.0f;
    std::map<std::string, float> mImpactExtraDelayByCategory;
    std::vector<Unit*> mAreaTargets;
    bool mCounterAttack = false;
    // The running combat is a recorded one played again.
    bool mReplayed = false;
    AttackTargeting mTargeting{*this};
    Unit* mAreaCounterUnit = nullptr;
    bool mLastAreaTarget = false;
    bool mFinishingHitsAtOnce = false;
    bool mCombatFinished = true;
    bool mAreaDamageApplied = true;
    std::map<std::string, gannet::GNRetained<gannet::GNAnimation>> mImpactAnimationByCategory;
    gannet::GNRetained<gannet::GNAnimation> mImpactAnimation;
    std::map<std::string, gannet::GNRetained<spine::GNSpineSkeletonData>> mImpactSkeletonByCategory;
    std::map<std::string, std::string> mImpactSpineNameByCategory;
    gannet::GNRetained<spine::GNSpineSkeletonData> mImpactSkeleton;
    std::string mImpactSpineName;
    bool mAreaCombatReported = false;
    bool mHoldsAttackButton = false;
    // The sound this attack started last, while it plays.
    TrackedSound mSound;
};

// A frame animation of the cached one's frames name01 .. name(n-1), 1/12 s each; frames missing from the
// sprite frame cache are skipped. Autoreleased; empty for n below 2.
gannet::GNAnimation* createFrameAnimation(const std::string& name, int32_t frameCount);
// The number of frames of the cached animation of the name; 0 when it is not cached.
int32_t cachedFrameCount(const std::string& name);

} // namespace kestrelmoor
