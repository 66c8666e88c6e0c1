#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/units/Unit.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

// The acting side of a supply, registered as "supplier": finds and marks the units its supply component
// can serve, takes the two taps on a target, walks a mobile supplier next to it and applies the supply.
// Main thread only.
class UnitSupplier : public UnitAbilityComponent {
public:
    UnitSupplier();
    ~UnitSupplier() override;

    // False unless the owner is a unit with a supply component.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    bool collectTargets(bool checkOnly, bool inSupplyMode);
    void clearTargets(int32_t flag);
    void onUnitTapped(Unit* unit);
    void startSupply();
    void applySupply();

    // Not retained by the caller.
    std::vector<Unit*> getTargets() const;
    Unit* getSelectedTarget() const { return mSelectedTarget.get(); }
    bool isSupplyMode() const { return mSupplyMode; }
    bool isApproaching() const { return mApproaching; }

private:
    void createButtons() override;
    void releaseButtons() override;
    bool isMobileSupplier() const;
    std::vector<HexTile*> originTiles() const;
    // The last unit of the tile (its own, then its footprint's) that this supplier can supply now.
    Unit* candidateOn(HexTile* tile) const;
    bool collectTargetsInRange(bool checkOnly, const std::vector<HexTile*>& origins);
    bool collectLandedAircraft(bool checkOnly);
    bool registered(const Unit* unit) const;
    void registerTarget(Unit* unit, HexTile* tile);
    void dropSelectedTarget();
    void refreshTargets(float dt);
    void scheduleOnce(void (UnitSupplier::*frame)(float));
    void performSupplyFrame(float dt);
    void onMoveFinished(bool arrived);
    void performSupply();
    void scheduleFinish();
    void finishSupply();
    void afterSupply();
    void abortSupply();
    float speed() const;
    void setTargetsFlag(bool any);

    gannet::GNRetained<Unit> mActor;
    gannet::GNRetained<Unit> mTarget;
    gannet::GNRetained<Unit> mSelectedTarget;
    gannet::GNRetained<Path> mSelectedPath;
    std::vector<gannet::GNRetained<Unit>> mTargets;
    std::map<Unit*, std::vector<HexTile*>> mTargetTiles;
    bool mSupplyMode = false;
    bool mApproaching = false;
    bool mMoving = false;
    bool mApplied = false;
    // The supply under way was played again from a recording.
    bool mReplayed = false;
};

} // namespace kestrelmoor
