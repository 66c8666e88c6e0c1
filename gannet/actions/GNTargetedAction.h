#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Runs an action on another node, the forced target. The node it runs on only keys it in the action
// manager.
class GNTargetedAction : public GNActionInterval {
public:
    GNTargetedAction();
    ~GNTargetedAction() override;

    // Autoreleased; null without an action.
    static GNTargetedAction* create(GNNode* target, GNFiniteTimeAction* action);

    bool initWithTarget(GNNode* target, GNFiniteTimeAction* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    // Stops only the inner action; this action's own target stays set.
    void stop() override;
    void update(float t) override;
    virtual GNNode* getForcedTarget();
    virtual void setForcedTarget(GNNode* forcedTarget);

protected:
    GNNode* mForcedTarget = nullptr;
    GNFiniteTimeAction* mAction = nullptr;
};

} // namespace gannet
