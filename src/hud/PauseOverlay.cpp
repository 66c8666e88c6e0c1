#include "src/hud/PauseOverlay.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/hud/NotificationManager.h"
#include "src/map/HexMap.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

bool suppressed = false;
// Overlays now shown; the sound is paused once for all of them.
int shownOverlays = 0;


} // namespace

PauseOverlay* PauseOverlay::create() {
    return gannet::gnCreateAutoreleased<PauseOverlay>([](PauseOverlay* overlay) { return overlay->init(); });
}

void PauseOverlay::show() {
    if (mShown) {
        return;
    }
    mShown = true;
    if (shownOverlays++ == 0) {
        pauseAudio();
    }
    if (gannet::GNScene* running = gannet::GNDirector::sharedDirector()->getRunningScene()) {
        HexMap::pauseRecursive(running);
    }
    dispatchMessageNow(kPausedEvent);
    NotificationManager::sharedInstance()->setPauseOverlay(this);
}

void PauseOverlay::resume() {
    if (!mShown) {
        return;
    }
    const gannet::GNRetained<PauseOverlay> keep(this);
    mShown = false;
    NotificationManager* notifications = NotificationManager::sharedInstance();
    if (notifications->getPauseOverlay() == this) {
        notifications->setPauseOverlay(nullptr);
    }
    dispatchMessageNow(kResumedEvent);
    if (gannet::GNScene* running = gannet::GNDirector::sharedDirector()->getRunningScene()) {
        HexMap::resumeRecursive(running);
    }
    if (--shownOverlays == 0) {
        resumeAudio();
    }
    dispatchMessageNow(kForegroundEvent);
}

bool PauseOverlay::isSuppressed() {
    return suppressed;
}

void PauseOverlay::setSuppressed(bool value) {
    suppressed = value;
}

} // namespace kestrelmoor
