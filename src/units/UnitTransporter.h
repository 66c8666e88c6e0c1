#pragma once

#include "src/units/UnitTransport.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class Unit;

// The transporter's side of a transport, registered as "transporter": while the unit is selected it marks
// the own units that can board, boards the one chosen with two taps, marks the tiles where the unit of the
// place mode may be put down and unloads it there. A bunker ("Occupyable") changes side with its occupant.
// Main thread only.
class UnitTransporter : public UnitTransport {
public:
    ~UnitTransporter() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void clearSelection() override;
    float onLoaded(bool animate, Unit* partner) override;
    void afterLoaded() override;
    float onUnloaded(bool animate, Unit* partner, HexTile* tile) override;
    void afterUnloaded() override;

    virtual bool findUnloadTiles(bool countOnly);
    virtual bool findLoadableUnits(bool onlyInLoadingMode, bool countOnly);
    // The cargo shown on the transporter; drawn by the transporter's view once it has one.
    virtual void addCargoVisual(Unit* cargo, float fadeSeconds) {
        (void)cargo;
        (void)fadeSeconds;
    }
    virtual void removeCargoVisual(float fadeSeconds) { (void)fadeSeconds; }

    bool isPlacing() const { return mPlacing; }
    int32_t getPlaceIndex() const { return mPlaceIndex; }
    // Not retained by the caller.
    std::vector<Unit*> getLoadCandidates() const;
    std::vector<HexTile*> getUnloadCandidates() const;

private:
    void dropCandidates();
    void onUnloadTilesFrame(float dt);
    void onLoadableUnitsFrame(float dt);
    void unscheduleFrames();
    void setTargetsFlag(bool any);

    std::vector<gannet::GNRetained<Unit>> mLoadCandidates;
    std::vector<gannet::GNRetained<HexTile>> mUnloadCandidates;
    int32_t mPlaceIndex = 0;
    bool mPlacing = false;
};

} // namespace kestrelmoor
