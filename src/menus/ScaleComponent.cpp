/*
 * Runs tagged scale animations on the button's node: a press aims at the enlarged scale and a
 * release at the remembered resting scale.
 */
#include "src/menus/ScaleComponent.h"

#include "gannet/actions/GNScaleTo.h"

namespace kestrelmoor {

ScaleComponent* ScaleComponent::create(gannet::GNNode* node, int priority) {
    auto* component = new ScaleComponent(node, priority);
    component->autorelease();
    return component;
}

void ScaleComponent::onSelected() {
    if (!mNode) {
        return;
    }
    // A running tagged action means the current scale is a passing one. Pressed at 1.1 on the way
    // back to 1.0, the node aims at 1.2 again, not at 1.32.
    if (mNode->getActionByTag(kActionTag)) {
        mNode->stopActionByTag(kActionTag);
    } else {
        mBaseScaleX = mNode->getScaleX();
        mBaseScaleY = mNode->getScaleY();
    }
    scaleTo(mBaseScaleX * kFactor, mBaseScaleY * kFactor);
}

void ScaleComponent::onUnselected(bool /*activated*/) {
    if (!mNode) {
        return;
    }
    mNode->stopActionByTag(kActionTag);
    scaleTo(mBaseScaleX, mBaseScaleY);
}

void ScaleComponent::scaleTo(float x, float y) {
    gannet::GNAction* action = gannet::GNScaleTo::create(kSeconds, x, y);
    action->setTag(kActionTag);
    mNode->runAction(action);
}

} // namespace kestrelmoor
