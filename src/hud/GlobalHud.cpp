#include "src/hud/GlobalHud.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/object/MissionMessage.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/util/DisplayNames.h"
#include "service/l10n/Language.h"
#include "src/hud/InteractionButtonBar.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PausePopup.h"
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

#include <GLES2/gl2.h>

namespace kestrelmoor {

namespace {

constexpr float kPopupWidth = 230.0f;
constexpr int32_t kLocalMultiplayer = 1;
const int32_t kHudEvents[] = {kGoldPotGrewEvent, kSelectionChangedEvent, kGoldSetEvent, kMatchGoldChangedEvent,
                              kUnitButtonsChangedEvent, kDeckPlaneStartsEvent};
// The messages of the replay look, the subtitles and the mission boxes.
const int32_t kLookEvents[] = {kGameStartedEvent, kMissionChangedEvent, kReplayStartsEvent, kReplayFinishedEvent,
                               kSequenceStartsEvent, kSequenceEndsEvent, kCinematicEndsEvent, kTurnBeginsEvent,
                               kTurnEndedEvent, kPopupOpenedEvent, kPopupClosedEvent, kCutsceneSubtitleEndsEvent,
                               kMapDraggedEvent, kInteractionModeLeftEvent};
constexpr int32_t kGameOverPriority = -500;
constexpr int kTurnStartStyle = 4;
constexpr int kReplayStyle = 1;
constexpr float kLookAfterDestructions = 0.85f;
constexpr float kLookAfterVisibleAction = 1.0f;

Player* activePlayer() {
    return dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
}

gannet::GNSprite* frameSprite(const char* name) {
    gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
}

// The placeholder filled with a name from outside the game: plain text, one pass, so a name holding
// "{ARMYNAME}" stays as it is.
std::string withName(const char* key, const char* placeholder, const std::string& name) {
    const std::string shown = plainDisplayName(name);
    return mvutil::Language::getFormattedString(key, placeholder, shown.c_str(), nullptr);
}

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
        hud->buildReplayLook();
        hud->mSubtitles = SubtitleSlot::create(hud);
        hud->mMissionBoxes = MissionBoxes::create(hud, []() {
            // The menu button's home: its centre and height.
            const float height = frameSprite("ButtonLeft1")->getContentSize().height;
            const float window = gannet::GNDirector::sharedDirector()->getWinSize().height;
            return std::make_pair(window - 55.0f - height / 2.0f, height);
        });
        if (!hud->mCinematicLook || !hud->mSubtitles || !hud->mMissionBoxes) {
            return false;
        }
        for (const int32_t event : kHudEvents) {
            GameEventDispatcher::sharedInstance()->addReceiver(hud, event, 0);
        }
        for (const int32_t event : kLookEvents) {
            GameEventDispatcher::sharedInstance()->addReceiver(hud, event, 0);
        }
        GameEventDispatcher::sharedInstance()->addReceiver(hud, kBattleOverEvent, kGameOverPriority);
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
    case kGameStartedEvent:
        mGameOver = false;
        scheduleOnce(gannet::gnScheduleSelector(&GlobalHud::enableMissionMessages), 0.0f);
        break;
    case kBattleOverEvent:
        mGameOver = true;
        mMissionBoxes->disableMissionMessages();
        break;
    case kMissionChangedEvent: {
        Player* active = activePlayer();
        mMissionBoxes->onMissionMessage(dynamic_cast<MissionMessage*>(message), active && active->isComputer());
        break;
    }
    case kReplayStartsEvent:
        if (auto* turn = dynamic_cast<TwoPlayerMessage*>(message)) {
            onReplayStarts(turn->getSecondPlayer());
        }
        break;
    case kReplayFinishedEvent:
        onReplayEnds();
        break;
    case kSequenceStartsEvent:
        if (!mControlsHidden) {
            mControlsHidden = true;
            startCinematicMode();
            mSubtitles->hide();
        }
        break;
    case kSequenceEndsEvent:
        if (mControlsHidden) {
            mControlsHidden = false;
            endCinematicMode();
        }
        break;
    case kCinematicEndsEvent:
        // The call holds the look, not the HUD: an action of the HUD holding the HUD would keep it alive.
        runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(static_cast<float>(message->getParam1())),
            gannet::GNCallFunc::create(mCinematicLook.get(), gannet::gnCallFuncSelector(&CinematicLook::end))));
        break;
    case kTurnBeginsEvent:
        onTurnStarts();
        break;
    case kTurnEndedEvent:
        mSubtitles->removeSubtitle();
        break;
    case kPopupOpenedEvent:
        mSubtitles->onPopupOpened();
        break;
    case kPopupClosedEvent:
        mSubtitles->onPopupClosed();
        break;
    case kCutsceneSubtitleEndsEvent:
    case kMapDraggedEvent:
    case kInteractionModeLeftEvent:
        mSubtitles->dismissSubtitleOfStyle(kTurnStartStyle);
        break;
    default:
        break;
    }
}

void GlobalHud::buildReplayLook() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mReplayIcon = frameSprite("ReplayIcon");
    mReplayIcon->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mReplayIcon->setPosition(gannet::GNPoint(16.0f, window.height - 70.0f));
    mReplayIcon->setVisible(false);
    addChild(mReplayIcon.get());
    const gannet::GNPoint anchors[4] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    const bool flipX[4] = {false, true, true, false};
    const bool flipY[4] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        gannet::GNSprite* gradient = frameSprite("ReplayGradient");
        const gannet::GNSize frame = gradient->getContentSize();
        gradient->setScaleX(frame.width > 0.0f ? window.width * 0.5f / frame.width : 0.0f);
        gradient->setScaleY(frame.height > 0.0f ? window.height * 0.5f / frame.height : 0.0f);
        gradient->setAnchorPoint(anchors[i]);
        gradient->setFlipX(flipX[i]);
        gradient->setFlipY(flipY[i]);
        gradient->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.5f));
        gradient->setVisible(false);
        addChild(gradient);
        mReplayGradients[i] = gradient;
    }
    mSepiaLayer = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0}, window.width, window.height);
    mSepiaLayer->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
    mSepiaLayer->setVisible(false);
    addChild(mSepiaLayer.get(), 1000);
    const gannet::gnColor4B black{0, 0, 0, 255};
    mLetterboxTop = gannet::GNLayerColor::create(black, window.width, CinematicLook::kLetterboxHeight);
    mLetterboxBottom = gannet::GNLayerColor::create(black, window.width, CinematicLook::kLetterboxHeight);
    mLetterboxTop->ignoreAnchorPointForPosition(false);
    mLetterboxBottom->ignoreAnchorPointForPosition(false);
    mLetterboxTop->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    mLetterboxTop->setPosition(gannet::GNPoint(0.0f, window.height));
    mLetterboxBottom->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mLetterboxBottom->setPosition(gannet::GNPoint(0.0f, 0.0f));
    addChild(mLetterboxTop.get(), 10);
    addChild(mLetterboxBottom.get(), 10);

    CinematicLook::Elements elements;
    elements.owner = this;
    elements.replayIcon = mReplayIcon.get();
    for (int i = 0; i < 4; ++i) {
        elements.gradients[static_cast<size_t>(i)] = mReplayGradients[i].get();
    }
    elements.sepia = mSepiaLayer.get();
    elements.letterboxTop = mLetterboxTop.get();
    elements.letterboxBottom = mLetterboxBottom.get();
    mCinematicLook = CinematicLook::create(elements);
}

void GlobalHud::startCinematicMode() {
    mCinematicLook->start();
}

void GlobalHud::endCinematicMode() {
    mCinematicLook->end();
}

void GlobalHud::startCinematicModeLater(float delay) {
    runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFunc::create(mCinematicLook.get(), gannet::gnCallFuncSelector(&CinematicLook::start))));
}

void GlobalHud::onReplayStarts(Player* /*replayed*/) {
    mReplayMode = true;
    Player* active = activePlayer();
    if (active && active->hasPendingDestructions()) {
        startCinematicModeLater(kLookAfterDestructions);
    }
    ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
    if (recorder && recorder->hasVisibleAction(active)) {
        startCinematicModeLater(kLookAfterVisibleAction);
    }
    mSubtitles->removeSubtitle();
    if (!mTutorial) {
        showSubtitleText(mvutil::Language::getString("T_SUBTITLE_REPLAY"), kReplayStyle, 3.0f, 0.5f);
    }
}

void GlobalHud::onReplayEnds() {
    mReplayMode = false;
    endCinematicMode();
    mSubtitles->dismissSubtitle();
}

std::string GlobalHud::getTurnStartText(Player* active) const {
    switch (getGameContext()->getInt("game.mode")) {
    case 0: {
        std::string name = PlayerProfile::sharedInstance()->getPlayerName();
        if (name.empty()) {
            name = mvutil::Language::getString("T_PLAYERNAME_DEFAULT");
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", name);
    }
    case 1:
        return withName("T_MULTIPLAYER_WAITING_FOR_TURN", "ARMYNAME", getFactionDisplayNameOfPlayer(active));
    case 2: {
        auto* battle = dynamic_cast<GameScene*>(gannet::GNDirector::sharedDirector()->getRunningScene());
        mvutil::TurnbasedMatch* match = battle ? battle->getMatch() : nullptr;
        mvutil::MultiplayerParticipant* participant = match ? match->getCurrentParticipant() : nullptr;
        if (!participant || !active || active->allUnitsLost()) {
            return "";
        }
        auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
        for (uint32_t i = 0; players && i < players->count(); ++i) {
            auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
            if (other && other != active && (other->allUnitsLost() || other->hasSurrendered())) {
                return "";
            }
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", participant->getDisplayName());
    }
    default:
        return "";
    }
}

void GlobalHud::onTurnStarts() {
    Player* active = activePlayer();
    if (!active || active->isComputer()) {
        return;
    }
    if (!mTutorial) {
        const std::string text = getTurnStartText(active);
        if (!text.empty()) {
            showSubtitleText(text, kTurnStartStyle, -1.0f, 0.5f);
        }
    }
    if (getGameContext()->getInt("game.mode") == 0) {
        showPendingMissionLogs();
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
