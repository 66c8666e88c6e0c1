#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Wraps an interval action and re-maps the normalised time it is updated with, so that its change eases
// in, out, overshoots, bounces or oscillates. The inner action is never stepped: its time is this one's.
class GNActionEase : public GNActionInterval {
public:
    GNActionEase();
    ~GNActionEase() override;

    // Autoreleased; null without an inner action.
    static GNActionEase* create(GNActionInterval* action);

    // Takes the inner action's duration as it is now.
    bool initWithAction(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    GNActionEase* reverse() override;
    virtual GNActionInterval* getInnerAction();

protected:
    // The inner action's reverse when it is an interval action, else null.
    GNActionInterval* reverseOfInner();

    GNActionInterval* mInner = nullptr;
};

} // namespace gannet
