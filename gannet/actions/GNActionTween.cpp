/*
 * Feeds the target a float that runs linearly between two values, labelled with a key. Starting
 * looks up the delegate interface on the target, and each update hands it the value for the
 * current time.
 */
#include "gannet/actions/GNActionTween.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNActionTween::GNActionTween() = default;

GNActionTween::~GNActionTween() = default;

GNActionTween* GNActionTween::create(float duration, const char* key, float from, float to) {
    return gnCreateAutoreleased<GNActionTween>(
        [&](GNActionTween* action) { return action->initWithDuration(duration, key, from, to); });
}

bool GNActionTween::initWithDuration(float duration, const char* key, float from, float to) {
    GNActionInterval::initWithDuration(duration);
    // A std::string cannot be built from a null pointer, so a null key becomes an empty one.
    mKey = key ? key : "";
    mFrom = from;
    mTo = to;
    return true;
}

void GNActionTween::startWithTarget(GNNode* target) {
    mDelegate = dynamic_cast<GNActionTweenDelegate*>(target);
    GNAssert(mDelegate != nullptr, "target must implement GNActionTweenDelegate");
    GNActionInterval::startWithTarget(target);
    mDelta = mTo - mFrom;
}

void GNActionTween::update(float t) {
    if (mDelegate && mTarget) {
        // Counted back from the end, so t = 1 gives mTo itself. From 10 to 30, t = 0.25 gives 30 -
        // 20 * 0.75 = 15.
        mDelegate->updateTweenAction(mTo - mDelta * (1.0f - t), mKey.c_str());
    }
}

GNFiniteTimeAction* GNActionTween::reverse() {
    return create(mDuration, mKey.c_str(), mTo, mFrom);
}

} // namespace gannet
