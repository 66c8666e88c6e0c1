#include "src/hud/PausePopup.h"

namespace kestrelmoor {

PausePopup* PausePopup::create(int32_t kind) {
    (void)kind;
    return gannet::gnCreateAutoreleased<PausePopup>(
        [](PausePopup* popup) {
            if (!popup->initWithContent(nullptr)) {
                return false;
            }
            // The back key closes the pause menu.
            popup->setBackCancels(true);
            return true;
        });
}

} // namespace kestrelmoor
