#pragma once

// The touchable button of the menus; holds only what its callers need so far. It draws nothing itself:
// its components give it a look and a sound, and its callback is what it does. Touches, the back key and
// controller focus press, fire and release it. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouchDelegate.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/ButtonComponent.h"

#include <functional>
#include <vector>

namespace kestrelmoor {

class MenuButton : public gannet::GNNodeRGBA, public gannet::GNTargetedTouchDelegate {
public:
    using Callback = std::function<void(MenuButton*)>;

    // With the default click (a SoundComponent of priority 0).
    MenuButton();

    // Retained; components act in ascending priority, those of equal priority in the order they came.
    void addComponent(ButtonComponent* component);
    // Asked when a touch begins and ends: a blocked button takes the touch but neither presses nor fires.
    void setBlockButtonComponent(BlockButtonComponent* component);
    BlockButtonComponent* getBlockButtonComponent() const { return mBlockButtonComponent.get(); }
    void removeSoundComponents();
    const std::vector<gannet::GNRetained<ButtonComponent>>& getComponents() const { return mComponents; }

    void setActivateCallback(Callback callback) { mActivateCallback = std::move(callback); }

    // Controller navigation links, stored only.
    void setLeftNeighbor(MenuButton* button) { mLeftNeighbor = button; }
    void setRightNeighbor(MenuButton* button) { mRightNeighbor = button; }
    MenuButton* getLeftNeighbor() const { return mLeftNeighbor; }
    MenuButton* getRightNeighbor() const { return mRightNeighbor; }

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    // Pressed, by a touch or by controller focus.
    bool isControllerSelected() const { return mSelected; }
    void setControllerSelected(bool selected);

    // Components of priority 0 or below, then the callback, then the others.
    virtual void activate();
    virtual void onPressed();
    // Ends the press; activated tells whether the button fired.
    virtual void onReleased(bool activated);

    // Whether the button registers its own touch handler when it enters; a scene that forwards touches
    // to it turns this off before adding it.
    void setTouchHandlerEnabled(bool enabled) { mTouchHandlerEnabled = enabled; }
    bool isTouchInside(gannet::GNTouch* touch);

    void onEnter() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    bool isBlocked(gannet::GNTouch* touch) const;

    std::vector<gannet::GNRetained<ButtonComponent>> mComponents;
    gannet::GNRetained<BlockButtonComponent> mBlockButtonComponent;
    Callback mActivateCallback;
    MenuButton* mLeftNeighbor = nullptr;
    MenuButton* mRightNeighbor = nullptr;
    bool mEnabled = true;
    bool mSelected = false;
    bool mControllerFocus = false;
    bool mTouchHandlerEnabled = true;
    bool mTouchHandlerRegistered = false;
};

} // namespace kestrelmoor
