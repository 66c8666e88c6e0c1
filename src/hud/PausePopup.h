#pragma once

#include "src/menus/Popup.h"

#include <cstdint>

namespace kestrelmoor {

// The battle's pause menu; holds only what its callers need so far: a popup that opening puts on the
// notification layer and closing takes off. Main thread only.
class PausePopup : public Popup {
public:
    // Autoreleased.
    static PausePopup* create(int32_t kind);
};

} // namespace kestrelmoor
