#pragma once

// The scene the player returns to between battles: the logo over the animated menu background, the
// campaign and pass-and-play buttons, the social links and news at the top left, and at the right edge the
// fold-out social gaming group, settings, information and controller help. It plays the menu music, flies
// its elements in, shows the start-up popups that are due and hands over to the level selection of the
// chosen mode. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/dialog/DialogDelegate.h"
#include "src/menus/MenuButton.h"
#include "src/hud/InertInputDelegate.h"
#include "src/profile/MyMultiplayerDelegate.h"
#include "src/profile/MySocialgamingDelegate.h"

#include <string>

namespace gannet {
class GNLabelTTF;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class ControlHandler;
class MainMenuButton;
class MenuBackground;
class MenuButton;
class MenuButtonSprite;

class MainMenu : public gannet::GNScene,
                 public gannet::GNKeypadDelegate,
                 public InertInputDelegate,
                 public MyMultiplayerDelegate,
                 public MySocialgamingDelegate,
                 public mvutil::DialogDelegate {
public:
    enum GameMode { kCampaign = 0, kPassAndPlay = 1, kOnline = 2 };
    enum SocialButton { kFacebook = 0, kInstagram = 1, kYoutube = 2, kNews = 3, kSocialButtonCount = 4 };
    // Tags of the social gaming group's moves.
    static constexpr int kCollapseTag = 3758;
    static constexpr int kExpandTag = 3759;
    static constexpr float kResumableMatchesInterval = 15.0f;
    static constexpr float kMusicFadeIn = 1.75f;
    static constexpr float kExitSeconds = 0.5f;
    static constexpr float kEnterBlockSeconds = 1.5f;

    MainMenu();
    ~MainMenu() override;

    // The first flag has no effect. returnToOnline shows every element at once; withBackground makes a
    // background of its own. Autoreleased; null when the scene cannot be made.
    static MainMenu* create(int unused, int returnToOnline, int withBackground);
    // The main menu on screen, or null.
    static MainMenu* getCurrent() { return sCurrent; }
    // The maker's page on the social network, which the like reward opens too.
    static constexpr const char* kSocialPageSetting = "menu.social.facebook";
    static constexpr const char* kSocialPageFallback = "https://facebook.kestrelmoor.invalid/kestrelmoor";
    // Opens the address the setting holds, only when it is an https one; false when refused.
    static bool openPageOfSetting(const char* settingKey, const char* fallback);

    // Takes over the background of the scene left (its motion goes on); null makes a new one.
    void setMenuBackground(MenuBackground* background);
    MenuBackground* getMenuBackground() const { return mMenuBackground.get(); }
    void activateControls();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    // Game modes.
    void onClickedGameMode(MenuButton* button);
    void switchToGameMode();
    void onPlayerRenamed();
    // Start-up popups.
    void checkStartPopups();
    void showAnalyticsPopup();
    void showDailyRewardPopup();
    void onAnalyticsAccepted();
    void onAnalyticsDeclined();
    void onDailyRewardClosed();
    // The device maker's gift in a popup; its button grants it. Nothing in the game asks for it.
    void showSpecialRewardPopup();
    // The cloud question, with the next start-up step as its callback; only while no popup shows.
    void showCloudQuestion();
    // The cloud-save entry: the settings while cloud sync is on, else the question.
    void onClickedCloudSave();
    // After a cloud popup: the controller navigation again, unless the input block is held.
    void returnControllerFocus();
    void resetControllerFocus();
    // Unblocks input once; once nothing blocks it any more, the controls come back.
    void unlockInput();
    void requestResumableMatches();

    // Side buttons.
    void onClickedFacebook();
    void onClickedYoutube();
    void onClickedInstagram();
    void onClickedNews();
    void onClickedGameCenter();
    void onClickedAchievements(MenuButton* button);
    void onClickedLeaderboard(MenuButton* button);
    void onClickedSettings();
    void onClickedInfo(MenuButton* button);
    void onClickedControllerHelp();
    void onControllerHelpClosed();
    void onControllerGameCenter();
    void updateNewsLabel();
    // The answer of the news service: the badge shows the sum of the counts.
    void showNewsCount(int news, int updates);
    void collapseGameCenter();
    void expandGameCenter();
    // Unfolded while the group's head stands left of W - 2 w.
    bool isGameCenterExpanded() const;
    void updatePausedGamesBadge();

    // Service answers.
    void onSocialGamingUIClosed(const std::string& moduleId) override;
    void onDialogButtonPressed(const std::string& moduleId, int button) override;
    void onLoginSuccess(const std::string& moduleId, mvutil::MultiplayerParticipant* localParticipant) override;
    void onLoginFailed(const std::string& moduleId) override;
    void onLogout(const std::string& moduleId) override;
    void onLoginFailure(const std::string& moduleId) override { onLoginFailed(moduleId); }
    void onLogoutSuccess(const std::string& moduleId) override { onLogout(moduleId); }
    void onRequestResumableMatchesSuccess(const std::string& moduleId, int count) override;
    void onRequestResumableMatchesFailure(const std::string& moduleId) override;
    void onMatchReceived(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onMatchRemoved(const std::string& moduleId, const std::string& matchId) override;
    void onInvitationReceived(const std::string& moduleId, mvutil::MultiplayerParticipant* participant) override;
    void onInvitationRemoved(const std::string& moduleId, const std::string& matchId) override;

    bool isReturnToOnline() const { return mReturnToOnline; }
    int getSelectedGameMode() const { return mSelectedGameMode; }
    int getPausedGamesCount() const { return mPausedGamesCount; }
    MainMenuButton* getCampaignButton() const { return mCampaignButton.get(); }
    MainMenuButton* getPassAndPlayButton() const { return mPassAndPlayButton.get(); }
    MenuButtonSprite* getSocialButton(int which) const { return mSocialButtons[which].get(); }
    MenuButtonSprite* getGameCenterButton() const { return mGameCenterButton.get(); }
    MenuButtonSprite* getAchievementsButton() const { return mAchievementsButton.get(); }
    MenuButtonSprite* getLeaderboardButton() const { return mLeaderboardButton.get(); }
    MenuButtonSprite* getSettingsButton() const { return mSettingsButton.get(); }
    MenuButtonSprite* getInfoButton() const { return mInfoButton.get(); }
    MenuButtonSprite* getControllerHelpButton() const { return mControllerHelpButton.get(); }
    gannet::GNSprite* getLogo() const { return mLogo.get(); }
    gannet::GNSprite* getNewsBadge() const { return mNewsBadge.get(); }
    gannet::GNLabelTTF* getNewsBadgeLabel() const { return mNewsBadgeLabel.get(); }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }

private:
    bool initMenu(bool returnToOnline, bool withBackground);
    void buildSocialColumn();
    void buildGameCenterGroup();
    void buildRightColumn();
    void buildControllerNavigation();
    void playIntro();
    void showAllAtOnce();
    void refreshFocus();
    void openSocialPage(const char* settingKey, const char* fallback);
    void onRequestResumableMatchesTick(float dt);
    void resumeGameModeWhenFree(float dt);
    void removeDelegates();
    bool isControllerConnected() const;

    static MainMenu* sCurrent;

    int mSelectedGameMode = kOnline;
    gannet::GNRetained<MenuButtonSprite> mSocialButtons[kSocialButtonCount];
    gannet::GNRetained<MenuButtonSprite> mAchievementsButton;
    gannet::GNRetained<MenuButtonSprite> mLeaderboardButton;
    gannet::GNRetained<MenuButtonSprite> mSettingsButton;
    gannet::GNRetained<MenuButtonSprite> mInfoButton;
    gannet::GNRetained<MenuButtonSprite> mGameCenterButton;
    gannet::GNRetained<MenuButtonSprite> mControllerHelpButton;
    gannet::GNRetained<MainMenuButton> mCampaignButton;
    gannet::GNRetained<MainMenuButton> mPassAndPlayButton;
    // Never made by this layout.
    gannet::GNRetained<MainMenuButton> mOnlineButton;
    gannet::GNRetained<MainMenuButton> mPendingGameModeButton;
    gannet::GNRetained<gannet::GNSprite> mLogo;
    int mPausedGamesCount = 0;
    gannet::GNRetained<gannet::GNSprite> mPausedGamesBadge;
    gannet::GNRetained<gannet::GNLabelTTF> mPausedGamesBadgeLabel;
    gannet::GNRetained<gannet::GNSprite> mNewsBadge;
    gannet::GNRetained<gannet::GNLabelTTF> mNewsBadgeLabel;
    gannet::GNRetained<ControlHandler> mControlHandler;
    gannet::GNRetained<MenuBackground> mMenuBackground;
    bool mReturnToOnline = false;
};

} // namespace kestrelmoor
