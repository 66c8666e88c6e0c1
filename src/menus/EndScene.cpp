/*
 * Plays the result of a finished single-player battle and leads on to a retry, the next level or
 * the menu. init takes over the settled result and builds the nodes at rest; the first onEnter
 * starts the motion. Plates then drop one by one, each adding its value to mPendingXp, which a
 * timer moves into mShownXp while stars passed add gold to mGoldEarned. When plates and counter
 * are done, finishPresentation swaps the buttons and starts the gold count. Skip reaches the same
 * end through fastForward, so both paths must pay every star exactly once.
 */
#include "src/menus/EndScene.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/dialog/DialogManager.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/l10n/Language.h"
#include "src/menus/SharedData.h"
#include "src/menus/SpriteSheets.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/MissionLog.h"
#include "src/hud/NotificationManager.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/BattleSettlement.h"
#include "src/menus/EndCurrencyBar.h"
#include "src/menus/EndScreenActions.h"
#include "src/menus/EndScreenNodes.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/menus/RankInsignia.h"
#include "src/menus/ResultPlates.h"
#include "src/menus/XpBulletRow.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/util/AnalyticsEvents.h"
#include "src/hud/ScriptMission.h"
#include "src/menus/FacebookLikeNode.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;
using gannet::GNSize;

constexpr int kPanelZ = 10;
constexpr int kBackgroundZ = 8;
constexpr int kVignetteZ = 9;
constexpr float kPanelMove = 0.4f;
constexpr float kFirstPlateDelay = 2.0f;
constexpr float kNextPlateDelay = 1.3f;
constexpr float kStarPause = 1.3f;
constexpr float kRankPause = 1.75f;
constexpr float kShakeDuration = 0.15f;
constexpr float kButtonTopMargin = 55.0f;
constexpr int kControllerConfirmCode = 97;
constexpr int kControllerBackCode = 8;
// Ceiling of the XP count. A step that would reach it ends the count: at 126990 with a step of 10
// the sum is 127000, so the display stays at 126990 and the remaining XP is dropped.
constexpr int32_t kTopXp = 127000;
// A tick's delay that means "next frame".
constexpr float kNextFrame = 0.0f;
// Negative, so it cannot be mistaken for a real delay; countXpTick takes it as "stop the timer".
constexpr float kNoTick = -1.0f;

GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

using end_screen::call;
using end_screen::sequence;

// The end scene's own side buttons answer while the intro holds the input.
MenuButtonSprite* lockedSideButton(bool right, const char* icon, float iconOffset, float iconScale,
                                   MenuButton::Callback callback) {
    MenuButtonSprite* button = createEndSideButton(right, icon, iconOffset, iconScale, std::move(callback));
    if (button) {
        button->setTouchableWhileLocked(true);
    }
    return button;
}

} // namespace

// Repeats the clean-up of onExit, since the dialog manager and the keypad dispatcher were handed
// this scene's address. The counter sounds loop and would play on after the scene if they were not
// stopped here.
EndScene::~EndScene() {
    if (mvutil::DialogManager* dialogs = mvutil::DialogManager::sharedInstance()) {
        dialogs->removeDelegate(this, "");
    }
    if (gannet::GNDirector* director = gannet::GNDirector::sharedDirector()) {
        if (gannet::GNKeypadDispatcher* keypad = director->getKeypadDispatcher()) {
            keypad->removeDelegate(this);
        }
    }
    stopActionByTag(kPromptActionTag);
    stopCounterSound(mXpCounterSound);
    stopCounterSound(mGoldCounterSound);
    if (mControlHandler) {
        mControlHandler->resetFocus();
        mControlHandler->deactivate();
    }
}

EndScene* EndScene::create(GameScene* gameScene, bool surrendered) {
    return gannet::gnCreateAutoreleased<EndScene>(
        [&](EndScene* scene) { return scene->init(gameScene, surrendered); });
}

// The order matters: settleResult fills the missions, progress and outcome that buildPresentation
// reads, and the sprite sheets have to be loaded before any frame is taken from them.
bool EndScene::init(GameScene* gameScene, bool surrendered) {
    if (!GNScene::init()) {
        return false;
    }
    mSurrendered = surrendered;
    // A tenth of the window height cut to a whole number: a height of 768 gives 76, not 76.8.
    mLayoutUnit = static_cast<float>(static_cast<int>(windowSize().height * 0.1f));
    settleResult(gameScene);
    // The battle let the menu sheets go; the panels, the insignia and the bullets are drawn from them.
    for (const SpriteSheetEntry& sheet : getMenuSpriteSheets()) {
        loadSpriteSheetEntry(sheet);
    }
    buildPresentation();
    // Only a win unlocks a level and saves here. After a loss the unlocked ids keep their initial
    // values and go to the menu like that.
    if (!mLost) {
        unlockFollowingLevel();
        PlayerProfile::sharedInstance()->save();
    }
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_close", 0.0f);
    mControlHandler = ControlHandler::create(0);
    if (mControlHandler) {
        addChild(mControlHandler);
        // Only the skip button is registered at first; finishPresentation adds the other two once
        // they are in reach.
        mControlHandler->addNode(mSkipButton.get());
        mControlHandler->selectButton(mSkipButton.get());
        mControlHandler->setButtonCallback(kControllerBackCode, [this] { keyBackClicked(); });
        mControlHandler->commitBindings();
    }
    if (mSkipButton) {
        mSkipButton->addComponent(ControllerButtonComponent::create(mSkipButton.get(), 'a'));
    }
    return true;
}

// Copies the settled battle into the scene. mShownXp and mShownGold are the figures on screen and
// start at the profile values that came with the settlement, while mResult already holds the
// totals the animation has to climb to.
void EndScene::settleResult(GameScene* gameScene) {
    SettledBattle settled = settleBattle(gameScene, mSurrendered);
    mLevelId = settled.levelId;
    mTutorial = settled.tutorial;
    mGameSetup = settled.gameSetup;
    mMissions = std::move(settled.missions);
    mResult = settled.result;
    mLost = mResult.lost;
    mBattleXp = settled.battleXp;
    mKills = settled.kills;
    mShownXp = settled.profileXp;
    mShownGold = settled.profileGold;
    // Starts with the match gold alone. The star gold is added as each star is reached, so adding
    // the rewards of mResult here as well would show them twice.
    mGoldEarned = mResult.goldEarned;
    mProgress = RankProgress::fromXp(mShownXp);
}

void EndScene::unlockFollowingLevel() {
    const UnlockedLevels unlocked = kestrelmoor::unlockFollowingLevel(mLevelId);
    mUnlockedCampaignId = unlocked.campaignId;
    mUnlockedLevelId = unlocked.levelId;
}

// Picks the page the menu opens on: 1 after a tutorial, 2 or 3 when the battle's faction is the
// army's first or second, 0 otherwise. An empty army name is ruled out before the comparison, so
// it can't match an empty faction name.
int32_t EndScene::getPageValue() const {
    if (mTutorial) {
        return 1;
    }
    const moorshare::ArmyData& army = moorshare::SharedData::sharedInstance()->getArmyData();
    const std::string faction = getFactionName(mGameSetup.faction);
    if (!army.firstFactionShortName.empty() && faction == army.firstFactionShortName) {
        return 2;
    }
    if (!army.secondFactionShortName.empty() && faction == army.secondFactionShortName) {
        return 3;
    }
    return 0;
}

void EndScene::onEnter() {
    GNScene::onEnter();
    // A scene can enter more than once. The entry animation shifts the panels from where they
    // stand, so it runs only the first time, while the delegates are added on every entry to match
    // their removal in onExit.
    if (!mEntered) {
        mEntered = true;
        startEntry();
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::DialogManager::sharedInstance()->addDelegate(this, "");
    analyticsEnterView("EndSceneSingleplayer");
}

void EndScene::onExit() {
    GNScene::onExit();
    mvutil::DialogManager::sharedInstance()->removeDelegate(this, "");
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    if (mControlHandler) {
        mControlHandler->resetFocus();
        mControlHandler->deactivate();
    }
    // Cancels a prompt still waiting out its delay after the gold count, which would otherwise be
    // left pending on a scene that has gone off stage.
    stopActionByTag(kPromptActionTag);
}

void EndScene::keyBackClicked() {
    // Notifications get the back key first, and when one takes it the scene does nothing.
    if (NotificationManager::sharedInstance()->onBackKey()) {
        return;
    }
    if (mSkipButton && mSkipButton->isEnabled()) {
        onSkipPressed(mSkipButton.get());
    }
    // Both buttons are tested in turn, yet one key press triggers just one of them. The right
    // button stays disabled until finishPresentation, which disables skip first, and a skip press
    // only gets there after the flash has faded in.
    if (mRightButton && mRightButton->isEnabled()) {
        if (mLost) {
            onRetryPressed(mRightButton.get());
        } else {
            onNextPressed(mRightButton.get());
        }
    }
}

void EndScene::onDialogButtonPressed(const std::string& /*moduleId*/, int /*button*/) {
    // Counterpart of the pauseInputManager call in runPostResultPrompt; whichever button closed
    // the dialog, input comes back.
    resumeInputManager();
}

// Keeps the two middle background pieces glued to the top and bottom panels, through slides and
// shakes alike. A panel is as large as the window and anchored at its centre, so its position
// minus half the window is its lower left corner, the origin of its children. In a 1000 by 800
// window the top panel rests at (1000, 680), which puts the upper piece at (500, 280).
void EndScene::update(float /*dt*/) {
    const GNSize window = windowSize();
    const GNPoint half(window.width * 0.5f, window.height * 0.5f);
    if (mBgUpper && mTopPanel) {
        mBgUpper->setPosition(mTopPanel->getPosition() - half);
    }
    if (mBgLower && mBottomPanel) {
        mBgLower->setPosition(mBottomPanel->getPosition() - half);
    }
}

// Called first by each of the three exits, so a second press can't start another scene change
// while the first is under way. It also drops a prompt that is still waiting to open.
void EndScene::disableButtons() {
    for (MenuButtonSprite* button : {mRightButton.get(), mLeftButton.get(), mSkipButton.get()}) {
        if (button) {
            button->setEnabled(false);
        }
    }
    stopActionByTag(kPromptActionTag);
}

void EndScene::onRetryPressed(MenuButton* /*button*/) {
    disableButtons();
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Fades out only the win or loss music; other music keeps playing into the loading scene.
    if (sound->isMusicPlaying("music_game_won") || sound->isMusicPlaying("music_game_lost")) {
        sound->fadeOutMusic(1.3f);
    }
    // Uses the unchanged setup of this battle, whereas onNextPressed carries over only part of it.
    if (LoadingSceneGame* loading = LoadingSceneGame::create(mLevelId, mGameSetup, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(1.0f, loading));
    }
}

// Starts the level that follows this one in its campaign's list: with levels 4, 7, 9 and this
// level 7, it loads 9. The last level, a level outside the list or an unknown campaign leads to
// the menu instead.
void EndScene::onNextPressed(MenuButton* button) {
    disableButtons();
    const LevelData* level = LevelData::getLevelById(mLevelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (campaign) {
        const std::vector<int>& levels = campaign->levelIds;
        const auto found = std::find(levels.begin(), levels.end(), mLevelId);
        if (found != levels.end() && found + 1 != levels.end()) {
            // Only game mode, faction and start gold carry over; the other fields keep the
            // defaults of a fresh GameSetup.
            GameSetup setup;
            setup.gameMode = mGameSetup.gameMode;
            setup.faction = mGameSetup.faction;
            setup.startGold = mGameSetup.startGold;
            setup.matchMode = 0;
            if (LoadingSceneGame* loading = LoadingSceneGame::create(*(found + 1), setup, false)) {
                gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(1.0f, loading));
            }
            return;
        }
    }
    onMenuPressed(button);
}

void EndScene::onMenuPressed(MenuButton* /*button*/) {
    disableButtons();
    const GNSize window = windowSize();
    // The scene change waits 0.5 s because the panels need 0.4 s to slide out. They leave by one
    // window size, each towards the side it came in from.
    runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { returnToMenu(); })));
    const struct {
        gannet::GNNode* panel;
        GNPoint by;
    } moves[] = {{mTopPanel.get(), GNPoint(0.0f, window.height)},
                 {mBottomPanel.get(), GNPoint(0.0f, -window.height)},
                 {mLeftPanel.get(), GNPoint(-window.width, 0.0f)},
                 {mRightPanel.get(), GNPoint(window.width, 0.0f)}};
    for (const auto& move : moves) {
        if (move.panel) {
            move.panel->runAction(gannet::GNMoveBy::create(0.4f, move.by));
        }
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
}

void EndScene::returnToMenu() {
    if (LoadingSceneMenu* loading = LoadingSceneMenu::create(LoadingSceneMenu::kSinglePlayerLevels, getPageValue(), mUnlockedCampaignId,
                                                                 mUnlockedLevelId)) {
        gannet::GNDirector::sharedDirector()->replaceScene(loading);
    }
}

// Offers at most one thing after a win: a pooled dialog if there is one, otherwise the like popup
// when it is due and no notification is waiting. It is called one second after the gold count
// ends. A dialog pauses input until onDialogButtonPressed resumes it.
void EndScene::runPostResultPrompt() {
    if (mTutorial || mLost) {
        return;
    }
    if (mvutil::DialogManager::sharedInstance()->requestDialog(0, "DialogPool")) {
        pauseInputManager();
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (!profile->isFacebookLikeDue() || NotificationManager::sharedInstance()->hasNotifications()) {
        return;
    }
    // Each blockInput needs its unblockInput in onLikePopupClosed. That is why the branch without
    // a popup calls it directly: input would otherwise stay blocked with nothing on screen to
    // close. The offer counts as made in that case too.
    blockInput();
    FacebookLikeNode* content = FacebookLikeNode::create([this] { onLikePopupClosed(); });
    if (Popup* popup = content ? Popup::createLarge(content) : nullptr) {
        popup->open(true);
    } else {
        onLikePopupClosed();
    }
}

void EndScene::onLikePopupClosed() {
    unblockInput();
    PlayerProfile::sharedInstance()->markFacebookLikeOffered();
}

// The presentation.

void EndScene::buildPresentation() {
    // The panels come first because the insignia, bullets, buttons and currency bar are attached
    // to them.
    buildPanels();
    buildVignette();
    buildInsignia();
    buildBullets();
    buildPlates();
    buildButtons();
    buildCurrencyBar();
}

void EndScene::buildPanels() {
    const GNSize window = windowSize();
    // Rest positions for top, bottom, left and right, in the order of the panels array below. The
    // first two place the panel origin at 35 percent of the window height, the side panels theirs
    // at the window's centre. The extra 1.0f on the bottom panel makes the lower background
    // overlap the upper one by one unit, so no gap shows at the seam.
    const GNPoint rest[] = {GNPoint(window.width, window.height * 0.85f),
                            GNPoint(window.width, window.height * 0.85f + 1.0f), GNPoint(window.width, window.height),
                            GNPoint(window.width, window.height)};
    gannet::GNRetained<gannet::GNNode>* panels[] = {&mTopPanel, &mBottomPanel, &mLeftPanel, &mRightPanel};
    for (int i = 0; i < 4; ++i) {
        gannet::GNNode* panel = gannet::GNNode::create();
        panel->setContentSize(window);
        panel->setAnchorPoint(GNPoint(0.5f, 0.5f));
        panel->setPosition(rest[i]);
        addChild(panel, kPanelZ);
        *panels[i] = panel;
    }
    mBgUpper = frameSprite("menuBackgroundMiddleUpper");
    mBgUpper->setAnchorPoint(GNPoint(0.5f, 0.0f));
    mBgLower = frameSprite("menuBackgroundMiddleLower");
    mBgLower->setAnchorPoint(GNPoint(0.5f, 1.0f));
    // Both sides use the same frame; the left one is mirrored and anchored at its right edge, so
    // each piece grows outwards from the middle.
    mBgLeft = frameSprite("menuBackgroundright");
    mBgLeft->setFlipX(true);
    mBgLeft->setAnchorPoint(GNPoint(1.0f, 0.5f));
    mBgRight = frameSprite("menuBackgroundright");
    mBgRight->setAnchorPoint(GNPoint(0.0f, 0.5f));
    const float upperWidth = mBgUpper->getContentSize().width;
    const float sideWidth = mBgRight->getContentSize().width;
    // Widens the side pieces until they reach the window's edges, but never shrinks them. With a
    // window 1000 wide, a middle piece of 600 and sides of 100, each side has 200 to cover and
    // gets scale 2. A frame without width keeps scale 1, which avoids a division by zero.
    const float sideScale = sideWidth > 0.0f ? std::max(1.0f, (window.width - upperWidth) / 2.0f / sideWidth) : 1.0f;
    mBgLeft->setScale(sideScale);
    mBgRight->setScale(sideScale);
    mBgLeft->setPosition(GNPoint(-upperWidth / 2.0f, 0.0f));
    mBgRight->setPosition(GNPoint(upperWidth / 2.0f, 0.0f));
    for (gannet::GNSprite* piece : {mBgUpper.get(), mBgLower.get(), mBgLeft.get(), mBgRight.get()}) {
        addChild(piece, kBackgroundZ);
    }
    // Puts the middle pieces in place at once; the update timer starts only in startEntry.
    update(0.0f);
}

// Covers the window with four copies of one gradient that meet at its centre. Each is anchored by
// the corner touching the centre, so anchor (0, 1) fills the lower right quarter, and the flips
// mirror the frame to match. They start at opacity 0 and startEntry fades them in.
void EndScene::buildVignette() {
    const GNSize window = windowSize();
    const struct {
        GNPoint anchor;
        bool flipX;
        bool flipY;
    } quarters[] = {{GNPoint(0.0f, 1.0f), true, true},
                    {GNPoint(1.0f, 1.0f), false, true},
                    {GNPoint(0.0f, 0.0f), true, false},
                    {GNPoint(1.0f, 0.0f), false, false}};
    for (const auto& quarter : quarters) {
        gannet::GNSprite* gradient = frameSprite("menuGradient");
        const GNSize size = gradient->getContentSize();
        // Stretches the frame over a quarter of the window: half of 1000 over a frame 250 wide is
        // scale 2. An empty frame keeps its own scale.
        if (size.width > 0.0f && size.height > 0.0f) {
            gradient->setScaleX(window.width / 2.0f / size.width);
            gradient->setScaleY(window.height / 2.0f / size.height);
        }
        gradient->setFlipX(quarter.flipX);
        gradient->setFlipY(quarter.flipY);
        gradient->setAnchorPoint(quarter.anchor);
        gradient->setPosition(GNPoint(window.width / 2.0f, window.height / 2.0f));
        gradient->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
        gradient->setOpacity(0);
        addChild(gradient, kVignetteZ);
        mVignette.emplace_back(gradient);
    }
}

void EndScene::buildInsignia() {
    // The insignia receives the address of mProgress, and its later calls pass no progress along,
    // so mProgress has to be updated before showStarGained, showRankUp or rebuild is called.
    mInsignia.build(mTopPanel.get(), mLayoutUnit, &mProgress);
}

void EndScene::buildBullets() {
    mBullets.build(mTopPanel.get(), mLayoutUnit, mShownXp, mProgress);
}

void EndScene::buildPlates() {
    ResultPlates made = makeResultPlates(mMissions, mResult, mKills, mBattleXp, mLayoutUnit);
    // Used as a stack: plates are taken from the back, so the last element is the first one shown.
    mPendingPlates = std::move(made.plates);
    mAllMissionsCompletedShown = made.allMissionsCompletedShown;
}

void EndScene::buildButtons() {
    const GNSize window = windowSize();
    mSkipButton = lockedSideButton(true, "IconSkip", 11.0f, 1.0f, [this](MenuButton* button) { onSkipPressed(button); });
    if (mLost) {
        mRightButton = lockedSideButton(true, "IconRestart", 8.0f, 0.8f,
                                       [this](MenuButton* button) { onRetryPressed(button); });
    } else {
        mRightButton = lockedSideButton(true, "IconEndturn", 11.0f, 1.0f,
                                       [this](MenuButton* button) { onNextPressed(button); });
    }
    mLeftButton = lockedSideButton(false, "IconMenu", -5.0f, 1.0f, [this](MenuButton* button) { onMenuPressed(button); });
    // The three buttons are used together or not at all; finishPresentation makes the same test
    // before it moves them.
    if (!mSkipButton || !mRightButton || !mLeftButton) {
        return;
    }
    // The side panels have their origin at the window's centre, so positions count from there. In
    // a height of 800 this is 345, which is 745 from the bottom and 55 below the top edge.
    const float top = window.height / 2.0f - kButtonTopMargin;
    mSkipButton->setAnchorPoint(GNPoint(1.0f, 1.0f));
    mSkipButton->setPosition(GNPoint(window.width / 2.0f, top));
    mRightButton->setAnchorPoint(GNPoint(1.0f, 1.0f));
    // Parked one button width outside the right edge and disabled. finishPresentation slides it in
    // by that same width while skip slides out, so both end up trading places. The left button
    // waits in the same way beyond the left edge.
    mRightButton->setPosition(GNPoint(window.width / 2.0f + mRightButton->getContentSize().width, top));
    mRightButton->setEnabled(false);
    mLeftButton->setAnchorPoint(GNPoint(0.0f, 1.0f));
    mLeftButton->setPosition(GNPoint(-window.width / 2.0f - mLeftButton->getContentSize().width, top));
    mLeftButton->setEnabled(false);
    mRightPanel->addChild(mSkipButton.get());
    mRightPanel->addChild(mRightButton.get());
    mLeftPanel->addChild(mLeftButton.get());
    mSkipButton->setLeftNeighbor(mLeftButton.get());
    mLeftButton->setRightNeighbor(mSkipButton.get());
    mFocusedButton = mSkipButton.get();
}

void EndScene::buildCurrencyBar() {
    mCurrencyBar = EndCurrencyBar::create(mShownGold, mGoldEarned);
    mCurrencyBar->setAnchorPoint(GNPoint(0.5f, 0.0f));
    // Measured from the top panel's origin at 35 percent of the height. With a height of 800 that
    // is 280 plus 515, so the bar sits at 795, five units below the window's top edge.
    mCurrencyBar->setPosition(GNPoint(0.0f, 0.05f * windowSize().height + 0.6f * windowSize().height - 5.0f));
    mTopPanel->addChild(mCurrencyBar.get());
}

NumberLabel* EndScene::getGoldLabel() const {
    return mCurrencyBar ? mCurrencyBar->getGoldLabel() : nullptr;
}

NumberLabel* EndScene::getEarnedLabel() const {
    return mCurrencyBar ? mCurrencyBar->getEarnedLabel() : nullptr;
}

void EndScene::layoutCurrencyBar() {
    if (mCurrencyBar) {
        mCurrencyBar->layout();
    }
}

// Nothing moves before the scene is on stage: a scene that never shows leaves no action or timer behind
// holding it.
void EndScene::startEntry() {
    const GNSize window = windowSize();
    // In a tutorial the right button pulses to draw the eye, 0.75 s down and 0.75 s back. The loop
    // already runs while the button is parked off screen, and the later slide-in plays alongside
    // it.
    if (mTutorial && mRightButton) {
        gannet::GNFiniteTimeAction* shrink = gannet::GNEaseSineIn::create(gannet::GNSpawn::create(
            gannet::GNScaleTo::create(0.75f, 0.88f), gannet::GNFadeTo::create(0.75f, 128), nullptr));
        gannet::GNFiniteTimeAction* grow = gannet::GNEaseSineOut::create(gannet::GNSpawn::create(
            gannet::GNScaleTo::create(0.75f, 1.0f), gannet::GNFadeTo::create(0.75f, 255), nullptr));
        mRightButton->runAction(gannet::GNRepeatForever::create(sequence(shrink, grow)));
    }
    for (const auto& gradient : mVignette) {
        gradient->runAction(gannet::GNFadeTo::create(1.0f, 255));
    }
    const struct {
        gannet::GNNode* panel;
        GNPoint offset;
    } entries[] = {{mTopPanel.get(), GNPoint(0.0f, window.height)},
                   {mBottomPanel.get(), GNPoint(0.0f, -window.height)},
                   {mLeftPanel.get(), GNPoint(-window.width, 0.0f)},
                   {mRightPanel.get(), GNPoint(window.width, 0.0f)}};
    for (const auto& entry : entries) {
        // Moves each panel out by one window size and back by the same amount, so it ends on the
        // rest position set by buildPanels: the top panel goes from 680 to 1480 and returns to 680
        // in a window 800 high.
        entry.panel->setPosition(entry.panel->getPosition() + entry.offset);
        gannet::GNFiniteTimeAction* move = gannet::GNMoveBy::create(kPanelMove, entry.offset * -1.0f);
        if (entry.panel == mBottomPanel.get()) {
            entry.panel->runAction(sequence(move, call([this] { onBottomPanelArrived(); })));
        } else if (entry.panel == mRightPanel.get()) {
            entry.panel->runAction(sequence(move, call([this] { onRightPanelArrived(); })));
        } else {
            entry.panel->runAction(move);
        }
    }
    // Has to follow the loop above, because it reads the panels' displaced positions. In a window
    // 1000 wide with a middle piece of 600, the left piece starts at x -800, slides to 200, where
    // it meets the middle, and withdraws to -800 after 0.3 s.
    const float upperWidth = mBgUpper->getContentSize().width;
    const GNPoint half(window.width / 2.0f, window.height / 2.0f);
    mBgLeft->setPosition(mLeftPanel->getPosition() - half - GNPoint(upperWidth / 2.0f, 0.0f));
    mBgRight->setPosition(mRightPanel->getPosition() - half + GNPoint(upperWidth / 2.0f, 0.0f));
    mBgLeft->runAction(sequence(gannet::GNMoveBy::create(kPanelMove, GNPoint(window.width, 0.0f)),
                                gannet::GNDelayTime::create(0.3f),
                                gannet::GNEaseSineIn::create(gannet::GNMoveBy::create(1.0f, GNPoint(-window.width, 0.0f)))));
    mBgRight->runAction(sequence(gannet::GNMoveBy::create(kPanelMove, GNPoint(-window.width, 0.0f)),
                                 gannet::GNDelayTime::create(0.3f),
                                 gannet::GNEaseSineIn::create(gannet::GNMoveBy::create(1.0f, GNPoint(window.width, 0.0f)))));
    update(0.0f);
    // The side pieces are gone after 0.4 + 0.3 + 1.0 = 1.7 s, so the first plate drops onto a
    // settled screen.
    runAction(sequence(gannet::GNDelayTime::create(kFirstPlateDelay), call([this] { showNextPlate(); })));
    scheduleUpdate();
}

void EndScene::onBottomPanelArrived() {
    startVerticalShake();
}

void EndScene::onRightPanelArrived() {
    // Added below everything else while the side pieces still stand in place; they uncover it when
    // they withdraw 0.3 s later.
    if (MenuBackground* background = MenuBackground::create(false, false)) {
        addChild(background, -1);
    }
}

// Plates and the XP count.

void EndScene::showNextPlate() {
    // With no plate left the end depends on the counter: if it is idle the presentation finishes
    // now, otherwise the flag makes the counter's last tick do it.
    if (mPendingPlates.empty()) {
        mFinishWhenIdle = true;
        if (mCounterIdle) {
            finishPresentation();
        }
        return;
    }
    // Holds a reference of its own, so the plate outlives its removal from the pending list.
    gannet::GNRetained<MissionLog> plate = mPendingPlates.back();
    mPendingPlates.pop_back();
    const float delay = mShownPlates.empty() ? 0.0f : 0.4f;
    mShownPlates.push_back(plate);
    // The opacity must be 0 before movePlatesDown runs below: the new plate is already in
    // mShownPlates, and only its zero opacity keeps it from being pushed down with the older ones.
    plate->setOpacity(0);
    plate->setScale(10.0f);
    MissionLog* node = plate.get();
    plate->runAction(sequence(gannet::GNDelayTime::create(delay),
                              gannet::GNSpawn::create(gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.4f, 1.0f)),
                                                      gannet::GNEaseSineIn::create(gannet::GNFadeTo::create(0.4f, 255)),
                                                      nullptr),
                              call([this, node] { onPlateShown(node); })));
    mBottomPanel->addChild(node);
    // The distance is cut to a whole number: a plate 120 high and a layout unit of 76 give 139,
    // and movePlatesDown doubles that to 278.
    movePlatesDown(static_cast<float>(static_cast<int>(node->getContentSize().height + 0.25f * mLayoutUnit)));
    node->glowPrimaryMissions();
    node->glowSecondaryMissions();
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_mission_plate", delay);
}

// Pushes older plates down and fades them out, using opacity as the plate's state. 255 means at
// rest, 254 marks a fade already set up so that it isn't added twice, and 0 means nothing to move.
// The fade ends 2.0 s after this call, while the next plate comes after about 2.1 s (0.4 delay,
// 0.4 drop, 1.3 pause), so a plate normally moves once.
void EndScene::movePlatesDown(float amount) {
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_plate_move");
    for (const auto& plate : mShownPlates) {
        if (plate->getOpacity() == 255) {
            plate->setOpacity(254);
            plate->runAction(sequence(gannet::GNDelayTime::create(1.5f),
                                      gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.5f, 0))));
        }
        if (plate->getOpacity() != 0) {
            plate->runAction(
                gannet::GNEaseSineInOut::create(gannet::GNMoveBy::create(0.5f, GNPoint(0.0f, -2.0f * amount))));
        }
    }
}

// Runs when a plate has landed. Its value joins mPendingXp, and the timer is started only if it
// was idle; a running count simply finds more to do. A plate worth 0 starts it as well, and the
// first tick then finds nothing and goes idle again.
void EndScene::onPlateShown(gannet::GNNode* node) {
    auto* plate = static_cast<MissionLog*>(node);
    if (plate->hasMission()) {
        plate->revealFirstIcon();
    }
    fillXpBullets();
    mPendingXp = EndResult::saturate(int64_t{mPendingXp} + plate->getValue());
    if (mCounterIdle) {
        mCounterIdle = false;
        scheduleXpTick(kNextFrame);
    }
    startShake();
    // Each landing schedules the next plate, so two never drop together. After the last one the
    // flags leave the finish to the counter, which was started above or is still running.
    if (!mPendingPlates.empty()) {
        runAction(sequence(gannet::GNDelayTime::create(kNextPlateDelay), call([this] { showNextPlate(); })));
    } else {
        mAllPlatesShown = true;
        mFinishWhenIdle = true;
        if (mCounterIdle) {
            finishPresentation();
        }
    }
}

// One repeating timer whose interval each tick sets: a one-shot timer set anew in its own callback would
// be taken off when the callback returns, and a new timer a frame would allocate a frame.
void EndScene::scheduleXpTick(float delay) {
    schedule(gannet::gnScheduleSelector(&EndScene::countXpTick), delay);
}

// One step of the XP count: picks a step size, moves that much from pending to shown, handles a
// star or rank reached, then decides when to tick again. It stops its own timer when nothing is
// pending, and onPlateShown starts it again for the next plate.
void EndScene::countXpTick(float /*dt*/) {
    const int64_t span = int64_t{mProgress.nextStarXp} - mProgress.starFloorXp;
    // Two percent of the current star's span, limited to what is pending but at least 1. A span of
    // 1000 gives 20, or 15 if only 15 are pending. With nothing pending the step is still 1, more
    // than mPendingXp, and the test below reads that as the end of the count.
    mCounterStep = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(mPendingXp, span * 2 / 100)));
    if (int64_t{mShownXp} + mCounterStep >= kTopXp) {
        unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
        mPendingXp = 0;
        mCounterStep = 0;
        fillXpBullets();
        stopCounterSound(mXpCounterSound);
        mFinishWhenIdle = true;
        mCounterIdle = true;
        // Plates may still be on their way when the ceiling is reached, so the finish waits for
        // the last of them.
        if (mAllPlatesShown) {
            finishPresentation();
        }
        return;
    }
    float nextDelay = kNoTick;
    if (mPendingXp < mCounterStep) {
        nextDelay = kNoTick;
    } else {
        // A step never jumps over a star threshold. At 990 with the threshold at 1000 and a step
        // of 20, only 10 are counted; the rest stays pending until the star has been shown.
        if (mShownXp < mProgress.nextStarXp && mShownXp + mCounterStep > mProgress.nextStarXp) {
            mPendingXp -= mProgress.nextStarXp - mShownXp;
            mShownXp = mProgress.nextStarXp;
        } else {
            mShownXp += mCounterStep;
            mPendingXp -= mCounterStep;
        }
        // The looping sound is fetched on the first counting step and kept in the slot, so later
        // steps only resume it.
        if (!mXpCounterSound) {
            if (mvutil::AudioPlayer* sound = SoundSystem::sharedInstance()->getSound("sfx_xp_counter")) {
                mXpCounterSound = sound;
                sound->setLooping(true);
                sound->play();
            }
        } else {
            mXpCounterSound->resume();
        }
        nextDelay = kNextFrame;
    }
    // The threshold is reached, so fromXp now gives the new star or rank. The pending flag says
    // its gold is still owed: throwBullets pays it after 0.5 s, and a skip in between lets
    // fastForward pay instead. Both pauses, 1.3 s and 1.75 s, outlast that half second, so the
    // gold is paid before mProgress can change again.
    if (mShownXp >= mProgress.nextStarXp) {
        const int32_t previousRank = mProgress.rank;
        mProgress = RankProgress::fromXp(mShownXp);
        mStarRewardPending = true;
        if (mProgress.rank == previousRank) {
            showStarGained();
            runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { throwBullets(); })));
            nextDelay = kStarPause;
        } else {
            showRankUp();
            runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] {
                                   throwBullets();
                                   startShake();
                               })));
            nextDelay = kRankPause;
        }
    }
    fillXpBullets();
    // Marked idle before the choice below; only a further tick takes it back. When the last XP
    // lands on a star, one more tick follows after the pause, so the presentation doesn't finish
    // before the bullets are thrown.
    mCounterIdle = true;
    if (nextDelay == kNoTick) {
        unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
        if (mFinishWhenIdle) {
            finishPresentation();
        }
    } else {
        mCounterIdle = false;
        scheduleXpTick(nextDelay);
    }
    // The sound ends with the count and also for the pause at a star. Its slot is emptied, so
    // counting on after the pause fetches it anew.
    if (nextDelay != kNextFrame && mXpCounterSound) {
        stopCounterSound(mXpCounterSound);
        SoundSystem::sharedInstance()->playSound("sfx_xp_counter_end");
    }
}

void EndScene::fillXpBullets() {
    mBullets.fill(mShownXp, mProgress);
}

void EndScene::showStarGained() {
    if (!mInsignia.getSprite()) {
        return;
    }
    const GNPoint place = mInsignia.showStarGained();
    runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { startShake(); })));
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_star_gained");
    emitSparks(50, place);
}

void EndScene::emitSparks(int count, const GNPoint& point) {
    burstSparks(mInsignia.getSprite(), count, point, 0.3f);
}

void EndScene::showRankUp() {
    mInsignia.showRankUp();
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_rank_up");
}

// Empties the bullet row, lets the star's gold rise towards the currency bar and then books it.
// The booking stands outside the label's condition, so the gold counts even when no label could be
// made.
void EndScene::throwBullets() {
    mBullets.throwAll();
    const int32_t reward = mProgress.starGold();
    NumberLabel* label = NumberLabel::create("gfx/numbersOutlinedBig.PNG", ":");
    if (label && mCurrencyBar) {
        label->setNumber(reward);
        label->setColor(gannet::gnWHITE);
        const gannet::GNSprite* goldIcon = mCurrencyBar->getGoldIcon();
        const float iconWidth = goldIcon->getContentSize().width * goldIcon->getScale();
        label->setAnchorPoint(GNPoint(0.5f, 0.0f));
        // Shifted left by half the icon's width, so that number and icon together look centred.
        label->setPosition(GNPoint(-iconWidth / 2.0f, mLayoutUnit));
        gannet::GNSprite* icon = frameSprite("GoldIcon");
        icon->setAnchorPoint(GNPoint(0.0f, 0.0f));
        icon->setPosition(GNPoint(label->getPositionX() + 0.6f * label->getContentSize().width, mLayoutUnit));
        const float targetY =
            mCurrencyBar->getPositionY() - mCurrencyBar->getContentSize().height - label->getContentSize().height;
        for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(label), static_cast<gannet::GNNode*>(icon)}) {
            // Number and icon run the same motion separately: 1.5 s up to just below the bar, a
            // fade of 0.3 s, then each removes itself.
            node->runAction(sequence(gannet::GNEaseSineOut::create(
                                         gannet::GNMoveTo::create(1.5f, GNPoint(node->getPositionX(), targetY))),
                                     gannet::GNFadeOut::create(0.3f), gannet::GNRemoveSelf::create()));
            mTopPanel->addChild(node, 4);
        }
    }
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_ammo_throw");
    addStarReward();
}

void EndScene::addStarReward() {
    // Cleared together with the payment, so a later skip doesn't pay the same star again.
    mStarRewardPending = false;
    mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    if (mCurrencyBar) {
        mCurrencyBar->showGold(mShownGold, mGoldEarned, mGoldEarned > 0);
    }
}

void EndScene::showMedal() {
    mAllMissionsCompletedShown = false;
    gannet::GNSprite* medal = frameSprite("Medal");
    const GNSize size = medal->getContentSize();
    const int unit = static_cast<int>(mLayoutUnit);
    // Near the right edge of the middle background. The integer division drops the fraction, so a
    // unit of 76 gives a margin of 9; 0.8 is also the scale the medal lands at.
    medal->setPosition(GNPoint(mBgUpper->getContentSize().width / 2.0f - static_cast<float>(unit / 8) - 0.8f * size.width,
                               -mLayoutUnit - 0.4f * size.height));
    medal->setOpacity(0);
    medal->setScale(10.0f);
    medal->runAction(gannet::GNEaseSineIn::create(gannet::GNSpawn::create(
        gannet::GNScaleTo::create(0.3f, 0.8f), gannet::GNFadeIn::create(0.15f), nullptr)));
    mBottomPanel->addChild(medal, 50);
    // Matches the 0.3 s of the medal's drop, so the shake comes as it lands.
    runAction(sequence(gannet::GNDelayTime::create(0.3f), call([this] { startShake(); })));
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_medal");
}

// Moves gold from earned to shown, one chunk a frame, so their sum stays the same throughout. When
// the rest is no larger than a chunk it is added whole, the timer stops and the prompt is lined
// up.
void EndScene::countGold(float /*dt*/) {
    SoundSystem* sound = SoundSystem::sharedInstance();
    if (!mGoldCounterSound && mGoldEarned > 0) {
        if (mvutil::AudioPlayer* player = sound->getSound("sfx_endscreen_gold_counter")) {
            mGoldCounterSound = player;
            player->setLooping(true);
            player->setVolume(0.4f);
            runAction(sequence(gannet::GNDelayTime::create(0.2f), call([this] {
                                   // The count can end within the 0.2 s before the sound starts,
                                   // and the slot is empty by then.
                                   if (mGoldCounterSound) {
                                       mGoldCounterSound->play();
                                   }
                               })));
        }
    }
    // A quarter of what is left, between 1 and 50: 100 goes to 75, 57 and 43 in chunks of 25, 18
    // and 14, so the count slows towards its end. The lower bound keeps small rests moving.
    const int32_t chunk = std::clamp(static_cast<int32_t>(static_cast<float>(mGoldEarned) * 0.25f), 1, 50);
    if (chunk < mGoldEarned) {
        mShownGold = EndResult::saturate(int64_t{mShownGold} + chunk);
        mGoldEarned -= chunk;
        mCurrencyBar->showGold(mShownGold, mGoldEarned, true);
        return;
    }
    unschedule(gannet::gnScheduleSelector(&EndScene::countGold));
    mShownGold = EndResult::saturate(int64_t{mShownGold} + mGoldEarned);
    mGoldEarned = 0;
    mCurrencyBar->showGold(mShownGold, 0, false);
    stopCounterSound(mGoldCounterSound);
    sound->playSound("sfx_endscreen_counter_end");
    gannet::GNAction* prompt =
        runAction(sequence(gannet::GNDelayTime::create(1.0f), call([this] { runPostResultPrompt(); })));
    // The tag lets disableButtons, onExit and the destructor cancel the prompt during its one
    // second delay.
    prompt->setTag(kPromptActionTag);
}

// Ends the show once the plates and the XP count are done. It can be called twice, for instance
// when the show ends by itself while a skip flash is fading in. mFinished then keeps the buttons
// from sliding a second time, and only the gold count is started again if gold is left.
void EndScene::finishPresentation() {
    // Gold is counted only when no XP is pending, since a star still to come would add to it.
    const bool startGold = mGoldEarned >= 1 && mPendingXp == 0;
    if (mFinished) {
        if (mGoldEarned >= 1) {
            schedule(gannet::gnScheduleSelector(&EndScene::countGold));
        }
        return;
    }
    mFinished = true;
    if (mSkipButton && mRightButton && mLeftButton) {
        mSkipButton->setEnabled(false);
        mSkipButton->runAction(gannet::GNEaseSineIn::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(mSkipButton->getContentSize().width, 0.0f))));
        mRightButton->setEnabled(true);
        mRightButton->runAction(gannet::GNEaseSineOut::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(-mRightButton->getContentSize().width, 0.0f))));
        mLeftButton->setEnabled(true);
        mLeftButton->runAction(gannet::GNEaseSineOut::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(mLeftButton->getContentSize().width, 0.0f))));
    }
    if (mAllMissionsCompletedShown) {
        runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { showMedal(); })));
    }
    if (startGold) {
        schedule(gannet::gnScheduleSelector(&EndScene::countGold));
    }
    // Hands the controller focus from skip to the right button and links left and right as
    // neighbours, now that both can be pressed.
    if (mSkipButton && mRightButton && mLeftButton) {
        mSkipButton->setControllerSelected(false);
        mRightButton->setLeftNeighbor(mLeftButton.get());
        mLeftButton->setRightNeighbor(mRightButton.get());
        mFocusedButton = mRightButton.get();
        mRightButton->setControllerSelected(true);
        if (mControlHandler) {
            mControlHandler->addNode(mRightButton.get());
            mControlHandler->addNode(mLeftButton.get());
            mControlHandler->selectButton(mRightButton.get());
        }
        mRightButton->addComponent(ControllerButtonComponent::create(mRightButton.get(), 'a'));
        mLeftButton->addComponent(ControllerButtonComponent::create(mLeftButton.get(), 'a'));
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
}

// Skip.

void EndScene::onSkipPressed(MenuButton* /*button*/) {
    // Disabled at once, so that a second press can't start another flash and fast forward.
    if (mSkipButton) {
        mSkipButton->setEnabled(false);
    }
    const GNSize window = windowSize();
    gannet::GNLayerColor* flash = gannet::GNLayerColor::create(gannet::gnColor4B{255, 255, 255, 0}, window.width,
                                                               window.height);
    // fastForward runs at full white, which hides the jump from the running animation to the end
    // state. The actions belong to the flash layer and not to the scene, so the stopAllActions
    // call in fastForward doesn't cut the fade-out short.
    flash->runAction(sequence(gannet::GNFadeTo::create(0.2f, 255), call([this] { fastForward(); }),
                              sequence(gannet::GNFadeTo::create(0.2f, 0), mvutil::GNActionSuicide::create())));
    addChild(flash, 1000);
}

// Climbs star by star and pays each one, with the same threshold test as EndResult::compute.
// Setting mProgress straight from the XP would lose the gold of the stars in between.
void EndScene::advanceStarsWithGold() {
    while (mShownXp >= mProgress.nextStarXp && mProgress.advance()) {
        mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    }
}

// Brings the scene to the state the animation would have reached: stops what is running, counts
// pending XP and the values of unseen plates, pays the stars passed and leaves one plate on show.
// With 500 shown, 80 pending and plates worth 100 and 50, the XP goes to 580, 680 and 730.
void EndScene::fastForward() {
    unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
    stopCounterSound(mXpCounterSound);
    stopCounterSound(mGoldCounterSound);
    mFinishWhenIdle = true;
    mCounterIdle = true;
    // Drops the scene's own delayed calls, among them the next plate and the bullet throw, which
    // would otherwise add their XP or gold again after the skip. stopShake then takes the shake
    // offset off the panels.
    stopAllActions();
    stopShake();
    for (const auto& plate : mPendingPlates) {
        plate->stopAllActions();
    }
    for (const auto& plate : mShownPlates) {
        plate->stopAllActions();
        plate->setScale(1.0f);
        plate->setOpacity(0);
    }
    // A star reached whose bullets were not thrown yet still pays.
    if (mStarRewardPending) {
        mStarRewardPending = false;
        mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    }
    mShownXp = EndResult::saturate(int64_t{mShownXp} + mPendingXp);
    mPendingXp = 0;
    advanceStarsWithGold();
    // With every plate already out, the one pushed first is the last shown: it stays, at rest.
    if (mPendingPlates.empty() && !mShownPlates.empty()) {
        // Keeps the plate alive while the others are removed and the list is replaced.
        gannet::GNRetained<MissionLog> first = mShownPlates.back();
        for (const auto& shown : mShownPlates) {
            if (shown.get() != first.get()) {
                shown->removeFromParentAndCleanup(true);
            }
        }
        mShownPlates = {first};
        first->setPosition(GNPoint(0.0f, -mLayoutUnit));
        first->setOpacity(255);
        if (first->hasMission()) {
            first->showFirstIcon();
        }
    }
    // Each plate replaces the one before it, so only the last taken stays on screen, while the XP
    // of all of them is added and their stars are paid.
    while (!mPendingPlates.empty()) {
        gannet::GNRetained<MissionLog> plate = mPendingPlates.back();
        mPendingPlates.pop_back();
        for (const auto& shown : mShownPlates) {
            shown->removeFromParentAndCleanup(true);
        }
        mShownPlates.clear();
        plate->setOpacity(255);
        plate->setScale(1.0f);
        mBottomPanel->addChild(plate.get());
        if (plate->hasMission()) {
            plate->showFirstIcon();
        }
        mShownPlates.push_back(plate);
        mShownXp = EndResult::saturate(int64_t{mShownXp} + plate->getValue());
        advanceStarsWithGold();
    }
    if (mCurrencyBar) {
        mCurrencyBar->showGold(mShownGold, mGoldEarned, mGoldEarned > 0);
    }
    // Shown XP is final now. The insignia and bullets are drawn afresh from it, skipping the steps
    // in between, and finishPresentation can start the gold count because nothing is pending.
    mProgress = RankProgress::fromXp(mShownXp);
    mInsignia.rebuild();
    mBullets.clear();
    fillXpBullets();
    finishPresentation();
}

// The shake.

void EndScene::startVerticalShake() {
    // The axes are set before the shake begins and hold for this one only, as stopShake switches
    // both back on.
    mShakeHorizontal = false;
    mShakeVertical = true;
    startShake();
}

void EndScene::startShake() {
    // A call during a shake is ignored and doesn't prolong it; the running one still ends 0.15 s
    // after its start.
    if (mShaking) {
        return;
    }
    mShaking = true;
    schedule(gannet::gnScheduleSelector(&EndScene::shakeStep));
    scheduleOnce(gannet::gnScheduleSelector(&EndScene::stopShakeTimer), kShakeDuration);
}

void EndScene::shakeStep(float /*dt*/) {
    // Gives -1.5, -0.5 or 0.5 on each active axis.
    const GNPoint offset(mShakeHorizontal ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f,
                         mShakeVertical ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f);
    for (gannet::GNNode* panel : {mTopPanel.get(), mBottomPanel.get(), mLeftPanel.get(), mRightPanel.get()}) {
        // Takes off the previous offset before adding the new one, so the shake doesn't drift and
        // can run alongside a slide of the same panel.
        panel->setPosition(panel->getPosition() - mShakeOffset + offset);
    }
    mShakeOffset = offset;
}

void EndScene::stopShakeTimer(float /*dt*/) {
    stopShake();
}

void EndScene::stopShake() {
    unschedule(gannet::gnScheduleSelector(&EndScene::shakeStep));
    unschedule(gannet::gnScheduleSelector(&EndScene::stopShakeTimer));
    // Takes the last offset off again, so the panels return exactly to where they would be without
    // the shake. The offset is then zeroed for the next one.
    if (mShaking) {
        for (gannet::GNNode* panel : {mTopPanel.get(), mBottomPanel.get(), mLeftPanel.get(), mRightPanel.get()}) {
            panel->setPosition(panel->getPosition() - mShakeOffset);
        }
    }
    mShakeOffset = GNPoint(0.0f, 0.0f);
    mShaking = false;
    mShakeVertical = true;
    mShakeHorizontal = true;
}

// Stops the sound and empties the slot, because an empty slot is how the counters tell that they
// have to fetch and start the sound again. An empty slot is left as it is, so this can be called
// at any time.
void EndScene::stopCounterSound(gannet::GNRetained<mvutil::AudioPlayer>& slot) {
    if (slot) {
        slot->stop();
        slot.reset();
    }
}

} // namespace kestrelmoor
