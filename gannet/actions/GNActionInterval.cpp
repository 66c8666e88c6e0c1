#include "gannet/actions/GNActionInterval.h"

#include "gannet/base/GNAssert.h"

#include <cfloat>
#include <cmath>

namespace gannet {

GNActionInterval::GNActionInterval() = default;

GNActionInterval::~GNActionInterval() = default;

GNActionInterval* GNActionInterval::create(float duration) {
    auto* action = new GNActionInterval();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

bool GNActionInterval::initWithDuration(float duration) {
    // Keeps the normalised time a division by a non-zero duration.
    mDuration = duration == 0.0f ? FLT_EPSILON : duration;
    mElapsed = 0.0f;
    mFirstTick = true;
    return true;
}

GNObject* GNActionInterval::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNActionInterval>(zone, temporaryZone);
    GNFiniteTimeAction::copyWithZone(zone);
    copy->initWithDuration(mDuration);
    return copy;
}

bool GNActionInterval::isDone() {
    return mElapsed >= mDuration;
}

void GNActionInterval::startWithTarget(GNNode* target) {
    GNFiniteTimeAction::startWithTarget(target);
    mElapsed = 0.0f;
    mFirstTick = true;
}

void GNActionInterval::step(float dt) {
    if (mFirstTick) {
        mFirstTick = false;
        mElapsed = 0.0f;
    } else {
        mElapsed += dt;
    }
    // Written out rather than through fminf and fmaxf (library calls, every action every frame), with their
    // answers: a not-a-number duration counts as FLT_EPSILON and a not-a-number time as 1, so the time always
    // lands in [0, 1].
    const float t = mElapsed / (mDuration > FLT_EPSILON ? mDuration : FLT_EPSILON);
    update(t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f));
}

GNFiniteTimeAction* GNActionInterval::reverse() {
    GNAssert(false, "GNIntervalAction: reverse not implemented.");
    return nullptr;
}

void GNActionInterval::setAmplitudeRate(float amplitudeRate) {
    (void)amplitudeRate;
    GNAssert(false, "");
}

float GNActionInterval::getAmplitudeRate() {
    GNAssert(false, "");
    return 0.0f;
}

} // namespace gannet
