#pragma once

// Makes a button grow to 1.2 times its resting scale while pressed. A press that comes while the last
// press or release animation still runs keeps the resting scale it had, so quick taps never compound.
// Main thread only.

#include "gannet/base_nodes/GNNode.h"
#include "src/hud/ButtonComponent.h"

namespace kestrelmoor {

class ScaleComponent : public ButtonComponent {
public:
    static constexpr int kActionTag = 1001;
    static constexpr float kSeconds = 0.1f;
    static constexpr float kFactor = 1.2f;

    // The node is not retained. Autoreleased.
    static ScaleComponent* create(gannet::GNNode* node, int priority);

    void onSelected() override;
    void onControllerSelected() override {}
    void onUnselected(bool activated) override;
    void onActivated() override {}

    float getBaseScaleX() const { return mBaseScaleX; }
    float getBaseScaleY() const { return mBaseScaleY; }

private:
    ScaleComponent(gannet::GNNode* node, int priority) : ButtonComponent(priority), mNode(node) {}
    void scaleTo(float x, float y);

    gannet::GNNode* mNode;
    float mBaseScaleX = 1.0f;
    float mBaseScaleY = 1.0f;
};

} // namespace kestrelmoor
