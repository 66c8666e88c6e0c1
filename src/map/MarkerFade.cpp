#include "src/map/MarkerFade.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"

#include <cfloat>

namespace kestrelmoor {

MarkerFade* MarkerFade::create() {
    return gannet::gnCreateAutoreleased<MarkerFade>([](MarkerFade* fade) { return fade->initWithDuration(0.0f); });
}

void MarkerFade::aimShow(float seconds, uint8_t opacity) {
    initWithDuration(seconds);
    mHiding = false;
    mFadeSeconds = seconds;
    mDetachSeconds = 0.0f;
    mToOpacity = opacity;
}

void MarkerFade::aimHide(float fadeSeconds, float detachSeconds) {
    initWithDuration(detachSeconds > fadeSeconds ? detachSeconds : fadeSeconds);
    mHiding = true;
    mFadeSeconds = fadeSeconds;
    mDetachSeconds = detachSeconds;
    mToOpacity = 0;
}

void MarkerFade::startWithTarget(gannet::GNNode* target) {
    GNActionInterval::startWithTarget(target);
    mColoured = dynamic_cast<gannet::GNRGBAProtocol*>(target);
    mHidden = false;
    // A show starts from the opacity at its start; a hide, like a fade queued behind nothing, from the one
    // at its first step.
    mFromTaken = !mHiding;
    if (mColoured && !mHiding) {
        mFromOpacity = mColoured->getOpacity();
    }
}

void MarkerFade::update(float t) {
    if (!mTarget) {
        return;
    }
    if (!mHidden) {
        if (mColoured && !mFromTaken) {
            mFromOpacity = mColoured->getOpacity();
            mFromTaken = true;
        }
        // The fade's own share of the elapsed time, computed as a fade of its length alone would.
        float share = mElapsed / (mFadeSeconds > FLT_EPSILON ? mFadeSeconds : FLT_EPSILON);
        share = share < 0.0f ? 0.0f : (share < 1.0f ? share : 1.0f);
        if (!mHiding) {
            share = t;
        }
        if (mColoured) {
            const float opacity = mFromOpacity + (mToOpacity - mFromOpacity) * share;
            mColoured->setOpacity(static_cast<uint8_t>(static_cast<int>(opacity)));
        }
        if (mHiding && share >= 1.0f) {
            mTarget->setVisible(false);
            mHidden = true;
        }
    }
    if (mHiding && mDetachSeconds > 0.0f && t >= 1.0f) {
        mTarget->removeFromParentAndCleanup(false);
    }
}

} // namespace kestrelmoor
