#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Runs an interval action again and again until it is removed; each restart carries the time that
// overshot the previous run.
class GNRepeatForever : public GNActionInterval {
public:
    GNRepeatForever();
    ~GNRepeatForever() override;

    // Autoreleased; null without an inner action.
    static GNRepeatForever* create(GNActionInterval* action);

    bool initWithAction(GNActionInterval* action);

    GNActionInterval* getInnerAction() const { return mInnerAction; }
    void setInnerAction(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    // Never done.
    bool isDone() override;
    void startWithTarget(GNNode* target) override;
    void step(float dt) override;
    // Null when the inner action has no reverse that is an interval action.
    GNRepeatForever* reverse() override;

protected:
    GNActionInterval* mInnerAction = nullptr;
};

} // namespace gannet
