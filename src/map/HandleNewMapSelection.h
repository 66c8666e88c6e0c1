#pragma once

#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

// Turns a tile tapped for the selected unit (task 33) into its next move target; holds only what its
// callers need so far: a first tap on a tile that no other component took marks it as the target and tells
// the unit with task 61 (column, row). Main thread only.
class HandleNewMapSelection : public Component {
public:
    // Autoreleased, no name; null without an owner.
    static HandleNewMapSelection* create(GameObject* owner, int32_t priority);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    // Forgets the target; the next tap is a first one again.
    void resetSelection();

    bool hasTarget() const { return mTargetColumn >= 0; }
    int32_t getTargetColumn() const { return mTargetColumn; }
    int32_t getTargetRow() const { return mTargetRow; }

private:
    int32_t mTargetColumn = -1;
    int32_t mTargetRow = -1;
};

} // namespace kestrelmoor
