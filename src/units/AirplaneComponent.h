#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/HexMap.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class Unit;
struct UnitSaveData;

// Makes a unit an aircraft, registered as "airplane": landed (on an airfield of its side or a carrier) or
// flying, when each of its owner's turns uses a plane turn. Finds the nearest free landing tile, raises and
// clears the must-land warning, lands when a move ends on a free landing spot and takes off when one starts
// from a landing tile. Main thread only.
class AirplaneComponent : public UnitAbilityComponent {
public:
    ~AirplaneComponent() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    bool isLanded() const { return mLanded; }
    // Landed on layer 10, flying on layer 12.
    void land();
    void takeOff();
    // Only the state, for a unit set up before it is placed.
    void setLanded(bool landed);

    int32_t getPlaneTurns() const { return mPlaneTurns; }
    void setPlaneTurns(int32_t turns) { mPlaneTurns = turns; }
    int32_t getMaxPlaneTurns() const { return mMaxPlaneTurns; }
    void setMaxPlaneTurns(int32_t turns) { mMaxPlaneTurns = turns; }
    // Also takes the aircraft off its player's list of aircraft out of plane turns.
    void refillPlaneTurns();

    // Not retained: the map holds its tiles.
    HexTile* getLandingTile() const { return mLandingTile; }
    bool isCarrierLanding() const { return mCarrierLanding != 0; }
    bool isMustLand() const { return mMustLand; }
    int32_t getLandedUnitCategory() const { return mLandedUnitCategory; }
    int32_t getLandingDistance() const { return mLandingDistance; }
    // How many landing bases with a landing tile the searches met, over the component's life.
    int32_t getLandingBaseCount() const { return mLandingBaseCount; }

    // The nearest free landing tile of a base of the aircraft's side, measured from the tile (the aircraft's
    // own position for null); null, keeping the last one found, when there is none.
    HexTile* findLandingTile(HexTile* from);
    // The free landing tiles of the side's bases, in the order findLandingTile weighs them (a search of its
    // own, counted as one); nearestLandingTile then gives what findLandingTile(from) would find, without
    // keeping it.
    std::vector<HexTile*> getFreeLandingTiles();
    static HexTile* nearestLandingTile(const std::vector<HexTile*>& tiles, const HexTile* from);
    void updateLandingDistance();
    bool isLandingCritical();
    bool isLandingOutOfRange();
    // A turn of its owner begins with the aircraft in play.
    virtual void spendPlaneTurns(int32_t turns);
    void setMustLand();
    void clearMustLand();
    // The carrier whose footprint covers the aircraft's tile, or null.
    Unit* getCarrierOnTile() const;
    void restoreState(const UnitSaveData& record);

protected:
    int32_t mLandingBaseCount = 0;
    HexTile* mLandingTile = nullptr;
    int32_t mCarrierLanding = 0;
    int32_t mPlaneTurns = 1;
    int32_t mMaxPlaneTurns = 1;
    int32_t mLandingDistance = 0;
    // Also the owner's record.
    void storeLanded(bool landed);

    bool mLanded = true;
    bool mMustLand = false;
    int32_t mLandedUnitCategory = 0;

private:
    struct LandingSpot {
        Unit* base;
        size_t index;
        HexTile* tile;
    };
    // The landing tiles of the side's bases that take the aircraft (with strict, none it stands on itself).
    std::vector<LandingSpot> collectLandingSpots(bool strict);
    // Measures from (column, row); with strict the aircraft itself occupies its tile too. The nearest
    // free tile's base and index are stored when wanted.
    void searchLandingBases(int32_t column, int32_t row, bool strict, Unit** bestBase, size_t* bestIndex);
    void updateWarning();
};

} // namespace kestrelmoor
