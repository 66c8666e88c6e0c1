#pragma once

// The HUD's one selection wheel: opened over a tile that holds several units, placed and scaled for the
// map's zoom, and closed by a tap elsewhere. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/hud/SelectionWheel.h"

#include <cstdint>
#include <vector>

namespace gannet {
class GNNode;
} // namespace gannet

namespace kestrelmoor {

class HexMap;
class Unit;

class SelectionWheelSlot : public gannet::GNObject {
public:
    // The owner (the HUD, not retained) takes the wheel as its child. Autoreleased.
    static SelectionWheelSlot* create(gannet::GNNode* owner);

    // The wheel's scale and its offset from its tile for a map scale and an arc type.
    static float scaleFor(float mapScale);
    static gannet::GNPoint offsetFor(float mapScale, int32_t arcType);

    // The unit is the selection (may be null); the ids are those the action bar highlights.
    void open(HexMap* map, int32_t column, int32_t row, Unit* unit, const std::vector<int32_t>& highlighted);
    void place(HexMap* map);
    void close();
    // The wheel lets go of itself when it closes.
    void releaseWheel() { mWheel.reset(); }
    bool isOpen() const { return mWheel && mWheel->isOpen(); }
    SelectionWheel* getWheel() const { return mWheel.get(); }
    // A tap elsewhere closes the wheel, and the overlays its units lent come back at once.
    void onTileTapped(int32_t column, int32_t row);

private:
    gannet::GNNode* mOwner = nullptr;
    gannet::GNRetained<SelectionWheel> mWheel;
};

} // namespace kestrelmoor
