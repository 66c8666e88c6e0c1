/*
 * Runs the loading screen between the menus and a battle as a state machine: update() performs one
 * step per call, from waiting for an online match through swapping sprite sheets and loading data
 * tables to building the GameScene. Offline modes pass the waiting step at once, while an online
 * game stays there until a service callback has stored mMatch or chosen another state. The create
 * functions fill in the level, the set-up and mLoadFlag before init(), and later steps branch on
 * them. Failures show an error and move to kStepShowBack, which offers a way back to the menus.
 * Touch, back key and controller share one action button, whose effect depends on the current
 * state, with mTouchActive as the common gate.
 */
#include "src/scenes/LoadingSceneGame.h"

#include "gannet/support/GNFileUtils.h"

#include "gannet/actions/GNActionEase.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/AppController.h"
#include "src/util/Resolution.h"
#include "src/menus/SpriteSheets.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/hud/Subtitle.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Spinner.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/profile/OnlineGameIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/MatchHeader.h"
#include "src/util/AnalyticsEvents.h"
#include "src/services/AdBannerManager.h"
#include "src/util/DataInputStream.h"
#include "src/util/DisplayNames.h"
#include "src/util/FontTable.h"
#include "src/util/SaveFiles.h"
#include "src/util/FrameSprite.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace kestrelmoor {

namespace {

// Higher values draw over lower ones: the button stays above the versus screen, which in turn
// covers the status and error text.
constexpr int kTextZ = 15;
constexpr int kVersusZ = 20;
constexpr int kButtonZ = 100;
constexpr float kButtonSeconds = 0.75f;
constexpr float kTextSeconds = 0.3f;
constexpr float kVersusSeconds = 0.4f;
constexpr float kTextFontSize = 14.0f;
// onButtonReleased() sends this code to keyBackClicked(); it ignores 1 to 4, and the remaining
// codes press the action button directly.
constexpr int kBackControllerButton = 8;
// Match statuses of the multiplayer service.
constexpr int kStatusWon = 1;
constexpr int kStatusEnded = 2;
constexpr int kStatusTied = 3;
constexpr int kStatusRunning = 4;
constexpr int kStatusWaiting = 5;
// Participant statuses that tell the signed-in player lost (of an ended match) and did not win (of a tie).
constexpr int kParticipantLost = 4;
constexpr int kParticipantNotWon = 6;

std::string text(const char* key) {
    return mvutil::Language::getString(key);
}

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

gannet::GNLabelTTF* labelOf(const std::string& string, int fontType, float size, const gannet::gnColor3B& colour) {
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(string.c_str(), getFontName(fontType), size);
    label->setColor(colour);
    return label;
}

} // namespace

LoadingSceneGame::~LoadingSceneGame() = default;

// Prepares a new battle. The fields are set inside the callback, before init(), because init() and
// buildScreen() already read the game mode to register for service callbacks and to pick the
// status text. A save slot of -1 goes with a cleared mLoadFlag, which makes createBattle() build
// the level instead of restoring it.
LoadingSceneGame* LoadingSceneGame::create(int32_t levelId, const GameSetup& setup, bool showAi) {
    return gannet::gnCreateAutoreleased<LoadingSceneGame>([&](LoadingSceneGame* scene) {
        scene->mLevelId = levelId;
        scene->mSaveSlot = -1;
        scene->mGameSetup = setup;
        scene->mLoadFlag = false;
        scene->mShowAi = showAi;
        return scene->init();
    });
}

// Prepares a saved battle. Of the set-up just the game mode is filled in, because createBattle()
// passes the slot, not mGameSetup, to GameScene::createFromSave().
LoadingSceneGame* LoadingSceneGame::createFromSave(int32_t levelId, int32_t slot, int32_t gameMode, bool showAi) {
    return gannet::gnCreateAutoreleased<LoadingSceneGame>([&](LoadingSceneGame* scene) {
        scene->mLevelId = levelId;
        scene->mSaveSlot = slot;
        scene->mGameSetup.gameMode = gameMode;
        scene->mLoadFlag = true;
        scene->mShowAi = showAi;
        return scene->init();
    });
}

// Neither level nor side is known yet: both come from the head of the match file in
// onResumeMatchSuccess(). With mLoadFlag set, askServiceForMatch() calls checkGames() instead of
// starting a new match.
LoadingSceneGame* LoadingSceneGame::createForCurrentMatch() {
    return gannet::gnCreateAutoreleased<LoadingSceneGame>([](LoadingSceneGame* scene) {
        scene->mGameSetup.gameMode = GameSetup::kOnlineMatch;
        scene->mLoadFlag = true;
        return scene->init();
    });
}

// Feeds a match that is already at hand into the same callbacks the service uses, before the scene
// is entered. They normally set mMatch, so onEnterTransitionDidFinish() then has nothing to
// request. A null match gives the same scene as createForCurrentMatch().
LoadingSceneGame* LoadingSceneGame::createWithMatch(mvutil::TurnbasedMatch* match) {
    LoadingSceneGame* scene = createForCurrentMatch();
    if (scene && match) {
        if (match->isRematch()) {
            scene->onRequestRematchSuccess(kMultiplayerTag, match);
        } else {
            scene->onResumeMatchSuccess(kMultiplayerTag, match);
        }
    }
    return scene;
}

// The sheet lists set here are worked off later by update(), one call at a time. The service
// delegate is added for online games and must be in place before askServiceForMatch() runs;
// onExit() takes it off again.
bool LoadingSceneGame::init() {
    if (!LoadingScene::init()) {
        return false;
    }
    PlayerProfile::sharedInstance()->save();
    setSheetsToLoad(getBattleSpriteSheets(resolutionLevel));
    setSheetsToUnload(getMenuSpriteSheets());
    if (getGameMode() == GameSetup::kOnlineMatch) {
        mvutil::MultiplayerManager::sharedInstance()->addDelegate(this, "");
    }
    buildScreen();
    return true;
}

// Builds the parts that are visible from the start. The status line holds a waiting text with a
// spinner for online games, the next loading hint for single player, and stays blank and hidden
// for local multiplayer.
void LoadingSceneGame::buildScreen() {
    const gannet::GNSize window = windowSize();
    addChild(MenuBackground::create(false, false));
    AdBannerManager::requestBanner(false);
    std::string status;
    if (getGameMode() == GameSetup::kOnlineMatch) {
        status = text("T_AI_WAIT");
        mSpinner = Spinner::create();
        mSpinner->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mSpinner->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.5f));
        addChild(mSpinner, kTextZ);
    } else if (getGameMode() == GameSetup::kSinglePlayer) {
        status = mvutil::Language::getString(PlayerProfile::sharedInstance()->nextLoadingHintKey());
    }
    Subtitle* subtitle = Subtitle::create(status, 0, true, true, kTextFontSize, window.width * 0.8f);
    subtitle->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.18f));
    subtitle->setAnchorPoint(gannet::GNPoint(0.5f, 0.65f));
    // Pass and play names the side that begins once the battle exists.
    const bool shown = getGameMode() != GameSetup::kLocalMultiplayer;
    // Hidden and also fully transparent, so that the fade in showStatusText() starts from 0 when
    // createBattle() has a text for it.
    subtitle->setVisible(shown);
    subtitle->setOpacity(shown ? 255 : 0);
    // The tag is the sole handle to this node: getStatusText() finds it by tag, and no member
    // points to it.
    addChild(subtitle, kTextZ, kStatusTextTag);
}

// Gives null if no child has the tag or the child is not a Subtitle, so callers must test the
// result. The const_cast is there because the lookup is made on a non-const node.
Subtitle* LoadingSceneGame::getStatusText() const {
    return dynamic_cast<Subtitle*>(const_cast<LoadingSceneGame*>(this)->getChildByTag(kStatusTextTag));
}

Subtitle* LoadingSceneGame::getErrorText() const {
    return dynamic_cast<Subtitle*>(const_cast<LoadingSceneGame*>(this)->getChildByTag(kErrorTextTag));
}

void LoadingSceneGame::onEnter() {
    LoadingScene::onEnter();
    analyticsEnterView("LoadingSceneGame");
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Music that is already running carries on across the scene change instead of starting over.
    if (!sound->isMenuMusicPlaying()) {
        sound->playMusic("music_menu", false, -1, 0.0f);
    }
}

void LoadingSceneGame::onEnterTransitionDidFinish() {
    LoadingScene::onEnterTransitionDidFinish();
    // An online game without a match makes its request here, after the transition, so the scene is
    // fully entered when the answer comes. A match handed in through createWithMatch() is already
    // stored and skips the request.
    if (getGameMode() == GameSetup::kOnlineMatch && !mMatch) {
        askServiceForMatch();
        if (getState() == kStepShowBack) {
            return;
        }
    }
    // The update-required screen, shown for a match handed over before the scene entered, leaves the
    // controller to its own two buttons.
    if (mControlHandler) {
        return;
    }
    mvutil::InputManager::sharedInstance()->addDelegate(this, "");
}

// Picks one of three requests: look up the current games, ask for a rematch, or start a new match.
// The order matters, since mLoadFlag wins over a rematch id, and a rematch needs no valid faction
// because it takes its sides from the old match. The result arrives in the onStart...,
// onRequestRematch... and onResumeMatch... callbacks.
void LoadingSceneGame::askServiceForMatch() {
    PauseOverlay::setSuppressed(true);
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    if (mLoadFlag) {
        multiplayer->checkGames();
    } else if (!mGameSetup.rematchMatchId.empty()) {
        multiplayer->requestRematch(mGameSetup.rematchMatchId);
    } else if (mGameSetup.faction < 0) {
        gannet::gnReportAssert("Invalid TBMP loading state!");
        showError("T_MULTIPLAYER_ERROR_STARTING");
        setState(kStepShowBack);
    } else {
        const int32_t onlineId = getOnlineGameIndex(mLevelId);
        // -1 means that the level has no online index, so no match can be started for it.
        if (onlineId == -1) {
            showError("T_MULTIPLAYER_ERROR_STARTING");
            setState(kStepShowBack);
            return;
        }
        // The last argument packs the low six bits of the online index above a fixed 11: index 5
        // gives 5 * 16 + 11 = 91. Index 70 is first masked to 6 and gives 107, so indices that
        // differ by 64 produce the same value.
        multiplayer->startTurnBasedGame(true, 1, 1, mGameSetup.faction, (onlineId & 63) * 16 + 11);
    }
}

// Does a single step per call and returns, so that frames can be drawn between the pieces of
// loading. Callbacks may also set the state from outside, which is how an error or a waiting match
// turns the sequence away from building a battle.
void LoadingSceneGame::update(float /*dt*/) {
    switch (getState()) {
    case 0:
        setState(kStepWaitForMatch);
        break;
    case kStepWaitForMatch:
        // Stays in this state until a callback stores the match. Callbacks that fail or leave set
        // a different state themselves, so they do not depend on this test.
        if (getGameMode() == GameSetup::kOnlineMatch && !mMatch) {
            break;
        }
        removeSpinner();
        if (getGameMode() == GameSetup::kSinglePlayer) {
            PlayerProfile::sharedInstance()->setLastPlayedLevel(mLevelId);
        }
        setState(3);
        break;
    // Does no loading of its own, so one more update passes between removing the spinner and
    // unloading the first sheet.
    case 3:
        setState(kStepUnloadSheets);
        break;
    case kStepUnloadSheets:
        // Repeated on each update until unloadNextSheet() returns true. Loading starts after that,
        // so the menu sheets are released before the battle sheets take up memory.
        if (unloadNextSheet()) {
            setState(kStepLoadSheets);
        }
        break;
    case kStepLoadSheets:
        if (loadNextSheet()) {
            setState(kStepLoadTables);
        }
        break;
    case kStepLoadTables:
        // The tile and unit tables outlive this scene, so a count above 0 means an earlier load
        // has filled them and they are not read again. The animation file has no such test and is
        // read each time.
        if (TileTemplate::getCount() == 0) {
            LevelData::loadTileFile();
        }
        if (UnitTemplate::getCount() == 0) {
            LevelData::loadUnitFile();
        }
        LevelData::loadAnimationFile();
        setState(kStepCreateBattle);
        break;
    case kStepCreateBattle:
        createBattle();
        break;
    // Passes through once: it creates the button with the back icon and moves on to
    // kStepWaitForButton, the state in which pressActionButton() returns to the menus.
    case kStepShowBack:
        removeSpinner();
        showActionButton(true);
        setState(kStepWaitForButton);
        break;
    // Waiting for a button, a finished battle and leaving need no work per update; a press or the
    // scene change ends them.
    default:
        break;
    }
}

// Builds or restores the battle and ends in one of two ways: kStepBattleReady with a play button,
// or an error with kStepShowBack. The battle is kept in mGameScene but not shown until the button
// is pressed.
void LoadingSceneGame::createBattle() {
    GameScene* battle = nullptr;
    // The level lookup applies to new battles. With mLoadFlag set it is skipped, and the restoring
    // functions report failure by returning null.
    const bool levelKnown = mLoadFlag || LevelData::getLevelById(mLevelId) != nullptr;
    if (!levelKnown) {
        // Not built at all: the battle would only stop at an assertion about the missing side.
    } else if (!mLoadFlag) {
        // mMatch is null in the offline modes; for a new online match or a rematch it was stored
        // by the service callback that ended the wait.
        battle = GameScene::create(mLevelId, mGameSetup, mMatch, mShowAi);
    } else if (getGameMode() == GameSetup::kSinglePlayer || getGameMode() == GameSetup::kLocalMultiplayer) {
        battle = GameScene::createFromSave(mLevelId, mSaveSlot, mShowAi);
    } else if (getGameMode() == GameSetup::kOnlineMatch) {
        battle = GameScene::createWithMatch(mMatch);
    } else {
        // No battle can be restored in an unknown mode: the loading error, not a loading screen for ever.
        gannet::gnReportAssert("Invalid GameMode!");
    }
    if (!battle) {
        // The reason separates an unknown level from a failed build or restore. For a new battle
        // on a missing level 12 it reads "no level has the id 12 (data/level.dat); the battle
        // cannot be built".
        const std::string reason =
            levelKnown ? "the battle of level " + std::to_string(mLevelId) + " cannot be " +
                             (mLoadFlag ? "restored" : "built")
                       : "no level has the id " + std::to_string(mLevelId) +
                             " (data/level.dat); the battle cannot be built";
        // Where nobody can press the back button, the run ends with the failure, told on standard error.
        if (mvinternal::AppController* controller = mvinternal::AppController::sharedInstance();
            controller && controller->endHeadlessRun(2, reason)) {
            return;
        }
        gannet::gnLogError("LoadingSceneGame: %s", reason.c_str());
        showError(mLoadFlag ? "T_MULTIPLAYER_ERROR_LOADING" : "T_MULTIPLAYER_ERROR_STARTING");
        setState(kStepShowBack);
        return;
    }
    mGameScene = battle;
    if (getGameMode() == GameSetup::kLocalMultiplayer) {
        if (auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"))) {
            const std::string army = getFactionDisplayNameOfPlayer(active);
            showStatusText(mvutil::Language::getFormattedString("T_MULTIPLAYER_ARMY_X_STARTS", "ARMYNAME",
                                                               army.c_str(), nullptr));
        }
    }
    showActionButton(false);
    setState(kStepBattleReady);
}

// May be called repeatedly: the pointer is cleared after the first removal, and offline modes have
// no spinner to begin with.
void LoadingSceneGame::removeSpinner() {
    if (mSpinner) {
        mSpinner->removeFromParentAndCleanup(true);
        mSpinner.reset();
    }
}

// Replaces the text of the existing status line, so the last caller wins. Actions still running
// are stopped first; otherwise an earlier fade would go on changing the opacity against the new
// one.
void LoadingSceneGame::showStatusText(const std::string& string) {
    Subtitle* status = getStatusText();
    if (!status) {
        return;
    }
    status->setText(string);
    status->relayout();
    status->setVisible(true);
    status->stopAllActions();
    status->runAction(gannet::GNFadeTo::create(kTextSeconds, 255));
}

// Fades the status line out and an error in at the same spot over the same time, so one replaces
// the other. The state is left alone: callers set kStepShowBack themselves, and without that no
// back button would appear.
void LoadingSceneGame::showError(const char* textKey) {
    if (Subtitle* status = getStatusText()) {
        status->runAction(gannet::GNFadeTo::create(kTextSeconds, 0));
    }
    const gannet::GNSize window = windowSize();
    Subtitle* error = Subtitle::createWarning(text(textKey), kTextFontSize, window.width * 0.8f);
    error->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.18f));
    error->setAnchorPoint(gannet::GNPoint(0.5f, 0.65f));
    error->setOpacity(0);
    error->runAction(gannet::GNFadeTo::create(kTextSeconds, 255));
    addChild(error, kTextZ, kErrorTextTag);
}

// Creates the one button of this screen, with a back or a play icon. If a button already exists
// the call does nothing, so the first icon stays.
void LoadingSceneGame::showActionButton(bool back) {
    if (mActionButton) {
        return;
    }
    MenuButtonSprite* button = MenuButtonSprite::create("ButtonLSPlay", "ButtonLSPlayPressed", "ButtonLSPlaySelect",
                                                        [this](MenuButton*) { pressActionButton(); });
    SpriteFrameComponent* icon = back ? SpriteFrameComponent::create(button, 0, "IconBack", "IconBackPressed", nullptr)
                                      : SpriteFrameComponent::create(button, 0, "IconPlay", "IconPlayPressed", nullptr);
    button->addComponent(icon);
    const gannet::GNSize size = button->getContentSize();
    if (icon->getSprite()) {
        // The icon is shifted off centre towards the side its arrow needs: on a button 100 wide it
        // sits at x 55 for back and at x 45 for play.
        icon->getSprite()->setPosition(gannet::GNPoint(size.width * (back ? 0.55f : 0.45f), size.height * 0.5f));
    }
    // Back uses the same button frames as play, mirrored, so they point the other way.
    if (back && button->getSpriteFrameComponent()->getSprite()) {
        button->getSpriteFrameComponent()->getSprite()->setFlipX(true);
    }
    const gannet::GNSize window = windowSize();
    button->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.35f));
    button->setVisible(false);
    button->setOpacity(0);
    // The scene hands its touches to the button.
    button->setTouchHandlerEnabled(false);
    addChild(button, kButtonZ);
    mActionButton = button;
    // With a controller connected the button starts out selected, because there is no other button
    // to move from.
    if (ControllerManager::sharedInstance()->isControllerConnected()) {
        button->setControllerSelected(true);
    }
    appear(button);
    // The scene takes the touches itself and passes them on in gnTouchBegan() and gnTouchEnded().
    // onExit() removes this registration.
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    mTouchActive = true;
}

// Fades the button in from 0 while it grows from 0.88 to full size. Both actions run together for
// kButtonSeconds, and earlier actions are stopped so that they cannot alter the same values.
void LoadingSceneGame::appear(MenuButton* button) {
    button->setVisible(true);
    button->setOpacity(0);
    button->stopAllActions();
    button->setScale(0.88f);
    button->runAction(gannet::GNEaseSineOut::create(gannet::GNSpawn::createWithTwoActions(
        gannet::GNScaleTo::create(kButtonSeconds, 1.0f), gannet::GNFadeTo::create(kButtonSeconds, 255))));
}

// Target of the action button and of controller presses. What happens depends on the state: from
// kStepWaitForButton back to the menus, from kStepBattleReady into the battle or, for a match that
// has ended, to its result.
void LoadingSceneGame::pressActionButton() {
    // Cleared before anything else, so a second touch, key or controller press during the
    // shrinking animation is ignored.
    mTouchActive = false;
    if (mActionButton) {
        mActionButton->stopAllActions();
        mActionButton->runAction(gannet::GNEaseSineOut::create(gannet::GNSpawn::createWithTwoActions(
            gannet::GNScaleTo::create(kButtonSeconds, 0.0f), gannet::GNFadeTo::create(kButtonSeconds, 0))));
    }
    if (getState() == kStepWaitForButton) {
        leaveForMenus();
    } else if (getState() == kStepBattleReady) {
        if (mMatchEnded) {
            showMatchResult();
        } else {
            changeScene(mGameScene);
        }
    }
}

// Restored games and online matches return to the main menu. A new offline battle goes back to the
// level list of its own mode.
void LoadingSceneGame::leaveForMenus() {
    gannet::GNScene* next = nullptr;
    if (mLoadFlag || getGameMode() == GameSetup::kOnlineMatch) {
        next = LoadingSceneMenu::createToMainMenu(true, false);
    } else if (getGameMode() == GameSetup::kLocalMultiplayer) {
        next = LoadingSceneMenu::create(LoadingSceneMenu::kMultiplayerLevels, 0, -1, -1);
    } else {
        next = LoadingSceneMenu::create(LoadingSceneMenu::kSinglePlayerLevels, 0, -1, -1);
    }
    changeScene(next);
}

// Common exit to a menu, a result screen or the battle. A null scene still ends touch input and
// removes the spinner, but this screen stays.
void LoadingSceneGame::changeScene(gannet::GNScene* scene) {
    mTouchActive = false;
    removeSpinner();
    if (!scene) {
        return;
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    // Scenes other than the prepared battle replace this one without a fade, and the banner is
    // hidden first. The battle alone gets the one-second transition below.
    if (scene != mGameScene.get()) {
        AdBannerManager::hideBanner();
        director->replaceScene(scene);
        return;
    }
    director->replaceScene(gannet::GNTransitionFade::create(1.0f, scene));
    // A restored battle has to pick up its interrupted turn. Despite its name, resumeOnlineTurn()
    // is called for restored offline battles as well; resumeOnlineMatch() follows for online ones.
    if (mLoadFlag) {
        mGameScene->getTurnHandler()->resumeOnlineTurn();
        if (getGameMode() == GameSetup::kOnlineMatch) {
            mGameScene->getTurnHandler()->resumeOnlineMatch();
        }
    }
}

// Shows the outcome of a match that had already ended when it was loaded. The battle was still
// built, because the result screen takes its player, level, set-up and gold from it.
void LoadingSceneGame::showMatchResult() {
    // The battle is never shown; it only gives the result screen what it knows.
    mGameScene->onEnter();
    mGameScene->onEnterTransitionDidFinish();
    if (getGameMode() == GameSetup::kOnlineMatch) {
        changeScene(MultiplayerEndScene::create(mMatch, mLocalWon, mGameScene->getLocalPlayer(),
                                                mGameScene->getLevelId(), *mGameScene->getGameSetup(),
                                                mGameScene->getMatchWonMark(), mGameScene->getGoldPot()));
    }
    // Set after the result screen was created, so that screen received the mark as it was before
    // this visit. The save that follows must come after the change, and both lines need mGameScene
    // to be still held after changeScene().
    mGameScene->setMatchWonMark();
    mGameScene->saveGame();
}

// Claims the touch wherever it lands: the button gets it for its pressed look, but its answer is
// not used. While the button is active the whole screen therefore acts as the button.
bool LoadingSceneGame::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    if (!mTouchActive || !mActionButton) {
        return false;
    }
    mActionButton->gnTouchBegan(touch, event);
    return true;
}

void LoadingSceneGame::gnTouchEnded(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    // Tested again on release, because a key or controller press may have used the button since
    // the touch began.
    if (mTouchActive && mActionButton) {
        // Holds the button for the length of this block: activate() runs a callback that can
        // change the scene, and onReleased() is still called on the button afterwards.
        gannet::GNRetained<MenuButton> button = mActionButton;
        button->activate();
        button->onReleased(true);
    }
}

// With a button on screen, the back key does what a press on it does, so in kStepBattleReady it
// enters the battle. Without one, it lets the player give up waiting for an online match and
// return to the main menu.
void LoadingSceneGame::keyBackClicked() {
    if (mTouchActive && mActionButton) {
        gannet::GNRetained<MenuButton> button = mActionButton;
        button->onPressed();
        button->activate();
        button->onReleased(true);
    } else if (getState() == kStepWaitForMatch && getGameMode() == GameSetup::kOnlineMatch && !mMatch) {
        changeScene(LoadingSceneMenu::createToMainMenu(true, false));
    }
}

void LoadingSceneGame::onControllerConnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    if (ControllerManager::sharedInstance()->isControllerConnected()) {
        // The store button takes precedence, matching the selection made in
        // showUpdateRequiredScreen(); the action button is selected if there is no store button.
        if (mStoreButton) {
            if (!mStoreButton->isControllerSelected()) {
                mStoreButton->setControllerSelected(true);
            }
        } else if (mActionButton && !mActionButton->isControllerSelected()) {
            mActionButton->setControllerSelected(true);
        }
    }
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
}

void LoadingSceneGame::onControllerDisconnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    if (!ControllerManager::sharedInstance()->isControllerConnected()) {
        return;
    }
    for (MenuButton* button : {mActionButton.get(), mStoreButton.get()}) {
        if (button && button->isControllerSelected()) {
            button->setControllerSelected(false);
        }
    }
}

void LoadingSceneGame::onPauseButtonPressed(const std::string&, mvutil::InputDevice*) {}

// Presses have no effect; the action is taken on release, in onButtonReleased().
void LoadingSceneGame::onButtonPressed(const std::string&, mvutil::InputDevice*, int) {}

void LoadingSceneGame::onButtonReleased(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int button) {
    // Codes 1 to 4 are ignored, and so is everything else while no button is active, for instance
    // during loading or after a press.
    if ((button >= 1 && button <= 4) || !mTouchActive) {
        return;
    }
    if (button == kBackControllerButton) {
        keyBackClicked();
    } else {
        pressActionButton();
    }
}

void LoadingSceneGame::onAxisChanged(const std::string&, mvutil::InputDevice*, int, float, float) {}

void LoadingSceneGame::onExit() {
    // Undoes the manual entry made in showMatchResult(). A battle that was built but not entered
    // is not running and is skipped here.
    if (mMatchEnded && mGameScene && mGameScene->isRunning()) {
        mGameScene->onExit();
        mGameScene->cleanup();
        mGameScene.reset();
    }
    if (mControlHandler) {
        mControlHandler->deactivate();
    }
    // The delegates are removed without asking whether they were added: offline games did not
    // register with the service, and the update screen has already taken itself off the input
    // manager.
    mvutil::MultiplayerManager::sharedInstance()->removeDelegate(this, "");
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    LoadingScene::onExit();
}

// Online matches.

void LoadingSceneGame::keepMatch(mvutil::TurnbasedMatch* match) {
    if (!mMatch) {
        mMatch = match;
    }
}

// False for a null participant and also while the local player id is empty, so a participant
// without an id is not mistaken for the signed-in player.
bool LoadingSceneGame::isSignedInPlayer(mvutil::MultiplayerParticipant* participant) const {
    const std::string localPlayerId = PlayerProfile::sharedInstance()->getLocalPlayerId();
    return participant && !localPlayerId.empty() && participant->getPlayerId() == localPlayerId;
}

// Needs mMatch to be set. Returns -1 if none of the participants is the signed-in player.
int LoadingSceneGame::signedInParticipantStatus() const {
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    for (const std::string& participantId : mMatch->getParticipantIds()) {
        if (isSignedInPlayer(multiplayer->getParticipant(mMatch->getMatchId(), participantId))) {
            return mMatch->getParticipantStatus(participantId);
        }
    }
    return -1;
}

// Names the side facing localFaction. For sides Neutral, 3 and 5, the Neutral one is dropped; 3
// then gives 5, and 5 gives 3. A faction that is not the first remaining side gets that first
// side, and an unknown level gives -1.
int32_t LoadingSceneGame::getOpponentFaction(int32_t localFaction) const {
    const LevelData* level = LevelData::getLevelById(mLevelId);
    if (!level) {
        return -1;
    }
    // A copy, so that erasing a side leaves the level's own list untouched.
    std::vector<PlayerSetup> sides = level->getPlayers();
    for (auto side = sides.begin(); side != sides.end(); ++side) {
        if (getFactionName(side->factionId) == "Neutral") {
            sides.erase(side);
            // Erasing invalidates the iterator, so the loop has to stop here; one Neutral side at
            // most is removed.
            break;
        }
    }
    int others = 0;
    for (const PlayerSetup& side : sides) {
        others += getFactionName(side.factionId) != "Neutral";
    }
    // A level of fewer than two sides has no opponent to name.
    if (others < 2) {
        return -1;
    }
    return sides[0].factionId == localFaction ? sides[1].factionId : sides[0].factionId;
}

// Returns false if there is no path for the match id or the write fails; callers then treat the
// match as unusable.
bool LoadingSceneGame::storeMatchData(mvutil::TurnbasedMatch* match) {
    const std::string path = getMatchFilePath(match->getMatchId());
    if (path.empty()) {
        return false;
    }
    // A crash mid-write leaves the copy before it whole.
    return gannet::GNFileUtils::writeFileAtomically(path, match->getData(), match->getDataLength());
}

// Copies the set-up from a match head over the current one. The rematch path afterwards overrides
// start gold and faction; a resumed match keeps them as read.
void LoadingSceneGame::takeSetUpOf(const MatchHeader& header) {
    mLevelId = header.levelId;
    mGameSetup.gameMode = header.gameMode;
    mGameSetup.matchMode = header.matchMode;
    mGameSetup.faction = header.faction;
    mGameSetup.startGold = header.startGold;
}

void LoadingSceneGame::onStartTurnbasedGameSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) {
    // A null match changes nothing, so the screen simply goes on waiting.
    if (!match) {
        return;
    }
    if (match->getDataLength() > 0) {
        // A match the service continues: restored like a resumed one, with this player's side.
        mLevelId = -1;
        mSaveSlot = -1;
        mLoadFlag = true;
        mShowAi = false;
        // The faction is saved across the reset, which clears the other set-up values. They are
        // filled again from the match head in onResumeMatchSuccess().
        const int32_t faction = mGameSetup.faction;
        mGameSetup = GameSetup();
        mGameSetup.faction = faction;
        mGameSetup.gameMode = GameSetup::kOnlineMatch;
        trackOpponentType(true);
        onResumeMatchSuccess(moduleId, match);
        return;
    }
    mMatch = match;
    // The argument is true while the match lists a single participant, that is, before an opponent
    // has joined.
    trackOpponentType(match->getParticipantIds().size() == 1);
    showVersusScreen(mGameSetup.faction, getOpponentFaction(mGameSetup.faction));
}

void LoadingSceneGame::onStartTurnbasedGameFailure(const std::string& /*moduleId*/, bool cancelled) {
    if (cancelled) {
        // kStepLeaving keeps update() from doing further steps while the scene is being replaced.
        setState(kStepLeaving);
        changeScene(LoadingSceneMenu::createToMainMenu(false, false));
        return;
    }
    showError("T_MULTIPLAYER_ERROR_STARTING");
    setState(kStepShowBack);
}

// Sets up a new battle from the data of the old match: the data is written to a file, its head
// supplies level, mode and sides, and the file is deleted again. mMatch is stored after the head
// has been read, so on failure the wait cannot end in a battle.
void LoadingSceneGame::onRequestRematchSuccess(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* match) {
    if (!match) {
        return;
    }
    const std::string matchId = match->getMatchId();
    // Stands for a match without data or a failed write; an unreadable head or unknown level
    // changes it to the loading error below.
    const char* error = "T_MULTIPLAYER_ERROR_STARTING";
    int32_t localFaction = -1;
    int32_t otherFaction = -1;
    bool read = false;
    if (match->getDataLength() > 0 && storeMatchData(match)) {
        if (DataInputStream* stream = DataInputStream::create(getMatchFilePath(matchId))) {
            MatchHeader header;
            // The old match's file: its version is not checked, its head must be whole.
            if (header.read(stream, false) == MatchHeader::Result::kRead && LevelData::getLevelById(header.levelId)) {
                takeSetUpOf(header);
                // The rematch begins afresh on the same level, so createBattle() must build the
                // battle rather than restore the old one.
                mLoadFlag = false;
                // The entry with the current participant's id gives the local side, another entry
                // the opponent's. With a current id of A and the pairs (A, 3) and (B, 5),
                // localFaction becomes 3 and otherFaction 5.
                for (const auto& participant : header.participants) {
                    (participant.first == match->getCurrentParticipantId() ? localFaction : otherFaction) =
                        participant.second;
                }
                read = true;
            } else {
                error = "T_MULTIPLAYER_ERROR_LOADING";
            }
            stream->close();
        }
    }
    // Deleted whether or not the head was usable, as it describes the old match. The stream has
    // been closed by then.
    deleteMatchFile(matchId);
    if (!read) {
        showError(error);
        setState(kStepShowBack);
        return;
    }
    mMatch = match;
    // Overrides what takeSetUpOf() copied: start gold is reset to 0, and the side comes from the
    // participant list instead of the faction in the head.
    mGameSetup.startGold = 0;
    mGameSetup.faction = localFaction;
    showVersusScreen(localFaction, otherFaction);
}

void LoadingSceneGame::onRequestRematchFailure(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    showError("T_MULTIPLAYER_ERROR_STARTING");
    setState(kStepShowBack);
}

// Works in three phases: bring the local match file up to date, read its head for level and sides,
// then act on the match status. It serves both as a service callback and as a direct call from
// createWithMatch() and onStartTurnbasedGameSuccess().
void LoadingSceneGame::onResumeMatchSuccess(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* match) {
    if (!match) {
        return;
    }
    const std::string matchId = match->getMatchId();
    const int status = match->getStatus();
    if (match->getDataLength() > 0) {
        if (match->isRematch()) {
            // The data of a rematch belongs to the match before it, so it is not stored and the
            // battle is built anew.
            mLoadFlag = false;
        } else {
            DataInputStream* local = nullptr;
            const bool ended = status == kStatusWon || status == kStatusEnded || status == kStatusTied;
            if (ended) {
                local = DataInputStream::create(getMatchFilePath(matchId));
            }
            // An ended match keeps the file this device played it to; anything else takes the service's.
            if (local) {
                local->close();
            } else {
                deleteMatchFile(matchId);
                if (!storeMatchData(match)) {
                    showError("T_MULTIPLAYER_ERROR_LOADING");
                    setState(kStepShowBack);
                    return;
                }
            }
        }
    } else {
        // Without data there is nothing to restore, so createBattle() builds the battle from the
        // level.
        mLoadFlag = false;
    }

    int32_t localFaction = -1;
    int32_t otherFaction = -1;
    if (DataInputStream* stream = DataInputStream::create(getMatchFilePath(matchId))) {
        MatchHeader header;
        // Here the version is checked, unlike for a rematch, because the whole file is to be
        // restored and not just its head.
        const MatchHeader::Result result = header.read(stream, true);
        stream->close();
        if (result == MatchHeader::Result::kTooNew) {
            gannet::GNLog(" ### Unsupported savegame version (%d) detected! Supporting up to %d! Please update! ###",
                          header.version, MatchHeader::kNewestVersion);
            removeSpinner();
            showStatusText(text("T_MULTIPLAYER_UPDATE_REQUIRED"));
            // With the match stored, onEnterTransitionDidFinish() does not ask the service again
            // if this ran before the scene was entered.
            keepMatch(match);
            showUpdateRequiredScreen();
            // Skips kStepShowBack, since the screen has just made its own buttons. In this state
            // the cancel button leads back to the menus.
            setState(kStepWaitForButton);
            return;
        }
        // The other device wrote the file: a head that is not whole, or names no level of ours, is refused.
        if (result != MatchHeader::Result::kRead || !LevelData::getLevelById(header.levelId)) {
            showError("T_MULTIPLAYER_ERROR_LOADING");
            setState(kStepShowBack);
            return;
        }
        takeSetUpOf(header);
        mWinnerParticipantId = header.winnerParticipantId;
        mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
        for (const auto& participant : header.participants) {
            mvutil::MultiplayerParticipant* known = multiplayer->getParticipant(matchId, participant.first);
            // Passes over participants known to be someone else. The signed-in player, or an id
            // the service does not know, sets the local side; if several entries qualify, the last
            // one counts.
            if (known && !isSignedInPlayer(known)) {
                continue;
            }
            localFaction = participant.second;
            otherFaction = getOpponentFaction(localFaction);
        }
    }

    // Must come before the switch: signedInParticipantStatus() and showVersusScreen() both read
    // mMatch. Storing it also ends the wait in update(), unless a case below sets another state.
    keepMatch(match);
    switch (status) {
    case kStatusWon:
        mLocalWon = signedInParticipantStatus() != kParticipantLost;
        // The battle is still built, but with this flag pressActionButton() opens the result
        // instead of the battle.
        mMatchEnded = true;
        showVersusScreen(localFaction, otherFaction);
        break;
    case kStatusEnded:
        // The winner is taken from the participant id in the match file, not from a participant
        // status as in the cases around it.
        mLocalWon = isSignedInPlayer(mvutil::MultiplayerManager::sharedInstance()->getParticipant(
            matchId, mWinnerParticipantId));
        mMatchEnded = true;
        showVersusScreen(localFaction, otherFaction);
        break;
    case kStatusTied:
        mLocalWon = signedInParticipantStatus() != kParticipantNotWon;
        mMatchEnded = true;
        showVersusScreen(localFaction, otherFaction);
        break;
    case kStatusRunning:
        showVersusScreen(localFaction, otherFaction);
        break;
    case kStatusWaiting: {
        // Comes before the status texts below, because it writes a mode hint into the same status
        // line and would overwrite them.
        showVersusScreen(localFaction, otherFaction);
        mvutil::MultiplayerParticipant* current = mMatch->getCurrentParticipant();
        if (isSignedInPlayer(current)) {
            showStatusText(text("T_MULTIPLAYER_WAITING_FOR_OPPONENT"));
        } else {
            const std::string name = current ? plainDisplayName(current->getDisplayName()) : std::string();
            showStatusText(mvutil::Language::getFormattedString("T_MULTIPLAYER_WAITING_FOR_TURN", "ARMYNAME",
                                                               name.c_str(), nullptr));
        }
        // It is not this player's move, so the sequence is turned away from building a battle and
        // a back button is offered.
        setState(kStepShowBack);
        break;
    }
    // A status without a case cannot be played or shown, so the screen returns to the main menu.
    default:
        setState(kStepLeaving);
        changeScene(LoadingSceneMenu::createToMainMenu(true, false));
        break;
    }
}

void LoadingSceneGame::onResumeMatchFailure(const std::string& /*moduleId*/, bool cancelled) {
    if (cancelled) {
        setState(kStepLeaving);
        changeScene(LoadingSceneMenu::createToMainMenu(true, true));
        return;
    }
    showError("T_MULTIPLAYER_ERROR_LOADING");
    setState(kStepShowBack);
}

// Shows level, players and sides of an online match. It requires mMatch and two different
// factions, and mLevelId must already be set for the titles. The nodes are collected first so that
// they fade in together.
void LoadingSceneGame::showVersusScreen(int32_t localFaction, int32_t otherFaction) {
    GNAssert(mMatch.get() != nullptr, "No match data -> No Multiplayer UI!");
    GNAssert(localFaction != otherFaction, "Players must not belong to the same fraction!");
    AdBannerManager::hideBanner();
    const gannet::GNSize window = windowSize();
    std::vector<gannet::GNNode*> nodes;

    const LevelData* level = LevelData::getLevelById(mLevelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    const gannet::gnColor3B grey{64, 64, 64};
    gannet::GNLabelTTF* campaignTitle = labelOf(campaign ? text(campaign->nameKey.c_str()) : "", 0, 18.0f, grey);
    campaignTitle->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.76f));
    nodes.push_back(campaignTitle);
    gannet::GNLabelTTF* levelTitle = labelOf(level ? text(level->getTextKey().c_str()) : "", 0, 18.0f, grey);
    levelTitle->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.67f));
    nodes.push_back(levelTitle);
    gannet::GNSprite* versus = frameSprite("Vs");
    versus->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.55f));
    nodes.push_back(versus);

    // The signed-in player is on the left.
    mvutil::MultiplayerParticipant* current = mMatch ? mMatch->getCurrentParticipant() : nullptr;
    mvutil::MultiplayerParticipant* next = mMatch ? mMatch->getNextParticipant() : nullptr;
    const bool currentIsLocal = isSignedInPlayer(current);
    // If the current participant is not the signed-in player, the next one goes to the left.
    // Either may be null; the name plate then shows the text for an unknown player.
    mvutil::MultiplayerParticipant* left = currentIsLocal ? current : next;
    mvutil::MultiplayerParticipant* right = currentIsLocal ? next : current;

    struct Side {
        mvutil::MultiplayerParticipant* participant;
        int32_t faction;
        bool left;
    };
    // One pass per side, mirrored through the anchors: the left frame starts at x 6, while the
    // right one ends 6 before the window edge, at 474 in a window 480 wide.
    for (const Side& side : {Side{left, localFaction, true}, Side{right, otherFaction, false}}) {
        gannet::GNSprite* frame = frameSprite("AvatarFrame");
        frame->setAnchorPoint(gannet::GNPoint(side.left ? 0.0f : 1.0f, 0.5f));
        frame->setPosition(gannet::GNPoint(side.left ? 6.0f : window.width - 6.0f, window.height * 0.7f));
        // No avatar pictures come from the service yet: every side shows the default one.
        gannet::GNSprite* avatar = frameSprite("Avatar");
        avatar->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        avatar->setPosition(
            gannet::GNPoint(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.525f));
        frame->addChild(avatar);
        // The fade below runs on the frame alone, so its opacity has to reach the avatar inside
        // it. The name plate needs the same for its label.
        frame->setCascadeOpacityEnabled(true);
        nodes.push_back(frame);

        // The sprite name is put together from side and faction name, so a new faction needs a
        // matching frame for both the left and the right.
        gannet::GNSprite* plate = frameSprite((side.left ? "NameLeft" : "NameRight") + getFactionName(side.faction));
        plate->setAnchorPoint(gannet::GNPoint(side.left ? 0.0f : 1.0f, 0.5f));
        plate->setPosition(gannet::GNPoint(side.left ? 0.0f : window.width, window.height * 0.55f));
        const std::string name = side.participant ? plainDisplayName(side.participant->getDisplayName())
                                                  : text("T_MULTIPLAYER_PLAYER_UNKNOWN");
        gannet::GNLabelTTF* nameLabel = labelOf(name, 3, 12.0f, gannet::gnColor3B{0, 0, 0});
        const gannet::GNSize plateSize = plate->getContentSize();
        nameLabel->setAnchorPoint(gannet::GNPoint(side.left ? 0.0f : 1.0f, 0.5f));
        nameLabel->setPosition(gannet::GNPoint(side.left ? 8.0f : plateSize.width - 8.0f, plateSize.height * 0.51f));
        plate->addChild(nameLabel);
        plate->setCascadeOpacityEnabled(true);
        nodes.push_back(plate);
    }
    for (gannet::GNNode* node : nodes) {
        // Made transparent before being added, so that the nodes do not flash at full opacity
        // before the fade begins.
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(node)) {
            rgba->setOpacity(0);
        }
        addChild(node, kVersusZ);
        node->runAction(gannet::GNFadeTo::create(kVersusSeconds, 255));
    }

    std::string hint;
    if (mGameSetup.matchMode == 1) {
        hint = text("T_LOADING_HINT_MP_MODE_DM");
    } else if (mGameSetup.matchMode == 2) {
        hint = "Error no KingOfTheHill!!!";
    } else {
        gannet::gnReportAssert("Unknown MatchMode!");
    }
    showStatusText(hint);
}

// Offers cancel and store buttons when the match file is too new to be read. Cancel takes the role
// of mActionButton, so the back key works as on the other screens. The scene does not register for
// touches here, nor turn off the buttons' own handling, because it could forward to just one of
// them.
void LoadingSceneGame::showUpdateRequiredScreen() {
    const gannet::GNSize window = windowSize();
    MenuButtonSprite* cancel = MenuButtonSprite::create("ButtonLSPlay", "ButtonLSPlayPressed", "ButtonLSPlaySelect",
                                                        [this](MenuButton*) { pressActionButton(); });
    MenuButtonSprite* store = MenuButtonSprite::create(
        "ButtonLSPlay", "ButtonLSPlayPressed", "ButtonLSPlaySelect", [this](MenuButton* button) {
            // The game's own store page, from the configuration; never a link from the match.
            mvutil::Framework::openRateMe(mvutil::Framework::getPackageName());
            // Selects the button again after the store page was requested, so a controller still
            // has a starting point.
            if (ControllerManager::sharedInstance()->isControllerConnected()) {
                button->setControllerSelected(true);
            }
        });
    struct Icon {
        MenuButtonSprite* button;
        const char* normal;
        const char* pressed;
        float x;
    };
    for (const Icon& icon : {Icon{cancel, "IconCancel", "IconCancelPressed", 0.6f},
                             Icon{store, "IconConfirm", "IconConfirmPressed", 0.48f}}) {
        SpriteFrameComponent* component = SpriteFrameComponent::create(icon.button, 0, icon.normal, icon.pressed, nullptr);
        icon.button->addComponent(component);
        const gannet::GNSize size = icon.button->getContentSize();
        if (component->getSprite()) {
            component->getSprite()->setPosition(gannet::GNPoint(size.width * icon.x, size.height * 0.49f));
        }
        icon.button->addComponent(ControllerButtonComponent::create(icon.button, 'a'));
    }
    if (cancel->getSpriteFrameComponent()->getSprite()) {
        cancel->getSpriteFrameComponent()->getSprite()->setFlipX(true);
    }
    const float buttonWidth = cancel->getContentSize().width;
    // The centres lie 1.4 button widths apart: with buttons 100 wide in a window of 480, cancel
    // sits at x 170 and store at x 310, leaving a gap of 40.
    cancel->setPosition(gannet::GNPoint(window.width * 0.5f - 0.7f * buttonWidth, window.height * 0.35f));
    store->setPosition(gannet::GNPoint(window.width * 0.5f + 0.7f * buttonWidth, window.height * 0.35f));
    addChild(cancel, kButtonZ);
    addChild(store, kButtonZ);
    mActionButton = cancel;
    mStoreButton = store;
    appear(cancel);
    mTouchActive = true;
    // Draws attention to the store button with one pulse: it shrinks and turns half transparent,
    // then returns to full size and opacity. Each half takes kButtonSeconds, 1.5 seconds together.
    store->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineIn::create(gannet::GNSpawn::createWithTwoActions(gannet::GNScaleTo::create(kButtonSeconds, 0.88f),
                                                                           gannet::GNFadeTo::create(kButtonSeconds, 128))),
        gannet::GNEaseSineOut::create(gannet::GNSpawn::createWithTwoActions(gannet::GNScaleTo::create(kButtonSeconds, 1.0f),
                                                                            gannet::GNFadeTo::create(kButtonSeconds, 255)))));

    // From here on the ControlHandler moves between the two buttons. If the scene stayed
    // registered as well, onButtonReleased() would treat most controller buttons as cancel.
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    // The links form a ring, so moving left or right from either button reaches the other.
    cancel->setRightNeighbor(store);
    store->setLeftNeighbor(cancel);
    store->setRightNeighbor(cancel);
    cancel->setLeftNeighbor(store);
    // A handler should not exist yet; if one does, it is reported and dropped before the new one
    // takes its place.
    if (mControlHandler) {
        gannet::gnReportAssert("(weird) illegal state!");
        mControlHandler.reset();
    }
    // Its presence also tells onEnterTransitionDidFinish() not to register the scene for
    // controller input again.
    mControlHandler = ControlHandler::create(0);
    mControlHandler->addNode(cancel);
    mControlHandler->addNode(store);
    if (ControllerManager::sharedInstance()->isControllerConnected()) {
        store->setControllerSelected(true);
    }
}

} // namespace kestrelmoor
