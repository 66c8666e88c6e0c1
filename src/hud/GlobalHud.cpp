#include "src/hud/GlobalHud.h"

#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
#include "src/hud/TouchTimer.h"
#include "src/object/Component.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

GlobalHud::~GlobalHud() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

GlobalHud* GlobalHud::create(GameScene* scene, Context* mapContext, int32_t levelId) {
    return gannet::gnCreateAutoreleased<GlobalHud>([&](GlobalHud* hud) {
        if (!hud->initWithContext(mapContext)) {
            return false;
        }
        hud->mScene = scene;
        hud->mLevelId = levelId;
        GameEventDispatcher::sharedInstance()->addReceiver(hud, kGoldPotGrewEvent, 0);
        return true;
    });
}

void GlobalHud::onGameEvent(Message* message) {
    if (message && message->getId() == kGoldPotGrewEvent) {
        mShownGoldPot = {message->getParam1(), message->getParam2()};
    }
}

void GlobalHud::pauseWithButton() {
    if (!mPauseButtonEnabled || NotificationManager::sharedInstance()->hasNotifications() || isInputBlocked()) {
        return;
    }
    PausePopup::create(0)->open();
}

void GlobalHud::resetRegistries() {
    TouchTimer::sharedInstance()->reset();
}

} // namespace kestrelmoor
