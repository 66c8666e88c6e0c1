/*
 * Runs the main menu screen, from building its buttons to handing over to a level selection.
 * Initialisation creates the nodes and the controller links; entering registers the delegates and
 * blocks input; the finished transition plays the intro, may queue a start popup and later lifts
 * the block. Choosing a mode animates the buttons out and, after a delay, replaces the scene,
 * passing the background along. Input blocks are counted, so each step that adds one needs its own
 * unlock. Service answers reach the menu through its delegate methods or through the static
 * pointer to the menu on screen.
 */
#include "src/menus/MainMenu.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/dialog/DialogManager.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/Platform.h"
#include "service/social/SocialGamingManager.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/ControllerPopupNode.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/AnalyticsNode.h"
#include "src/menus/CloudSyncSettingsPopup.h"
#include "src/menus/DailyRewardNode.h"
#include "src/menus/InitialCloudsyncPopup.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneOnlineMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenuButton.h"
#include "src/menus/MainMenuSideButtons.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/services/SpecialRewards.h"
#include "src/menus/SpecialRewardsNode.h"
#include "src/menus/RenamePlayerPopup.h"
#include "src/menus/ScaleComponent.h"
#include "src/menus/SettingsPopup.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

#include <cmath>
#include <string>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kSlide = kSideButtonSlide;
constexpr float kFade = 0.45f;
constexpr int kControllerGameCenterButton = 2;
constexpr int kControllerBackButton = 8;
constexpr int kInfoDialogType = 2;
const char* const kInfoDialogModule = "InfoDialog";
// The experience leaderboard, over all time, for every player.
constexpr int kLeaderboardPlayerScope = 1;
constexpr int kLeaderboardTimeScope = 4;

// The cast to the engine's selector type holds because the target handed over with it is a
// MainMenu; the signature keeps methods of other classes out.
gannet::GNFiniteTimeAction* call(MainMenu* menu, void (MainMenu::*method)()) {
    return gannet::GNCallFunc::create(menu, static_cast<gannet::SEL_CallFunc>(method));
}

// Puts a wait in front of an action, so staggering a row of buttons is only a matter of passing
// growing delays.
gannet::GNFiniteTimeAction* delayed(float delay, gannet::GNFiniteTimeAction* action) {
    return gannet::GNSequence::create(gannet::GNDelayTime::create(delay), action, nullptr);
}

// Scale with sine ease in-out, fade in with sine ease out.
gannet::GNFiniteTimeAction* popIn(float delay, float seconds, float scale) {
    return delayed(delay, gannet::GNSpawn::create(
                              gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(seconds, scale)),
                              gannet::GNEaseSineOut::create(gannet::GNFadeIn::create(seconds)), nullptr));
}

// Unlike popIn, both parts ease in, so the logo starts slowly and is fastest when it arrives.
gannet::GNFiniteTimeAction* logoIn(float delay, float seconds, float scale) {
    return delayed(delay,
                   gannet::GNSpawn::create(gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(seconds, scale)),
                                           gannet::GNEaseSineIn::create(gannet::GNFadeIn::create(seconds)), nullptr));
}

// The reverse of popIn: the same curves, but fading out while it scales to the given size.
gannet::GNFiniteTimeAction* popOut(float delay, float seconds, float scale) {
    return delayed(delay, gannet::GNSpawn::create(
                              gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(seconds, scale)),
                              gannet::GNEaseSineOut::create(gannet::GNFadeOut::create(seconds)), nullptr));
}

bool hasNotifications() {
    return NotificationManager::sharedInstance()->hasNotifications();
}

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

} // namespace

// The menu on screen, or null. It is set in onEnter and cleared in onExit and in the destructor,
// each time only if it still points to the menu being left, so an old menu that goes away late
// does not wipe out a newer one. Callbacks of the news service look the menu up here instead of
// holding a pointer that may have died.
MainMenu* MainMenu::sCurrent = nullptr;

MainMenu::MainMenu() = default;

// Repeats the cleanup of onExit, so that no scheduler entry or delegate list keeps a pointer to a
// destroyed menu even if onExit did not run. The control handler is tested because initMenu can
// fail before creating it.
MainMenu::~MainMenu() {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    removeDelegates();
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
    if (mControlHandler) {
        mControlHandler->resetFocus();
        mControlHandler->deactivate();
    }
}

// The first argument is ignored. The other two are flags passed as integers, where any value but
// zero means true.
MainMenu* MainMenu::create(int /*unused*/, int returnToOnline, int withBackground) {
    return gannet::gnCreateAutoreleased<MainMenu>(
        [&](MainMenu* menu) { return menu->initMenu(returnToOnline != 0, withBackground != 0); });
}

bool MainMenu::initMenu(bool returnToOnline, bool withBackground) {
    if (!GNScene::init()) {
        return false;
    }
    mReturnToOnline = returnToOnline;
    // Scheduled once for the menu's lifetime. onEnter sends a request of its own, so the count
    // does not have to wait for the first interval.
    schedule(static_cast<gannet::SEL_SCHEDULE>(&MainMenu::onRequestResumableMatchesTick), kResumableMatchesInterval);
    const gannet::GNSize window = windowSize();
    if (withBackground) {
        mMenuBackground = MenuBackground::create(true, true);
        if (mMenuBackground) {
            addChild(mMenuBackground.get(), 0);
        }
    }
    mLogo = gannet::GNSprite::createWithSpriteFrameName("Logo");
    if (mLogo) {
        mLogo->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mLogo->setPosition(gannet::GNPoint(0.5f * window.width, 0.73f * window.height));
        addChild(mLogo.get(), 10);
        // Starts invisible; playIntro fades it in, or showAllAtOnce sets it opaque.
        mLogo->setOpacity(0);
        mLogo->setScale(1.0f);
    }
    buildSocialColumn();
    buildGameCenterGroup();
    buildRightColumn();
    // Both mode buttons share one handler, which tells them apart by comparing pointers with these
    // fields.
    mCampaignButton = MainMenuButton::create(mvutil::Language::getString("T_GAMEMODE_CAMPAIGN"), "IconSinglePlayer",
                                             [this](MenuButton* button) { onClickedGameMode(button); });
    mPassAndPlayButton = MainMenuButton::create(mvutil::Language::getString("T_GAMEMODE_PASS_AND_PLAY"),
                                                "IconMultiPlayer",
                                                [this](MenuButton* button) { onClickedGameMode(button); });
    // Fractions of the window height: at 720 points the campaign button is centred at 244.8 and
    // the pass and play button at 122.4.
    const float heights[] = {0.34f, 0.17f};
    int row = 0;
    for (MainMenuButton* button : {mCampaignButton.get(), mPassAndPlayButton.get()}) {
        // The row advances before the null check, so a button that could not be made does not
        // shift the next one into its place.
        const float y = heights[row++];
        if (!button) {
            continue;
        }
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setPosition(gannet::GNPoint(0.5f * window.width, y * window.height));
        addChild(button, 9);
        button->setOpacity(0);
        button->setScale(1.0f);
    }
    // Comes after all the buttons, because the navigation links the ones that exist, and before
    // buildControllerNavigation, which registers them with this handler.
    mControlHandler = ControlHandler::create(0);
    buildControllerNavigation();
    QuestHandler::sharedInstance()->requestQuests();
    // Puts the nodes at their final places and opacity straight away, so it has to follow the
    // building steps above.
    if (mReturnToOnline) {
        showAllAtOnce();
    }
    return true;
}

// Builds the left column from a table. A button that cannot be created leaves its slot null, and
// the other methods test each slot before using it.
void MainMenu::buildSocialColumn() {
    struct Social {
        int which;
        int order;
        const char* normal;
        const char* selected;
        void (MainMenu::*action)();
    };
    const Social socials[] = {
        {kFacebook, 1, "ButtonFacebook", "ButtonFacebookSelected", &MainMenu::onClickedFacebook},
        {kYoutube, 2, "ButtonYoutube", "ButtonYoutubeSelected", &MainMenu::onClickedYoutube},
        {kInstagram, 3, "ButtonInstagram", "ButtonInstagramSelected", &MainMenu::onClickedInstagram},
        {kNews, 4, "ButtonIngameNews", "ButtonIngameNewsSelected", &MainMenu::onClickedNews},
    };
    const gannet::GNSize window = windowSize();
    for (const Social& social : socials) {
        // Copied out of the table because the click handler outlives it; the lambda then holds the
        // member pointer by value.
        auto action = social.action;
        MenuButtonSprite* button = MenuButtonSprite::create(social.normal, social.selected, social.selected,
                                                            [this, action](MenuButton*) { (this->*action)(); });
        if (!button) {
            continue;
        }
        button->addComponent(ScaleComponent::create(button, 0));
        const gannet::GNSize size = button->getContentSize();
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        // Rows are counted from the top and overlap by one point. In a window 720 high with
        // buttons 101 high, order 1 is centred at 710 - 100 + 50.5 = 660.5 and order 2 at 560.5.
        button->setPosition(gannet::GNPoint(0.5f * size.width + 10.0f, (window.height - 10.0f) -
                                                                            social.order * (size.height - 1.0f) +
                                                                            0.5f * size.height));
        addChild(button, 9);
        button->setOpacity(0);
        // Scale and opacity both start at zero because popIn brings both up.
        button->setScale(0.0f);
        mSocialButtons[social.which] = button;
    }
}

// The addresses of the fields are passed because the buttons do not exist yet. The two inner
// buttons hand themselves to their handlers, which give them the controller focus.
void MainMenu::buildGameCenterGroup() {
    FoldOutMember members[] = {
        {&mGameCenterButton, [this](MenuButton*) { onClickedGameCenter(); }, "IconGamecenter",
         "IconGamecenterPressed", "IconGamecenterPressed"},
        {&mAchievementsButton, [this](MenuButton* button) { onClickedAchievements(button); }, "IconAchievements",
         "IconAchievementsPressed", "IconAchievements"},
        {&mLeaderboardButton, [this](MenuButton* button) { onClickedLeaderboard(button); }, "IconLeaderboard",
         "IconLeaderboardPressed", "IconLeaderboard"},
    };
    buildFoldOutGroup(this, members);
}

// This class keeps no fold state of its own; it is asked of the game center button each time.
bool MainMenu::isGameCenterExpanded() const {
    return isFoldOutExpanded(mGameCenterButton.get());
}

void MainMenu::collapseGameCenter() {
    collapseFoldOut(mGameCenterButton.get());
}

void MainMenu::expandGameCenter() {
    expandFoldOut(mGameCenterButton.get());
}

void MainMenu::buildRightColumn() {
    struct Right {
        gannet::GNRetained<MenuButtonSprite>* field;
        int order;
        MenuButton::Callback callback;
        const char* icon;
        const char* iconPressed;
    };
    Right buttons[] = {
        {&mSettingsButton, 2, [this](MenuButton*) { onClickedSettings(); }, "IconSettings", "IconSettingsPressed"},
        {&mInfoButton, 3, [this](MenuButton* button) { onClickedInfo(button); }, "IconInfo", "IconInfoPressed"},
        {&mControllerHelpButton, 4, [this](MenuButton*) { onClickedControllerHelp(); }, "IconMissioninfo",
         "IconMissioninfoPressed"},
    };
    const gannet::GNSize window = windowSize();
    for (Right& right : buttons) {
        MenuButtonSprite* button = makeRightEdgeButton(right.callback, right.icon, right.iconPressed, right.icon);
        if (!button) {
            continue;
        }
        const gannet::GNSize size = button->getContentSize();
        button->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
        // With the anchor at the bottom right corner, this x puts the button just outside the
        // window: 90 wide in a window of 1280, it spans 1280 to 1370. The intro then moves x to
        // 1280, which brings it fully in. The vertical step overlaps the rows by one point, as in
        // the social column.
        button->setPosition(
            gannet::GNPoint(window.width + size.width, (window.height - 10.0f) - right.order * (size.height - 1.0f)));
        addChild(button, 9);
        *right.field = button;
    }
    // Without a controller the help button is disabled and also stays outside the window, since
    // the intro and showAllAtOnce skip it.
    if (mControllerHelpButton && !isControllerConnected()) {
        mControllerHelpButton->setEnabled(false);
    }
}

// Links the buttons into three columns for the controller: socials on the left, modes in the
// middle, the right edge on the right. Only buttons that exist take part, and the help button only
// if a controller is connected at this moment; one connected later does not add it.
void MainMenu::buildControllerNavigation() {
    std::vector<MenuButton*> navigable;
    for (MenuButton* button : {static_cast<MenuButton*>(mCampaignButton.get()),
                               static_cast<MenuButton*>(mPassAndPlayButton.get())}) {
        if (button) {
            navigable.push_back(button);
        }
    }
    std::vector<MenuButton*> socials;
    for (const auto& social : mSocialButtons) {
        if (social) {
            socials.push_back(social.get());
        }
    }
    std::vector<MenuButton*> rights;
    for (MenuButton* button : {static_cast<MenuButton*>(mGameCenterButton.get()),
                               static_cast<MenuButton*>(mSettingsButton.get()),
                               static_cast<MenuButton*>(mInfoButton.get())}) {
        if (button) {
            rights.push_back(button);
        }
    }
    if (mControllerHelpButton && isControllerConnected()) {
        rights.push_back(mControllerHelpButton.get());
    }
    // Gathers the columns into one list, so that each button gets its controller component and its
    // place in the handler in a single pass.
    navigable.insert(navigable.end(), socials.begin(), socials.end());
    navigable.insert(navigable.end(), rights.begin(), rights.end());
    for (MenuButton* button : navigable) {
        button->addComponent(ControllerButtonComponent::create(button, 'a', false, false, 0.0f, 0.0f, 1.0f));
        mControlHandler->addNode(button);
    }
    // Stepping left from a mode button lands on the top social button. Stepping right lands on the
    // game center button, or on the settings button if that one is missing.
    MenuButton* left = socials.empty() ? nullptr : socials.front();
    MenuButton* right = mGameCenterButton ? static_cast<MenuButton*>(mGameCenterButton.get()) : mSettingsButton.get();
    for (MenuButton* mode : {static_cast<MenuButton*>(mCampaignButton.get()),
                             static_cast<MenuButton*>(mPassAndPlayButton.get())}) {
        if (mode) {
            mode->setLeftNeighbor(left);
            mode->setRightNeighbor(right);
        }
    }
    if (mCampaignButton && mPassAndPlayButton) {
        mCampaignButton->setDownNeighbor(mPassAndPlayButton.get());
        mPassAndPlayButton->setUpNeighbor(mCampaignButton.get());
    }
    for (std::vector<MenuButton*>* column : {&socials, &rights}) {
        for (size_t i = 0; i < column->size(); ++i) {
            MenuButton* button = (*column)[i];
            button->setUpNeighbor(i > 0 ? (*column)[i - 1] : nullptr);
            // Chains the column from top to bottom. With three entries, the first has nothing
            // above it, the second links to both others, and the third leads down to the campaign
            // button, so the end of a column is no dead end.
            button->setDownNeighbor(i + 1 < column->size() ? (*column)[i + 1] : mCampaignButton.get());
            if (column == &socials) {
                button->setRightNeighbor(mCampaignButton.get());
            } else {
                button->setLeftNeighbor(mCampaignButton.get());
            }
        }
    }
    // The shortcut is bound only when there is a button whose group it could close.
    if (mGameCenterButton) {
        mControlHandler->setButtonCallback(kControllerGameCenterButton, [this] { onControllerGameCenter(); });
    }
    mControlHandler->setButtonCallback(kControllerBackButton, [this] { keyBackClicked(); });
    mControlHandler->selectButton(mCampaignButton.get());
}

bool MainMenu::isControllerConnected() const {
    // A null manager counts as no controller connected.
    ControllerManager* controllers = ControllerManager::peekSharedInstance();
    return controllers && controllers->isControllerConnected();
}

void MainMenu::setMenuBackground(MenuBackground* background) {
    // Holds a reference for the whole method, because taking the background off its old parent
    // below could otherwise drop the last one.
    gannet::GNRetained<MenuBackground> kept(background);
    if (!kept) {
        kept = MenuBackground::create(false, true);
        if (!kept) {
            return;
        }
    }
    kept->pauseMotion();
    // The comparison covers being handed the background already in use: it must not be removed
    // with cleanup, only moved to its new layer below.
    if (mMenuBackground && mMenuBackground != kept) {
        mMenuBackground->removeFromParentAndCleanup(true);
    }
    if (kept->getParent()) {
        // Removed without cleanup, since the node is put to use again at once. It has to leave its
        // old parent before addChild can take it.
        kept->removeFromParentAndCleanup(false);
    }
    addChild(kept.get(), -100);
    mMenuBackground = kept;
    kept->playMainMenuMotion();
}

void MainMenu::activateControls() {
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

void MainMenu::onEnter() {
    GNScene::onEnter();
    // Set before the requests below, as the answer to updateNewsLabel finds the menu through this
    // pointer.
    sCurrent = this;
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::SocialGamingManager::sharedInstance()->addDelegate(this, "");
    SoundSystem* sound = SoundSystem::sharedInstance();
    // In silence the main theme plays first and the menu music follows it. Other music gives way
    // to the menu music, and menu music already playing is left alone.
    if (!sound->isMusicPlaying()) {
        sound->playMusicThen("music_main_theme", "music_menu", kMusicFadeIn);
    } else if (!sound->isMenuMusicPlaying()) {
        sound->playMusic("music_menu", false, -1, kMusicFadeIn);
    }
    mvutil::MultiplayerManager::sharedInstance()->addDelegate(this, "");
    requestResumableMatches();
    // Drops whatever blocks were left from an earlier stay, then adds one of its own. The delayed
    // unlockInput in onEnterTransitionDidFinish takes that one away.
    resetInputBlock();
    blockInput();
    mvutil::InputManager::sharedInstance()->addDelegate(this, "");
    mvutil::DialogManager::sharedInstance()->addDelegate(this, "");
    analyticsEnterView("MainMenu");
    updateNewsLabel();
}

void MainMenu::onEnterTransitionDidFinish() {
    GNScene::onEnterTransitionDidFinish();
    // May add a second block for a popup. The unlock scheduled below then removes only the block
    // from onEnter, and input stays closed until the popup's own path unlocks it.
    checkStartPopups();
    playIntro();
    runAction(delayed(kEnterBlockSeconds, call(this, &MainMenu::unlockInput)));
}

// Called from both onExit and the destructor, so it can run twice for one menu. A service whose
// peek returns null is skipped, which matters when the menu is destroyed late.
void MainMenu::removeDelegates() {
    if (mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::peekSharedInstance()) {
        multiplayer->removeDelegate(this, "");
    }
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    if (mvutil::InputManager* input = mvutil::InputManager::peekSharedInstance()) {
        input->removeDelegate(this, "");
    }
    if (mvutil::DialogManager* dialogs = mvutil::DialogManager::peekSharedInstance()) {
        dialogs->removeDelegate(this, "");
    }
    if (mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::peekSharedInstance()) {
        social->removeDelegate(this, "");
    }
}

void MainMenu::onExit() {
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
    removeDelegates();
    // Focus is cleared before the handler is switched off, the same order as wherever this class
    // gives up the controls.
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    GNScene::onExit();
}

void MainMenu::keyBackClicked() {
    // The menu itself has no way back; a shown popup or notification takes the key.
    NotificationManager::sharedInstance()->onBackKey();
}

void MainMenu::playIntro() {
    const gannet::GNSize window = windowSize();
    if (mLogo) {
        mLogo->setOpacity(0);
        mLogo->setScale(1.0f);
    }
    // The delay grows only for buttons that exist, so a missing one leaves no gap. With four
    // social buttons they start at 1.0, 1.15, 1.3 and 1.45 seconds.
    float delay = 1.0f;
    for (const auto& social : mSocialButtons) {
        if (social) {
            social->runAction(popIn(delay, kSlide, 1.0f));
            delay += 0.15f;
        }
    }
    if (mGameCenterButton) {
        const float width = mGameCenterButton->getContentSize().width;
        mGameCenterButton->runAction(delayed(
            1.0f, gannet::GNMoveTo::create(kSlide, gannet::GNPoint(window.width - width,
                                                                   mGameCenterButton->getPositionY()))));
    }
    delay = 1.0f;
    const bool withController = isControllerConnected();
    for (MenuButtonSprite* button : {mSettingsButton.get(), mInfoButton.get(), mControllerHelpButton.get()}) {
        // The help button takes part only with a controller connected, which is asked again here
        // because that may have changed since the menu was built.
        if (!button || (button == mControllerHelpButton.get() && !withController)) {
            continue;
        }
        button->setEnabled(true);
        button->runAction(delayed(
            delay, gannet::GNMoveTo::create(kSlide, gannet::GNPoint(window.width, button->getPositionY()))));
        delay += 0.25f;
    }
    if (mLogo) {
        mLogo->runAction(logoIn(0.5f, 0.45f, 1.0f));
    }
    // Timed to fall within the logo's animation, which starts at 0.5 seconds and ends at 0.95.
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_logo", 0.65f);
    delay = 0.9f;
    for (MainMenuButton* button : {mCampaignButton.get(), mOnlineButton.get(), mPassAndPlayButton.get()}) {
        if (!button) {
            continue;
        }
        // The final place is read before the button is moved below the window, as it is the target
        // of the slide. A button 100 high starts at y -200. It can be made opaque at once because
        // it is still out of sight.
        const gannet::GNPoint place = button->getPosition();
        button->setPosition(gannet::GNPoint(place.x, -2.0f * button->getContentSize().height));
        button->setScale(1.0f);
        button->setOpacity(255);
        button->runAction(delayed(delay, gannet::GNMoveTo::create(0.2f, place)));
        delay += 0.05f;
    }
}

// Sets directly the end values that playIntro reaches by animation. A changed resting place or
// scale has to be changed in both methods.
void MainMenu::showAllAtOnce() {
    const gannet::GNSize window = windowSize();
    if (mLogo) {
        mLogo->setOpacity(255);
        mLogo->setScale(1.0f);
    }
    if (mGameCenterButton) {
        mGameCenterButton->setPositionX(window.width - mGameCenterButton->getContentSize().width);
    }
    for (MenuButtonSprite* button : {mSettingsButton.get(), mInfoButton.get()}) {
        if (button) {
            button->setPositionX(window.width);
        }
    }
    if (mControllerHelpButton && isControllerConnected()) {
        mControllerHelpButton->setPositionX(window.width);
    }
    for (const auto& social : mSocialButtons) {
        if (social) {
            social->setScale(1.0f);
            social->setOpacity(255);
            social->setEnabled(true);
        }
    }
    for (MainMenuButton* button : {mCampaignButton.get(), mOnlineButton.get(), mPassAndPlayButton.get()}) {
        if (button) {
            button->setScale(1.0f);
            button->setOpacity(255);
            button->setEnabled(true);
        }
    }
    runAction(delayed(0.25f, call(this, &MainMenu::unlockInput)));
}

// Starts leaving the menu for the mode of the button. It may run twice for one choice: on the very
// first start it only opens the rename popup, and resumeGameModeWhenFree calls it again with the
// same button afterwards.
void MainMenu::onClickedGameMode(MenuButton* button) {
    if (hasNotifications()) {
        return;
    }
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (profile->isFirstStart()) {
        // Cleared and saved before the popup opens, so the second pass through this method skips
        // the branch and goes on to the mode.
        profile->setFirstStart(false);
        profile->save();
        // Remembered for the second pass. If the cast gives null, nothing is resumed after the
        // rename.
        mPendingGameModeButton = dynamic_cast<MainMenuButton*>(button);
        if (!hasNotifications()) {
            if (RenamePlayerPopup* rename = RenamePlayerPopup::create([this] { onPlayerRenamed(); })) {
                rename->open();
            }
        }
        return;
    }
    if (profile->getPlayerName() == mvutil::Language::getString("T_PLAYERNAME_DEFAULT")) {
        profile->save();
    }
    const gannet::GNSize window = windowSize();
    for (MainMenuButton* mode : {mCampaignButton.get(), mOnlineButton.get(), mPassAndPlayButton.get()}) {
        // Only enabled buttons are faded, and disabling them first keeps a second tap from
        // starting another switch. Stopping the actions ends an intro slide that may still be
        // running.
        if (mode && mode->isEnabled()) {
            mode->setEnabled(false);
            mode->stopAllActions();
            mode->runAction(gannet::GNFadeOut::create(kFade));
        }
    }
    for (const auto& social : mSocialButtons) {
        if (social) {
            social->runAction(popOut(0.0f, kSlide, 0.0f));
        }
    }
    const bool withController = isControllerConnected();
    for (MenuButtonSprite* side : {mGameCenterButton.get(), mSettingsButton.get(), mControllerHelpButton.get(),
                                   mInfoButton.get()}) {
        if (!side || (side == mControllerHelpButton.get() && !withController)) {
            continue;
        }
        // An intro move still running would otherwise pull the button back towards the window
        // while this one pushes it out.
        side->stopAllActions();
        side->runAction(gannet::GNMoveTo::create(
            kSlide, gannet::GNPoint(window.width + side->getContentSize().width, side->getPositionY())));
    }
    if (mLogo) {
        mLogo->runAction(gannet::GNFadeOut::create(kFade));
    }
    if (button == mCampaignButton.get()) {
        mSelectedGameMode = kCampaign;
    } else if (button == mPassAndPlayButton.get()) {
        mSelectedGameMode = kPassAndPlay;
    } else if (button && button == mOnlineButton.get()) {
        mSelectedGameMode = kOnline;
    }
    // The delay gives the animations above time to play. The block added below is lifted first
    // thing in switchToGameMode.
    runAction(delayed(kExitSeconds, call(this, &MainMenu::switchToGameMode)));
    blockInput();
}

void MainMenu::onPlayerRenamed() {
    // The popup is still on the notification layer while it closes; the mode starts once it is gone.
    schedule(static_cast<gannet::SEL_SCHEDULE>(&MainMenu::resumeGameModeWhenFree));
}

void MainMenu::resumeGameModeWhenFree(float /*dt*/) {
    if (hasNotifications()) {
        return;
    }
    // Unscheduled before going on, so the mode is started once and not again on the next frame.
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&MainMenu::resumeGameModeWhenFree));
    // Moved into a local and cleared first, because onClickedGameMode can set the field itself.
    // The local also keeps the button alive during the call.
    gannet::GNRetained<MainMenuButton> pending = mPendingGameModeButton;
    mPendingGameModeButton.reset();
    if (pending) {
        onClickedGameMode(pending.get());
    }
}

void MainMenu::switchToGameMode() {
    unblockInput();
    if (hasNotifications()) {
        return;
    }
    AbstractLevelSelectionScene* next = nullptr;
    switch (mSelectedGameMode) {
    case kCampaign:
        // Passes -1 for campaign and level, so neither is preselected.
        next = LevelSelectionSceneSP::create(-1, -1, 0, false);
        break;
    case kPassAndPlay:
        next = LevelSelectionSceneLocalMP::create(false);
        break;
    case kOnline:
        next = LevelSelectionSceneOnlineMP::create(false);
        break;
    default:
        gannet::gnLogError("Assert failed: %s", "Unknown/Unsupported GameMode!");
        return;
    }
    if (!next) {
        return;
    }
    // The background goes on to the next scene, so the picture carries over. This menu gives up
    // its own reference only afterwards; clearing it earlier would pass null.
    next->setMenuBackground(mMenuBackground.get(), false);
    mMenuBackground.reset();
    gannet::GNDirector::sharedDirector()->replaceScene(next);
}

// Queues at most one popup a call, the statistics question before the daily reward. The handlers
// that close a popup call it again, so with both due, answering the question brings up the reward.
// With nothing due it returns without touching input.
void MainMenu::checkStartPopups() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    void (MainMenu::*show)() = nullptr;
    if (profile->isAnalyticsPopupDue()) {
        show = &MainMenu::showAnalyticsPopup;
    } else if (profile->isDailyRewardDue()) {
        show = &MainMenu::showDailyRewardPopup;
    } else {
        return;
    }
    // This block covers the one second wait as well as the popup itself. Each way out of the show
    // methods has to lift it, either by unlocking on an early return or through the handler that
    // runs when the popup is answered.
    blockInput();
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    runAction(delayed(1.0f, call(this, show)));
}

void MainMenu::showAnalyticsPopup() {
    // Something else took the screen during the wait. The popup is dropped for now, and the block
    // from checkStartPopups has to go with it or the menu would stay locked.
    if (NotificationManager::sharedInstance()->isBusy()) {
        unlockInput();
        return;
    }
    // The kit asks whether statistics should stay off: the green confirm button declines.
    AnalyticsNode* question =
        AnalyticsNode::create(this, static_cast<gannet::SEL_CallFunc>(&MainMenu::onAnalyticsAccepted),
                              static_cast<gannet::SEL_CallFunc>(&MainMenu::onAnalyticsDeclined));
    Popup* popup = question ? Popup::createLarge(question) : nullptr;
    if (!popup) {
        unlockInput();
        return;
    }
    popup->open();
}

void MainMenu::showDailyRewardPopup() {
    if (NotificationManager::sharedInstance()->isBusy()) {
        unlockInput();
        return;
    }
    // The node gets the closing handler, which unlocks input and looks for the next popup.
    DailyRewardNode* reward = DailyRewardNode::create([this] { onDailyRewardClosed(); });
    Popup* popup = reward ? Popup::createLarge(reward) : nullptr;
    if (!popup) {
        unlockInput();
        return;
    }
    popup->open();
}

void MainMenu::onAnalyticsAccepted() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // The answer is stored before checkStartPopups runs, since that asks the profile again whether
    // the question is due.
    profile->answerAnalyticsPopup(true);
    profile->save();
    analyticsEnterView("MainMenu");
    // Input holds one block here. If the reward is due, this adds a second and the unlock below
    // takes one away, so the menu stays closed for the next popup. If nothing is due, the unlock
    // opens it.
    checkStartPopups();
    unlockInput();
}

void MainMenu::onAnalyticsDeclined() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    profile->answerAnalyticsPopup(false);
    profile->save();
    checkStartPopups();
    unlockInput();
}

void MainMenu::onDailyRewardClosed() {
    // Here the unlock comes first: the controls are switched on, and checkStartPopups switches
    // them off again if another popup is waiting.
    unlockInput();
    checkStartPopups();
}

// The reward is granted in the node's callback and not on opening, so if the popup cannot be made,
// nothing is granted.
void MainMenu::showSpecialRewardPopup() {
    SpecialRewardsNode* reward = SpecialRewardsNode::create([this] {
        SpecialRewards::grantReward();
        SoundSystem::sharedInstance()->playSoundDelayed("sfx_win_gold", 0.4f);
        returnControllerFocus();
    });
    if (Popup* popup = reward ? Popup::createLarge(reward) : nullptr) {
        popup->open();
    }
}

void MainMenu::showCloudQuestion() {
    if (!NotificationManager::sharedInstance()->isBusy() && !NotificationManager::sharedInstance()->getChildByTag(
                                                                 NotificationManager::kSyncPopupTag)) {
        // The question takes checkStartPopups along as its callback, so the chain of start popups
        // goes on from there. If the question is not shown, the lines below continue the chain
        // directly.
        if (InitialCloudsyncPopup::create(this, &MainMenu::checkStartPopups)) {
            return;
        }
    }
    returnControllerFocus();
    checkStartPopups();
}

void MainMenu::onClickedCloudSave() {
    gannet::GNLog("MainMenu::onClickedCloudSave");
    if (PlayerProfile::sharedInstance()->isCloudSyncEnabled()) {
        CloudSyncSettingsPopup::create();
    } else {
        // Asked for by the player and not part of the start sequence, so no follow-up is passed.
        InitialCloudsyncPopup::create(this, nullptr);
    }
}

void MainMenu::returnControllerFocus() {
    // While a block is in place the controls stay off; the unlockInput that lifts the last block
    // switches them on.
    if (!isInputBlocked()) {
        resetControllerFocus();
    }
}

void MainMenu::resetControllerFocus() {
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

// Takes one block away and activates the controls only when none is left. With two blocks, the
// first call returns early and the second opens the menu. With none, it just puts the controls
// back on.
void MainMenu::unlockInput() {
    if (isInputBlocked()) {
        unblockInput();
        if (isInputBlocked()) {
            return;
        }
    }
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

void MainMenu::requestResumableMatches() {
    mvutil::MultiplayerManager::sharedInstance()->requestResumableMatches("");
}

void MainMenu::onRequestResumableMatchesTick(float /*dt*/) {
    requestResumableMatches();
}

// Runs the select handler of the focused button again, after a click or an outside page or dialog.
// With no focus it does nothing.
void MainMenu::refreshFocus() {
    if (MenuButton* focused = mControlHandler->getFocusedNode()) {
        focused->onControllerSelect();
    }
}

void MainMenu::openSocialPage(const char* settingKey, const char* fallback) {
    refreshFocus();
    openPageOfSetting(settingKey, fallback);
}

// Returns whether the page was opened. The first eight characters have to match exactly, so a
// plain http address, an empty setting and a scheme in capitals are all refused and logged.
bool MainMenu::openPageOfSetting(const char* settingKey, const char* fallback) {
    PauseOverlay::setSuppressed(true);
    const std::string address = mvinternal::Platform::getConfigValue(settingKey, fallback);
    // The address comes from the configuration, which the remote copy may replace: only web pages open.
    if (address.compare(0, 8, "https://") != 0) {
        gannet::gnLogWarning("The setting %s is no https address: %s", settingKey,
                             gannet::gnQuotedExcerpt(address).c_str());
        return false;
    }
    mvutil::Framework::openURL(address);
    return true;
}

void MainMenu::onClickedFacebook() {
    if (!hasNotifications()) {
        openSocialPage(kSocialPageSetting, kSocialPageFallback);
    }
}

void MainMenu::onClickedYoutube() {
    if (!hasNotifications()) {
        openSocialPage("menu.social.youtube", "https://video.kestrelmoor.invalid/kestrelmoor");
    }
}

void MainMenu::onClickedInstagram() {
    if (!hasNotifications()) {
        openSocialPage("menu.social.instagram", "https://photos.kestrelmoor.invalid/kestrelmoor");
    }
}

void MainMenu::onClickedNews() {
    if (hasNotifications()) {
        return;
    }
    refreshFocus();
    PauseOverlay::setSuppressed(true);
    // The callback captures nothing and looks the menu up when it runs, as the menu may have been
    // replaced while the news page was open.
    mvutil::Framework::showNewsPage(
        [] {
            if (MainMenu* menu = MainMenu::getCurrent()) {
                menu->refreshFocus();
                menu->updateNewsLabel();
            }
        },
        "", "");
}

void MainMenu::updateNewsLabel() {
    mvutil::Framework::checkNewsItems(
        [](int32_t news, int32_t updates) {
            // The menu may have left the screen before the answer came.
            if (MainMenu* menu = MainMenu::getCurrent()) {
                menu->showNewsCount(news, updates);
            }
        },
        "", "");
}

void MainMenu::showNewsCount(int news, int updates) {
    // Added in 64 bits, because two large counts could overflow an int. A sum of 2147483648 is
    // shown as 2147483647.
    const int64_t total = static_cast<int64_t>(news) + updates;
    updateButtonBadge(mNewsBadge, mNewsBadgeLabel, mSocialButtons[kNews].get(),
                total > INT32_MAX ? INT32_MAX : static_cast<int>(total));
}

// A signed-in player folds the group out or in; anyone else gets the login instead, and the group
// stays as it is.
void MainMenu::onClickedGameCenter() {
    if (PlayerProfile::sharedInstance()->isOnlineSignedIn() && mGameCenterButton) {
        if (isGameCenterExpanded()) {
            collapseGameCenter();
        } else {
            expandGameCenter();
        }
        return;
    }
    mvutil::SocialGamingManager::sharedInstance()->login("");
}

void MainMenu::onControllerGameCenter() {
    // The shortcut acts only on an open group. It cannot open one; that takes a click on the
    // button.
    if (isGameCenterExpanded()) {
        onClickedGameCenter();
    }
}

void MainMenu::onClickedAchievements(MenuButton* button) {
    if (hasNotifications()) {
        return;
    }
    PauseOverlay::setSuppressed(true);
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    // Without a local player there is nothing to show achievements for, so the tap starts the
    // login. The page does not open by itself afterwards; the player taps again.
    if (social->getLocalPlayer("")) {
        social->showAchievements("");
    } else {
        social->login("");
    }
    if (button) {
        mControlHandler->selectNode(button);
    }
}

void MainMenu::onClickedLeaderboard(MenuButton* button) {
    if (hasNotifications()) {
        return;
    }
    PauseOverlay::setSuppressed(true);
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    // Same rule as for the achievements: log in first, show on a later tap.
    if (social->getLocalPlayer("")) {
        social->showLeaderboard(LEADERBOARD_XP, kLeaderboardPlayerScope, kLeaderboardTimeScope, "");
    } else {
        social->login("");
    }
    if (button) {
        mControlHandler->selectNode(button);
    }
}

void MainMenu::onClickedSettings() {
    if (hasNotifications()) {
        return;
    }
    if (SettingsPopup* settings = SettingsPopup::create()) {
        settings->open();
    }
}

void MainMenu::onClickedInfo(MenuButton* button) {
    if (hasNotifications()) {
        return;
    }
    // The input manager is paused only if the dialog was really requested. onDialogButtonPressed
    // resumes it, and without a dialog no press would come to do so.
    if (mvutil::DialogManager::sharedInstance()->requestDialog(kInfoDialogType, kInfoDialogModule)) {
        pauseInputManager();
    }
    if (button) {
        mControlHandler->selectNode(button);
    }
}

void MainMenu::onClickedControllerHelp() {
    if (NotificationManager::sharedInstance()->isBusy()) {
        unlockInput();
        return;
    }
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
    ControllerPopupNode* help = ControllerPopupNode::create();
    if (Popup* popup = help ? Popup::createLarge(help) : nullptr) {
        popup->addCancelButton([this] { onControllerHelpClosed(); });
        popup->open();
    }
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
}

void MainMenu::onControllerHelpClosed() {
    checkStartPopups();
    unlockInput();
}

void MainMenu::onSocialGamingUIClosed(const std::string& /*moduleId*/) {
    QuestHandler::sharedInstance()->requestQuests();
    refreshFocus();
}

void MainMenu::onDialogButtonPressed(const std::string& /*moduleId*/, int /*button*/) {
    // The counterpart of the pause in onClickedInfo.
    resumeInputManager();
    refreshFocus();
}

void MainMenu::onLoginSuccess(const std::string& /*moduleId*/, mvutil::MultiplayerParticipant* /*localParticipant*/) {
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    // The online login and the social login are separate, so a success in the first starts the
    // second if it has no player yet.
    if (!social->getLocalPlayer("")) {
        PauseOverlay::setSuppressed(true);
        social->login("");
    }
    // The cloud question is asked only until the profile records it as shown.
    if (!PlayerProfile::sharedInstance()->isInitialCloudSyncShown()) {
        showCloudQuestion();
    }
    requestResumableMatches();
}

void MainMenu::onLoginFailed(const std::string& /*moduleId*/) {
    // The fold-out serves signed-in players, so a failed login closes it.
    if (isGameCenterExpanded()) {
        collapseGameCenter();
    }
}

void MainMenu::onLogout(const std::string& /*moduleId*/) {
    if (!mGameCenterButton) {
        return;
    }
    mPausedGamesCount = 0;
    if (isGameCenterExpanded()) {
        collapseGameCenter();
    }
    updatePausedGamesBadge();
}

void MainMenu::onRequestResumableMatchesSuccess(const std::string& /*moduleId*/, int count) {
    // The answer carries the whole count and replaces the running tally that the four callbacks
    // below keep between requests. An unchanged count leaves the badge alone.
    if (count != mPausedGamesCount) {
        mPausedGamesCount = count;
        updatePausedGamesBadge();
    }
}

// The last known count stays on a failure, and the next scheduled tick asks again.
void MainMenu::onRequestResumableMatchesFailure(const std::string& /*moduleId*/) {}

void MainMenu::onMatchReceived(const std::string& /*moduleId*/, mvutil::TurnbasedMatch* /*match*/) {
    // Matches and invitations share one count: two matches and one invitation make 3.
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MainMenu::onMatchRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

void MainMenu::onInvitationReceived(const std::string& /*moduleId*/, mvutil::MultiplayerParticipant* /*participant*/) {
    ++mPausedGamesCount;
    updatePausedGamesBadge();
}

void MainMenu::onInvitationRemoved(const std::string& /*moduleId*/, const std::string& /*matchId*/) {
    --mPausedGamesCount;
    updatePausedGamesBadge();
}

void MainMenu::updatePausedGamesBadge() {
    // The badge hangs on the online button, which this layout does not make: the count is kept all the same.
    updateButtonBadge(mPausedGamesBadge, mPausedGamesBadgeLabel, mOnlineButton.get(), mPausedGamesCount);
}

} // namespace kestrelmoor
