/*
 * step() looks at the running scene and does what a player would do there: open a match in the
 * main menu, start the battle from the loading scene, press the turn-change button, or finish at
 * the end scene. The service's answers arrive in between; they store a match or change a flag that
 * a later step() reads, while a turn or result that could not be sent ends the run directly.
 * mFinishing delays the finish until this device's result has reached the service, and mEnded
 * stops step() for good.
 */
#include "src/app/ComputerPlays.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/support/GNLog.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/AppController.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/AnalyticsNode.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuButton.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/menus/Popup.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/app/ComputerHand.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/scenes/TurnHandler.h"

namespace kestrelmoor {

namespace {

gannet::GNScene* runningScene() {
    return gannet::GNDirector::sharedDirector()->getRunningScene();
}

// As a tap on the button.
void press(MenuButton* button) {
    // A press can replace the scene or close the popup that holds the button; the extra reference
    // keeps it alive through all three calls.
    const gannet::GNRetained<MenuButton> keep(button);
    button->onPressed();
    button->activate();
    button->onReleased(true);
}

} // namespace

void ComputerPlays::start() {
    // The static's initialiser runs once, so later calls change nothing, and a failed init() is
    // not tried again. The reference from new is never released, which keeps the driver alive.
    static ComputerPlays* driver = [] {
        auto* made = new ComputerPlays();
        if (!made->init()) {
            made->release();
            return static_cast<ComputerPlays*>(nullptr);
        }
        return made;
    }();
    (void)driver;
}

bool ComputerPlays::init() {
    // The hand comes autoreleased; the retained member keeps it past the current frame.
    mHand = ComputerHand::create();
    GameEventDispatcher::sharedInstance()->addReceiver(this, kBattleOverEvent, 0);
    mvutil::MultiplayerManager::sharedInstance()->addDelegate(this, "");
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gannet::gnScheduleSelector(&ComputerPlays::step), this, 0.0f, false);
    return mHand;
}

ComputerPlays::~ComputerPlays() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

void ComputerPlays::onGameEvent(Message* message) {
    // The flag is set only if the match had not ended already, that is, when the end came from
    // this device. Otherwise the end scene finishes the run without waiting for the service.
    auto* battle = dynamic_cast<GameScene*>(runningScene());
    if (message && message->getId() == kBattleOverEvent && battle &&
        battle->getGameMode() == GameSetup::kOnlineMatch && !battle->isOnlineMatchEnded()) {
        mFinishing = true;
    }
}

// The hand moves first, then a popup is answered, and only then is the scene read, since either of
// them may have changed it.
void ComputerPlays::step(float dt) {
    if (mEnded) {
        return;
    }
    mHand->step(dt);
    answerPopup();
    gannet::GNScene* scene = runningScene();
    if (dynamic_cast<MainMenu*>(scene)) {
        inMainMenu(dt);
    } else if (auto* loading = dynamic_cast<LoadingSceneGame*>(scene)) {
        if (loading->getState() == LoadingSceneGame::kStepBattleReady && loading->isTouchActive()) {
            loading->pressActionButton();
        } else if (loading->getState() == LoadingSceneGame::kStepWaitForButton) {
            // In this state the loading scene has no battle to start, so the run stops with status
            // 2 instead of waiting on.
            end(2, "the online match cannot be played on");
        }
    } else if (auto* battle = dynamic_cast<GameScene*>(scene)) {
        TurnHandler* turns = battle->getTurnHandler();
        if (turns && turns->isPlayButtonShown() && turns->getPlayButton() &&
            battle->getGameMode() == GameSetup::kOnlineMatch) {
            press(turns->getPlayButton());
        }
    } else if (auto* result = dynamic_cast<MultiplayerEndScene*>(scene); result && !mFinishing) {
        end(0, result->hasLocalPlayerWon() ? "the computer won the online match"
                                           : "the computer lost the online match");
    }
}

// An ended match goes before a waiting one, and the service is asked only when neither is there.
// mSinceAsked starts at the full interval, so the first frame in the menu asks at once. It also
// counts while a question is open: if the answer takes 1.5 seconds and brings no match, the next
// frame asks again.
void ComputerPlays::inMainMenu(float dt) {
    if (mEndedMatch) {
        openMatch(mEndedMatch.get());
        return;
    }
    if (mWaitingMatch) {
        openMatch(mWaitingMatch.get());
        return;
    }
    mSinceAsked += dt;
    if (!mAsking && mSinceAsked >= kAskInterval) {
        mAsking = true;
        mSinceAsked = 0.0f;
        mvutil::MultiplayerManager::sharedInstance()->checkGames();
    }
}

// The pointer comes from one of the two members reset below, so it needs a reference of its own
// until the loading scene is made. Both are cleared so that a later return to the menu does not
// open an old match again.
void ComputerPlays::openMatch(mvutil::TurnbasedMatch* match) {
    const gannet::GNRetained<mvutil::TurnbasedMatch> keep(match);
    mEndedMatch.reset();
    mWaitingMatch.reset();
    if (LoadingSceneGame* loading = LoadingSceneGame::createWithMatch(match)) {
        gannet::GNDirector::sharedDirector()->replaceScene(loading);
    }
}

// A popup still opening or sliding its buttons is left for a later frame. Then the confirm button
// of a statistics question comes first, next the first right button if it is enabled, and last the
// back action, so that a popup without a usable button does not hold up the run.
void ComputerPlays::answerPopup() {
    NotificationManager* notifications = NotificationManager::peekSharedInstance();
    Popup* popup = notifications && notifications->hasNotifications() ? notifications->getTopPopup() : nullptr;
    if (!popup || !popup->isOpen() || popup->areButtonsSliding()) {
        return;
    }
    if (auto* question = dynamic_cast<AnalyticsNode*>(popup->getContent()); question && question->getConfirmButton()) {
        // The statistics stay off.
        press(question->getConfirmButton());
    } else if (!popup->getRightButtons().empty() && popup->getRightButtons().front()->isEnabled()) {
        press(popup->getRightButtons().front().get());
    } else {
        popup->onBack();
    }
}

// Either way mEnded is set, so step() does nothing more, even when the window stays open.
void ComputerPlays::end(int status, const std::string& reason) {
    mvinternal::AppController* controller = mvinternal::AppController::sharedInstance();
    if (controller && controller->endHeadlessRun(status, reason)) {
        mEnded = true;
        return;
    }
    // With a window the player closes it.
    gannet::GNLog("%s", reason.c_str());
    mEnded = true;
}

// A match that arrives outside the main menu is dropped; with mAsking cleared, the next stay in
// the menu asks for it again.
void ComputerPlays::onResumeMatchSuccess(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* match) {
    mAsking = false;
    if (match && dynamic_cast<MainMenu*>(runningScene())) {
        mWaitingMatch = match;
    }
}

// Without this reset the menu would never ask again after a failed or cancelled question.
void ComputerPlays::onResumeMatchFailure(const std::string& /*moduleId*/, bool /*cancelled*/) {
    mAsking = false;
}

// Unlike a waiting match, an ended one is kept whatever scene runs, and opened at the next step()
// in the main menu.
void ComputerPlays::onMatchReceived(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* match) {
    if (match && match->getStatus() == mvutil::TurnbasedMatch::kStatusEnded) {
        mEndedMatch = match;
    }
}

void ComputerPlays::onSendTurndataFailure(const std::string& /*moduleId*/, const std::string& matchId) {
    end(2, "the turn of match " + matchId + " was not sent");
}

// From here on step() may finish the run at the end scene.
void ComputerPlays::onFinishMatchSuccess(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* /*match*/) {
    mFinishing = false;
}

void ComputerPlays::onFinishMatchFailure(const std::string& /*moduleId*/, const std::string& matchId) {
    end(2, "the end of match " + matchId + " was not sent");
}

} // namespace kestrelmoor
