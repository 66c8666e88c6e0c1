/*
 * Creates the tooltip through the base subtitle's initialiser and stores the button and unit ids
 * only once that succeeds; a failed initialisation returns false before they are set.
 */
#include "src/hud/InteractionButtonTooltip.h"

namespace kestrelmoor {

namespace {

constexpr float kFontSize = 9.0f;

} // namespace

InteractionButtonTooltip* InteractionButtonTooltip::create(const std::string& text, int buttonId, int unitId) {
    return gannet::gnCreateAutoreleased<InteractionButtonTooltip>([&](InteractionButtonTooltip* tooltip) {
        if (!tooltip->initWithText(text, kTooltipStyle, true, true, kFontSize, 0.0f)) {
            return false;
        }
        tooltip->mButtonId = buttonId;
        tooltip->mUnitId = unitId;
        return true;
    });
}

} // namespace kestrelmoor
