#pragma once

#include "gannet/actions/GNAction.h"

namespace gannet {

class GNActionInterval;

// Runs an interval action with its frame times multiplied by a factor.
class GNSpeed : public GNAction {
public:
    GNSpeed();
    ~GNSpeed() override;

    // Autoreleased; null without an inner action.
    static GNSpeed* create(GNActionInterval* action, float speed);

    bool initWithAction(GNActionInterval* action, float speed);

    float getSpeed() const { return mSpeed; }
    // Takes effect at the next step.
    void setSpeed(float speed) { mSpeed = speed; }
    GNActionInterval* getInnerAction() const { return mInnerAction; }
    void setInnerAction(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    bool isDone() override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void step(float dt) override;
    // The same speed around the inner action's reverse; null when that is not an interval action.
    virtual GNSpeed* reverse();

protected:
    float mSpeed = 0.0f;
    GNActionInterval* mInnerAction = nullptr;
};

} // namespace gannet
