#pragma once

// A short message over the game for a few seconds: white text, optionally with an image, in a translucent
// black box that fades in, stays for the duration (or until touched) and fades out. It lives in the
// director's notification node, above every scene; at most one toast is there at a time. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNTouchDelegate.h"
#include "service/graphics/GNToastSettings.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNNodeRGBA;
}

namespace mvutil {

class GNToast : public gannet::GNObject, public gannet::GNTargetedTouchDelegate {
public:
    // The tag of a toast's box in the notification node.
    static constexpr int kViewTag = 6984678;

    ~GNToast() override;

    // Autoreleased.
    static GNToast* makeText(const std::string& text);
    bool initWithText(const std::string& text);

    // Each writes into the toast's own settings and returns the toast, so calls can be chained.
    GNToast* setDuration(int64_t milliseconds);
    GNToast* setGravity(int gravity);
    // The offsets move the box from where the gravity puts it, in points (y downwards).
    GNToast* setGravity(int gravity, int64_t offsetLeft, int64_t offsetTop);
    GNToast* setPostion(const gannet::GNPoint& position);
    // The toast's own settings, made on first call as a copy of the shared ones.
    GNToastSettings* theSettings();

    void show() { show(GNToastSettings::kTypePlain); }
    // With the image the settings hold for the type. Replaces any toast on the screen.
    void show(int type);
    // Fades the box out; it stays, invisible, until the next toast takes its place.
    void hideToast();
    // Takes the box away at once.
    void removeToast();

    // The box once shown; null before.
    gannet::GNNodeRGBA* getView() const { return mView; }

    // A touch on the visible box hides it and goes no further.
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    void stopListening();

    std::string mText;
    gannet::GNRetained<GNToastSettings> mSettings;
    int64_t mOffsetLeft = 0;
    int64_t mOffsetTop = 0;
    gannet::GNRetained<gannet::GNNodeRGBA> mView;
    bool mListening = false;
    bool mHidden = false;
};

} // namespace mvutil
