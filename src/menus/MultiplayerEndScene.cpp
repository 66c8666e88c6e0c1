/*
 * Shows the result of an online match: who won, a table of four statistics for both players, the
 * gold pot on a win, and the ways out to the menu, the next match or a rematch. initWithResult
 * credits the gold first and then builds the nodes in their hidden or off-screen starting state.
 * The first onEnter closes the background panels, whose callback playIntro starts the delayed
 * animations that end with the buttons sliding in and being enabled. Meanwhile the scene listens
 * to the multiplayer manager and keeps a badge with the number of paused games current. The exits
 * go through slideOut, which sets mLeaving once, opens the panels again and then runs the step
 * that replaces the scene. mAlive is shared with the gallery callback, so that a late answer does
 * nothing once the scene has left.
 */
#include "src/menus/MultiplayerEndScene.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "src/audio/SoundSystem.h"
#include "src/menus/EndScene.h"
#include "src/menus/EndScreenNodes.h"
#include "src/menus/EndSceneBackgroundLayer.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/NumberLabel.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/units/GameQueries.h"
#include "src/scenes/LoadingSceneGame.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/Platform.h"
#include "src/hud/PauseOverlay.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LoadingSceneMenu.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "src/menus/MenuButton.h"
#include "src/players/Player.h"
#include "src/menus/MultiplayerShareScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"

#include <algorithm>
#include <ctime>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;
using gannet::GNSize;

// The pot bursts into this many sparks while its gold flies to the counter for this long.
constexpr int kSparkCount = 50;
// Used both for the flyers in flyToCounter and for the delay before collectGold in playIntro, so
// that the counter changes at the moment the gold reaches it.
constexpr float kFlightSeconds = 0.9f;
// The controller's back button.
constexpr int kControllerBackCode = 8;

// Wraps a function as a finite action, so that it can stand inside a sequence. The functions
// passed here capture the scene, so they may only run from actions that end with it; onExit calls
// cleanup for that reason.
gannet::GNFiniteTimeAction* call(std::function<void()> function) {
    return brisquell::LambdaAction::create(std::move(function));
}

// Delays are counted from the moment the result is run, not from the end of an earlier action.
// playIntro starts its actions together and orders them only by these delays.
gannet::GNFiniteTimeAction* after(float delay, gannet::GNFiniteTimeAction* action) {
    return gannet::GNSequence::create(gannet::GNDelayTime::create(delay), action, nullptr);
}

// fontType and sizeType are keys into the font table, not a font name or a point size.
gannet::GNLabelTTF* textLabel(const std::string& text, int fontType, int sizeType) {
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(fontType), static_cast<float>(getFontSize(sizeType)));
}

// The absolute value keeps the width positive for a node mirrored by a negative scale. A null node
// counts as zero width, which lets layoutCurrencyBar work without a counter.
float scaledWidth(gannet::GNNode* node) {
    return node ? node->getContentSize().width * std::abs(node->getScaleX()) : 0.0f;
}

// Fits content by shrinking only: a factor of 1.4 becomes 1.0, and 0.02 becomes 0.1 so that the
// node stays visible.
float clampScale(float value) {
    return std::clamp(value, 0.1f, 1.0f);
}



} // namespace

// The flag itself outlives the scene, because the gallery callback holds its own shared pointer to
// it. This also covers a scene that is destroyed without ever having been shown, for which onExit
// does not run.
MultiplayerEndScene::~MultiplayerEndScene() {
    *mAlive = false;
}

// Without a participant the plain placeholder sprite is the avatar. The centre anchor is set on
// whichever node comes back, because buildNames positions it by its centre inside the frame.
gannet::GNNode* MultiplayerEndScene::createAvatarNode(mvutil::MultiplayerParticipant* participant) {
    gannet::GNSprite* plain = frameSprite("Avatar");
    gannet::GNNode* avatar = participant ? participant->createAvatarNode(plain, nullptr, false) : plain;
    avatar->setAnchorPoint(GNPoint(0.5f, 0.5f));
    return avatar;
}

// The row numbers have to stay in the order of the text keys in buildStatistics, otherwise a value
// stands beside the wrong text. Row 3 is served by the default case, and a missing player counts
// as zero.
int32_t MultiplayerEndScene::statisticValue(const Player* player, int row) {
    if (!player) {
        return 0;
    }
    switch (row) {
    case 0:
        return player->getUnitsKilled();
    case 1:
        return player->getUnitsBought();
    case 2:
        return player->getBuildingsCaptured();
    default:
        return player->getGoldSpent();
    }
}

// Returns one scale for the four texts. Example: with a panel of 300 and a 99999 that is 60 wide,
// room is 300 - 12 - 120 = 168. A widest value of 50 and a "1" of 12 leave 288 - 100 - 24 = 164,
// which lies between 84 and 168, so a widest text of 205 is scaled by 0.8. With values only 12
// wide the sum would be 240 and is cut to 168.
float MultiplayerEndScene::statisticTextScale(float panelWidth, float widestValue, float widestText) {
    // The texts share the panel with two numbers a side: room for the widest number there can be, and at
    // least half of it whatever the numbers are.
    NumberLabel* probe = NumberLabel::create("gfx/numbersOutlinedBig.PNG", "");
    float oneWidth = 0.0f;
    float biggestWidth = 0.0f;
    if (probe) {
        probe->setNumber(1);
        oneWidth = probe->getContentSize().width;
        probe->setNumber(99999);
        biggestWidth = probe->getContentSize().width;
    }
    const float room = panelWidth - 12.0f - 2.0f * biggestWidth;
    const float free = std::clamp(panelWidth - 12.0f - 2.0f * widestValue - 2.0f * oneWidth, room / 2.0f, room);
    return clampScale(free / widestText);
}

MultiplayerEndScene* MultiplayerEndScene::create(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                                 int32_t levelId, const GameSetup& setup, bool alreadyRewarded,
                                                 float goldPot) {
    return gannet::gnCreateAutoreleased<MultiplayerEndScene>([&](MultiplayerEndScene* scene) {
        return scene->initWithResult(match, localWon, localPlayer, levelId, setup, alreadyRewarded, goldPot);
    });
}

// The order matters. The gold is granted before the currency bar is built, because the bar works
// back from the profile's new total. The background comes before names, title and statistics,
// which measure its pieces or attach to them. buildButtons comes after buildTitle, and the control
// handler gets its buttons only in onButtonsArrived.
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
    // Rounds a pot that is not negative to the nearest whole coin: 149.6 becomes 150 and 149.4
    // becomes 149. The rounded number is used from here on for the reward, the label and the
    // flight.
    mGoldPot = static_cast<int32_t>(goldPot + 0.5f);
    grantReward();
    // Without a local player there is no opponent either, so both mWinner and mLoser are null;
    // code that uses them has to allow for that.
    Player* opponent = localPlayer ? localPlayer->getOpponent() : nullptr;
    mWinner = localWon ? localPlayer : opponent;
    mLoser = localWon ? opponent : localPlayer;
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mBackground = EndSceneBackgroundLayer::create(window.height * (localWon ? 0.5f : 0.57f));
    addChild(mBackground.get());
    buildCurrencyBar();
    buildNames();
    buildTitle();
    buildStatistics();
    buildButtons();
    mControlHandler = ControlHandler::create(0);
    if (mControlHandler) {
        addChild(mControlHandler.get());
        // Gives the controller's back button the same way out as the back key. The binding is set
        // before commitBindings is called.
        mControlHandler->setButtonCallback(kControllerBackCode, [this] { keyBackClicked(); });
        mControlHandler->commitBindings();
    }
    return true;
}

// Does nothing unless the device's player won and both match and player are known. Otherwise
// either the pot or a refund is credited, and only when mAlreadyRewarded is not set, so that
// showing the same result again pays nothing twice. It also settles mGoldPot and mRefundGranted,
// on which buildCurrencyBar and playIntro base their numbers.
void MultiplayerEndScene::grantReward() {
    Player* local = mLocalPlayer.get();
    if (!mLocalWon || !mMatch || !local) {
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // An opponent who left the match: the winner gets back what he spent instead of the pot.
    for (const std::string& participantId : mMatch->getParticipantIds()) {
        // The break keeps the refund to a single payment. The pot is set to zero even if the
        // reward was paid earlier, so that the scene does not show a pot nobody received. Example:
        // with 340 spent and a pot of 200 the profile gains 340, mGoldPot becomes 0, the pot
        // branch below is skipped and the save is still reached.
        if (mMatch->getParticipantStatus(participantId) == 3) {
            if (!mAlreadyRewarded) {
                profile->addGold(local->getGoldSpent());
                mRefundGranted = true;
            }
            mGoldPot = 0;
            break;
        }
    }
    if (mAlreadyRewarded) {
        return;
    }
    const mvutil::MultiplayerParticipant* winner =
        mvutil::MultiplayerManager::sharedInstance()->getParticipant(mMatch->getMatchId(), local->getParticipantId());
    // A diagnostic only: a mismatch is logged and the method carries on.
    if (!winner || winner->getPlayerId() != profile->getLocalPlayerId()) {
        gannet::gnLogError("Assert failed: %s", "Winner != Player of device!?");
    }
    if (mGoldPot > 0) {
        profile->addGold(mGoldPot);
        profile->reportGoldEarned(mGoldPot);
    }
    // Covers both kinds of reward, since the refund branch does not return before it.
    profile->save();
}

// The stamp is in local time and has 8 digits, an underscore and 4 digits, so 13 characters plus
// the terminator fit easily into the buffer. It goes down to the minute, so two pictures from the
// same minute get the same name.
std::string MultiplayerEndScene::shareFileName(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M", &local);
    return std::string("KestrelMoor_") + stamp + ".jpg";
}

// Draws the victory picture into a texture, has it saved to the gallery and opens the share dialog
// only once the save has been reported as successful. It is refused unless the local player is the
// winner.
void MultiplayerEndScene::onShareButtonClicked(MenuButton* button) {
    if (!mLocalWon || mWinner.get() != mLocalPlayer.get()) {
        gannet::gnLogError("Assert failed: %s", "Only valid if this player won the game!");
        return;
    }
    if (button) {
        button->setEnabled(false);
        mShareButton = button;
        // Interval 0, repeat 0 and a delay of 1.0 make this a single call one second from now.
        // Until then the disabled button cannot start a second save. The button is kept in
        // mShareButton for that call and for slideOut.
        schedule(gannet::gnScheduleSelector(&MultiplayerEndScene::enableShareButton), 0.0f, 0, 1.0f);
    }
    MultiplayerShareScene* picture = MultiplayerShareScene::create(mMatch ? mMatch->getMatchId() : std::string(),
                                                                   mWinner.get(), mLoser.get(), mGoldPot);
    const gannet::GNSize size = picture ? picture->getContentSize() : gannet::GNSize();
    gannet::GNRenderTexture* texture =
        picture ? gannet::GNRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height))
                : nullptr;
    if (texture) {
        // The picture is a scene that is never shown by the director; one visit between begin and
        // endToLua draws it into the texture instead of onto the screen.
        texture->begin();
        picture->visit();
        texture->endToLua();
    }
    const std::string album = mvutil::Language::getString("T_APPNAME");
    const std::string fileName = shareFileName(static_cast<int64_t>(std::time(nullptr)));
    // The answer comes in a later frame; it takes the loser's name now, and nothing of a scene that has gone.
    const std::string loserName = mLoser ? mLoser->getName() : std::string();
    std::shared_ptr<bool> alive = mAlive;
    mvutil::Framework::saveToGallery(texture, album, fileName, [alive, loserName](bool saved, const std::string& path) {
        // The flag is checked before anything else, so that no share dialog opens over the scene
        // that followed this one. The callback captures no pointer to the scene.
        if (!*alive || !saved) {
            return;
        }
        PauseOverlay::setSuppressed(true);
        const std::string text =
            mvutil::Language::getFormattedString("T_MULTIPLAYER_SHARE_TEXT", "enemy", loserName.c_str(), nullptr) +
            "\n\n" + mvinternal::Platform::getConfigValue("game.web.page", "https://kestrelmoor.example.org/");
        mvutil::Framework::share(mvutil::Language::getString("T_MULTIPLAYER_SHARE_TEXT_HEADLINE"), text, path);
        trackShareOnlineVictory();
    });
}

void MultiplayerEndScene::enableShareButton(float /*dt*/) {
    if (mShareButton) {
        mShareButton->setEnabled(true);
    }
}

// The listeners and the timer are set up on each entry and undone in onExit, while the panels are
// started once only. closePanels takes playIntro as its callback, so the intro waits for the
// background and is not started from here directly.
void MultiplayerEndScene::onEnter() {
    GNScene::onEnter();
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Started on the first showing: a scene that is built but never shown keeps no running actions.
    if (!mPanelsStarted) {
        mPanelsStarted = true;
        mBackground->closePanels([this] { playIntro(); });
        sound->playSoundDelayed("sfx_endscreen_close", 0.15f);
    }
    // Leaves a result track that is already playing alone instead of starting it over.
    if (!sound->isMusicPlaying("music_game_won") && !sound->isMusicPlaying("music_game_lost")) {
        sound->playMusicThen(mLocalWon ? "music_game_won" : "music_game_lost", "music_menu", 0.0f);
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
    multiplayer->addDelegate(this, "");
    // With a player logged in the count is asked for at once, otherwise a login is started. The
    // timer below repeats the request every 15 seconds in either case, so the badge gets its
    // number later if this first attempt brings none.
    if (multiplayer->getLocalPlayer("")) {
        multiplayer->requestResumableMatches("");
    } else {
        multiplayer->login("");
    }
    schedule(gannet::gnScheduleSelector(&MultiplayerEndScene::requestResumableMatches), 15.0f);
}

// Takes back what onEnter registered, so that neither the dispatcher nor the multiplayer manager
// calls a scene that is no longer showing. Clearing the flag here, and not only in the destructor,
// also silences the gallery callback while something still holds the scene.
void MultiplayerEndScene::onExit() {
    *mAlive = false;
    unschedule(gannet::gnScheduleSelector(&MultiplayerEndScene::requestResumableMatches));
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    // Uses the peek variant, which can give null; then there is no manager to unregister from.
    if (mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::peekSharedInstance()) {
        multiplayer->removeDelegate(this, "");
    }
    GNScene::onExit();
    // The scene never comes back once it has left: its panel and intro actions go with it, so that a
    // scene taken off without the director's cleanup is not kept alive by them.
    cleanup();
}

void MultiplayerEndScene::requestResumableMatches(float /*dt*/) {
    mvutil::MultiplayerManager::sharedInstance()->requestResumableMatches("");
}

// May arrive at any time, even during the intro. The mLeaving check in onMenuButton makes repeated
// presses harmless, and slideOut stops the button animations that are still waiting.
void MultiplayerEndScene::keyBackClicked() {
    onMenuButton();
}

// Opacity is part of the test because the badge stays visible, though transparent, while there is
// nothing to count.
bool MultiplayerEndScene::isPausedGamesBadgeShown() const {
    return mPausedGamesBadge && mPausedGamesBadge->isVisible() && mPausedGamesBadge->getOpacity() > 0 &&
           mPausedGamesCount > 0;
}

// Opacity serves as the state of the badge. With games to show, an opaque badge pulses and a
// transparent one fades in; with none, an opaque badge fades out and a transparent one is left
// alone. The text is set before the visibility check, so it is already right when the badge first
// appears. Badge and label each need a fade of their own.
void MultiplayerEndScene::updatePausedGamesBadge() {
    mPausedGamesLabel->setString(std::to_string(mPausedGamesCount).c_str());
    // Hidden until the buttons have come in; from then on it fades rather than pops.
    if (!mPausedGamesBadge->isVisible()) {
        return;
    }
    const bool opaque = mPausedGamesBadge->getOpacity() > 0;
    if (mPausedGamesCount > 0 && opaque) {
        mPausedGamesBadge->runAction(gannet::GNSequence::create(gannet::GNScaleTo::create(0.083f, 1.1f),
                                                                gannet::GNScaleTo::create(0.083f, 1.0f), nullptr));
    } else if (mPausedGamesCount > 0) {
        mPausedGamesBadge->runAction(gannet::GNFadeIn::create(0.083f));
        mPausedGamesLabel->runAction(gannet::GNFadeIn::create(0.083f));
    } else if (opaque) {
        mPausedGamesBadge->runAction(gannet::GNFadeOut::create(0.083f));
        mPausedGamesLabel->runAction(gannet::GNFadeOut::create(0.083f));
    }
}

// The answer is a total and replaces the counter, whereas the four callbacks below only move it by
// one. Each answer therefore also brings the counter back in line with the manager.
void MultiplayerEndScene::onRequestResumableMatchesSuccess(const std::string& /*moduleId*/, int count) {
    mPausedGamesCount = count;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onMatchReceived(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* /*match*/) {
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onMatchRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

// Invitations and matches share one counter, so an open invitation counts on the badge like a
// paused game.
void MultiplayerEndScene::onInvitationReceived(const std::string& /*moduleId*/,
                                               mvutil::MultiplayerParticipant* /*participant*/) {
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MultiplayerEndScene::onInvitationRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

// Builds the bar in its starting place above the window; playIntro moves it down. It is built
// after a defeat as well but stays invisible, so later code need not treat it differently.
void MultiplayerEndScene::buildCurrencyBar() {
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mCurrencyBar = gannet::GNNode::create();
    mCurrencyMiddle = frameSprite("CurrencyInfoMiddle");
    mCurrencyLeftEdge = frameSprite("CurrencyInfoEdge");
    mCurrencyLeftEdge->setAnchorPoint(GNPoint(1.0f, 0.5f));
    mCurrencyRightEdge = frameSprite("CurrencyInfoEdge");
    // Both ends use the same frame, the right one mirrored. Their anchors put them outside the
    // bar's own width, so mCurrencyBarWidth covers the middle piece only.
    mCurrencyRightEdge->setFlipX(true);
    mCurrencyRightEdge->setAnchorPoint(GNPoint(0.0f, 0.5f));
    mGoldIcon = frameSprite("GoldIcon");
    mGoldIcon->setScale(0.65f);
    mGoldIcon->setAnchorPoint(GNPoint(1.0f, 0.5f));
    mGoldCounter = NumberLabel::create("gfx/numbers.PNG", "");
    for (gannet::GNNode* piece : {static_cast<gannet::GNNode*>(mCurrencyMiddle.get()),
                                  static_cast<gannet::GNNode*>(mCurrencyLeftEdge.get()),
                                  static_cast<gannet::GNNode*>(mCurrencyRightEdge.get()),
                                  static_cast<gannet::GNNode*>(mGoldIcon.get())}) {
        mCurrencyBar->addChild(piece);
    }
    const int32_t gold = PlayerProfile::sharedInstance()->getGold();
    int32_t shown = gold;
    // The profile already holds the reward, so it is taken off again to show the total before the
    // win. Example: 500 gold and a pot of 120 make 620 in the profile; the counter starts at 500
    // and collectGold sets it to 620. A reward paid earlier is not taken off.
    if (mLocalWon && !mAlreadyRewarded) {
        shown = mRefundGranted ? gold - (mLocalPlayer ? mLocalPlayer->getGoldSpent() : 0) : gold - mGoldPot;
    }
    if (mGoldCounter) {
        mGoldCounter->setNumber(shown);
        mGoldCounter->setAnchorPoint(GNPoint(1.0f, 0.5f));
        mCurrencyBar->addChild(mGoldCounter.get());
    }
    layoutCurrencyBar();
    mCurrencyBar->setAnchorPoint(GNPoint(0.5f, 0.0f));
    mCurrencyBar->setPosition(GNPoint(window.width / 2.0f, window.height + mCurrencyBar->getContentSize().height));
    mCurrencyBar->setVisible(mLocalWon);
    addChild(mCurrencyBar.get(), 30);
}

// Has to run again whenever the counter's number changes, because the bar's width follows the
// number's width. The bar is never narrower than 80.
void MultiplayerEndScene::layoutCurrencyBar() {
    const float iconWidth = scaledWidth(mGoldIcon.get());
    const float counterWidth = scaledWidth(mGoldCounter.get());
    const float half = mGoldCounter ? mGoldCounter->getContentSize().height * mGoldCounter->getScaleY() / 2.0f : 0.0f;
    mCurrencyBarWidth = std::max(80.0f, iconWidth + counterWidth + 16.0f);
    mCurrencyLeftEdge->setPosition(GNPoint(0.0f, half));
    mCurrencyRightEdge->setPosition(GNPoint(mCurrencyBarWidth, half));
    mCurrencyMiddle->setPosition(GNPoint(mCurrencyBarWidth / 2.0f, half));
    const GNSize middle = mCurrencyMiddle->getContentSize();
    if (middle.width > 0.0f) {
        mCurrencyMiddle->setScaleX(mCurrencyBarWidth / middle.width);
    }
    // This is the icon's right edge, with the number to its left. Example: an icon of 20 and a
    // number of 80 give a bar of 116; the icon ends at (100 + 116) / 2 + 2.5 = 110.5 and the
    // number at 88.5, so the pair spans 8.5 to 110.5, roughly centred.
    const float iconX = (iconWidth + counterWidth + mCurrencyBarWidth) / 2.0f + 2.5f;
    mGoldIcon->setPosition(GNPoint(iconX, half + 2.4f));
    if (mGoldCounter) {
        mGoldCounter->setPosition(GNPoint(iconX - iconWidth - 2.0f, half + 1.2f));
    }
    mCurrencyBar->setContentSize(GNSize(mCurrencyBarWidth, middle.height / 2.0f));
}

// Builds a name plate and an avatar frame for each side, the local player at index 0 and the
// opponent at index 1. Names start transparent and frames at scale zero; playIntro reveals them.
void MultiplayerEndScene::buildNames() {
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    gannet::GNSprite* header = mBackground->getHeader();
    const float headerHeight = header ? header->getContentSize().height : 32.0f;
    Player* opponent = mLocalPlayer ? mLocalPlayer->getOpponent() : nullptr;
    const std::string unknown = mvutil::Language::getString("T_MULTIPLAYER_PLAYER_UNKNOWN");
    const Player* players[2] = {mLocalPlayer.get(), opponent};
    // The device's player stands on the left.
    mvutil::MultiplayerParticipant* leftParticipant = mMatch ? mMatch->getCurrentParticipant() : nullptr;
    mvutil::MultiplayerParticipant* rightParticipant = mMatch ? mMatch->getNextParticipant() : nullptr;
    // The match tells participants apart by turn, not by device. If the next one is the player of
    // this device, the two are swapped, so that each avatar stands above its own name.
    if (rightParticipant && rightParticipant->getPlayerId() == PlayerProfile::sharedInstance()->getLocalPlayerId()) {
        std::swap(leftParticipant, rightParticipant);
    }
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        gannet::GNSprite* plate = frameSprite((left ? "NameLeft" : "NameRight") + getFactionNameOfPlayer(players[i]));
        plate->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
        // Centred on the header's base, so that the avatars standing on them stay in the header.
        plate->setPosition(GNPoint(left ? 0.0f : window.width, window.height - headerHeight));
        gannet::GNLabelTTF* name = textLabel(players[i] ? players[i]->getName() : unknown, 3, 11);
        const GNSize plateSize = plate->getContentSize();
        name->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.5f));
        name->setPosition(GNPoint(left ? 6.0f : plateSize.width - 6.0f, plateSize.height / 2.0f));
        name->setOpacity(0);
        plate->addChild(name);
        addChild(plate, 20);
        mNamePlates.emplace_back(plate);

        gannet::GNSprite* frame = frameSprite("AvatarFrame");
        frame->setAnchorPoint(GNPoint(left ? 0.0f : 1.0f, 0.0f));
        // The plate is anchored at half its height, so its top is half a height above its
        // position. The frame starts 3 below that top and slightly overlaps the plate.
        const float plateTop = plate->getPositionY() + plateSize.height / 2.0f;
        frame->setPosition(GNPoint(left ? 6.0f : window.width - 6.0f, plateTop - 3.0f));
        gannet::GNNode* avatar = createAvatarNode(left ? leftParticipant : rightParticipant);
        const GNSize frameSize = frame->getContentSize();
        avatar->setPosition(GNPoint(frameSize.width * 0.5f, frameSize.height * 0.525f));
        frame->addChild(avatar);
        frame->setScale(0.0f);
        addChild(frame, 21);
        mAvatarFrames.emplace_back(frame);
    }
}

// The title is three copies of the same text. Tag 1 is the coloured front, tag 2 a white copy
// behind it and tag 3 a black one at the back; playIntro finds them by these tags, so tags,
// colours and depths belong together.
void MultiplayerEndScene::buildTitle() {
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    gannet::GNSprite* upper = mBackground->getUpperPiece();
    const std::string& title =
        mvutil::Language::getString(mLocalWon ? "T_MULTIPLAYER_ENDSCREEN_WON" : "T_MULTIPLAYER_ENDSCREEN_LOST");
    mTitleNode = gannet::GNNode::create();
    const gannet::gnColor3B colours[] = {{125, 120, 97}, {255, 255, 255}, {0, 0, 0}};
    const int depths[] = {20, 10, 5};
    float titleWidth = 0.0f;
    for (int i = 0; i < 3; ++i) {
        gannet::GNLabelTTF* label = textLabel(title, 0, 15);
        label->setColor(colours[i]);
        label->setOpacity(0);
        titleWidth = label->getContentSize().width;
        mTitleNode->addChild(label, depths[i], i + 1);
    }
    // Never added to the scene; it only supplies a reference width in the title's own font. If it
    // is 140 wide, a title of 200 is scaled by 0.7, while a shorter title keeps its size.
    gannet::GNLabelTTF* measure = textLabel("RWINNIN", 0, 15);
    if (titleWidth > 0.0f) {
        mTitleNode->setScale(clampScale(measure->getContentSize().width / titleWidth));
    }
    const float upperWidth = upper ? upper->getContentSize().width : window.width;
    // After a win the title moves right to leave room for the pot on the left. With an upper piece
    // 480 wide it is centred on 320 instead of 240.
    mTitleNode->setPositionX(mLocalWon ? upperWidth / 1.5f : upperWidth / 2.0f);
    if (upper) {
        upper->addChild(mTitleNode.get(), 5);
    }
    if (mLocalWon) {
        mGoldPotSprite = frameSprite("GoldPotBig");
        const GNSize pot = mGoldPotSprite->getContentSize();
        // Puts the pot's centre one pot width in from the left edge of the upper piece, taking
        // that piece as centred in the window. Example: window 568, piece 480 and pot 90 give 284
        // - 240 + 90 = 134.
        mGoldPotSprite->setPosition(
            GNPoint(window.width / 2.0f - upperWidth / 2.0f + pot.width, window.height * 0.44f + pot.height / 2.0f));
        mGoldPotSprite->setScale(0.0f);
        addChild(mGoldPotSprite.get(), 25);
        mGoldPotLabel = NumberLabel::create("gfx/numbers4.PNG", "");
        if (mGoldPotLabel) {
            mGoldPotLabel->setNumber(mGoldPot);
            mGoldPotLabel->setAnchorPoint(GNPoint(0.5f, 0.5f));
            mGoldPotLabel->setPosition(GNPoint(pot.width / 2.0f, pot.height / 2.0f));
            mGoldPotLabel->setOpacity(0);
            // Starts invisible at ten times its size, so that in playIntro the number drops onto
            // the pot while it fades in.
            mGoldPotLabel->setScale(10.0f);
            mGoldPotSprite->addChild(mGoldPotLabel.get());
        }
    } else if (isRematchAvailable()) {
        // Only a defeat gets this large button; after a win buildButtons adds the small restart
        // button at the side. So at most one of the two exists, which onButtonsArrived relies on
        // when it links the buttons.
        createRematchButton();
    }
}

// Without a lower piece there are no rows, and playIntro then has nothing to animate here. Each
// row is a node with the text in the middle and a number on either side, the local player's on the
// left as with the name plates.
void MultiplayerEndScene::buildStatistics() {
    gannet::GNSprite* lower = mBackground->getLowerPiece();
    if (!lower) {
        return;
    }
    const GNSize panel = lower->getContentSize();
    static const char* const keys[] = {"T_MULTIPLAYER_ENDSCREEN_UNITS_KILLED", "T_MULTIPLAYER_ENDSCREEN_UNITS_BOUGHT",
                                       "T_MULTIPLAYER_ENDSCREEN_BUILDINGS_CAPTURED",
                                       "T_MULTIPLAYER_ENDSCREEN_GOLD_SPENT"};
    const Player* opponent = mLocalPlayer ? mLocalPlayer->getOpponent() : nullptr;
    const float statHeight = frameSprite("StatNumberBackground")->getContentSize().height;
    std::vector<gannet::GNLabelTTF*> texts;
    float widestText = 0.0f;
    float widestValue = 0.0f;
    for (int row = 0; row < 4; ++row) {
        gannet::GNNode* node = gannet::GNNode::create();
        // The rows go downwards in steps of one and a half number heights. With a panel height of
        // 200 and a number height of 20 they stand at 160, 130, 100 and 70.
        node->setPosition(GNPoint(panel.width / 2.0f, panel.height * 0.95f - (row + 1) * 1.5f * statHeight));
        gannet::GNLabelTTF* text = textLabel(mvutil::Language::getString(keys[row]), 0, 11);
        text->setColor(gannet::gnColor3B{96, 96, 96});
        node->addChild(text, 2);
        texts.push_back(text);
        widestText = std::max(widestText, text->getContentSize().width);
        const int32_t values[2] = {statisticValue(mLocalPlayer.get(), row), statisticValue(opponent, row)};
        for (int side = 0; side < 2; ++side) {
            gannet::GNSprite* back = frameSprite("StatNumberBackground");
            back->setAnchorPoint(GNPoint(side == 0 ? 1.0f : 0.0f, 0.5f));
            back->setFlipX(side == 1);
            back->setPosition(GNPoint(side == 0 ? -30.0f : 30.0f, 0.0f));
            node->addChild(back, 1);
            NumberLabel* value = NumberLabel::create("gfx/numbersOutlinedBig.PNG", "");
            if (value) {
                value->setNumber(values[side]);
                value->setAnchorPoint(GNPoint(0.5f, 0.5f));
                const GNSize backSize = back->getContentSize();
                value->setPosition(GNPoint(backSize.width / 2.0f, backSize.height / 2.0f));
                back->addChild(value);
                widestValue = std::max(widestValue, value->getContentSize().width);
            }
        }
        lower->addChild(node, 5);
        mStatRows.emplace_back(node);
    }
    // Done after the loop because the scale depends on the widest text and the widest value of the
    // whole table; one common scale keeps the texts the same size.
    if (widestText > 0.0f) {
        const float scale = MultiplayerEndScene::statisticTextScale(panel.width, widestValue, widestText);
        for (gannet::GNLabelTTF* text : texts) {
            text->setScale(scale);
        }
    }
}

// The buttons are placed just outside the window and disabled, and they cannot be used before
// onButtonsArrived. If either of the two main buttons is missing, the method stops here, and
// slideButtonsIn makes the same check.
void MultiplayerEndScene::buildButtons() {
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float top = window.height - 110.0f;
    mMenuButton = createEndSideButton(false, "IconMenu", -5.0f, 1.0f, [this](MenuButton*) { onMenuButton(); });
    mContinueButton =
        createEndSideButton(true, "IconContinue", 8.0f, 0.8f, [this](MenuButton*) { onContinueButton(); });
    if (!mMenuButton || !mContinueButton) {
        return;
    }
    // Anchored by its right edge at x = 0, the button lies wholly to the left of the window; the
    // continue button mirrors this on the right.
    mMenuButton->setAnchorPoint(GNPoint(1.0f, 1.0f));
    mMenuButton->setPosition(GNPoint(0.0f, top));
    mMenuButton->setEnabled(false);
    addChild(mMenuButton.get(), 40);
    mContinueButton->setAnchorPoint(GNPoint(0.0f, 1.0f));
    mContinueButton->setPosition(GNPoint(window.width, top));
    mContinueButton->setEnabled(false);
    addChild(mContinueButton.get(), 40);
    // Must come after the continue button has been created, because createRestartButton does
    // nothing without it.
    if (mLocalWon && isRematchAvailable()) {
        createRestartButton();
    }
    mPausedGamesBadge = frameSprite("PausedGamesOnline");
    mPausedGamesBadge->setAnchorPoint(GNPoint(0.0f, 0.5f));
    mPausedGamesBadge->setPosition(GNPoint(-5.0f, mContinueButton->getContentSize().height - 5.0f));
    mPausedGamesBadge->setVisible(false);
    mContinueButton->addChild(mPausedGamesBadge, 5);
    mPausedGamesLabel = textLabel("0", 2, 13);
    const GNSize badge = mPausedGamesBadge->getContentSize();
    mPausedGamesLabel->setPosition(GNPoint(badge.width * 0.5f, badge.height * 0.59f));
    mPausedGamesBadge->addChild(mPausedGamesLabel);
    mSelectedButton = mMenuButton.get();
}

bool MultiplayerEndScene::isRematchAvailable() const {
    return mMatch && mvutil::MultiplayerManager::sharedInstance()->canRematch(mMatch->getMatchId());
}

// Can be called again without harm, since an existing button is kept.
void MultiplayerEndScene::createRestartButton() {
    if (mRestartButton || !mContinueButton) {
        return;
    }
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mRestartButton = createEndSideButton(true, "IconRestart", 8.0f, 0.8f, [this](MenuButton*) { onRematchButton(); });
    if (!mRestartButton) {
        return;
    }
    mRestartButton->setAnchorPoint(GNPoint(0.0f, 1.0f));
    // Sits 1.25 of its own height below the top of the continue button. For a height of 60 that is
    // 75 lower, which leaves a gap of 15 if both buttons are equally tall.
    mRestartButton->setPosition(
        GNPoint(window.width, window.height - 110.0f - 1.25f * mRestartButton->getContentSize().height));
    mRestartButton->setEnabled(false);
    addChild(mRestartButton.get(), 40);
}

// The button becomes a child of the lower panel and so needs that panel to exist. It stays hidden,
// and its height is only provisional; playIntro sets the final one from the number of rows.
void MultiplayerEndScene::createRematchButton() {
    gannet::GNSprite* lower = mBackground ? mBackground->getLowerPiece() : nullptr;
    if (mRematchButton || !lower) {
        return;
    }
    gannet::GNLabelTTF* text = textLabel(mvutil::Language::getString("T_MULTIPLAYER_REMATCH"), 0, 1);
    text->setColor(gannet::gnColor3B{244, 236, 198});
    mRematchButton = MenuButtonSpriteWithLabel::create(
        {"ButtonLongEdgeLeft", "ButtonLongBody"}, {"ButtonLongEdgeLeftSelect", "ButtonLongBodySelect"},
        {"ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}, text, [this](MenuButton*) { onRematchButton(); });
    if (!mRematchButton) {
        return;
    }
    const GNSize panel = lower->getContentSize();
    const GNSize size = mRematchButton->getContentSize();
    if (size.width > 0.0f) {
        mRematchButton->setScaleX(panel.width / 2.0f / size.width);
    }
    mRematchButton->setAnchorPoint(GNPoint(0.5f, 1.0f));
    mRematchButton->setPosition(GNPoint(panel.width / 2.0f, panel.height * 0.2f));
    mRematchButton->setScale(0.0f);
    mRematchButton->setVisible(false);
    lower->addChild(mRematchButton.get(), 6);
}

// Called by the background once its panels have closed, which the title's position below depends
// on. The delays here count from this moment.
void MultiplayerEndScene::playIntro() {
    mIntroDone = true;
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    gannet::GNSprite* header = mBackground->getHeader();
    const float headerHeight = header ? header->getContentSize().height : 32.0f;
    for (size_t i = 0; i < mNamePlates.size(); ++i) {
        // The plate's index staggers the names: the local player's appears after 0.083 seconds,
        // the opponent's after 0.166.
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(mNamePlates[i]->getChildren())) {
            child->runAction(after(0.083f * static_cast<float>(i + 1), gannet::GNFadeIn::create(0.581f)));
        }
    }
    for (auto& frame : mAvatarFrames) {
        const float height = frame->getContentSize().height;
        // Fits the frame into the header with 6 to spare. A header of 64 and a frame of 80 give 58
        // / 80 = 0.725.
        const float scale = height > 0.0f ? clampScale((headerHeight - 6.0f) / height) : 1.0f;
        frame->runAction(after(0.083f, gannet::GNScaleTo::create(0.498f, scale)));
    }
    if (gannet::GNSprite* lower = mBackground->getLowerPiece()) {
        const float panelTop = lower->getContentSize().height;
        for (size_t i = 0; i < mStatRows.size(); ++i) {
            gannet::GNNode* row = mStatRows[i].get();
            // The final place has to be read before the row is moved. The row starts as far below
            // its place as that place lies below the panel's top: with a top of 200 and a place at
            // 160 it rises from 120. The four rows start at 0.415, 0.581, 0.747 and 0.913 seconds.
            const GNPoint place = row->getPosition();
            row->setPositionY(place.y - (panelTop - place.y));
            const float start = 0.415f + 0.166f * static_cast<float>(i);
            row->runAction(after(start, gannet::GNMoveTo::create(0.332f, place)));
            for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(row->getChildren())) {
                if (auto* text = dynamic_cast<gannet::GNLabelTTF*>(child)) {
                    text->setOpacity(0);
                    text->runAction(after(start, gannet::GNFadeIn::create(0.332f)));
                    // Keeps the text out of the scaling below, which would replace the scale from
                    // statisticTextScale with 1.0.
                    continue;
                }
                child->setScale(0.0f);
                child->runAction(after(start + 0.332f + 0.083f, gannet::GNScaleTo::create(0.332f, 1.0f)));
                SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_stats", start + 0.332f + 0.083f);
                for (gannet::GNNode* value : gannet::GNArrayElements<gannet::GNNode>(child->getChildren())) {
                    if (auto* number = dynamic_cast<NumberLabel*>(value)) {
                        number->setOpacity(0);
                        // The number appears when its background has finished growing, since 0.415
                        // + 0.332 is the same 0.747 seconds after the row's start. For the first
                        // row that is 1.162 seconds into the intro.
                        number->runAction(after(start + 0.332f + 0.415f, gannet::GNFadeIn::create(0.249f)));
                    }
                }
            }
        }
        if (mRematchButton && !mStatRows.empty()) {
            const float statHeight = frameSprite("StatNumberBackground")->getContentSize().height;
            // The button hangs from its top edge one number height below the centre of the last
            // row. With a panel of 200, four rows and a number height of 20 this is 190 - 120 - 20
            // = 50, against 70 for the last row.
            mRematchButton->setPositionY(panelTop * 0.95f - static_cast<float>(mStatRows.size()) * 1.5f * statHeight -
                                         statHeight);
            mRematchButton->setVisible(true);
            mRematchButton->runAction(gannet::GNSequence::create(
                gannet::GNDelayTime::create(2.826f), gannet::GNScaleTo::create(0.5f, 1.1f),
                gannet::GNScaleTo::create(0.5f, 1.0f), nullptr));
        }
    }
    if (mGoldPotSprite) {
        mGoldPotSprite->runAction(after(1.079f, gannet::GNScaleTo::create(0.249f, 1.0f)));
        if (mGoldPotLabel) {
            mGoldPotLabel->runAction(after(1.162f, gannet::GNSpawn::create(gannet::GNFadeIn::create(0.083f),
                                                                           gannet::GNScaleTo::create(0.166f, 1.0f),
                                                                           nullptr)));
        }
        // The two cases exclude each other, because grantReward clears the pot whenever it grants
        // a refund. If the reward was paid earlier, neither applies and no gold flies.
        const bool collectPot = mGoldPot >= 1 && !mAlreadyRewarded;
        const bool collectRefund = mRefundGranted && mLocalPlayer && mLocalPlayer->getGoldSpent() > 0;
        if (collectPot) {
            SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_goldpot", 1.162f);
            runAction(after(1.162f, call([this] {
                const GNSize pot = mGoldPotSprite->getContentSize();
                const GNPoint centre(pot.width / 2.0f, pot.height / 2.0f);
                burstSparks(mGoldPotSprite.get(), kSparkCount, centre, 0.0f);
                // The flyers are added to the scene and not to the pot, so the pot's centre has to
                // be converted from its own coordinates first.
                flyToCounter(mGoldPot, mGoldPotSprite->convertToWorldSpace(centre));
            })));
        }
        if (collectRefund) {
            SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_goldpot", 1.743f);
            runAction(after(1.743f, call([this, window] {
                // The refund has no pot to leave from and starts at a fixed point low in the
                // window. The sparks hang on the scene itself, so the same coordinates serve for
                // both calls.
                const GNPoint from(window.width / 2.0f - 80.0f, window.height * 0.07f);
                burstSparks(this, kSparkCount, from, 0.0f);
                flyToCounter(mLocalPlayer->getGoldSpent(), from);
            })));
        }
        if (collectPot || collectRefund) {
            // Timed to the end of the flight: 1.162 + 0.9 = 2.062 seconds for the pot, 1.743 + 0.9
            // = 2.643 for a refund.
            runAction(after((collectRefund ? 1.743f : 1.162f) + kFlightSeconds, call([this] { collectGold(); })));
        }
    }
    if (mCurrencyBar) {
        const float barHeight = mCurrencyBar->getContentSize().height;
        mCurrencyBar->runAction(gannet::GNEaseSineOut::create(
            gannet::GNMoveTo::create(0.498f, GNPoint(window.width / 2.0f, window.height - 5.0f - barHeight))));
    }
    if (gannet::GNSprite* upper = mBackground->getUpperPiece()) {
        // The lower edge of the upper piece. The title is a child of that piece and is set halfway
        // between this edge and the header's bottom. Example: with an edge at 160 and a header
        // bottom at 280 its local height is 60. This is worked out here and not in buildTitle
        // because the piece has to be at rest.
        const float base = upper->getPositionY() - upper->getAnchorPoint().y * upper->getContentSize().height;
        const float headerBottom = window.height - headerHeight;
        mTitleNode->setPositionY((headerBottom - base) / 2.0f);
    }
    if (gannet::GNNode* middle = mTitleNode->getChildByTag(2)) {
        // Moving the white copy up by one and the black copy down by one lets both show past the
        // front text as a light and a dark rim.
        middle->setPositionY(middle->getPositionY() + 1.0f);
        middle->runAction(after(1.162f, gannet::GNFadeIn::create(0.249f)));
    }
    if (gannet::GNNode* bottom = mTitleNode->getChildByTag(3)) {
        bottom->setPositionY(bottom->getPositionY() - 1.0f);
        bottom->runAction(after(1.245f, gannet::GNFadeIn::create(0.498f)));
    }
    if (gannet::GNNode* top = mTitleNode->getChildByTag(1)) {
        top->runAction(after(1.245f, gannet::GNFadeIn::create(0.498f)));
        // The loop ends on the front copy's own colour, so it repeats without a jump. It never
        // finishes by itself and stops only when the node's actions are removed.
        top->runAction(after(1.245f + 0.166f, gannet::GNRepeatForever::create(gannet::GNSequence::create(
                                                  gannet::GNTintTo::create(1.0f, 177, 174, 160),
                                                  gannet::GNTintTo::create(1.0f, 125, 120, 97), nullptr))));
    }
    slideButtonsIn();
}

void MultiplayerEndScene::slideButtonsIn() {
    if (!mMenuButton || !mContinueButton) {
        return;
    }
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    auto slide = [](MenuButton* button, float x) {
        return gannet::GNEaseSineOut::create(
            gannet::GNMoveTo::create(0.5f, GNPoint(x, button->getPositionY())));
    };
    // Only this sequence carries the callback. The other buttons use the same delay and duration,
    // so they arrive with it, 3.577 seconds into the intro. Each button moves by its own width and
    // ends flush with its side of the window.
    mMenuButton->runAction(gannet::GNSequence::create(
        gannet::GNDelayTime::create(3.077f), slide(mMenuButton.get(), mMenuButton->getContentSize().width),
        call([this] { onButtonsArrived(); }), nullptr));
    for (MenuButton* button : {mContinueButton.get(), mRestartButton.get()}) {
        if (button) {
            button->runAction(after(3.077f, slide(button, window.width - button->getContentSize().width)));
        }
    }
    mRestartSlid = mRestartButton.get() != nullptr;
}

// Makes the buttons usable: enables them, links them for moving the selection and hands them to
// the control handler before one is selected. The restart and rematch buttons are optional and are
// linked only if they exist.
void MultiplayerEndScene::onButtonsArrived() {
    for (MenuButton* button : {mMenuButton.get(), mContinueButton.get(), mRestartButton.get()}) {
        if (button) {
            button->setEnabled(true);
        }
    }
    mMenuButton->setRightNeighbor(mContinueButton.get());
    mContinueButton->setLeftNeighbor(mMenuButton.get());
    if (mRestartButton) {
        mContinueButton->setDownNeighbor(mRestartButton.get());
        mRestartButton->setUpNeighbor(mContinueButton.get());
        mRestartButton->setLeftNeighbor(mMenuButton.get());
    }
    if (mRematchButton) {
        mMenuButton->setDownNeighbor(mRematchButton.get());
        mContinueButton->setDownNeighbor(mRematchButton.get());
        mRematchButton->setUpNeighbor(mMenuButton.get());
    }
    if (mControlHandler) {
        for (MenuButton* button :
             {mMenuButton.get(), mContinueButton.get(), mRestartButton.get(), mRematchButton.get()}) {
            if (button) {
                mControlHandler->addNode(button);
            }
        }
        mControlHandler->selectButton(mSelectedButton);
    }
    // Transparent before it becomes visible, so that updatePausedGamesBadge takes its fade-in
    // branch instead of the pulse. With no games waiting the badge simply stays transparent.
    mPausedGamesBadge->setOpacity(0);
    mPausedGamesLabel->setOpacity(0);
    mPausedGamesBadge->setVisible(true);
    updatePausedGamesBadge();
}

// The common way out. mLeaving is set here and not cleared again, so only the first call takes
// effect and a later one drops its function without running it. The function goes to the
// background together with the opening of the panels.
void MultiplayerEndScene::slideOut(std::function<void()> then) {
    if (mLeaving) {
        return;
    }
    mLeaving = true;
    const GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    for (gannet::GNNode* pot : {static_cast<gannet::GNNode*>(mGoldPotSprite.get()),
                                static_cast<gannet::GNNode*>(mGoldPotLabel.get())}) {
        if (pot) {
            pot->runAction(gannet::GNFadeTo::create(0.1f, 0));
        }
    }
    auto slide = [](gannet::GNNode* node, float x) {
        // Stops a slide-in that is still waiting or running, which would otherwise pull the button
        // back. For the menu button this also cancels onButtonsArrived, so the buttons are not
        // enabled while the scene is leaving.
        node->stopAllActions();
        node->runAction(gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(0.1f, GNPoint(x, node->getPositionY()))));
    };
    for (MenuButton* button : {mMenuButton.get(), mShareButton.get()}) {
        if (button) {
            button->setEnabled(false);
            slide(button, -5.0f);
        }
    }
    for (MenuButton* button : {mContinueButton.get(), mRestartButton.get()}) {
        if (button) {
            button->setEnabled(false);
            slide(button, window.width + 5.0f);
        }
    }
    if (mRematchButton) {
        mRematchButton->setEnabled(false);
    }
    if (mCurrencyBar) {
        mCurrencyBar->stopAllActions();
        mCurrencyBar->runAction(gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(
            0.1f, GNPoint(mCurrencyBar->getPositionX(), window.height + mCurrencyBar->getContentSize().height))));
    }
    mBackground->openPanels(std::move(then));
}

// Sends a copy of the amount, with a gold icon beside it, to the counter. It only shows the
// movement; the profile was credited in grantReward.
void MultiplayerEndScene::flyToCounter(int32_t amount, const GNPoint& from) {
    GNPoint target = from;
    if (mGoldCounter && mGoldCounter->getParent()) {
        // The counter's position is relative to the currency bar and has to be converted through
        // its parent. The bar settles after 0.498 seconds and the first flight starts at 1.162, so
        // the target no longer moves. Without a counter the flyers stay where they start and fade
        // out.
        target = mGoldCounter->getParent()->convertToWorldSpace(mGoldCounter->getPosition());
    }
    auto fly = [&](gannet::GNNode* flyer, const GNPoint& start) {
        flyer->setPosition(start);
        // The last step removes the flyer from the scene, so nothing has to keep track of it.
        flyer->runAction(gannet::GNSequence::create(gannet::GNMoveTo::create(kFlightSeconds, target),
                                                    gannet::GNFadeOut::create(0.3f), gannet::GNRemoveSelf::create(),
                                                    nullptr));
        addChild(flyer, 60);
    };
    NumberLabel* copy = NumberLabel::create("gfx/numbers4.PNG", "");
    float copyWidth = 0.0f;
    if (copy) {
        copy->setNumber(amount);
        copy->setColor(gannet::gnColor3B{255, 255, 255});
        copy->setAnchorPoint(GNPoint(0.5f, 0.5f));
        copyWidth = copy->getContentSize().width;
        fly(copy, from);
    }
    if (hasSpriteFrame("GoldIcon")) {
        gannet::GNSprite* icon = frameSprite("GoldIcon");
        // Places the icon directly to the right of the number. For a number 40 wide and an icon 20
        // wide the centres are 30 apart, so their edges touch.
        fly(icon, GNPoint(from.x + (copyWidth + icon->getContentSize().width) / 2.0f, from.y));
    }
}

// Reads the total from the profile instead of adding the amount, so the same code serves pot and
// refund. The bar is laid out again because the new number may be wider.
void MultiplayerEndScene::collectGold() {
    if (!mAlreadyRewarded && mGoldCounter) {
        mGoldCounter->setNumber(PlayerProfile::sharedInstance()->getGold());
        layoutCurrencyBar();
        mCurrencyBar->runAction(gannet::GNSequence::create(gannet::GNScaleTo::create(0.083f, 1.1f),
                                                           gannet::GNScaleTo::create(0.083f, 1.0f), nullptr));
    }
    mBackground->startVerticalShake();
}

// The check comes before the sound and the music fade, so that a second press repeats neither. The
// function given to slideOut captures nothing from this scene; if the menu scene cannot be
// created, no replacement takes place.
void MultiplayerEndScene::onMenuButton() {
    if (mLeaving) {
        return;
    }
    SoundSystem* sound = SoundSystem::sharedInstance();
    sound->playSound("sfx_popup_switch");
    fadeOutResultMusic();
    slideOut([] {
        if (LoadingSceneMenu* menu = LoadingSceneMenu::createToMainMenu(true, false)) {
            gannet::GNDirector::sharedDirector()->replaceScene(menu);
        }
    });
}

void MultiplayerEndScene::onContinueButton() {
    if (mLeaving) {
        return;
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
    fadeOutResultMusic();
    // Without a logged-in player the press only starts a login. mLeaving is still unset, so the
    // scene stays and the button can be pressed again afterwards.
    if (!mvutil::MultiplayerManager::sharedInstance()->getLocalPlayer("")) {
        mvutil::MultiplayerManager::sharedInstance()->login("");
        return;
    }
    slideOut([] {
        if (LoadingSceneGame* game = LoadingSceneGame::createForCurrentMatch()) {
            gannet::GNDirector::sharedDirector()->replaceScene(game);
        }
    });
}

void MultiplayerEndScene::onRematchButton() {
    if (mLeaving) {
        return;
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
    if (mMatch) {
        mGameSetup.rematchMatchId = mMatch->getMatchId();
    }
    // Level and setup are copied into the function, so that it does not read members of a scene on
    // its way out. The match id is stored in the setup before the copy is made, otherwise the new
    // game would not know which match it repeats.
    const int32_t levelId = mLevelId;
    const GameSetup setup = mGameSetup;
    slideOut([levelId, setup] {
        if (LoadingSceneGame* game = LoadingSceneGame::create(levelId, setup, false)) {
            gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(1.0f, game));
        }
    });
}

void MultiplayerEndScene::fadeOutResultMusic() {
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Fades only the two result tracks. If one has already given way to the menu music, that music
    // plays on.
    if (sound->isMusicPlaying("music_game_won") || sound->isMusicPlaying("music_game_lost")) {
        sound->fadeOutMusic(1.3f);
    }
}

} // namespace kestrelmoor
