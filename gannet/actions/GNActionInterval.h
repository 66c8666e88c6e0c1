#pragma once

#include "gannet/actions/GNFiniteTimeAction.h"

namespace gannet {

// Base of every action that lasts a given time: step turns the frame times into a normalised time in
// [0, 1] and hands it to update, which a concrete interval action supplies. The first step after a start
// only sets time 0. The duration is never 0: FLT_EPSILON stands in for it.
class GNActionInterval : public GNFiniteTimeAction {
public:
    GNActionInterval();
    ~GNActionInterval() override;

    // Autoreleased; changes nothing for its duration.
    static GNActionInterval* create(float duration);

    bool initWithDuration(float duration);

    float getElapsed() const { return mElapsed; }

    GNObject* copyWithZone(GNZone* zone) override;
    bool isDone() override;
    void startWithTarget(GNNode* target) override;
    void step(float dt) override;
    // Interval actions without a reverse of their own report and give null.
    GNFiniteTimeAction* reverse() override;

    // Not supported by interval actions: both only report.
    void setAmplitudeRate(float amplitudeRate);
    float getAmplitudeRate();

protected:
    float mElapsed = 0.0f;
    bool mFirstTick = true;
};

} // namespace gannet
