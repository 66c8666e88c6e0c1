#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <vector>

namespace kestrelmoor {

class HexTile;

// A unit's supplies for others; holds only what its callers need so far (the tiles where aircraft may
// land in a stationary supplier's area, and its load with its limit). Main thread only.
class SupplyComponent : public Component {
public:
    SupplyComponent() { mTypeId = kSupplyTypeId; }

    // Not retained.
    const std::vector<HexTile*>& getLandingTiles() const { return mLandingTiles; }
    void addLandingTile(HexTile* tile) { mLandingTiles.push_back(tile); }
    int32_t getSupplyLoad() const { return mSupplyLoad; }
    // Kept within 0 and the maximum.
    void setSupplyLoad(int32_t load) { mSupplyLoad = load < 0 ? 0 : (load > mMaxSupplyLoad ? mMaxSupplyLoad : load); }
    int32_t getMaxSupplyLoad() const { return mMaxSupplyLoad; }
    void consumeSupplyLoad(int32_t amount) { setSupplyLoad(mSupplyLoad - amount); }

protected:
    std::vector<HexTile*> mLandingTiles;
    int32_t mSupplyLoad = 0;
    int32_t mMaxSupplyLoad = 0;
};

} // namespace kestrelmoor
