#pragma once

#include "src/object/Component.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class HexTile;
class Unit;

// Changes a unit's frame with the terrain it stands on, as its template's sprite-tile record maps them
// (a mapped terrain may also sink the sprite by 6 points); registered as "spriteTile". Changes while
// moving cross-fade and move over the step when the record's animate flag is set. Main thread only.
class SpriteTileComponent : public Component {
public:
    // Autoreleased; null when the owner is no unit.
    static SpriteTileComponent* create(GameObject* owner, int32_t priority, const char* name, int32_t index);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    // For every tile the unit enters; an immediate change or a record without its animate flag takes no
    // time.
    void updateForTile(HexTile* tile, bool immediate, float duration);

    const std::string& getFrameName() const { return mFrameName; }
    bool isLowered() const { return mLowered; }

private:
    void setFrameName(const std::string& name, float duration);
    void setLowered(bool lowered, float duration);

    Unit* mUnit = nullptr;
    std::string mFrameName;
    bool mLowered = false;
};

} // namespace kestrelmoor
