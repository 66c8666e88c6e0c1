#pragma once

// A platform view as the banner frame's parts use it: a rectangle in its parent's coordinates (points, y
// growing downwards), hidden and touchable switches, a background colour, children over their parent, and
// the animations of its layer by key. Nothing on this platform draws it, since no banner backend exists;
// touches reach it through sendTouch. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <map>
#include <string>
#include <vector>

namespace mvinternal {

class PlatformView : public gannet::GNObject {
public:
    struct Color {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 0.0f;
    };
    // A layer animation of one value of the key path, repeated repeatCount times.
    struct Animation {
        std::string keyPath;
        float fromValue = 0.0f;
        float toValue = 0.0f;
        float duration = 0.0f;
        float repeatCount = 0.0f;
    };

    explicit PlatformView(const gannet::GNRect& frame = gannet::GNRect());
    ~PlatformView() override;

    const gannet::GNRect& getFrame() const { return mFrame; }
    void setFrame(const gannet::GNRect& frame) { mFrame = frame; }
    bool isHidden() const { return mHidden; }
    void setHidden(bool hidden) { mHidden = hidden; }
    bool isUserInteractionEnabled() const { return mUserInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { mUserInteractionEnabled = enabled; }
    const Color& getBackgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const Color& color) { mBackgroundColor = color; }

    // Retained; a view with another parent leaves it first.
    void addSubview(PlatformView* view);
    void removeFromSuperview();
    PlatformView* getSuperview() const { return mSuperview; }
    std::vector<PlatformView*> getSubviews() const;

    // The deepest shown, touchable view under the point (in this view's own coordinates), the children
    // added last asked first; null when there is none.
    PlatformView* hitTest(const gannet::GNPoint& point);
    // A touch that begins and ends at the point: the view hitTest finds gets both, in its own coordinates.
    // Returns that view.
    PlatformView* sendTouch(const gannet::GNPoint& point);

    // A new animation under a key replaces the old one.
    void addAnimation(const std::string& key, const Animation& animation) { mAnimations[key] = animation; }
    void removeAllAnimations() { mAnimations.clear(); }
    size_t getAnimationCount() const { return mAnimations.size(); }
    // Null when none runs under the key.
    const Animation* getAnimation(const std::string& key) const;

protected:
    virtual void touchBegan(const gannet::GNPoint& point) { (void)point; }
    virtual void touchEnded(const gannet::GNPoint& point) { (void)point; }

private:
    gannet::GNRect mFrame;
    bool mHidden = false;
    bool mUserInteractionEnabled = true;
    Color mBackgroundColor;
    PlatformView* mSuperview = nullptr;
    std::vector<gannet::GNRetained<PlatformView>> mSubviews;
    std::map<std::string, Animation> mAnimations;
};

} // namespace mvinternal
