#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

// What makes a unit a mine; holds only what its callers need so far (whether it has been detected, that
// is revealed). Main thread only.
class UnitMine : public Component {
public:
    // Autoreleased, named "mine"; null without an owner.
    static UnitMine* create(GameObject* owner);

    bool isDetected() const { return mDetected; }
    void setDetected(bool detected) { mDetected = detected; }

protected:
    bool mDetected = false;
};

} // namespace kestrelmoor
