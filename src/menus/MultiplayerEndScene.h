#pragma once

// The result screen of an online match: grants the winner's reward once (the pot, or the refund of the
// spent gold when the opponent's participant status is 3), shows both players, their statistics and the
// gold flowing into the counter, and offers the menu, the other online games (with a badge of the games
// that wait) and, when the service allows it, a rematch. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/menus/EndSceneBackgroundLayer.h"
#include "src/menus/NumberLabel.h"
#include "src/profile/MyMultiplayerDelegate.h"
#include "src/rules/GameSetup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mvutil {
class MultiplayerParticipant;
class TurnbasedMatch;
}

namespace gannet {
class GNLabelTTF;
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class ControlHandler;
class MenuButton;
class Player;

class MultiplayerEndScene : public gannet::GNScene, public gannet::GNKeypadDelegate, public MyMultiplayerDelegate {
public:
    ~MultiplayerEndScene() override;

    // Autoreleased; null without a director.
    static MultiplayerEndScene* create(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                       int32_t levelId, const GameSetup& setup, bool alreadyRewarded, float goldPot);
    // The statistics rows' numbers (units destroyed, bought, buildings captured, gold spent); 0 without a player.
    static int32_t statisticValue(const Player* player, int row);
    // The scale of the statistics rows' texts, the widest text being widestText, on a panel that wide.
    // The participant's avatar drawn over the kit's plain one, which stays where there is no participant or
    // picture; anchored at its centre.
    static gannet::GNNode* createAvatarNode(mvutil::MultiplayerParticipant* participant);
    static float statisticTextScale(float panelWidth, float widestValue, float widestText);

    mvutil::TurnbasedMatch* getMatch() const { return mMatch.get(); }
    bool hasLocalPlayerWon() const { return mLocalWon; }
    int32_t getLevelId() const { return mLevelId; }
    bool wasAlreadyRewarded() const { return mAlreadyRewarded; }
    // The pot rounded to whole gold; 0 when the refund was granted instead.
    int32_t getGoldPot() const { return mGoldPot; }
    bool isRefundGranted() const { return mRefundGranted; }
    // The end scene's winner and loser.
    Player* getWinner() const { return mWinner.get(); }
    Player* getLoser() const { return mLoser.get(); }

    // Shares a picture of the won match: renders the share scene, saves it in the gallery and, once that
    // has succeeded, opens the share sheet. Only the winner can; the button rests for a second.
    void onShareButtonClicked(MenuButton* button);
    // "KestrelMoor_" and the local time as "%Y%m%d_%H%M", then ".jpg".
    static std::string shareFileName(int64_t seconds);
    int32_t getPausedGamesCount() const { return mPausedGamesCount; }
    bool isPausedGamesBadgeShown() const;
    EndSceneBackgroundLayer* getBackground() const { return mBackground.get(); }
    gannet::GNNode* getCurrencyBar() const { return mCurrencyBar.get(); }
    NumberLabel* getGoldCounter() const { return mGoldCounter.get(); }
    gannet::GNSprite* getGoldPotSprite() const { return mGoldPotSprite.get(); }
    MenuButton* getMenuButton() const { return mMenuButton.get(); }
    MenuButton* getContinueButton() const { return mContinueButton.get(); }
    MenuButton* getRestartButton() const { return mRestartButton.get(); }
    MenuButton* getRematchButton() const { return mRematchButton.get(); }
    bool isIntroDone() const { return mIntroDone; }

    // Listens to the multiplayer service and asks for the waiting games every 15 seconds while shown.
    void onEnter() override;
    void onExit() override;
    // As the menu button: back to the main menu.
    void keyBackClicked() override;
    void onRequestResumableMatchesSuccess(const std::string& moduleId, int count) override;
    void onMatchReceived(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onMatchRemoved(const std::string& moduleId, const std::string& matchId) override;
    void onInvitationReceived(const std::string& moduleId, mvutil::MultiplayerParticipant* participant) override;
    void onInvitationRemoved(const std::string& moduleId, const std::string& matchId) override;

private:
    bool initWithResult(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer, int32_t levelId,
                        const GameSetup& setup, bool alreadyRewarded, float goldPot);
    void grantReward();
    void updatePausedGamesBadge();
    void requestResumableMatches(float dt);
    void enableShareButton(float dt);
    void buildCurrencyBar();
    // Centres the icon and the counter in a body that fits them.
    void layoutCurrencyBar();
    void buildNames();
    void buildTitle();
    void buildStatistics();
    void buildButtons();
    bool isRematchAvailable() const;
    void createRestartButton();
    void createRematchButton();
    void playIntro();
    void slideButtonsIn();
    void onButtonsArrived();
    // A copy of the amount and a gold icon fly from the point to the counter.
    void flyToCounter(int32_t amount, const gannet::GNPoint& from);
    void collectGold();
    // Everything leaves the screen and the panels close before the next scene comes.
    void slideOut(std::function<void()> then);
    void fadeOutResultMusic();
    void onMenuButton();
    void onContinueButton();
    void onRematchButton();

    gannet::GNRetained<mvutil::TurnbasedMatch> mMatch;
    gannet::GNRetained<Player> mLocalPlayer;
    gannet::GNRetained<Player> mWinner;
    gannet::GNRetained<Player> mLoser;
    gannet::GNRetained<MenuButton> mShareButton;
    gannet::GNRetained<EndSceneBackgroundLayer> mBackground;
    gannet::GNRetained<MenuButton> mMenuButton;
    gannet::GNRetained<MenuButton> mContinueButton;
    gannet::GNRetained<MenuButton> mRestartButton;
    gannet::GNRetained<MenuButton> mRematchButton;
    MenuButton* mSelectedButton = nullptr;
    gannet::GNRetained<gannet::GNNode> mCurrencyBar;
    gannet::GNRetained<gannet::GNSprite> mCurrencyLeftEdge;
    gannet::GNRetained<gannet::GNSprite> mCurrencyRightEdge;
    gannet::GNRetained<gannet::GNSprite> mCurrencyMiddle;
    gannet::GNRetained<gannet::GNSprite> mGoldIcon;
    gannet::GNRetained<NumberLabel> mGoldCounter;
    float mCurrencyBarWidth = 80.0f;
    gannet::GNRetained<NumberLabel> mGoldPotLabel;
    gannet::GNRetained<gannet::GNSprite> mGoldPotSprite;
    std::vector<gannet::GNRetained<gannet::GNNode>> mNamePlates;
    std::vector<gannet::GNRetained<gannet::GNSprite>> mAvatarFrames;
    std::vector<gannet::GNRetained<gannet::GNNode>> mStatRows;
    gannet::GNRetained<gannet::GNNode> mTitleNode;
    gannet::GNRetained<ControlHandler> mControlHandler;
    bool mIntroDone = false;
    bool mLeaving = false;
    bool mPanelsStarted = false;
    bool mRestartSlid = false;
    // Cleared when the scene leaves the screen: a gallery answer that comes later is dropped.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    GameSetup mGameSetup;
    bool mLocalWon = false;
    bool mAlreadyRewarded = false;
    int32_t mLevelId = -1;
    int32_t mGoldPot = 0;
    bool mRefundGranted = false;
    int32_t mPausedGamesCount = 0;
    gannet::GNSprite* mPausedGamesBadge = nullptr;
    gannet::GNLabelTTF* mPausedGamesLabel = nullptr;
};

} // namespace kestrelmoor
