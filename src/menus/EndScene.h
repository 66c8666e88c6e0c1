#pragma once

// The result screen of a single-player battle. Its creation settles and saves the result (outcome,
// experience, star rewards, level result, unlocks and reports); then panels close over the screen, a
// plate per mission and one for the kills count their experience into the rank's bullet bar, stars and
// ranks pay gold into the currency bar, and the buttons lead to the menu, a retry or the next level.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/dialog/DialogDelegate.h"
#include "src/menus/EndResult.h"
#include "src/menus/MenuButton.h"
#include "src/menus/RankInsignia.h"
#include "src/menus/XpBulletRow.h"
#include "src/rules/GameSetup.h"

#include <cstdint>
#include <map>
#include <vector>

namespace gannet {
class GNSprite;
}

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

class ClipNode;
class ControlHandler;
class EndCurrencyBar;
class GameScene;
class MenuButton;
class MenuButtonSprite;
class MissionLog;
class NumberLabel;
class ScriptMission;

class EndScene : public gannet::GNScene, public gannet::GNKeypadDelegate, public mvutil::DialogDelegate {
public:
    // The action of the delayed prompt after the gold count.
    static constexpr int kPromptActionTag = 5837;
    static constexpr int kRestingBulletTag = XpBulletRow::kRestingBulletTag;
    static constexpr int kBulletCount = XpBulletRow::kBulletCount;

    ~EndScene() override;

    // Autoreleased; the battle scene is read here, not kept.
    static EndScene* create(GameScene* gameScene, bool surrendered);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void onDialogButtonPressed(const std::string& moduleId, int button) override;

    void onMenuPressed(MenuButton* button);
    void onRetryPressed(MenuButton* button);
    void onNextPressed(MenuButton* button);
    void onSkipPressed(MenuButton* button);

    int32_t getLevelId() const { return mLevelId; }
    bool wasSurrendered() const { return mSurrendered; }
    bool isLost() const { return mLost; }
    bool areAllMissionsCompleted() const { return mResult.allMissionsCompleted; }
    const EndResult& getResult() const { return mResult; }
    int32_t getUnlockedCampaignId() const { return mUnlockedCampaignId; }
    int32_t getUnlockedLevelId() const { return mUnlockedLevelId; }
    // Where the menu return lands in the single-player selection: 1 tutorial, 2 and 3 the first and second
    // faction's campaigns, 0 the faction choice.
    int32_t getPageValue() const;

    // The presentation's counters as shown.
    int32_t getShownXp() const { return mShownXp; }
    int32_t getShownGold() const { return mShownGold; }
    int32_t getGoldEarned() const { return mGoldEarned; }
    int32_t getPendingXp() const { return mPendingXp; }
    const RankProgress& getShownRank() const { return mProgress; }
    int32_t getBulletsShown() const { return mBullets.getBulletsShown(); }
    bool isFinished() const { return mFinished; }
    bool isShaking() const { return mShaking; }
    size_t getPendingPlateCount() const { return mPendingPlates.size(); }
    const std::vector<gannet::GNRetained<MissionLog>>& getShownPlates() const { return mShownPlates; }
    MenuButtonSprite* getRightButton() const { return mRightButton.get(); }
    MenuButtonSprite* getLeftButton() const { return mLeftButton.get(); }
    MenuButtonSprite* getSkipButton() const { return mSkipButton.get(); }
    NumberLabel* getEarnedLabel() const;
    NumberLabel* getGoldLabel() const;
    NumberLabel* getXpLabel() const { return mBullets.getXpLabel(); }
    gannet::GNNode* getTopPanel() const { return mTopPanel.get(); }
    gannet::GNNode* getBottomPanel() const { return mBottomPanel.get(); }
    gannet::GNSprite* getInsignia() const { return mInsignia.getSprite(); }

private:
    bool init(GameScene* gameScene, bool surrendered);
    void settleResult(GameScene* gameScene);
    void unlockFollowingLevel();
    void disableButtons();
    void returnToMenu();
    void runPostResultPrompt();
    void onLikePopupClosed();

    // The presentation.
    void buildPresentation();
    void buildPanels();
    void buildVignette();
    void buildInsignia();
    void buildBullets();
    void buildPlates();
    void buildButtons();
    void buildCurrencyBar();
    void startEntry();
    void showNextPlate();
    void onPlateShown(gannet::GNNode* plate);
    void movePlatesDown(float amount);
    void countXpTick(float dt);
    void fillXpBullets();
    void showStarGained();
    void showRankUp();
    void throwBullets();
    void addStarReward();
    void emitSparks(int count, const gannet::GNPoint& point);
    void showMedal();
    void countGold(float dt);
    void finishPresentation();
    void fastForward();
    void advanceStarsWithGold();
    void startShake();
    void startVerticalShake();
    void shakeStep(float dt);
    void stopShake();
    void stopShakeTimer(float dt);
    void layoutCurrencyBar();
    void onBottomPanelArrived();
    void onRightPanelArrived();
    void stopCounterSound(gannet::GNRetained<mvutil::AudioPlayer>& slot);
    void scheduleXpTick(float delay);

    // Settled at creation.
    int32_t mLevelId = -1;
    bool mTutorial = false;
    bool mSurrendered = false;
    bool mLost = false;
    GameSetup mGameSetup;
    std::map<int32_t, gannet::GNRetained<ScriptMission>> mMissions;
    EndResult mResult;
    int32_t mBattleXp = 0;
    int32_t mKills = 0;
    int32_t mUnlockedCampaignId = -1;
    int32_t mUnlockedLevelId = -1;
    float mLayoutUnit = 0.0f;

    // Counted up by the presentation.
    int32_t mShownXp = 0;
    int32_t mShownGold = 0;
    int32_t mGoldEarned = 0;
    int32_t mPendingXp = 0;
    int32_t mCounterStep = 0;
    RankProgress mProgress;
    bool mAllMissionsCompletedShown = false;

    gannet::GNRetained<gannet::GNNode> mTopPanel;
    gannet::GNRetained<gannet::GNNode> mBottomPanel;
    gannet::GNRetained<gannet::GNNode> mLeftPanel;
    gannet::GNRetained<gannet::GNNode> mRightPanel;
    gannet::GNRetained<gannet::GNSprite> mBgUpper;
    gannet::GNRetained<gannet::GNSprite> mBgLower;
    gannet::GNRetained<gannet::GNSprite> mBgLeft;
    gannet::GNRetained<gannet::GNSprite> mBgRight;
    RankInsignia mInsignia;
    XpBulletRow mBullets;
    std::vector<gannet::GNRetained<MissionLog>> mPendingPlates;
    std::vector<gannet::GNRetained<MissionLog>> mShownPlates;
    gannet::GNRetained<EndCurrencyBar> mCurrencyBar;
    gannet::GNRetained<MenuButtonSprite> mRightButton;
    gannet::GNRetained<MenuButtonSprite> mLeftButton;
    gannet::GNRetained<MenuButtonSprite> mSkipButton;
    MenuButtonSprite* mFocusedButton = nullptr;
    gannet::GNRetained<ControlHandler> mControlHandler;
    gannet::GNRetained<mvutil::AudioPlayer> mXpCounterSound;
    gannet::GNRetained<mvutil::AudioPlayer> mGoldCounterSound;

    bool mShaking = false;
    bool mShakeVertical = true;
    bool mShakeHorizontal = true;
    bool mFinishWhenIdle = false;
    bool mCounterIdle = true;
    bool mFinished = false;
    bool mAllPlatesShown = false;
    bool mEntered = false;
    // A star was reached and its gold is not counted in yet.
    bool mStarRewardPending = false;
    gannet::GNPoint mShakeOffset;
    std::vector<gannet::GNRetained<gannet::GNSprite>> mVignette;
};

} // namespace kestrelmoor
