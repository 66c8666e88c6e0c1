/*
 * Each update asks the derived class, passed in as Wrapper, for the rate through its
 * amplitudeRateAt, writes that rate to the held action and forwards the same time to it. The held
 * action is started and updated but not stepped here, so the wrapper's own duration sets the pace.
 */
#pragma once

// The shared body of GNAccelAmplitude, GNDeccelAmplitude and GNAccelDeccelAmplitude: each runs another
// action and sets its amplitude rate from the time before every update; only the curve differs.

#include "gannet/actions/GNActionInterval.h"
#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNRetained.h"

namespace gannet {

template <typename Wrapper> class GNAmplitudeWrapper : public GNActionInterval {
public:
    // Autoreleased; null without an other action.
    static Wrapper* create(GNAction* action, float duration) {
        return gnCreateAutoreleased<Wrapper>(
            [&](Wrapper* wrapper) { return wrapper->initWithAction(action, duration); });
    }

    bool initWithAction(GNAction* action, float duration) {
        if (!gnCheck(action != nullptr, "")) {
            return false;
        }
        GNActionInterval::initWithDuration(duration);
        mRate = 1.0f;
        mOther = action;
        return true;
    }

    float getRate() const { return mRate; }
    void setRate(float rate) { mRate = rate; }

    GNObject* copyWithZone(GNZone* zone) override {
        std::unique_ptr<GNZone> temporaryZone;
        auto* copy = gnCopyObjectFor<Wrapper>(zone, temporaryZone);
        GNActionInterval::copyWithZone(zone);
        // The held action is copied as well, so the two wrappers do not drive the same object.
        copy->initWithAction(gnAutoreleasedCopy(mOther.get()), mDuration);
        // Must follow initWithAction, which resets the rate to 1.
        copy->setRate(mRate);
        return copy;
    }

    void startWithTarget(GNNode* target) override {
        GNActionInterval::startWithTarget(target);
        mOther->startWithTarget(target);
    }

    void update(float t) override {
        const float amplitudeRate = static_cast<Wrapper*>(this)->amplitudeRateAt(t);
        // The effect type is tried first because an effect is usually an interval action too, and
        // the interval's setter is not virtual: called through that type it would only report and
        // leave the effect's rate unchanged.
        if (auto* effect = dynamic_cast<GNAmplitudeEffect*>(mOther.get())) {
            effect->setAmplitudeRate(amplitudeRate);
        } else if (auto* interval = dynamic_cast<GNActionInterval*>(mOther.get())) {
            interval->setAmplitudeRate(amplitudeRate);
        }
        // Comes after the rate is set, so this update already uses the new strength.
        mOther->update(t);
    }

    // Null when the other action has none.
    GNFiniteTimeAction* reverse() override {
        auto* finite = dynamic_cast<GNFiniteTimeAction*>(mOther.get());
        GNFiniteTimeAction* reversed = finite ? finite->reverse() : nullptr;
        return reversed ? create(reversed, mDuration) : nullptr;
    }

protected:
    float mRate = 1.0f;
    GNRetained<GNAction> mOther;
};

} // namespace gannet
