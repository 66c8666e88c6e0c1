#include "src/hud/PausePopup.h"

#include "gannet/base/GNRetained.h"
#include "src/hud/NotificationManager.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

namespace {


} // namespace

PausePopup* PausePopup::create(int32_t kind) {
    (void)kind;
    return gannet::gnCreateAutoreleased<PausePopup>([](PausePopup* popup) { return popup->init(); });
}

void PausePopup::open() {
    if (mOpen) {
        return;
    }
    mOpen = true;
    NotificationManager::sharedInstance()->showPopup(this);
    dispatchMessageNow(kPausedEvent);
    dispatchMessageNow(kPopupOpenedEvent);
}

void PausePopup::close() {
    if (!mOpen) {
        return;
    }
    // The notification layer may hold the last reference.
    const gannet::GNRetained<PausePopup> keep(this);
    mOpen = false;
    NotificationManager::sharedInstance()->removePopup(this);
    dispatchMessageNow(kResumedEvent);
    dispatchMessageNow(kPopupClosedEvent);
}

} // namespace kestrelmoor
