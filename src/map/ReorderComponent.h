#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/HexMap.h"
#include "src/object/Component.h"

namespace kestrelmoor {

// Keeps a unit's draw order on the map in step with its layer: task 24 (0, 0) re-sorts it for its layer
// and the tile under its position, task 24 (1, z) draws it at z. Main thread only.
class ReorderComponent : public Component {
public:
    // Autoreleased, priority 0 and no name; null without an owner.
    static ReorderComponent* create(GameObject* owner);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;

private:
    gannet::GNRetained<HexMap> mMap;
};

} // namespace kestrelmoor
