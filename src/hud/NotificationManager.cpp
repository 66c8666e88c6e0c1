/*
 * Stacks popups and overlays as tagged children of one layer that the director holds outside the
 * running scene. Popups given to queuePopup take turns, while the pause overlay and the turn
 * screen each have a retained slot filled through one shared replace step. The back key is offered
 * to them in a fixed order. Because no scene drives the layer, creation and purge enter and exit
 * it by hand.
 */
#include "src/hud/NotificationManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/PauseOverlay.h"
#include "src/menus/Popup.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kTurnScreenZ = 0;
constexpr int32_t kPopupZ = 2;
constexpr int32_t kSyncPopupZ = 3;
constexpr int32_t kPauseOverlayZ = 100;
// The reminder comes a minute after midnight.
constexpr int64_t kAfterMidnightSeconds = 60;

} // namespace

NotificationManager::NotificationManager() = default;

NotificationManager::~NotificationManager() = default;

void NotificationManager::onCreated() {
    setShared(this);
    init();
    gannet::GNDirector::sharedDirector()->setNotificationNode(this);
    // Actions on the children run although the layer is no scene's child.
    onEnter();
    scheduleUpdate();
}

void NotificationManager::onPurged() {
    setShared(nullptr);
    mQueue.clear();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    // Another node may have taken the director's slot since, and that one must stay.
    if (director->getNotificationNode() == this) {
        director->setNotificationNode(nullptr);
    }
    onExit();
    removeAllChildrenWithCleanup(true);
    mPauseOverlay.reset();
    mOverlay.reset();
    removeFromParentAndCleanup(true);
}

bool NotificationManager::hasChildWithTag(int32_t tag) const {
    return const_cast<NotificationManager*>(this)->getChildByTag(tag) != nullptr;
}

bool NotificationManager::hasNotifications() const {
    return getChildrenCount() > 0;
}

bool NotificationManager::isPopupShown() const {
    return hasChildWithTag(kPopupTag) || !mQueue.empty();
}

Popup* NotificationManager::getTopPopup() const {
    gannet::GNArray* children = const_cast<NotificationManager*>(this)->getChildren();
    if (!children) {
        return nullptr;
    }
    // Counting down with i - 1 as the index keeps the unsigned counter from wrapping below zero.
    // The search ends at the last child with the tag, even when that child is not a Popup.
    for (uint32_t i = children->count(); i > 0; --i) {
        auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i - 1));
        if (child->getTag() == kPopupTag) {
            return dynamic_cast<Popup*>(child);
        }
    }
    return nullptr;
}

void NotificationManager::showPopup(Popup* popup) {
    if (popup) {
        addChild(popup, kPopupZ, kPopupTag);
    }
}

void NotificationManager::showSyncPopup(Popup* popup) {
    if (popup) {
        addChild(popup, kSyncPopupZ, kSyncPopupTag);
    }
}

void NotificationManager::queuePopup(Popup* popup) {
    if (!popup) {
        return;
    }
    // Only the ordinary popup tag counts here, so a sync popup or an overlay does not make a new
    // popup wait.
    if (!hasChildWithTag(kPopupTag)) {
        addChild(popup, kPopupZ, kPopupTag);
    } else {
        mQueue.emplace_back(popup);
    }
}

void NotificationManager::showNextQueuedPopup() {
    if (mQueue.empty() || hasChildWithTag(kPopupTag)) {
        return;
    }
    // Held locally because pop_front drops the queue's reference, which may be the last one.
    const gannet::GNRetained<Popup> next = mQueue.front();
    mQueue.pop_front();
    addChild(next.get(), kPopupZ, kPopupTag);
}

PauseOverlay* NotificationManager::getPauseOverlay() const {
    return static_cast<PauseOverlay*>(mPauseOverlay.get());
}

void NotificationManager::replaceChild(gannet::GNRetained<gannet::GNNode>& held, gannet::GNNode* node, int32_t z,
                                       int32_t tag) {
    // Removal comes first, while held still owns the old node. The parent test skips a node
    // already taken off or moved elsewhere.
    if (held && held->getParent() == this) {
        removeChild(held.get(), false);
    }
    held = node;
    if (node) {
        addChild(node, z, tag);
    }
}

void NotificationManager::setPauseOverlay(PauseOverlay* overlay) {
    replaceChild(mPauseOverlay, overlay, kPauseOverlayZ, kPauseOverlayTag);
}

void NotificationManager::setOverlay(gannet::GNNode* overlay) {
    replaceChild(mOverlay, overlay, kTurnScreenZ, kTurnScreenTag);
}

bool NotificationManager::onBackKey() {
    if (!hasNotifications()) {
        return false;
    }
    // A popup that declines the key passes it on to the turn screen. With nobody to take it, as
    // when only a sync popup shows, the key is still used up and does not reach the scene.
    if (PauseOverlay* overlay = getPauseOverlay(); overlay && overlay->getParent() == this) {
        overlay->resume();
        return true;
    }
    if (Popup* top = getTopPopup(); top && top->onBack()) {
        return true;
    }
    if (auto* screen = dynamic_cast<FullscreenOverlay*>(mOverlay.get()); screen && screen->getParent() == this) {
        return screen->performTap();
    }
    return true;
}

int64_t NotificationManager::secondsUntilDailyReward(std::time_t now) {
    std::tm date{};
    localtime_r(&now, &date);
    // mktime carries a day past the month's end into the next month, so 32 January becomes 1
    // February. At 23:00:00 on a night without a clock change the result is 3600 + 60 = 3660
    // seconds.
    date.tm_mday += 1;
    date.tm_hour = 0;
    date.tm_min = 0;
    date.tm_sec = 0;
    // The calendar decides whether the clocks change tonight.
    date.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&date);
    return static_cast<int64_t>(std::difftime(midnight, now)) + kAfterMidnightSeconds;
}

void NotificationManager::scheduleDailyRewardNotification() {
    mvutil::Framework::removeAllSystemNotifications();
    mvutil::Framework::scheduleSystemNotification(mvutil::Language::getString("T_APPNAME"),
                                                  mvutil::Language::getString("T_DAILY_REWARD_NOTIFICATION"),
                                                  secondsUntilDailyReward(std::time(nullptr)), "");
}

} // namespace kestrelmoor
