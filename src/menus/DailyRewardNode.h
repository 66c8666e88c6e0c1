#pragma once

// The daily reward inside a popup; holds only what its callers need so far: closing it marks the reward
// taken and passes that on once to the callback the owner gave. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <functional>

namespace kestrelmoor {

class DailyRewardNode : public gannet::GNNodeRGBA {
public:
    using Closed = std::function<void()>;

    // Autoreleased.
    static DailyRewardNode* create(Closed closed);

    // Later calls do nothing.
    void close();

private:
    Closed mClosed;
    bool mDone = false;
};

} // namespace kestrelmoor
