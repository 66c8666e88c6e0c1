#pragma once

#include "gannet/base/GNRetained.h"
#include "src/audio/TrackedSound.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/IGameEventReceiver.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>

namespace gannet {
class GNSpriteFrame;
}

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

class HexMap;
class MenuButtonToggleSprite;
class Player;
class Unit;

// Hides its unit from the other players: camouflage starts on demand (type 0), where the opponent does not
// see the unit (types 1 to 3), and ends when an enemy comes next to it, it fights or moves without silent
// running. Shows the camouflaged frame and keeps the unit drawn or hidden for the player whose turn it is.
// The factory adds it as "camouflage" (priority 2) to units with a camouflage record; the tile rules read
// its silent running. Main thread only.
class UnitCamouflage : public UnitAbilityComponent, public IGameEventReceiver {
public:
    UnitCamouflage();
    ~UnitCamouflage() override;

    // Reads the template's first camouflage record and the "<spriteName>Camouflaged" frame.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void enable() override;
    void disable() override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    void onGameEvent(Message* message) override;

    int32_t getCamouflageType() const { return mCamouflageType; }
    // 0 to 3.
    int32_t getCamouflageMode() const { return mMode; }
    // Silent running.
    bool isCamouflageModeActive() const { return mModeActive; }
    void setModeActive(bool active) { mModeActive = active; }
    // The template record's flag: an aircraft next to the unit on air-cover terrain does not find it.
    bool isHiddenFromAircraft() const { return mHiddenFromAircraft; }
    bool isSilentRunPaid() const { return mSilentRunPaid; }
    void setSilentRunPaid(bool paid) { mSilentRunPaid = paid; }
    bool isSilentRunAvailable() const { return mSilentRunAvailable; }
    bool isAttacked() const { return mAttackedThisTurn; }
    void setAttacked(bool attacked) { mAttackedThisTurn = attacked; }
    bool isEnding() const { return mEnding; }

    // The class-wide buttons while the unit in "active.selection" has an enabled camouflage, else null.
    static MenuButtonToggleSprite* getCamouflageButton();
    static MenuButtonToggleSprite* getSilentRunButton();
    static MenuButtonToggleSprite* getPaidSilentRunButton();

    // Whether an enemy next to the unit finds it now (type 1 also records who found it).
    bool isDetected();
    void updateVisibility();

protected:
    void startCamouflage(bool quiet, bool withSound);
    void endCamouflage(bool quiet);

    bool mModeActive = false;
    int32_t mCamouflageType = 0;
    int32_t mMode = 0;
    bool mHiddenFromAircraft = false;

private:
    void createButtons() override;
    void startDone();
    void endDone();
    void finishAtOnce();
    void runDone(void (UnitCamouflage::*done)());
    void showFrame(bool camouflaged);
    void onUnitPlaced(Unit* placed);
    void onUnitMoved(Unit* moved);
    // Whether this unit is in the unit or footprint list of a tile next to the other unit's footprint.
    bool standsNextTo(const Unit* other) const;
    bool isSelected() const;
    int32_t ownerId() const;
    Player* ownerOrListed() const;

    gannet::GNRetained<gannet::GNSpriteFrame> mCamouflagedFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mNormalFrame;
    bool mQuietStart = false;
    bool mQuietEnd = false;
    TrackedSound mCamouflageSound;
    bool mStarting = false;
    bool mEnding = false;
    bool mSilentRunPaid = false;
    bool mInitializing = false;
    bool mDestroying = false;
    bool mSilentRunAvailable = false;
    bool mAttackedThisTurn = false;
    bool mRegistered = false;
    bool mHoldsButtons = false;
    bool mHoldsSilentRunButton = false;
    bool mHoldsPaidSilentRunButton = false;
};

} // namespace kestrelmoor
