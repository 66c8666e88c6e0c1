#pragma once

#include "gannet/base/GNGeometry.h"
#include "src/object/Component.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Unit;

// The hex map's component that turns touches on the map into game actions: it pans and zooms the map, and
// decides what a tap on a tile means (the selection wheel, selecting a unit, or the tile for the selected
// unit). It keeps the tiles a mission script left tappable. Main thread only.
class MapControlComponent : public Component {
public:
    // Autoreleased; null without an owner. An owner that is no hex map gets no map moves.
    static MapControlComponent* create(GameObject* owner, int32_t priority, const char* name, int32_t id);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // True while no tile was singled out, else whether the tile is among them (a null entry stands for a
    // position outside the map).
    bool isTileEnabled(const HexTile* tile) const;
    int32_t getEnabledTileCount() const { return static_cast<int32_t>(mEnabledTiles.size()); }

    // Whether a tap on the tile should open the selection wheel instead of acting on one unit.
    bool needsSelectionWheel(HexTile* tile, Unit* selected, bool attackMode, bool rotationMode) const;
    // Whether the stacked-tile pick prefers a over b; no strict weak order, so only the insertion sort
    // may use it.
    static bool isCandidateBefore(Unit* a, Unit* b);

private:
    void tap(int32_t column, int32_t row, HexTile* tile);
    void selectTile(int32_t column, int32_t row);
    void longPressOnTile(int32_t taskId, int32_t column, int32_t row);
    void longPress(TaskData* task, int32_t column, int32_t row, HexTile* tile);
    // Step 2 of a tap on nothing: the selection goes when it stands on an enabled tile.
    void deselectOnEnabledTile(GameObject* selection);
    // A tap on a tile with several units: the first candidate that fits is selected.
    void pickFromStack(HexTile* tile, Unit* selected, int32_t mode, bool loadTarget);
    void zoom(float factor, float centreX, float centreY);
    void scroll(float dx, float dy);
    void glide();

    HexMap* mMap = nullptr;
    // The last scroll step, carried on after the finger lifts.
    gannet::GNPoint mLastDragDelta;
    // Tiles of the map, which outlives the component; a null entry for a position outside it.
    std::vector<HexTile*> mEnabledTiles;
};

} // namespace kestrelmoor
