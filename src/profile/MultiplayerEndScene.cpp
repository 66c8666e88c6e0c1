/*
 * Settles a finished online match and presents its result. Initialisation stores the result, pays
 * the local winner and then builds the title and a hidden badge. While the scene is entered it
 * listens to the multiplayer service and polls for resumable matches, whose number feeds the
 * badge. Sharing draws a separate picture scene into a texture, saves it to the gallery and opens
 * the share dialog from the answer. Leaving the scene undoes the registrations and turns a late
 * gallery answer into a no-op.
 */
#include "src/profile/MultiplayerEndScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/support/GNLog.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/Platform.h"
#include "src/hud/PauseOverlay.h"
#include "src/menus/FrameSprite.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButton.h"
#include "src/players/Player.h"
#include "src/profile/MultiplayerShareScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"

#include <ctime>

namespace kestrelmoor {

MultiplayerEndScene* MultiplayerEndScene::create(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                                 int32_t levelId, const GameSetup& setup, bool alreadyRewarded,
                                                 float goldPot) {
    return gannet::gnCreateAutoreleased<MultiplayerEndScene>([&](MultiplayerEndScene* scene) {
        return scene->initWithResult(match, localWon, localPlayer, levelId, setup, alreadyRewarded, goldPot);
    });
}

bool MultiplayerEndScene::initWithResult(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                         int32_t levelId, const GameSetup& setup, bool alreadyRewarded,
                                         float goldPot) {
    if (!GNScene::init()) {
        return false;
    }
    mMatch = match;
    mLocalWon = localWon;
    mLocalPlayer = localPlayer;
    mLevelId = levelId;
    mGameSetup = setup;
    mAlreadyRewarded = alreadyRewarded;
    // Adding a half before the cast rounds a pot that is not negative to the nearest whole: 12.4
    // becomes 12 and 12.5 becomes 13.
    mGoldPot = static_cast<int32_t>(goldPot + 0.5f);
    // Needs the match, the local player, the win flag, the rewarded flag and the rounded pot set
    // above. It may also set the pot to 0, which the shared picture then shows.
    grantReward();
    // Without a local player both winner and loser stay null, so later uses have to allow for
    // that.
    Player* opponent = localPlayer ? localPlayer->getOpponent() : nullptr;
    mWinner = localWon ? localPlayer : opponent;
    mLoser = localWon ? opponent : localPlayer;
    addChild(MenuBackground::create(false, false));
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const std::string& title =
        mvutil::Language::getString(localWon ? "T_MULTIPLAYER_ENDSCREEN_WON" : "T_MULTIPLAYER_ENDSCREEN_LOST");
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(title.c_str(), getFontName(0), 24.0f);
    label->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.75f));
    addChild(label, 1);

    mPausedGamesBadge = frameSprite("PausedGamesOnline");
    mPausedGamesBadge->setPosition(gannet::GNPoint(window.width - 40.0f, window.height - 110.0f));
    // Stays hidden until an answer of the service brings a count above zero.
    mPausedGamesBadge->setVisible(false);
    addChild(mPausedGamesBadge, 2);
    mPausedGamesLabel = gannet::GNLabelTTF::create("0", getFontName(2), static_cast<float>(getFontSize(13)));
    const gannet::GNSize badge = mPausedGamesBadge->getContentSize();
    // The label is a child of the badge, so its position is measured within the badge and it is
    // hidden and shown together with it.
    mPausedGamesLabel->setPosition(gannet::GNPoint(badge.width * 0.5f, badge.height * 0.59f));
    mPausedGamesBadge->addChild(mPausedGamesLabel);
    return true;
}

// Pays out at most once per scene, and only to a local winner with a known match. For example,
// with a pot of 200 and 150 gold spent, a normal win adds 200. If a participant has status 3, the
// win adds 150 instead, the pot becomes 0 and the later pot payment is skipped. A match already
// rewarded adds nothing in either case.
void MultiplayerEndScene::grantReward() {
    Player* local = mLocalPlayer.get();
    if (!mLocalWon || !mMatch || !local) {
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // An opponent who left the match: the winner gets back what he spent instead of the pot.
    for (const std::string& participantId : mMatch->getParticipantIds()) {
        if (mMatch->getParticipantStatus(participantId) == 3) {
            if (!mAlreadyRewarded) {
                profile->addGold(local->getGoldSpent());
                mRefundGranted = true;
            }
            // Cleared even when the reward was given earlier, so the pot shown afterwards is the
            // same on a repeated visit. The break keeps a second participant with this status from
            // causing another refund.
            mGoldPot = 0;
            break;
        }
    }
    // Checked after the loop rather than at the top, because the loop must still correct the pot
    // of a match already rewarded.
    if (mAlreadyRewarded) {
        return;
    }
    const mvutil::MultiplayerParticipant* winner =
        mvutil::MultiplayerManager::sharedInstance()->getParticipant(mMatch->getMatchId(), local->getParticipantId());
    if (!winner || winner->getPlayerId() != profile->getLocalPlayerId()) {
        gannet::gnLogError("Assert failed: %s", "Winner != Player of device!?");
    }
    if (mGoldPot > 0) {
        profile->addGold(mGoldPot);
        profile->reportGoldEarned(mGoldPot);
    }
    // Reached after a refund as well as after a pot, so both kinds of payment are stored.
    profile->save();
}

// Names the picture by local time down to the minute, so two shares within the same minute get the
// same name. The buffer has ample room: a four-digit year gives a stamp of 13 characters.
std::string MultiplayerEndScene::shareFileName(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &local);
    return std::string("KestrelMoor_") + stamp + ".jpg";
}

void MultiplayerEndScene::onShareButtonClicked(MenuButton* button) {
    if (!mLocalWon || mWinner.get() != mLocalPlayer.get()) {
        gannet::gnLogError("Assert failed: %s", "Only valid if this player won the game!");
        return;
    }
    if (button) {
        // Disabled to hold off repeated taps. The scheduled enableShareButton turns it on again
        // independently of the gallery's answer, so a failed save does not leave it disabled.
        button->setEnabled(false);
        mShareButton = button;
        schedule(gannet::gnScheduleSelector(&MultiplayerEndScene::enableShareButton), 0.0f, 0, 1.0f);
    }
    MultiplayerShareScene* picture = MultiplayerShareScene::create(mMatch ? mMatch->getMatchId() : std::string(),
                                                                   mWinner.get(), mLoser.get(), mGoldPot);
    const gannet::GNSize size = picture ? picture->getContentSize() : gannet::GNSize();
    gannet::GNRenderTexture* texture =
        picture ? gannet::GNRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height))
                : nullptr;
    if (texture) {
        // The picture is drawn by visiting it between begin and end; it never becomes the
        // director's running scene.
        texture->begin();
        picture->visit();
        texture->endToLua();
    }
    const std::string album = mvutil::Language::getString("T_APPNAME");
    const std::string fileName = shareFileName(static_cast<int64_t>(std::time(nullptr)));
    // The answer comes in a later frame; it takes the loser's name now, and nothing of a scene that has gone.
    const std::string loserName = mLoser ? mLoser->getName() : std::string();
    // The callback holds its own reference to the flag, so it can still read it after the scene is
    // destroyed. It captures no pointer to the scene.
    std::shared_ptr<bool> alive = mAlive;
    mvutil::Framework::saveToGallery(texture, album, fileName, [alive, loserName](bool saved, const std::string& path) {
        // A scene that has been left or a failed save ends the share here, before the pause
        // overlay is suppressed.
        if (!*alive || !saved) {
            return;
        }
        PauseOverlay::setSuppressed(true);
        const std::string text =
            mvutil::Language::getFormattedString("T_MULTIPLAYER_SHARE_TEXT", "enemy", loserName.c_str(), nullptr) +
            "\n\n" + mvinternal::Platform::getConfigValue("game.web.page", "https://kestrelmoor.example.org/");
        mvutil::Framework::share(mvutil::Language::getString("T_MULTIPLAYER_SHARE_TEXT_HEADLINE"), text, path);
        mvutil::AnalyticsManager::sharedInstance()->logEvent("SHARE_TBMP_VICTORY", "");
    });
}

void MultiplayerEndScene::enableShareButton(float /*dt*/) {
    if (mShareButton) {
        mShareButton->setEnabled(true);
    }
}

// Registers as a delegate before asking for anything, so that no answer is missed. With a local
// player known the matches are requested at once; otherwise a login is started, and the scheduled
// request fetches the count later.
void MultiplayerEndScene::onEnter() {
    GNScene::onEnter();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    multiplayer->addDelegate(this, "");
    if (multiplayer->getLocalPlayer("")) {
        multiplayer->requestResumableMatches("");
    } else {
        multiplayer->login("");
    }
    schedule(gannet::gnScheduleSelector(&MultiplayerEndScene::requestResumableMatches), 15.0f);
}

// Counterpart of onEnter. Clearing the shared flag disarms a pending gallery callback, and peeking
// avoids creating a multiplayer manager just to unregister from it.
void MultiplayerEndScene::onExit() {
    *mAlive = false;
    unschedule(gannet::gnScheduleSelector(&MultiplayerEndScene::requestResumableMatches));
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    if (mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::peekSharedInstance()) {
        multiplayer->removeDelegate(this, "");
    }
    GNScene::onExit();
}

void MultiplayerEndScene::requestResumableMatches(float /*dt*/) {
    mvutil::MultiplayerManager::sharedInstance()->requestResumableMatches("");
}

void MultiplayerEndScene::keyBackClicked() {
    // If no menu can be created, the result screen simply stays.
    if (LoadingSceneMenu* menu = LoadingSceneMenu::createToMainMenu(true, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(menu);
    }
}

bool MultiplayerEndScene::isPausedGamesBadgeShown() const {
    return mPausedGamesBadge && mPausedGamesBadge->isVisible();
}

// Shows the count only above zero, so the badge vanishes with the last paused game.
void MultiplayerEndScene::updatePausedGamesBadge() {
    mPausedGamesLabel->setString(std::to_string(mPausedGamesCount).c_str());
    mPausedGamesBadge->setVisible(mPausedGamesCount > 0);
}

// Replaces the count, while the four callbacks below only adjust it by one. A list of 2 followed
// by an invitation shows 3, and a removal brings it back to 2. The next list overrides whatever
// the single steps added up to.
void MultiplayerEndScene::onRequestResumableMatchesSuccess(const std::string& /*moduleId*/, int count) {
    mPausedGamesCount = count;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onMatchReceived(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onMatchRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onInvitationReceived(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onInvitationRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

} // namespace kestrelmoor
