/*
 * Adds up frame times in seconds until a reset.
 */
#include "src/hud/TouchTimer.h"

namespace kestrelmoor {

void TouchTimer::update(float dt) {
    mElapsed += dt;
}

void TouchTimer::reset() {
    mElapsed = 0.0f;
}

} // namespace kestrelmoor
