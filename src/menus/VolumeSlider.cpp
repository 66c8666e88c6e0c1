/*
 * Turns touches, controller buttons and a stick axis into a value from 0 to 1, shown by a knob and
 * a fill bar on a track. Each change of the value goes through setKnobX, which keeps value, knob
 * and fill in step. The input handlers tell the delegate of changes while they happen and once
 * more on release, whereas setValue alone tells it nothing. Controller input only sets a
 * direction, which update turns into movement each frame while the slider has the focus.
 */
#include "src/menus/VolumeSlider.h"

#include "gannet/input/GNTouch.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/input/InputManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

// An unknown frame name leaves the sprite with the picture it has.
void showFrame(gannet::GNSprite* sprite, const std::string& name) {
    if (gannet::GNSpriteFrame* frame = frameNamed(name)) {
        sprite->setDisplayFrame(frame);
    }
}

} // namespace

VolumeSlider* VolumeSlider::create(const std::string& iconFrameName, float value) {
    return gannet::gnCreateAutoreleased<VolumeSlider>(
        [&](VolumeSlider* slider) { return slider->initWithIcon(iconFrameName, value); });
}

// Covers a slider destroyed while still registered; after onExit the flag is false and nothing is
// removed twice.
VolumeSlider::~VolumeSlider() {
    if (mInputRegistered) {
        mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    }
}

bool VolumeSlider::initWithIcon(const std::string& iconFrameName, float value) {
    if (!init()) {
        return false;
    }
    mIconFrameName = iconFrameName;
    mTrack = frameSprite("Slider");
    const gannet::GNSize track = mTrack->getContentSize();
    // The node is taller than the track, which sits at mid height: a 40 high track gives a 68 high
    // node with its centre line at 34.
    setContentSize(gannet::GNSize(track.width, track.height * 1.7f));
    mTrack->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mTrack->setPosition(gannet::GNPoint(0.0f, getContentSize().height * 0.5f));
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    addChild(mTrack.get());

    if (gannet::GNTexture2D* texture = gannet::GNTextureCache::sharedTextureCache()->addImage("gfx/SliderFill.PNG")) {
        mFill = gannet::GNProgressTimer::create(gannet::GNSprite::createWithTexture(texture));
    }
    if (mFill) {
        mFill->setType(gannet::kGNProgressTimerTypeBar);
        mFill->setMidpoint(gannet::GNPoint(0.0f, 0.5f));
        mFill->setBarChangeRate(gannet::GNPoint(1.0f, 0.0f));
        // Stretches the fill to 92% of the track: for a 300 wide track and a 138 wide fill the
        // scale is 276 / 138 = 2. The test avoids dividing by zero.
        const float fillWidth = mFill->getContentSize().width;
        if (fillWidth > 0.0f) {
            mFill->setScaleX(track.width * 0.92f / fillWidth);
        }
        mFill->setPosition(gannet::GNPoint(track.width * 0.5f, track.height * 0.5f));
        mTrack->addChild(mFill.get());
    }

    mKnob = frameSprite("ButtonOpt");
    mKnob->setPosition(gannet::GNPoint(track.width * 0.5f, track.height * 0.4f));
    mTrack->addChild(mKnob.get());
    if (!mIconFrameName.empty()) {
        mIcon = frameSprite(mIconFrameName);
        const gannet::GNSize knob = mKnob->getContentSize();
        mIcon->setPosition(gannet::GNPoint(knob.width * 0.5f, knob.height * 0.5f));
        mKnob->addChild(mIcon.get());
    }
    // The knob's centre stops this far from either end of the track. setValue computes with both
    // pads, so they must be set before it runs.
    mPadLeft = mPadRight = mKnob->getContentSize().width * 0.45f;
    setValue(value);
    return true;
}

// Takes x in track coordinates, which match the node's because the track starts at x 0. With a 236
// wide track and pads of 18 the range is 200: x 118 gives 0.5, and x 10 clamps to 0 with the knob
// at 18. A track too narrow for its pads gives 0 instead of a division by zero.
void VolumeSlider::setKnobX(float x) {
    const float range = mTrack->getContentSize().width - mPadLeft - mPadRight;
    mValue = range > 0.0f ? std::clamp((x - mPadLeft) / range, 0.0f, 1.0f) : 0.0f;
    mKnob->setPositionX(range * mValue + mPadLeft);
    if (mFill) {
        mFill->setPercentage(mValue * 100.0f);
    }
}

// The inverse of the mapping in setKnobX: with a range of 200 and pads of 18, 0.25 becomes x 68.
// Values outside 0 to 1 are clamped, so callers may overshoot.
void VolumeSlider::setValue(float value) {
    const float range = mTrack->getContentSize().width - mPadLeft - mPadRight;
    setKnobX(mPadLeft + range * std::clamp(value, 0.0f, 1.0f));
}

void VolumeSlider::setOpacity(uint8_t opacity) {
    // The icon and the fill are optional, hence the null test.
    for (gannet::GNRGBAProtocol* part : std::initializer_list<gannet::GNRGBAProtocol*>{
             mTrack.get(), mKnob.get(), mIcon.get(), mFill.get()}) {
        if (part) {
            part->setOpacity(opacity);
        }
    }
}

uint8_t VolumeSlider::getOpacity() const {
    return mTrack->getOpacity();
}

// The knob has normal, "Pressed" and "Select" frames, while the icon changes only between normal
// and "Pressed".
void VolumeSlider::showFrames(const char* knobSuffix, bool iconPressed) {
    showFrame(mKnob.get(), std::string("ButtonOpt") + knobSuffix);
    if (mIcon) {
        showFrame(mIcon.get(), iconPressed ? mIconFrameName + "Pressed" : mIconFrameName);
    }
}

bool VolumeSlider::insideX(float x) const {
    return x >= -kTouchMarginX && x <= getContentSize().width + kTouchMarginX;
}

bool VolumeSlider::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!isVisible()) {
        return false;
    }
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    // The margin widens the touch area to the left, to the right and below, but not above.
    if (!insideX(point.x) || point.y < -mTouchMarginY || point.y > getContentSize().height) {
        return false;
    }
    // The value jumps to the touch at once, and is set before the delegate is told so that it can
    // read the new one.
    setKnobX(point.x);
    if (mDelegate) {
        mDelegate->onSliderValueChanging(this);
    }
    showFrames("Pressed", true);
    return true;
}

// Height is ignored during a drag. Past the side margins the last value stays until the finger
// comes back.
void VolumeSlider::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    if (!insideX(point.x)) {
        return;
    }
    setKnobX(point.x);
    if (mDelegate) {
        mDelegate->onSliderValueChanging(this);
    }
}

void VolumeSlider::released() {
    if (mDelegate) {
        mDelegate->onSliderValueChanged(this);
    }
}

void VolumeSlider::gnTouchEnded(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    released();
    showFrames("", false);
}

// A cancelled touch counts as a release: the value reached is kept and reported, not rolled back.
void VolumeSlider::gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) {
    gnTouchEnded(touch, event);
}

void VolumeSlider::onControllerSelect() {
    MenuButton::onControllerSelect();
    showFrames("Select", false);
}

void VolumeSlider::onControllerUnselect() {
    MenuButton::onControllerUnselect();
    showFrames("", false);
}

void VolumeSlider::onButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int button) {
    if (!hasControllerFocus()) {
        return;
    }
    // Button 4 raises the value and button 3 lowers it, at full speed until released.
    if (button == 4) {
        mDirection = 1.0f;
    } else if (button == 3) {
        mDirection = -1.0f;
    }
}

void VolumeSlider::onButtonReleased(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int button) {
    if (hasControllerFocus() && (button == 3 || button == 4)) {
        mDirection = 0.0f;
        released();
    }
}

void VolumeSlider::onAxisChanged(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int axis,
                                 float value, float /*previousValue*/) {
    if (!hasControllerFocus() || axis != 1) {
        return;
    }
    // The stick's deflection is the speed: 0.5 moves half as fast as a held button. A reading
    // below the threshold counts as letting go, and update ignores the small remainder.
    mDirection = value;
    if (std::fabs(value) < PlayerProfile::sharedInstance()->getStickThreshold()) {
        released();
    }
}

void VolumeSlider::update(float dt) {
    // A button released after the focus has gone is ignored by onButtonReleased, so the direction
    // is cleared here; otherwise the knob would run on when the focus returned.
    if (!hasControllerFocus()) {
        mDirection = 0.0f;
    }
    if (std::fabs(mDirection) < PlayerProfile::sharedInstance()->getStickThreshold()) {
        return;
    }
    // Scaling by dt keeps the speed independent of the frame rate, and setValue stops the knob at
    // the ends.
    setValue(mValue + mDirection * kControllerSpeed * dt);
    if (mDelegate) {
        mDelegate->onSliderValueChanging(this);
    }
}

void VolumeSlider::onEnter() {
    MenuButton::onEnter();
    scheduleUpdate();
    if (!mInputRegistered) {
        mvutil::InputManager::sharedInstance()->addDelegate(this, "");
        mInputRegistered = true;
    }
}

void VolumeSlider::onExit() {
    if (mInputRegistered) {
        mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
        mInputRegistered = false;
    }
    unscheduleUpdate();
    MenuButton::onExit();
}

} // namespace kestrelmoor
