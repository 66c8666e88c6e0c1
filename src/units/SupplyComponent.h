#pragma once

#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <vector>

namespace kestrelmoor {

class HexTile;

// A unit's supplies for others; holds only what its callers need so far (the tiles where aircraft may
// land in a stationary supplier's area). Main thread only.
class SupplyComponent : public Component {
public:
    SupplyComponent() { mTypeId = kSupplyTypeId; }

    // Not retained.
    const std::vector<HexTile*>& getLandingTiles() const { return mLandingTiles; }

protected:
    std::vector<HexTile*> mLandingTiles;
};

} // namespace kestrelmoor
