#pragma once

// An action that switches a skeleton node's animation as a step of an action sequence. On any target that
// is not a GNSpineSkeletonNode it does nothing. Main thread only.

#include "gannet/actions/GNActionInstant.h"

#include <string>

namespace spine {

// Starts the animation on track 0.
class GNSpineActionSetAnimation : public gannet::GNActionInstant {
public:
    // Autoreleased.
    static GNSpineActionSetAnimation* create(const std::string& animationName, bool loop);
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void startWithTarget(gannet::GNNode* target) override;

private:
    std::string mAnimationName;
    bool mLoop = false;
};

} // namespace spine
