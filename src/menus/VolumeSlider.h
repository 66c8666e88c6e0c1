#pragma once

// The horizontal slider of the menus (volumes, animation speed, the gold brought into a battle): a track
// with a fill bar and a knob carrying an icon, a value from 0 to 1 that follows the finger or a game
// controller while it has the focus. It keeps the value only in itself and reports each change and the end
// of a drag to its delegate. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/misc_nodes/GNProgressTimer.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/InertInputDelegate.h"
#include "src/menus/MenuButton.h"

#include <string>

namespace kestrelmoor {

class VolumeSlider;

class VolumeSliderDelegate {
public:
    virtual ~VolumeSliderDelegate() = default;
    // While the slider is dragged or pushed.
    virtual void onSliderValueChanging(VolumeSlider* slider) = 0;
    // When the finger is lifted or a controller push ends.
    virtual void onSliderValueChanged(VolumeSlider* slider) = 0;
    // A stepwise change; not called by the slider itself.
    virtual void onSliderStepped(VolumeSlider* slider, int direction) { (void)slider, (void)direction; }
};

class VolumeSlider : public MenuButton, public gannet::GNKeypadDelegate, public InertInputDelegate {
public:
    static constexpr float kTouchMarginX = 20.0f;
    // A full push of the stick crosses the whole range in two seconds.
    static constexpr float kControllerSpeed = 0.5f;

    // The icon frame may be empty (no icon). Autoreleased.
    static VolumeSlider* create(const std::string& iconFrameName, float value);

    // Clamped to 0..1; moves the knob and the fill.
    void setValue(float value);
    float getValue() const { return mValue; }
    void setDelegate(VolumeSliderDelegate* delegate) { mDelegate = delegate; }

    gannet::GNSprite* getKnob() const { return mKnob.get(); }
    gannet::GNSprite* getIcon() const { return mIcon.get(); }
    gannet::GNProgressTimer* getFill() const { return mFill.get(); }

    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    void setColor(const gannet::gnColor3B&) override {}
    const gannet::gnColor3B& getColor() const override { return gannet::gnWHITE; }

    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void onControllerSelect() override;
    void onControllerUnselect() override;
    // Codes 4 (increase) and 3 (decrease) push while held; axis 1 pushes by its value.
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void onAxisChanged(const std::string& moduleId, mvutil::InputDevice* device, int axis, float value,
                       float previousValue) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    ~VolumeSlider() override;

private:
    bool initWithIcon(const std::string& iconFrameName, float value);
    void setKnobX(float x);
    void showFrames(const char* knobSuffix, bool iconPressed);
    bool insideX(float x) const;
    void released();

    std::string mIconFrameName;
    float mPadLeft = 0.0f;
    float mPadRight = 0.0f;
    float mValue = 0.0f;
    gannet::GNRetained<gannet::GNSprite> mTrack;
    gannet::GNRetained<gannet::GNSprite> mKnob;
    gannet::GNRetained<gannet::GNSprite> mIcon;
    gannet::GNRetained<gannet::GNProgressTimer> mFill;
    VolumeSliderDelegate* mDelegate = nullptr;
    float mTouchMarginY = 0.0f;
    float mDirection = 0.0f;
    bool mInputRegistered = false;
};

} // namespace kestrelmoor
