#include "src/menus/MenuButton.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/audio/SoundComponent.h"
#include "src/hud/BlockButtonComponent.h"

#include <algorithm>

namespace kestrelmoor {

MenuButton::MenuButton() {
    auto* click = new SoundComponent(0);
    addComponent(click);
    click->release();
}

void MenuButton::addComponent(ButtonComponent* component) {
    if (!component) {
        return;
    }
    const auto after = std::upper_bound(mComponents.begin(), mComponents.end(), component->getPriority(),
                                        [](int priority, const gannet::GNRetained<ButtonComponent>& held) {
                                            return priority < held->getPriority();
                                        });
    mComponents.emplace(after, component);
}

void MenuButton::setBlockButtonComponent(BlockButtonComponent* component) {
    mBlockButtonComponent = component;
}

bool MenuButton::isBlocked(gannet::GNTouch* touch) const {
    return mBlockButtonComponent && mBlockButtonComponent->isBlocked(touch);
}

void MenuButton::removeSoundComponents() {
    mComponents.erase(std::remove_if(mComponents.begin(), mComponents.end(),
                                     [](const gannet::GNRetained<ButtonComponent>& component) {
                                         return dynamic_cast<SoundComponent*>(component.get()) != nullptr;
                                     }),
                      mComponents.end());
}

void MenuButton::setControllerSelected(bool selected) {
    if (selected == mSelected) {
        return;
    }
    if (selected) {
        if (!mControllerFocus) {
            // A copy: a component may change the list.
            for (const auto& component : std::vector<gannet::GNRetained<ButtonComponent>>(mComponents)) {
                component->onControllerSelected();
            }
            mControllerFocus = true;
        }
    } else {
        onReleased(false);
        mControllerFocus = false;
    }
    mSelected = selected;
}

void MenuButton::activate() {
    // The button and its components stay alive while the callback replaces the scene.
    gannet::GNRetained<MenuButton> keep(this);
    const std::vector<gannet::GNRetained<ButtonComponent>> components = mComponents;
    for (const auto& component : components) {
        if (component->getPriority() <= 0) {
            component->onActivated();
        }
    }
    if (mActivateCallback) {
        mActivateCallback(this);
    }
    for (const auto& component : components) {
        if (component->getPriority() > 0) {
            component->onActivated();
        }
    }
}

void MenuButton::onPressed() {
    for (const auto& component : std::vector<gannet::GNRetained<ButtonComponent>>(mComponents)) {
        component->onSelected();
    }
    mSelected = true;
}

void MenuButton::onReleased(bool activated) {
    for (const auto& component : std::vector<gannet::GNRetained<ButtonComponent>>(mComponents)) {
        component->onUnselected(activated);
    }
    mSelected = false;
}

bool MenuButton::isTouchInside(gannet::GNTouch* touch) {
    if (!isVisible()) {
        return false;
    }
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    const gannet::GNSize size = getContentSize();
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= size.width && point.y <= size.height;
}

void MenuButton::onEnter() {
    gannet::GNNodeRGBA::onEnter();
    if (mTouchHandlerEnabled) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        mTouchHandlerRegistered = true;
    }
}

void MenuButton::onExit() {
    gannet::GNNodeRGBA::onExit();
    if (mTouchHandlerRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        mTouchHandlerRegistered = false;
    }
}

bool MenuButton::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!isTouchInside(touch)) {
        return false;
    }
    if (mEnabled && !isBlocked(touch)) {
        onPressed();
    }
    return true;
}

void MenuButton::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (mSelected && !isTouchInside(touch)) {
        onReleased(false);
    }
}

void MenuButton::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!mSelected) {
        return;
    }
    if (isTouchInside(touch) && !isBlocked(touch)) {
        activate();
        onReleased(true);
    } else {
        onReleased(false);
    }
}

void MenuButton::gnTouchCancelled(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    if (mSelected) {
        onReleased(false);
    }
}

} // namespace kestrelmoor
