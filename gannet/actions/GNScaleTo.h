#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Scales its target to a scale on each axis.
class GNScaleTo : public GNActionInterval {
public:
    GNScaleTo();
    ~GNScaleTo() override;

    // Autoreleased; the scale for both axes.
    static GNScaleTo* create(float duration, float scale);
    static GNScaleTo* create(float duration, float scaleX, float scaleY);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, float scale);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    float mStartScaleX = 0.0f;
    float mStartScaleY = 0.0f;
    float mEndScaleX = 0.0f;
    float mEndScaleY = 0.0f;
    float mDeltaX = 0.0f;
    float mDeltaY = 0.0f;
};

} // namespace gannet
