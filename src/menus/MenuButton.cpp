/*
 * Turns touches and controller focus into press, release and activate steps, and passes each step
 * to a list of components kept in priority order as well as to the stored callbacks. A touch runs
 * from gnTouchBegan through onPressed to gnTouchEnded, which calls activate and then onReleased;
 * controller focus enters through setControllerSelected and leaves through the same onReleased.
 * mSelected is shared by both paths and decides whether a later move, end or cancel still concerns
 * the button. The steps walk a snapshot of the list, so a hook or callback may change the
 * components.
 */
#include "src/menus/MenuButton.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/SoundComponent.h"
#include "src/util/PauseCounters.h"

#include <algorithm>

namespace kestrelmoor {

MenuButton::MenuButton() {
    auto* click = new SoundComponent(0);
    addComponent(click);
    // The list holds its own reference by now, so the one that came with new is given up here.
    click->release();
}

void MenuButton::addComponent(ButtonComponent* component) {
    if (!component) {
        return;
    }
    // Finds the first entry with a higher priority, so equal ones keep their order of arrival:
    // adding 0 to 0, 0, 5 puts it third. The priority is read only on insertion and has to stay
    // fixed afterwards for the order to hold.
    const auto after = std::upper_bound(mComponents.begin(), mComponents.end(), component->getPriority(),
                                        [](int priority, const gannet::GNRetained<ButtonComponent>& held) {
                                            return priority < held->getPriority();
                                        });
    mComponents.emplace(after, component);
}

void MenuButton::addComponentWithTag(ButtonComponent* component, int tag) {
    if (component) {
        component->setTag(tag);
    }
    addComponent(component);
}

// With a shared tag the first match in priority order wins.
ButtonComponent* MenuButton::getComponentByTag(int tag) const {
    for (const auto& component : mComponents) {
        if (component->getTag() == tag) {
            return component.get();
        }
    }
    return nullptr;
}

// An unknown component, or the null that removeComponentByTag passes for an unknown tag, matches
// nothing and leaves the list alone.
void MenuButton::removeComponent(ButtonComponent* component) {
    const auto held = std::find_if(mComponents.begin(), mComponents.end(),
                                   [component](const gannet::GNRetained<ButtonComponent>& c) { return c.get() == component; });
    if (held != mComponents.end()) {
        mComponents.erase(held);
    }
}

void MenuButton::removeComponentByTag(int tag) {
    removeComponent(getComponentByTag(tag));
}

void MenuButton::removeAllButtonComponents() {
    mComponents.clear();
}

// The component serves twice: as the veto that isBlocked asks and as a list member that receives
// the hooks. Null lifts the veto, but a component set earlier stays in the list.
void MenuButton::setBlockButtonComponent(BlockButtonComponent* component) {
    mBlockButtonComponent = component;
    addComponent(component);
}

bool MenuButton::isBlocked(gannet::GNTouch* touch) const {
    return mBlockButtonComponent && mBlockButtonComponent->isBlocked(touch);
}

// Goes by type, so the click added in the constructor is dropped as well.
void MenuButton::removeSoundComponents() {
    mComponents.erase(std::remove_if(mComponents.begin(), mComponents.end(),
                                     [](const gannet::GNRetained<ButtonComponent>& component) {
                                         return dynamic_cast<SoundComponent*>(component.get()) != nullptr;
                                     }),
                      mComponents.end());
}

void MenuButton::setPressCallbacks(Callback pressed, Callback released) {
    mPressedCallback = std::move(pressed);
    mReleasedCallback = std::move(released);
}

void MenuButton::setTouchCallbacks(Callback began, Callback ended) {
    mTouchBeganCallback = std::move(began);
    mTouchEndedCallback = std::move(ended);
}

void MenuButton::setTouchMargin(int horizontal, int vertical) {
    mHorizontalTouchMargin = horizontal;
    mVerticalTouchMargin = vertical;
}

void MenuButton::setControllerSelected(bool selected) {
    if (selected == mSelected) {
        return;
    }
    if (selected) {
        // Focus can outlast mSelected, since a touch release clears only the latter. Selecting
        // again then restores mSelected without repeating the hooks and the callback.
        if (!mControllerFocus) {
            onControllerSelect();
        }
    } else {
        onControllerUnselect();
    }
    mSelected = selected;
}

void MenuButton::onControllerSelect() {
    for (const auto& component : componentsSnapshot()) {
        component->onControllerSelected();
    }
    run(mPressedCallback);
    mControllerFocus = true;
}

void MenuButton::onControllerUnselect() {
    // Goes through the virtual onReleased, so overrides, components and the released callback see
    // a release without activation.
    onReleased(false);
    mControllerFocus = false;
}

void MenuButton::activate() {
    // The button and its components stay alive while the callback replaces the scene.
    gannet::GNRetained<MenuButton> keep(this);
    // Priority splits the hooks around the callback: with -1, 0 and 5, the first two run before it
    // and the last after it. One snapshot serves both loops, so components removed by the callback
    // still get their turn.
    const std::vector<gannet::GNRetained<ButtonComponent>> components = componentsSnapshot();
    for (const auto& component : components) {
        if (component->getPriority() <= 0) {
            component->onActivated();
        }
    }
    run(mActivateCallback);
    for (const auto& component : components) {
        if (component->getPriority() > 0) {
            component->onActivated();
        }
    }
}

void MenuButton::onPressed() {
    for (const auto& component : componentsSnapshot()) {
        component->onSelected();
    }
    run(mPressedCallback);
    // Set last, so hooks and the callback still see the old value; onReleased does the same.
    mSelected = true;
}

void MenuButton::onReleased(bool activated) {
    for (const auto& component : componentsSnapshot()) {
        component->onUnselected(activated);
    }
    run(mReleasedCallback);
    mSelected = false;
}

void MenuButton::onToggled(bool toggled) {
    for (const auto& component : componentsSnapshot()) {
        component->onToggled(toggled);
    }
}

// The first glyph in priority order that is attached counts; while the button is selected an
// unattached one does too. Zero means there is none.
int MenuButton::getControllerButton() const {
    for (const auto& component : mComponents) {
        const auto* glyph = dynamic_cast<const ControllerButtonComponent*>(component.get());
        if (glyph && (glyph->isAttached() || mSelected)) {
            return glyph->getButtonCode();
        }
    }
    return 0;
}

bool MenuButton::isTouchInside(gannet::GNTouch* touch) {
    if (isInputBlocked() && !mTouchableWhileLocked) {
        return false;
    }
    // The parents' visibility is not asked.
    if (!isVisible()) {
        return false;
    }
    // The margins widen the area on all four sides, edges included: a button of 100 x 40 with
    // margins 10 and 5 takes x from -10 to 110 and y from -5 to 45.
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    const gannet::GNSize size = getContentSize();
    const auto left = static_cast<float>(-mHorizontalTouchMargin);
    const auto bottom = static_cast<float>(-mVerticalTouchMargin);
    return point.x >= left && point.y >= bottom && point.x <= size.width - left && point.y <= size.height - bottom;
}

void MenuButton::onEnter() {
    gannet::GNNodeRGBA::onEnter();
    if (mTouchHandlerEnabled) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, mTouchPriority, true);
        // Remembers the actual registration, so onExit removes the delegate even if
        // mTouchHandlerEnabled has changed in between.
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
        run(mTouchBeganCallback);
    }
    // A disabled or vetoed button still claims the touch, but no press starts.
    return true;
}

// Sliding off ends the press for good: mSelected is cleared, so sliding back does not press again
// and lifting the finger does not activate.
void MenuButton::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (mSelected && !isTouchInside(touch)) {
        onReleased(false);
        run(mTouchEndedCallback);
    }
}

void MenuButton::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    // A veto begun while the touch was down leaves the button pressed.
    if (isBlocked(touch) || !mSelected) {
        return;
    }
    // activate holds its own reference only until it returns, while onReleased and the last
    // callback still need the button.
    gannet::GNRetained<MenuButton> keep(this);
    if (isTouchInside(touch)) {
        activate();
        onReleased(true);
    } else {
        onReleased(false);
    }
    run(mTouchEndedCallback);
}

// Releases without activation and, unlike an end or a slide off the button, does not run
// mTouchEndedCallback.
void MenuButton::gnTouchCancelled(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    if (mSelected) {
        onReleased(false);
    }
}

} // namespace kestrelmoor
