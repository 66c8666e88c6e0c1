#include "src/menus/Popup.h"

#include "gannet/base/GNRetained.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

Popup* Popup::create(gannet::GNNode* content) {
    return gannet::gnCreateAutoreleased<Popup>([content](Popup* popup) { return popup->initWithContent(content); });
}

bool Popup::initWithContent(gannet::GNNode* content) {
    if (!init()) {
        return false;
    }
    if (content) {
        addChild(content);
    }
    return true;
}

void Popup::open() {
    NotificationManager::sharedInstance()->showPopup(this);
}

void Popup::queue() {
    NotificationManager::sharedInstance()->queuePopup(this);
}

void Popup::onEnter() {
    gannet::GNNode::onEnter();
    mOpen = true;
    dispatchMessageNow(kPausedEvent);
    dispatchMessageNow(kPopupOpenedEvent);
}

void Popup::close() {
    if (!mOpen) {
        return;
    }
    // The notification layer may hold the last reference.
    const gannet::GNRetained<Popup> keep(this);
    mOpen = false;
    dispatchMessageNow(kResumedEvent);
    dispatchMessageNow(kPopupClosedEvent);
    removeFromParentAndCleanup(true);
    NotificationManager::sharedInstance()->showNextQueuedPopup();
}

bool Popup::handleBackKey() {
    if (PauseOverlay::isShown()) {
        return false;
    }
    if (mBackCallback) {
        mBackCallback();
    } else {
        close();
    }
    return true;
}

} // namespace kestrelmoor
