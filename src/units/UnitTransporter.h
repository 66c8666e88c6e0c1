#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

class Unit;

// The view side of a transporter, registered as "transporter"; holds only what its callers need so far (the
// cargo shown on it, which the transporter's view draws once it is built). Main thread only.
class UnitTransporter : public Component {
public:
    virtual void addCargoVisual(Unit* cargo, float fadeSeconds) {
        (void)cargo;
        (void)fadeSeconds;
    }
    virtual void removeCargoVisual(float fadeSeconds) { (void)fadeSeconds; }
};

} // namespace kestrelmoor
