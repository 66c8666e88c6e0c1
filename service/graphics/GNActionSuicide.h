#pragma once

// An instant action that, when it starts, takes its target off its parent (with cleanup) and clears the
// caller's pointer to it when one was given. Ends fade-outs that leave nothing behind. Main thread only.

#include "gannet/actions/GNActionInstant.h"

namespace gannet {
class GNNode;
} // namespace gannet

namespace mvutil {

class GNActionSuicide : public gannet::GNActionInstant {
public:
    // The stored pointer (may be null) is set to null when the target goes; it must outlive the action.
    // Autoreleased.
    static GNActionSuicide* create(gannet::GNNode** storedPointer = nullptr);

    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void startWithTarget(gannet::GNNode* target) override;

private:
    gannet::GNNode** mStoredPointer = nullptr;
};

} // namespace mvutil
