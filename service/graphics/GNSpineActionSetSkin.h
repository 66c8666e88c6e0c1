#pragma once

// An action that switches a skeleton node's skin as a step of an action sequence. On any target that is
// not a GNSpineSkeletonNode it does nothing. Main thread only.

#include "gannet/actions/GNActionInstant.h"

#include <string>

namespace spine {

class GNSpineActionSetSkin : public gannet::GNActionInstant {
public:
    // Autoreleased.
    static GNSpineActionSetSkin* create(const std::string& skinName);
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void startWithTarget(gannet::GNNode* target) override;

private:
    std::string mSkinName;
};

} // namespace spine
