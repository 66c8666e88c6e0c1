#pragma once

// An action that plays a skeleton node's animation as a step of an action sequence. On any target that is
// not a GNSpineSkeletonNode it does nothing but wait. Main thread only.

#include "gannet/actions/GNActionInterval.h"

#include <string>

namespace spine {

class GNSpineSkeletonData;

// Plays the animation once on track 0 and lasts as long as it, so that the next action of a sequence
// starts when it has played.
class GNSpineActionSetAnimationAndWait : public gannet::GNActionInterval {
public:
    // Autoreleased; the duration is the animation's in the data (0 when the data lacks it).
    static GNSpineActionSetAnimationAndWait* create(const std::string& animationName, GNSpineSkeletonData* data);
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void startWithTarget(gannet::GNNode* target) override;
    void update(float t) override;

private:
    std::string mAnimationName;
};

} // namespace spine
