#pragma once

#include "gannet/base/GNGeometry.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class HexMap;

// Turns the touch gestures sent to the map into map moves; holds only what its callers need so far: the
// pinch zoom (task 15), the scroll (16) and the glide after a scroll (17). Main thread only.
class MapControlComponent : public Component {
public:
    // Autoreleased; null without an owner. An owner that is no hex map gets no map moves.
    static MapControlComponent* create(GameObject* owner, int32_t priority, const char* name, int32_t id);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

private:
    void zoom(float factor, float centreX, float centreY);
    void scroll(float dx, float dy);
    void glide();

    HexMap* mMap = nullptr;
    // The last scroll step, carried on after the finger lifts.
    gannet::GNPoint mLastDragDelta;
};

} // namespace kestrelmoor
