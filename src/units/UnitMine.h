#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/IGameEventReceiver.h"
#include "src/rules/SpringMine.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>

namespace kestrelmoor {

class HexTile;
class Unit;

// What makes a unit a mine: who sees it, which enemy sets it off and how (message 127, the victim's
// attackable then starts the mine's attack), and that any combat uses it up. A tile keeps it in its mine
// slot. Main thread only.
class UnitMine : public UnitAbilityComponent, public IGameEventReceiver {
public:
    // Autoreleased, named "mine"; null without a unit as owner.
    static UnitMine* create(GameObject* owner);

    ~UnitMine() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void onGameEvent(Message* message) override;

    bool isRevealed() const { return mRevealed; }
    void reveal();
    // Without refreshing the look: a restored battle shows its units afterwards.
    void setRevealed(bool revealed);
    void updateVisibility();
    // A mine on the tile that the active player owns or that has been revealed: such a tile is not offered
    // for building on it, while a hidden enemy mine must not give itself away.
    static bool isKnownMineOn(const HexTile* tile);

    bool isTriggered() const { return mTriggered; }
    Unit* getPendingVictim() const { return mPendingVictim.get(); }
    gannet::GNSprite* getMarkerSprite() const { return mMarkerSprite.get(); }

protected:
    bool mRevealed = false;

private:
    // What the mine does to the unit as it stands now.
    MineSpringOutcome springOn(const Unit* unit) const;
    void checkVictim(Unit* unit, bool immediate);
    void triggerOnPlacement();
    void afterCombat(TaskData* task);
    void showMarker();
    void hideMarker();
    void forgetVictim(const Unit* unit);

    bool mFogLifted = false;
    gannet::GNRetained<gannet::GNSprite> mMarkerSprite;
    bool mTriggered = false;
    gannet::GNRetained<Unit> mPendingVictim;
    bool mWaitingForUncamouflage = false;
};

} // namespace kestrelmoor
