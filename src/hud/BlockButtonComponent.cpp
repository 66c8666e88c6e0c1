/*
 * Answers whether a button is blocked: with a HUD the button's current tag decides, and a null
 * button counts as free; without one the stored fallback is returned.
 */
#include "src/hud/BlockButtonComponent.h"

#include "src/hud/GlobalHud.h"
#include "src/menus/MenuButton.h"

namespace kestrelmoor {

BlockButtonComponent* BlockButtonComponent::create(MenuButton* button, GlobalHud* hud) {
    auto* component = new BlockButtonComponent();
    component->autorelease();
    component->mButton = button;
    component->mHud = hud;
    return component;
}

bool BlockButtonComponent::isBlocked(gannet::GNTouch* /*touch*/) const {
    if (!mHud) {
        return mAlwaysBlock;
    }
    return mButton && mHud->isButtonBlocked(mButton->getTag());
}

} // namespace kestrelmoor
