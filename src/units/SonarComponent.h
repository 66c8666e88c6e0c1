#pragma once

#include "src/object/Component.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

class HexTile;

// A ship's sonar; holds only what its callers need so far (the contact tiles of its last ping and the turns
// they stay marked). Main thread only.
class SonarComponent : public Component {
public:
    int32_t getContactTurnsLeft() const { return mContactTurnsLeft; }
    void setContactTurnsLeft(int32_t turns) { mContactTurnsLeft = turns; }
    // Not retained.
    const std::vector<HexTile*>& getContactTiles() const { return mContactTiles; }
    void setContactTiles(std::vector<HexTile*> tiles) { mContactTiles = std::move(tiles); }

protected:
    int32_t mContactTurnsLeft = 0;
    std::vector<HexTile*> mContactTiles;
};

} // namespace kestrelmoor
