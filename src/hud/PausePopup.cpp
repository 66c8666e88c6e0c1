#include "src/hud/PausePopup.h"

namespace kestrelmoor {

PausePopup* PausePopup::create(int32_t kind) {
    (void)kind;
    return gannet::gnCreateAutoreleased<PausePopup>(
        [](PausePopup* popup) { return popup->initWithContent(nullptr); });
}

} // namespace kestrelmoor
