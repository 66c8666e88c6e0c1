#pragma once

// The touchable button of every menu, popup and most of the battle HUD. It draws nothing itself: its
// components give it a look, a sound and extra behaviour, and its callbacks are what it does. Touches,
// controller focus and controller confirms press, fire and release it. Main thread only.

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
    // A target's operation bound to it; an empty one is skipped.
    using Callback = std::function<void(MenuButton*)>;

    // With the default click (a SoundComponent of priority 0).
    MenuButton();

    // Retained; components act in ascending priority, those of equal priority in the order they came.
    // A component added twice is held twice.
    void addComponent(ButtonComponent* component);
    void addComponentWithTag(ButtonComponent* component, int tag);
    // The first with the tag; null when none.
    ButtonComponent* getComponentByTag(int tag) const;
    // Nothing when the component is not attached.
    void removeComponent(ButtonComponent* component);
    void removeComponentByTag(int tag);
    void removeAllButtonComponents();
    void removeSoundComponents();
    const std::vector<gannet::GNRetained<ButtonComponent>>& getComponents() const { return mComponents; }
    // Asked when a touch begins and ends: a blocked button takes the touch but neither presses nor fires.
    void setBlockButtonComponent(BlockButtonComponent* component);
    BlockButtonComponent* getBlockButtonComponent() const { return mBlockButtonComponent.get(); }

    void setActivateCallback(Callback callback) { mActivateCallback = std::move(callback); }
    void setPressCallbacks(Callback pressed, Callback released);
    // Began runs after a touch pressed the button; ended when a pressing touch leaves or ends.
    void setTouchCallbacks(Callback began, Callback ended);

    // Controller navigation links, stored only.
    void setUpNeighbor(MenuButton* button) { mUpNeighbor = button; }
    void setDownNeighbor(MenuButton* button) { mDownNeighbor = button; }
    void setLeftNeighbor(MenuButton* button) { mLeftNeighbor = button; }
    void setRightNeighbor(MenuButton* button) { mRightNeighbor = button; }
    MenuButton* getUpNeighbor() const { return mUpNeighbor; }
    MenuButton* getDownNeighbor() const { return mDownNeighbor; }
    MenuButton* getLeftNeighbor() const { return mLeftNeighbor; }
    MenuButton* getRightNeighbor() const { return mRightNeighbor; }

    // Lower values are asked first; a change takes effect on the next entry.
    void setTouchPriority(int priority) { mTouchPriority = priority; }
    int getTouchPriority() const { return mTouchPriority; }
    void setTouchMargin(int margin) { setTouchMargin(margin, margin); }
    void setTouchMargin(int horizontal, int vertical);
    void setTouchableWhileLocked(bool touchable) { mTouchableWhileLocked = touchable; }
    bool isTouchableWhileLocked() const { return mTouchableWhileLocked; }

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    // Pressed, by a touch or by controller focus.
    bool isControllerSelected() const { return mSelected; }
    void setControllerSelected(bool selected);
    bool hasControllerFocus() const { return mControllerFocus; }

    // Components of priority 0 or below, then the callback, then the others.
    virtual void activate();
    virtual void onPressed();
    // Ends the press; activated tells whether the button fired.
    virtual void onReleased(bool activated);
    virtual void onControllerSelect();
    virtual void onControllerUnselect();
    virtual void onToggled(bool toggled);
    // The code of the controller glyph the button shows (always, or while pressed); 0 when none.
    virtual int getControllerButton() const;

    // Whether the button registers its own touch handler when it enters; a scene that forwards touches
    // to it turns this off before adding it.
    void setTouchHandlerEnabled(bool enabled) { mTouchHandlerEnabled = enabled; }
    virtual bool isTouchInside(gannet::GNTouch* touch);

    void onEnter() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) override;

protected:
    // A copy, so that a hook may change the list while it is walked.
    std::vector<gannet::GNRetained<ButtonComponent>> componentsSnapshot() const { return mComponents; }
    void run(const Callback& callback) {
        if (callback) {
            callback(this);
        }
    }

private:
    bool isBlocked(gannet::GNTouch* touch) const;

    std::vector<gannet::GNRetained<ButtonComponent>> mComponents;
    gannet::GNRetained<BlockButtonComponent> mBlockButtonComponent;
    Callback mActivateCallback;
    Callback mPressedCallback;
    Callback mReleasedCallback;
    Callback mTouchBeganCallback;
    Callback mTouchEndedCallback;
    MenuButton* mUpNeighbor = nullptr;
    MenuButton* mDownNeighbor = nullptr;
    MenuButton* mLeftNeighbor = nullptr;
    MenuButton* mRightNeighbor = nullptr;
    int mTouchPriority = 0;
    int mHorizontalTouchMargin = 0;
    int mVerticalTouchMargin = 0;
    bool mEnabled = true;
    bool mSelected = false;
    bool mControllerFocus = false;
    bool mTouchableWhileLocked = false;
    bool mTouchHandlerEnabled = true;
    bool mTouchHandlerRegistered = false;
};

} // namespace kestrelmoor
