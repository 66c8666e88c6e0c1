#pragma once

#include "gannet/base_nodes/GNNode.h"

#include <functional>

namespace kestrelmoor {

// The content of the social-page reward popup; holds only what its callers need so far: the node and its
// close callback, run once when the popup is done with it. Main thread only.
class FacebookLikeNode : public gannet::GNNode {
public:
    using CloseCallback = std::function<void()>;

    // Autoreleased.
    static FacebookLikeNode* create(CloseCallback onClose);

    void onExit() override;

private:
    CloseCallback mOnClose;
};

} // namespace kestrelmoor
