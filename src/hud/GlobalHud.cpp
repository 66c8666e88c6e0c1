#include "src/hud/GlobalHud.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/InteractionButtonBar.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
#include "src/hud/Subtitle.h"
#include "src/hud/TouchTimer.h"
#include "src/map/BaseInputComponent.h"
#include "src/menus/Popup.h"
#include "src/object/Component.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitMessage.h"
#include "src/units/Unit.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

constexpr float kPopupWidth = 230.0f;
constexpr float kSubtitleFadeSeconds = 0.25f;
constexpr int32_t kLocalMultiplayer = 1;
const int32_t kHudEvents[] = {kGoldPotGrewEvent, kSelectionChangedEvent, kGoldSetEvent, kMatchGoldChangedEvent,
                              kUnitButtonsChangedEvent, kDeckPlaneStartsEvent};

Unit* selectedUnit() {
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

} // namespace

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
        hud->mButtonBar = InteractionButtonBar::create(hud);
        if (!hud->mButtonBar) {
            return false;
        }
        hud->addChild(hud->mButtonBar.get());
        for (const int32_t event : kHudEvents) {
            GameEventDispatcher::sharedInstance()->addReceiver(hud, event, 0);
        }
        return true;
    });
}

void GlobalHud::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    switch (message->getId()) {
    case kGoldPotGrewEvent:
        mShownGoldPot = {message->getParam1(), message->getParam2()};
        break;
    case kSelectionChangedEvent: {
        auto* changed = dynamic_cast<UnitMessage*>(message);
        Unit* unit = changed ? changed->getUnit() : nullptr;
        if (unit) {
            unit->getContext()->setInt("unit.interactionmode", -1);
        }
        showInteractionButtons(unit);
        break;
    }
    case kUnitButtonsChangedEvent:
        if (message->getParam1() == 1) {
            showInteractionButtons(selectedUnit());
        }
        break;
    case kDeckPlaneStartsEvent:
        mButtonBar->slideAway();
        break;
    case kGoldSetEvent:
    case kMatchGoldChangedEvent:
        updateCostBadges(selectedUnit());
        break;
    default:
        break;
    }
}

void GlobalHud::showInteractionButtons(Unit* unit) {
    mButtonBar->showButtons(unit);
}

void GlobalHud::updateCostBadges(Unit* unit) {
    mButtonBar->updateCostBadges(unit);
}

void GlobalHud::showPopup(const std::string& key) {
    if (getGameContext()->getInt("game.mode") == kLocalMultiplayer) {
        return;
    }
    mShownPopups.push_back(key);
    const std::string& text = mvutil::Language::getString(key);
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                   gannet::GNSize(kPopupWidth, 0.0f), gannet::kGNTextAlignmentCenter);
    if (Popup* popup = label ? Popup::create(label) : nullptr) {
        popup->addConfirmButton(nullptr);
        popup->open();
    }
}

gannet::GNNode* GlobalHud::showSubtitle(const std::string& text, float delay, float duration, int32_t style) {
    mShownSubtitles.push_back(text);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    Subtitle* subtitle = Subtitle::create(text, style, true, false, static_cast<float>(getFontSize(2)), 0.0f);
    if (!subtitle) {
        return nullptr;
    }
    subtitle->setPosition(gannet::GNPoint(window.width / 2.0f, window.height / 3.0f));
    subtitle->setOpacity(0);
    addChild(subtitle);
    subtitle->runAction(gannet::GNSequence::create(
        gannet::GNDelayTime::create(delay), gannet::GNFadeTo::create(kSubtitleFadeSeconds, 255),
        gannet::GNDelayTime::create(duration), gannet::GNFadeTo::create(kSubtitleFadeSeconds, 0),
        gannet::GNCallFunc::create(subtitle, gannet::gnCallFuncSelector(&gannet::GNNode::removeFromParent)),
        nullptr));
    return subtitle;
}

void GlobalHud::showButtonTooltip(const std::string& text, int32_t tag, int32_t unitId) {
    mShownTooltip = {text, tag, unitId};
}

void GlobalHud::pauseWithButton() {
    if (!mPauseButtonEnabled || NotificationManager::sharedInstance()->hasNotifications() || isInputBlocked()) {
        return;
    }
    PausePopup::create(0)->open();
}

void GlobalHud::resetRegistries() {
    TouchTimer::sharedInstance();
    BaseInputComponent::resetTouches();
}

} // namespace kestrelmoor
