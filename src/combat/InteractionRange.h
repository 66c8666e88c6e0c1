#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class HexMap;
class Unit;

// Draws the unit's fire range ("fire.range") as marker 45 on task 26 (1, ·) and takes it off on (0, ·).
// Main thread only.
class InteractionRange : public Component {
public:
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

private:
    Unit* mUnit = nullptr;
    gannet::GNRetained<HexMap> mHexMap;
};

} // namespace kestrelmoor
