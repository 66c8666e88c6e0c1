#include "src/menus/DailyRewardNode.h"

#include "src/profile/PlayerProfile.h"

#include <utility>

namespace kestrelmoor {

namespace {

const gannet::GNSize kContentSize(300.0f, 160.0f);

} // namespace

DailyRewardNode* DailyRewardNode::create(Closed closed) {
    return gannet::gnCreateAutoreleased<DailyRewardNode>([&](DailyRewardNode* node) {
        node->mClosed = std::move(closed);
        node->setContentSize(kContentSize);
        return node->init();
    });
}

void DailyRewardNode::close() {
    if (mDone) {
        return;
    }
    mDone = true;
    PlayerProfile::sharedInstance()->markDailyRewardCollected();
    if (mClosed) {
        mClosed();
    }
}

} // namespace kestrelmoor
