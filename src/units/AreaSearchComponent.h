#pragma once

#include "gannet/base/GNRetained.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

class HexTile;
class HexTileMesh;

// A paid one-shot search over the tiles within a radius of the unit (the mine detector, the sonar): its
// button starts it, a second start or "finish now" ends the running one first, and while it runs the area
// is outlined on the map, its tiles marked for the movement range and the input blocked. Main thread only.
class AreaSearchComponent : public UnitAbilityComponent {
public:
    struct Outline {
        uint32_t colour;
        uint32_t innerColour;
        float width;
    };

    bool isRunning() const { return mRunning; }
    HexTileMesh* getAreaMesh() const { return mAreaMesh.get(); }
    void handleTask(TaskData* task) override;

protected:
    // The button's interaction mode, the task that starts a search and the tag of its finishing action.
    AreaSearchComponent(int32_t mode, int32_t startTask, int32_t finishTag);

    // mReplayed tells whether the search is played again from a recording.
    virtual void start(int32_t param1) = 0;
    virtual void finish() = 0;

    // Clears the map's area marker and takes the tiles within the radius; without a map, a tile or a
    // radius the last ones stay.
    void gatherTiles(HexTile* own, int32_t radius);
    // The outline of the tiles given, each marked for the outline while it is made.
    void outlineArea(gannet::GNArray* area, const Outline& look);
    // Fades the outline in on the map.
    void showArea();
    // Marks the tiles for the movement range and asks the unit to show it.
    void markRange();
    // Takes the colour and the range marks off the tiles.
    void unmarkRange();

    std::vector<HexTile*> mTilesInRange;
    gannet::GNRetained<HexTileMesh> mAreaMesh;
    bool mRunning = false;
    // The running or last search was played again from a recording (see ActionTaskData::isReplayed).
    bool mReplayed = false;

private:
    int32_t mMode;
    int32_t mStartTask;
    int32_t mFinishTag;
};

} // namespace kestrelmoor
