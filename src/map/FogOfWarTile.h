#pragma once

namespace kestrelmoor {

// One position of the fog of war; holds only what its callers need so far (whether the active player
// sees the tile now and has explored it). Main thread only.
class FogOfWarTile {
public:
    bool isSeeing() const { return mSeeing; }
    void setSeeing(bool seeing) { mSeeing = seeing; }
    bool isExplored() const { return mExplored; }
    void setExplored(bool explored) { mExplored = explored; }

private:
    bool mSeeing = false;
    bool mExplored = false;
};

} // namespace kestrelmoor
