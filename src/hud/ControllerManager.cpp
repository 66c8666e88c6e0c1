/*
 * Creates and destroys the shared manager, which listens to the input service as a delegate
 * between onCreated and onPurged.
 */
#include "src/hud/ControllerManager.h"

#include "gannet/base/GNAssert.h"
#include "service/input/InputManager.h"

namespace kestrelmoor {

void ControllerManager::init() {
    // Peeking creates nothing, so a non-null result means an earlier init() already made the
    // manager.
    if (peekSharedInstance()) {
        gannet::gnReportAssert("");
        return;
    }
    sharedInstance();
}

void ControllerManager::purge() {
    purgeSharedInstance();
}

void ControllerManager::onCreated() {
    mvutil::InputManager::sharedInstance()->addDelegate(this, "");
}

void ControllerManager::onPurged() {
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    mConnected = false;
}

} // namespace kestrelmoor
