#include "src/hud/ControllerManager.h"

namespace kestrelmoor {

namespace {

ControllerManager* sharedManager = nullptr;

} // namespace

ControllerManager* ControllerManager::sharedInstance() {
    if (!sharedManager) {
        sharedManager = new ControllerManager();
    }
    return sharedManager;
}

void ControllerManager::purgeSharedInstance() {
    delete sharedManager;
    sharedManager = nullptr;
}

} // namespace kestrelmoor
