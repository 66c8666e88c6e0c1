#pragma once

#include "src/rules/MapState.h"

namespace kestrelmoor {

class Unit;

// A tile's view that hides and reveals the nodes of the units on or over a tile that fog covered or left,
// fading them with fade. A multi-tile unit hides once its whole footprint is fogged. Main thread only.
class UnitFogView : public TileView {
public:
    UnitFogView(const MapState& state, const TileState& tile) : mState(state), mTile(tile) {}

    void onFogChanged(bool seen) override { (void)seen; }
    void onUnitsFogChanged(bool seen, bool fade) override;
    // A unit on the tile came into sight (true) or went out of it.
    virtual void onOccupiedShown(bool shown) { (void)shown; }

    // The place under a unit's node, which may lie between tiles while the unit moves; not limited to the
    // map.
    static TilePlace getPlaceUnderNode(const MapState& state, const Unit& unit);

private:
    const MapState& mState;
    const TileState& mTile;
};

} // namespace kestrelmoor
