#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The long-press timer of the battle's touches; holds only what its callers need so far: a node the
// battle scene adds and updates each frame, reset between battles. Main thread only.
class TouchTimer : public gannet::GNNode, public GameSingleton<TouchTimer> {
public:
    void update(float dt) override;
    // Forgets the running press.
    void reset();
    // Seconds since the last reset.
    float getElapsed() const { return mElapsed; }

private:
    friend class GameSingleton<TouchTimer>;
    TouchTimer() = default;
    void onCreated() { init(); }
    void onPurged() { removeFromParentAndCleanup(true); }

    float mElapsed = 0.0f;
};

} // namespace kestrelmoor
