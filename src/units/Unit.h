#pragma once

#include "src/object/GameObject.h"

namespace kestrelmoor {

// The game's unit entity; holds only what its callers need so far (the death sound asks whether the unit
// is hidden). Main thread only.
class Unit : public GameObject {
public:
    // Hidden units play no death sound.
    bool isInvisible() const { return mHiddenByFog; }
    // Hides or shows the unit because of fog of war; the fade is not drawn yet.
    void setHiddenByFog(bool hidden, float fadeSeconds) {
        (void)fadeSeconds;
        mHiddenByFog = hidden;
    }

private:
    bool mHiddenByFog = false;
};

} // namespace kestrelmoor
