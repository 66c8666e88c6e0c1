#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <vector>

namespace gannet {

class GNAnimation;
class GNSpriteFrame;

// Plays a frame animation on a target that shows sprite frames (GNSpriteProtocol): each frame is shown
// when its share of the loop is reached; with the animation's restore flag the frame shown before comes
// back when the action stops.
class GNAnimate : public GNActionInterval {
public:
    GNAnimate();
    ~GNAnimate() override;

    // Autoreleased; null without an animation.
    static GNAnimate* create(GNAnimation* animation);

    bool initWithAnimation(GNAnimation* animation);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    // The frames in the opposite order.
    GNAnimate* reverse() override;
    virtual GNAnimation* getAnimation();
    virtual void setAnimation(GNAnimation* animation);

protected:
    GNRetained<GNAnimation> mAnimation;
    // Where frame i begins, as a fraction of one loop; frame 0 begins at 0.
    std::vector<float> mSplitTimes;
    int mNextFrame = 0;
    GNRetained<GNSpriteFrame> mOriginalFrame;
    uint32_t mExecutedLoops = 0;
};

} // namespace gannet
