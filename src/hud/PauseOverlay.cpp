/*
 * Freezes the game behind a touchable dark screen and sets it going again. Showing it pauses the
 * sound and the running scene, tells listeners, hands the overlay to the notification layer and
 * draws; resuming takes the overlay off before it wakes the scene and the sound. One flag, shared
 * by all overlays, records whether a pause is in force.
 */
#include "src/hud/PauseOverlay.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/l10n/Language.h"
#include "src/audio/AudioPause.h"
#include "src/hud/NotificationManager.h"
#include "src/map/HexMap.h"
#include "src/menus/MenuBackground.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

bool shown = false;
constexpr uint8_t kShade = 164;
constexpr int kTextFont = 0;
constexpr float kTitleSize = 20.0f;
constexpr int kHintSizeType = 18;

// The label's middle lies at a share of the parent's height: 0.45 of 320 gives 144. The parent
// therefore needs its content size before this runs.
gannet::GNLabelTTF* centredLabel(const char* key, float size, gannet::GNNode* parent, float heightShare) {
    const std::string text = mvutil::Language::getString(key);
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(kTextFont), size);
    label->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    const gannet::GNSize size2 = parent->getContentSize();
    label->setPosition(gannet::GNPoint(size2.width * 0.5f, size2.height * heightShare));
    parent->addChild(label);
    return label;
}

} // namespace

PauseOverlay* PauseOverlay::create() {
    return gannet::gnCreateAutoreleased<PauseOverlay>([](PauseOverlay* overlay) { return overlay->initOverlay(); });
}

bool PauseOverlay::initOverlay() {
    if (!initPlain(gannet::gnColor4B{0, 0, 0, kShade}, this, [this](gannet::GNTouch*, gannet::GNEvent*) { resume(); },
                   nullptr, nullptr)) {
        return false;
    }
    // The z of -1 puts the background behind the texts. Without one the overlay is still made,
    // with the plain shade alone.
    if (MenuBackground* background = MenuBackground::create(false, false)) {
        addChild(background, -1);
    }
    makeTexts();
    return true;
}

void PauseOverlay::makeTexts() {
    mTitle = centredLabel("T_GAME_PAUSE_MENU", kTitleSize, this, 0.45f);
    mHint = centredLabel("T_GAME_CONTINUE_TOUCH", static_cast<float>(getFontSize(kHintSizeType)), this, 0.3f);
}

void PauseOverlay::refreshTexts() {
    // These members hold no reference of their own, so after the removal they must not be used
    // until makeTexts sets them anew.
    for (gannet::GNLabelTTF* label : {mTitle, mHint}) {
        if (label) {
            label->removeFromParentAndCleanup(true);
        }
    }
    makeTexts();
    mTextsRefreshed = true;
}

void PauseOverlay::show() {
    NotificationManager* notifications = NotificationManager::sharedInstance();
    // Returns early only when this very overlay is up. If another one is, the steps below put this
    // one in its place without pausing the sound a second time.
    if (shown && notifications->getPauseOverlay() == this) {
        return;
    }
    setTouchEnabled(true);
    if (!shown) {
        pauseAudio();
    }
    if (gannet::GNScene* running = gannet::GNDirector::sharedDirector()->getRunningScene()) {
        HexMap::pauseRecursive(running);
    }
    dispatchMessageNow(kPausedEvent);
    notifications->setPauseOverlay(this);
    gannet::GNDirector::sharedDirector()->drawScene();
    // Set last, so on a first show the listeners to kPausedEvent still see isShown() as false.
    shown = true;
}

void PauseOverlay::resume() {
    // The notification layer may hold the last reference.
    const gannet::GNRetained<PauseOverlay> keep(this);
    // Cleared before the events below, so their listeners already see isShown() as false.
    shown = false;
    setTouchEnabled(false);
    NotificationManager* notifications = NotificationManager::sharedInstance();
    if (notifications->getPauseOverlay() == this) {
        notifications->removePauseOverlay();
    }
    dispatchMessageNow(kResumedEvent);
    if (gannet::GNScene* running = gannet::GNDirector::sharedDirector()->getRunningScene()) {
        HexMap::resumeRecursive(running);
    }
    resumeAudio();
    dispatchMessageNow(kForegroundEvent);
}

bool PauseOverlay::isShown() {
    return shown;
}

bool PauseOverlay::isSuppressed() {
    return isPauseOverlaySuppressed();
}

void PauseOverlay::setSuppressed(bool value) {
    setPauseOverlaySuppressed(value);
}

} // namespace kestrelmoor
