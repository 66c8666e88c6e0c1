#pragma once

#include "gannet/actions/GNAction.h"

#include <functional>

namespace kmtest {

// An action that counts its steps and stops, and reports itself done after a chosen number of steps
// (never when that number is 0). An optional hook runs inside every step.
class CountingAction : public gannet::GNAction {
public:
    explicit CountingAction(int stepsUntilDone = 0) : mStepsUntilDone(stepsUntilDone) {}

    // Autoreleased.
    static CountingAction* create(int stepsUntilDone = 0) {
        auto* action = new CountingAction(stepsUntilDone);
        action->autorelease();
        return action;
    }

    bool isDone() override { return mStepsUntilDone > 0 && steps >= mStepsUntilDone; }
    void step(float dt) override {
        ++steps;
        lastDt = dt;
        if (onStep) {
            onStep();
        }
    }
    void stop() override {
        ++stops;
        gannet::GNAction::stop();
    }

    int steps = 0;
    int stops = 0;
    float lastDt = 0.0f;
    std::function<void()> onStep;

private:
    int mStepsUntilDone;
};

} // namespace kmtest
