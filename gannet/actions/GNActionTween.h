#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <string>

namespace gannet {

// Implemented by targets whose float properties a GNActionTween drives by name.
class GNActionTweenDelegate {
public:
    virtual ~GNActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const char* key) = 0;
};

// Drives one named float property of a target that implements GNActionTweenDelegate from one value to
// another.
class GNActionTween : public GNActionInterval {
public:
    GNActionTween();
    ~GNActionTween() override;

    // Autoreleased.
    static GNActionTween* create(float duration, const char* key, float from, float to);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, const char* key, float from, float to);

    // A target without the delegate is reported ("target must implement GNActionTweenDelegate") and left
    // alone.
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

protected:
    std::string mKey;
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mDelta = 0.0f;
    GNActionTweenDelegate* mDelegate = nullptr;
};

} // namespace gannet
