#pragma once

// Actions that switch a skeleton node's skin or animation as a step of an action sequence. On any target
// that is not a GNSpineSkeletonNode they do nothing. Main thread only.

#include "gannet/actions/GNActionInstant.h"
#include "gannet/actions/GNActionInterval.h"

#include <string>

namespace spine {

class GNSpineSkeletonData;

class GNSpineActionSetSkin : public gannet::GNActionInstant {
public:
    // Autoreleased.
    static GNSpineActionSetSkin* create(const std::string& skinName);
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void startWithTarget(gannet::GNNode* target) override;

private:
    std::string mSkinName;
};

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
