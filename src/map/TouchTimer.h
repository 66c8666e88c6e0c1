#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

class GameObject;
class PlayerTouchInputComponent;

// Times the claimed touch of the battle and fires its long press after 0.3 s. The battle scene adds it
// and schedules its update; it outlives battles and is reset between them. Main thread only.
class TouchTimer : public gannet::GNNode, public GameSingleton<TouchTimer> {
public:
    static constexpr float kLongPressSeconds = 0.3f;

    void update(float dt) override;
    // Times a new touch of the component (not retained).
    void start(PlayerTouchInputComponent* component);
    // Forgets the running press, its component and its target.
    void reset();
    bool isFired() const { return mFired; }
    // Seconds since the start.
    float getElapsed() const { return mElapsed; }
    PlayerTouchInputComponent* getComponent() const { return mComponent; }
    // Where the long-press release goes (not retained); null sends it nowhere.
    void setTarget(GameObject* target) { mTarget = target; }
    GameObject* getTarget() const { return mTarget; }
    // Task 10 with the point to the target.
    void sendRelease(float x, float y);

private:
    friend class GameSingleton<TouchTimer>;
    TouchTimer() = default;
    void onCreated() { init(); }
    void onPurged() { removeFromParentAndCleanup(true); }

    PlayerTouchInputComponent* mComponent = nullptr;
    GameObject* mTarget = nullptr;
    float mElapsed = 0.0f;
    bool mFired = false;
};

} // namespace kestrelmoor
