#pragma once

// A layer over the whole screen that takes every touch, controller button and key while it is in the
// scene, whatever its opacity, and hands them to its owner's callbacks. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "src/hud/InertInputDelegate.h"

#include <functional>

namespace kestrelmoor {

class MenuBackground;

class FullscreenOverlay : public gannet::GNLayerColor, public InertInputDelegate {
public:
    // The touch is null for a controller button, a key or performTap.
    using TouchCallback = std::function<void(gannet::GNTouch*, gannet::GNEvent*)>;
    using AfterTapCallback = std::function<void()>;
    // Served before every other touch handler of the game.
    static constexpr int kTouchPriority = -500;

    ~FullscreenOverlay() override;

    // Opaque black with the menu background and a black flash layer for fades; the callbacks run only
    // while the target (not retained) is set. Autoreleased.
    static FullscreenOverlay* create(gannet::GNObject* target, TouchCallback tap, TouchCallback press,
                                     AfterTapCallback afterTap);
    // A plain layer of the colour. Autoreleased.
    static FullscreenOverlay* createWithColor(const gannet::gnColor4B& color, gannet::GNObject* target,
                                              TouchCallback tap, TouchCallback press, AfterTapCallback afterTap);
    bool initFull(gannet::GNObject* target, TouchCallback tap, TouchCallback press, AfterTapCallback afterTap);
    bool initPlain(const gannet::gnColor4B& color, gannet::GNObject* target, TouchCallback tap,
                   TouchCallback press, AfterTapCallback afterTap);

    // The screen goes black in half the time and comes back with the content shown.
    void fadeIn(float duration);
    void fadeOut(float duration);
    // The tap callback when touch is on and no action runs; the key counts as handled in any case.
    virtual bool performTap();

    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    MenuBackground* getBackground() const { return mBackground; }
    gannet::GNLayerColor* getFlashLayer() const { return mFlashLayer.get(); }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    // The first key handler taps; the second does nothing.
    void keypadValueA(intptr_t value) override;

    // Codes 1 to 4 (the navigation) are ignored.
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string& moduleId, mvutil::InputDevice* device, int button) override;

private:
    void setCallbacks(gannet::GNObject* target, TouchCallback tap, TouchCallback press, AfterTapCallback afterTap);
    // Tap and after-tap, unless the overlay runs an action.
    void tap(gannet::GNTouch* touch, gannet::GNEvent* event);

    gannet::GNObject* mTarget = nullptr;
    TouchCallback mTap;
    TouchCallback mPress;
    AfterTapCallback mAfterTap;
    MenuBackground* mBackground = nullptr;
    gannet::GNRetained<gannet::GNLayerColor> mFlashLayer;
    bool mInputDelegateAdded = false;
};

} // namespace kestrelmoor
