#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdint>

namespace gannet {

// Runs an action a fixed number of times, restarting it on the target for each repetition. An instant
// inner action runs one time fewer than the count given.
class GNRepeat : public GNActionInterval {
public:
    GNRepeat();
    ~GNRepeat() override;

    // Autoreleased; null without an inner action.
    static GNRepeat* create(GNFiniteTimeAction* action, uint32_t times);

    bool initWithAction(GNFiniteTimeAction* action, uint32_t times);

    GNObject* copyWithZone(GNZone* zone) override;
    bool isDone() override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    // The inner action's reverse, repeated as often as this one.
    GNRepeat* reverse() override;

protected:
    // The count as it was given; the stored count is one less for an instant inner action.
    uint32_t givenCount() const;
    // Where the repetition after the current one begins, in normalised time.
    void advanceDeadline();

    uint32_t mTimes = 0;
    uint32_t mTotal = 0;
    float mNextDeadline = 0.0f;
    bool mActionInstant = false;
    GNFiniteTimeAction* mInnerAction = nullptr;
};

} // namespace gannet
