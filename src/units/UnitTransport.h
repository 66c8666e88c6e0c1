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

// The state machine both sides of a transport share: the two-tap choice of a partner or a tile, the walk to
// the partner, the load and unload animations and their end, and finishing at once (task 90). The side that
// receives task 79 or 84 runs the transport and calls the side parts of the "transporter" and
// "transportable" components. Main thread only.
class UnitTransport : public UnitAbilityComponent {
public:
    ~UnitTransport() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    void load(Unit* actor, Unit* target);
    void unload(Unit* transporter, Unit* cargo, int32_t column, int32_t row);
    void startLoadAnimation();
    void selectLoadTarget(Unit* tapped, const std::vector<Unit*>& candidates);

    virtual void selectUnloadTile(Unit* cargo, HexTile* tile, const std::vector<HexTile*>& candidates);
    virtual void clearSelection();
    virtual bool prepareLoad();
    virtual void finishLoad();
    // The side's part of a load; how long its animation runs.
    virtual float onLoaded(bool animate, Unit* partner) = 0;
    virtual void afterLoaded() = 0;
    virtual void startUnload();
    virtual void finishUnload();
    virtual float onUnloaded(bool animate, Unit* partner, HexTile* tile) = 0;
    virtual void afterUnloaded() = 0;

    Unit* getSelectedTarget() const { return mSelectedTarget.get(); }
    HexTile* getSelectedTile() const { return mSelectedTile.get(); }
    bool isInLoadingMode() const { return mInLoadingMode; }
    bool isLoading() const { return mLoading; }
    bool isUnloading() const { return mUnloading; }
    Unit* getTransporterUnit() const { return mTransporterUnit.get(); }
    Unit* getCargoUnit() const { return mCargoUnit.get(); }

protected:
    // The tiles of the searched area on which each candidate was found.
    std::map<Unit*, std::vector<HexTile*>>& targetTiles() { return mTargetTiles; }
    void setInLoadingMode(bool on);
    HexMap* getHexMap() const { return mMap.get(); }
    bool isUnloadAnimationStarted() const { return mUnloadAnimationStarted; }
    // The first tap on an unload tile that needs no path: marked and announced.
    void chooseUnloadTile(HexTile* tile);

private:
    bool takenByTransporter() const;
    void onLoadFrame(float dt);
    // Unschedules the load's next frame; false when none was scheduled.
    bool cancelLoadFrame();
    // Lets the input go when the load blocked it.
    void releaseInput();
    void dropPair();
    void stopSteps();
    void runStep(float seconds, void (UnitTransport::*step)());
    void dropSelectedTarget(int32_t markParam);
    void dropSelectedTile();
    bool replayedLoadAllowed() const;

    bool mLoading = false;
    bool mUnloading = false;
    gannet::GNRetained<HexTile> mSelectedTile;
    gannet::GNRetained<Unit> mSelectedTarget;
    gannet::GNRetained<Unit> mTransporterUnit;
    gannet::GNRetained<Unit> mCargoUnit;
    gannet::GNRetained<HexTile> mUnloadTile;
    std::map<Unit*, std::vector<HexTile*>> mTargetTiles;
    bool mMoveFirst = false;
    // The load or unload under way was played again from a recording.
    bool mReplayed = false;
    gannet::GNRetained<Path> mPath;
    bool mInLoadingMode = false;
    bool mLoadPending = false;
    bool mLoadAnimationStarted = false;
    bool mUnloadAnimationStarted = false;
    bool mLoadScheduled = false;
    bool mInputBlocked = false;
};

} // namespace kestrelmoor
