#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Plays another action backwards in time: its update(1 - t).
class GNReverseTime : public GNActionInterval {
public:
    GNReverseTime();
    ~GNReverseTime() override;

    // Autoreleased; null without an action.
    static GNReverseTime* create(GNFiniteTimeAction* action);

    bool initWithAction(GNFiniteTimeAction* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    // An autoreleased copy of the other action.
    GNFiniteTimeAction* reverse() override;

protected:
    GNFiniteTimeAction* mOther = nullptr;
};

} // namespace gannet
