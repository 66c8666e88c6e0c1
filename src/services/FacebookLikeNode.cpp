#include "src/services/FacebookLikeNode.h"

#include <utility>

namespace kestrelmoor {

FacebookLikeNode* FacebookLikeNode::create(CloseCallback onClose) {
    return gannet::gnCreateAutoreleased<FacebookLikeNode>([&](FacebookLikeNode* node) {
        node->mOnClose = std::move(onClose);
        return node->init();
    });
}

void FacebookLikeNode::onExit() {
    GNNode::onExit();
    // The popup closing takes its content off the stage.
    if (CloseCallback callback = std::move(mOnClose)) {
        mOnClose = nullptr;
        callback();
    }
}

} // namespace kestrelmoor
