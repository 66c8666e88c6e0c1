/*
 * Turns mission messages into boxes that grow in, wait, fade and remove themselves.
 * onMissionMessage holds the mission back on a computer turn, queues its box or hands it to
 * showBox, whose action sequence calls onMissionLogShown and later onMissionLogDone. mShown ties
 * the steps together: showBox uses it as the slot and raises it, onMissionLogDone lowers it, and
 * queued boxes start once it is back at 0.
 */
#include "src/hud/MissionBoxes.h"

#include "gannet/actions/GNCallFuncN.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "src/object/MissionMessage.h"
#include "src/hud/MissionManager.h"

namespace kestrelmoor {

namespace {

constexpr float kMargin = 5.0f;

gannet::GNFiniteTimeAction* callWithBox(MissionBoxes* boxes, void (MissionBoxes::*method)(gannet::GNNode*)) {
    return gannet::GNCallFuncN::create(boxes, gannet::gnCallFuncNSelector(method));
}

MissionLog* boxFor(ScriptMission* mission) {
    return MissionLog::createForMission(mission, MissionManager::sharedInstance()->getMissions());
}

} // namespace

MissionBoxes* MissionBoxes::create(gannet::GNNode* owner, Anchor anchor) {
    return gannet::gnCreateAutoreleased<MissionBoxes>([&](MissionBoxes* boxes) {
        boxes->mOwner = owner;
        boxes->mAnchor = std::move(anchor);
        return owner != nullptr && boxes->mAnchor != nullptr;
    });
}

void MissionBoxes::onMissionMessage(MissionMessage* message, bool computerTurn) {
    ScriptMission* mission = message ? message->getMission() : nullptr;
    if (!mEnabled || !mission || mission->getText().empty()) {
        return;
    }
    if (computerTurn) {
        // Keeps the mission, not a box, so the box built later shows the status of that moment and
        // its sound waits too.
        mHeldBack.emplace_back(mission);
        return;
    }
    MissionLog* box = boxFor(mission);
    if (!box) {
        return;
    }
    if (mShown >= kMostOnScreen) {
        mQueue.emplace_back(box);
    } else {
        showBox(box);
    }
}

void MissionBoxes::showBox(MissionLog* box) {
    mOwner->addChild(box);
    box->hideDetails();
    box->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    box->setScale(0.0f);
    const auto [menuY, menuHeight] = mAnchor();
    const gannet::GNSize size = box->getContentSize();
    // mShown is the slot: with a height of 40, slot 0 puts the centre 5 + 20 below menuY -
    // menuHeight and slot 1 puts it 5 + 60 below.
    box->setPosition(gannet::GNPoint(size.width / 2.0f + kMargin,
                                     menuY - menuHeight - kMargin - size.height * (static_cast<float>(mShown) + 0.5f)));
    box->runAction(gannet::GNSequence::create(
        gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.3f, 1.0f)),
        callWithBox(this, &MissionBoxes::onMissionLogShown), gannet::GNDelayTime::create(2.0f),
        gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(1.5f, 0)),
        callWithBox(this, &MissionBoxes::onMissionLogDone), nullptr));
    ++mShown;
}

void MissionBoxes::onMissionLogShown(gannet::GNNode* node) {
    if (auto* box = dynamic_cast<MissionLog*>(node)) {
        box->revealFirstIcon();
        box->glowPrimaryMissions();
        box->glowSecondaryMissions();
    }
}

void MissionBoxes::onMissionLogDone(gannet::GNNode* node) {
    // Popping the queue and leaving the parent can drop the last references, and node is still
    // used in between.
    const gannet::GNRetained<gannet::GNNode> keep(node);
    if (!mQueue.empty() && mQueue.front().get() == node) {
        mQueue.pop_front();
    }
    node->removeFromParentAndCleanup(true);
    --mShown;
    if (mShown == 0 && !mQueue.empty()) {
        showQueuedMissionLogs();
    }
}

void MissionBoxes::showQueuedMissionLogs() {
    for (const auto& box : mQueue) {
        if (mShown >= kMostOnScreen) {
            return;
        }
        // A shown box stays in the queue until it is done, so its parent tells it from one still
        // waiting.
        if (!box->getParent()) {
            showBox(box.get());
        }
    }
}

void MissionBoxes::showPendingMissionLogs() {
    std::vector<gannet::GNRetained<ScriptMission>> held;
    // Empties mHeldBack before the first box is built, so a held mission is not shown again by the
    // next call.
    held.swap(mHeldBack);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if (MissionLog* box = boxFor(it->get())) {
            showBox(box);
        }
    }
}

} // namespace kestrelmoor
