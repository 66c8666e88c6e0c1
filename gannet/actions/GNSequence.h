#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdarg>

namespace gannet {

class GNArray;

// Two actions one after the other; longer sequences are chains of pairs. Each inner action is started
// when the sequence enters its part and finished with update(1) and stop when the sequence leaves it.
class GNSequence : public GNActionInterval {
public:
    GNSequence();
    ~GNSequence() override;

    // Autoreleased; null when either action is null.
    static GNSequence* createWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second);
    // A null-terminated list, chained to the left: ((a1, a2), a3) ... A single action is paired with an
    // ExtraAction; a null first action gives null.
    static GNSequence* create(GNFiniteTimeAction* first, ...) __attribute__((sentinel));
    // The array's actions in order; null for an empty array.
    static GNSequence* create(GNArray* actions);

    bool initWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    // Null when either inner action has no reverse.
    GNSequence* reverse() override;

protected:
    static GNSequence* createWithVariableList(GNFiniteTimeAction* first, va_list others);

    GNFiniteTimeAction* mActions[2] = {nullptr, nullptr};
    // The fraction of the total time at which the first action ends.
    float mSplit = 0.0f;
    // -1 before the first update, else the index of the action updated last.
    int mLast = -1;
};

} // namespace gannet
