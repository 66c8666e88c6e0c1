#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/hud/PausePopup.h"
#include "src/hud/CinematicLook.h"
#include "src/hud/MissionBoxes.h"
#include "src/hud/SubtitleSlot.h"
#include "src/object/GameObject.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gannet {
class GNFiniteTimeAction;
class GNLabelTTF;
} // namespace gannet

namespace kestrelmoor {

class AutoScrollNode;
class CarrierWheel;
class ControlHandler;
class GameScene;
class HexMap;
class MenuButton;
class MenuButtonSprite;
class NumberLabel;
class Player;
class SelectionWheel;
class TouchNode;
class Unit;
class UnitActionBar;

// The battle's heads-up display: the player panel at the bottom, the gold panels at the top, the menu
// button at the left edge, the end-turn button and the two skip buttons at the right edge, the replay
// and cut-scene look, the subtitle, the mission boxes and the selected unit's action bar, kept in step with
// the game through its messages. Main thread only.
class GlobalHud : public GameObject {
public:
    static constexpr float kButtonTopMargin = 55.0f;
    static constexpr float kReplayIconTop = 70.0f;
    static constexpr float kLetterboxHeight = 40.0f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kPanelMinimumWidth = 80.0f;
    static constexpr int kPulseActionTag = 100;
    static constexpr int kRewardedVideoRetryTag = 5836;
    static constexpr float kRewardedVideoRetrySeconds = 300.0f;
    static constexpr int kSepiaZ = 1000;
    static constexpr int kLetterboxZ = 10;
    static constexpr int kSkipLayerZ = 1000;

    ~GlobalHud() override;

    // Autoreleased, null when the initialisation fails; the scene is not retained (it holds the HUD).
    static GlobalHud* create(GameScene* scene, Context* parentContext, int32_t levelId);

    void onGameEvent(Message* message) override;

    GameScene* getScene() const { return mScene; }
    int32_t getLevelId() const { return mLevelId; }
    void setTutorial(bool tutorial) { mTutorial = tutorial; }
    bool isTutorial() const { return mTutorial; }

    // Controls are away for a cut-scene or the end of a turn; false once the game is over.
    bool isBusy() const { return mControlsHidden && !mGameOver; }
    bool isReplaying() const { return mReplayMode && !mGameOver; }
    bool areControlsHidden() const { return mControlsHidden; }
    bool isGameOver() const { return mGameOver; }
    bool isPopupOpen() const { return mPopupOpen; }
    bool isEndTurnHighlighted() const { return mEndTurnHighlighted; }

    // Where the edge buttons rest (their centre) and the top of the replay icon, for window height H,
    // the banner's height B and the end-turn button's height h.
    static float buttonHomeY(float windowHeight, float bannerHeight, float buttonHeight);
    static float replayIconTopY(float windowHeight, float bannerHeight);

    // Button callbacks; the skip callbacks also take no button (the back key).
    void onEndTurnPressed(MenuButton* button);
    void onMenuPressed(MenuButton* button);
    void onSkipReplayPressed(MenuButton* button);
    void onSkipCutscenePressed(MenuButton* button);

    // Each show slides its control in only while its permission and the HUD's state allow it.
    void showMenuButton();
    void hideMenuButton();
    void showEndTurnButton();
    void hideEndTurnButton();
    void showSkipReplayButton();
    void hideSkipReplayButton();
    // force: slides in even without the permission, which it then sets.
    void showSkipCutsceneButton(bool force);
    void hideSkipCutsceneButton();
    // The zoom buttons are never made: these do nothing.
    void showZoomButtons() {}
    void hideZoomButtons() {}
    void showPlayerPanel();
    void hidePlayerPanel();

    void disableButtons();
    void enableVisibleButtons();
    bool isSkipCutsceneButtonUsable() const;
    // As a touch would, when the button's permission is set.
    void pressSkipCutscene();
    void pressSkipReplay();

    // Ids of buttons a mission script blocked: they take touches but never fire.
    void blockButton(int32_t id);
    void unblockButton(int32_t id);
    bool isButtonBlocked(int32_t id) const { return mBlockedButtons.count(id) > 0; }

    void deactivateControlHandler();
    // The menu button a controller has focused loses the focus and its pressed state and is forgotten.
    void releaseControllerSelectedButton() {}
    void resetControllerFocus();
    void linkControllerNavigation();
    void onControllerConfirm();
    void onControllerSupply();
    void onControllerBack();

    // The player panel shows the unit's owner and name when a unit is given, else the player's.
    void showPlayerInfo(Player* player, Unit* unit);
    void layoutCurrencyPanels(bool layOut);
    void slideCurrencyPanelsOut(bool animated);
    void showCurrencyPanels();
    // The shop offer with the text; none in local multiplayer. The texts offered, oldest first.
    void showVisitShopPopup(const std::string& text);
    const std::vector<std::string>& getShopOffers() const { return mShopOffers; }
    void onGoldPanelPressed();
    void onFreeGoldPressed();
    void onGoldPotPressed();
    void requestRewardedVideo();
    bool isRewardedVideoReady() const { return mRewardedVideoReady; }

    // The selected unit's action bar: refreshed only for the active selection (hidden, filled, its cost
    // marks brought up to date).
    void refreshActionBar(Unit* unit, bool untoggle);
    void fillActionBar(Unit* unit);
    void hideActionBar(bool untoggle);
    void updateActionBarValues(Unit* unit);
    void resetActionBarToggles();
    void highlightInteractionButton(int32_t id);
    void stopHighlightingInteractionButton(int32_t id);
    // The shown carrier wheel registers itself (null when it hides); not retained.
    void setCarrierWheel(CarrierWheel* wheel);
    void giveInputToController();
    UnitActionBar* getActionBar() const { return mActionBar.get(); }
    // The buttons on the bar now, in the order they were asked for.
    const std::vector<MenuButton*>& getActionBarButtons() const;
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }
    // Where the gold counters are heading.
    int32_t getGoldTarget() const { return mGoldTarget; }
    int32_t getMatchGoldTarget() const { return mMatchGoldTarget; }
    // The interaction ids a mission script asked to highlight; the wheels pulse their buttons of these.
    const std::vector<int32_t>& getHighlightedInteractionIds() const;

    // The selection wheel over a tile that holds several units: at most one is open, placed and scaled
    // for the map's zoom. The unit is the selection (may be null).
    void openSelectionWheel(int32_t column, int32_t row, Unit* unit);
    void placeSelectionWheel();
    void closeSelectionWheel();
    // The wheel lets go of itself when it closes.
    void releaseSelectionWheel();
    SelectionWheel* getSelectionWheel() const { return mSelectionWheel.get(); }
    // Whether the battle's HUD shows an open selection wheel; false without a battle.
    static bool isSelectionWheelOpen();
    CarrierWheel* getCarrierWheel() const;
    // The wheel's scale and its offset from its tile for a map scale and an arc type.
    static float selectionWheelScale(float mapScale);
    static gannet::GNPoint selectionWheelOffset(float mapScale, int32_t arcType);

    MenuButtonSprite* getMenuButton() const { return mMenuButton.get(); }
    MenuButtonSprite* getEndTurnButton() const { return mEndTurnButton.get(); }
    MenuButtonSprite* getSkipReplayButton() const { return mSkipReplayButton.get(); }
    MenuButtonSprite* getSkipCutsceneButton() const { return mSkipCutsceneButton.get(); }
    PausePopup* getPausePopup() const { return mPausePopup.get(); }
    gannet::GNSprite* getReplayIcon() const { return mReplayIcon.get(); }
    gannet::GNSprite* getReplayGradient(int index) const { return mReplayGradients[index].get(); }
    gannet::GNLayerColor* getSepiaLayer() const { return mSepiaLayer.get(); }
    gannet::GNLayerColor* getLetterboxTop() const { return mLetterboxTop.get(); }
    gannet::GNLayerColor* getLetterboxBottom() const { return mLetterboxBottom.get(); }
    gannet::GNNode* getPlayerPanel() const { return mPlayerPanel.get(); }
    gannet::GNSprite* getPlayerFlag() const { return mPlayerFlag.get(); }
    gannet::GNLabelTTF* getPlayerName() const { return mPlayerName.get(); }
    float getPlayerPanelWidth() const { return mPlayerPanelWidth; }
    TouchNode* getGoldPanel() const { return mGoldPanel.get(); }
    TouchNode* getFreeGoldPanel() const { return mFreeGoldPanel.get(); }
    NumberLabel* getGoldLabel() const { return mGoldLabel.get(); }
    NumberLabel* getMatchGoldLabel() const { return mMatchGoldLabel.get(); }
    gannet::GNSprite* getGoldPot() const { return mGoldPot.get(); }
    NumberLabel* getGoldPotLabel() const { return mGoldPotLabel.get(); }
    float getGoldPanelWidth() const { return mGoldPanelWidth; }
    float getFreeGoldPanelWidth() const { return mFreeGoldPanelWidth; }
    // The flag frame each player index shows; the last entry stands for no player.
    const std::vector<gannet::GNRetained<gannet::GNSpriteFrame>>& getFlagFrames() const { return mFlagFrames; }

    // Clears the HUD's battle-wide registries and restarts the touch timer.
    static void resetRegistries();

    // The old-film look of replays and hidden controls.
    void startCinematicMode();
    void endCinematicMode();
    void startFilmFlicker() { mCinematicLook->startFilmFlicker(); }
    void flickerStep() { mCinematicLook->flickerStep(); }
    void showLetterbox() { mCinematicLook->showLetterbox(); }
    void hideLetterbox() { mCinematicLook->hideLetterbox(); }
    CinematicLook* getCinematicLook() const { return mCinematicLook.get(); }

    // The subtitle slot, its tooltip aside, and the mission boxes.
    Subtitle* getSubtitle() const { return mSubtitles->getSubtitle(); }
    void showSubtitleText(const std::string& text, int style, float duration, float delay) {
        mSubtitles->showSubtitleText(text, style, duration, delay);
    }
    void showSubtitle(Subtitle* subtitle, float duration, float delay) {
        mSubtitles->showSubtitle(subtitle, duration, delay);
    }
    void removeSubtitle() { mSubtitles->removeSubtitle(); }
    void dismissSubtitle() { mSubtitles->dismissSubtitle(); }
    void showTooltip(const std::string& text, int buttonId, int unitId) {
        mSubtitles->showTooltip(text, buttonId, unitId);
    }
    void dismissTooltip() { mSubtitles->dismissTooltip(); }
    int getTooltipButtonId() const { return mSubtitles->getTooltipButtonId(); }
    SubtitleSlot* getSubtitleSlot() const { return mSubtitles.get(); }
    void showQueuedMissionLogs() { mMissionBoxes->showQueuedMissionLogs(); }
    void showPendingMissionLogs() { mMissionBoxes->showPendingMissionLogs(); }
    void onMissionLogShown(gannet::GNNode* box) { mMissionBoxes->onMissionLogShown(box); }
    void onMissionLogDone(gannet::GNNode* box) { mMissionBoxes->onMissionLogDone(box); }
    void enableMissionMessages(float = 0.0f) { mMissionBoxes->enableMissionMessages(); }
    MissionBoxes* getMissionBoxes() const { return mMissionBoxes.get(); }
    // The turn-start line of the active player, with names from outside the game as plain text.
    std::string getTurnStartText(Player* active) const;

private:
    bool initWithScene(GameScene* scene, Context* parentContext, int32_t levelId);
    void registerForMessages();
    MenuButtonSprite* makeEdgeButton(bool right, const char* icon, float iconShift, void (GlobalHud::*callback)(MenuButton*));
    void buildReplayPresentation(const gannet::GNSize& window, float bannerHeight);
    void buildLetterbox(const gannet::GNSize& window);
    void buildPlayerPanel();
    void buildCurrencyPanels();
    void buildFreeGoldPanel(float y);
    void buildGoldPot();

    float homeY() const;
    void slideIn(MenuButton* button, const gannet::GNPoint& home);
    void slideOut(MenuButton* button, const gannet::GNPoint& away);
    void putAway(MenuButton* button, const gannet::GNPoint& away);
    gannet::GNPoint menuAway() const;
    gannet::GNPoint endTurnAway() const;
    gannet::GNPoint rightHome() const;
    gannet::GNPoint ownWidthAway(MenuButton* button) const;
    bool mayShowEdgeButtons() const;
    void restartEndTurnPulse();
    void stopEndTurnPulse();
    void runSkipFlash(gannet::GNFiniteTimeAction* skip, float fadeOutSeconds);

    void onControlsGo(int32_t reason);
    void onControlsBack(int32_t reason);
    void onPopupOpened();
    void onPopupClosed();
    void onGameOver();
    void onPermission(int32_t id);
    void onBackground();
    void onForeground();

    void onTileTapped(int32_t column, int32_t row);
    void onSelectionWheelWanted(int32_t column, int32_t row);
    void onTurnBegins();
    void onGoldChanged(Message* message, bool matchGold);
    void onGoldPotGrew(int32_t total);
    void onRewardedVideoEvent(int32_t id);
    void refreshRewardedVideoState();
    void stepGoldCounter(float dt);
    void stepMatchGoldCounter(float dt);
    void showCounters();
    void syncCountersWithPlayer();
    float panelHomeY(gannet::GNNode* panel) const;
    float goldLabelsWidth() const;

    void onReplayStarts(Player* replayed);
    void onReplayEnds();
    void onTurnStarts();
    void startCinematicModeLater(float delay);

    GameScene* mScene = nullptr;
    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<ControlHandler> mControlHandler;
    int32_t mLevelId = 0;
    int32_t mPlayerCount = 0;
    float mBannerHeight = 0.0f;

    gannet::GNRetained<MenuButtonSprite> mMenuButton;
    gannet::GNRetained<MenuButtonSprite> mEndTurnButton;
    gannet::GNRetained<MenuButtonSprite> mSkipReplayButton;
    gannet::GNRetained<MenuButtonSprite> mSkipCutsceneButton;

    gannet::GNRetained<gannet::GNNode> mPlayerPanel;
    gannet::GNRetained<gannet::GNSprite> mPlayerPanelLeft;
    gannet::GNRetained<gannet::GNSprite> mPlayerPanelRight;
    gannet::GNRetained<gannet::GNSprite> mPlayerPanelMiddle;
    gannet::GNRetained<gannet::GNSprite> mPlayerFlag;
    gannet::GNRetained<gannet::GNLabelTTF> mPlayerName;
    gannet::GNRetained<AutoScrollNode> mPlayerNameScroller;
    float mPlayerPanelWidth = 0.0f;
    std::vector<gannet::GNRetained<gannet::GNSpriteFrame>> mFlagFrames;

    gannet::GNRetained<TouchNode> mGoldPanel;
    gannet::GNRetained<gannet::GNSprite> mGoldMiddle;
    gannet::GNRetained<gannet::GNSprite> mGoldInnerEdge;
    gannet::GNRetained<gannet::GNSprite> mGoldOuterEdge;
    gannet::GNRetained<gannet::GNSprite> mGoldIcon;
    gannet::GNRetained<NumberLabel> mGoldLabel;
    gannet::GNRetained<NumberLabel> mMatchGoldLabel;
    gannet::GNRetained<TouchNode> mFreeGoldPanel;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldMiddle;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldOuterEdge;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldInnerEdge;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldIcon;
    gannet::GNRetained<gannet::GNLabelTTF> mFreeGoldLabel;
    gannet::GNRetained<gannet::GNSprite> mGoldPot;
    gannet::GNRetained<NumberLabel> mGoldPotLabel;
    float mPanelHeight = 0.0f;
    float mGoldPanelWidth = 0.0f;
    float mFreeGoldPanelWidth = 0.0f;
    int32_t mGoldShown = 0;
    int32_t mGoldTarget = 0;
    int32_t mMatchGoldShown = 0;
    int32_t mMatchGoldTarget = 0;

    gannet::GNRetained<UnitActionBar> mActionBar;
    gannet::GNRetained<SelectionWheel> mSelectionWheel;
    std::set<int32_t> mBlockedButtons;

    gannet::GNRetained<gannet::GNSprite> mReplayIcon;
    std::array<gannet::GNRetained<gannet::GNSprite>, 4> mReplayGradients;
    gannet::GNRetained<gannet::GNLayerColor> mSepiaLayer;
    gannet::GNRetained<gannet::GNLayerColor> mLetterboxTop;
    gannet::GNRetained<gannet::GNLayerColor> mLetterboxBottom;
    gannet::GNRetained<CinematicLook> mCinematicLook;
    gannet::GNRetained<SubtitleSlot> mSubtitles;
    gannet::GNRetained<MissionBoxes> mMissionBoxes;

    gannet::GNRetained<PausePopup> mPausePopup;
    std::vector<std::string> mShopOffers;

    bool mRewardedVideoReady = true;
    bool mReplayMode = false;
    bool mControlsHidden = false;
    bool mGameOver = false;
    bool mPopupOpen = false;
    bool mEndTurnHighlighted = false;
    bool mTutorial = false;
    bool mEndTurnAllowed = true;
    bool mMenuAllowed = true;
    bool mSkipCutsceneAllowed = true;
    bool mSkipReplayAllowed = true;
    bool mZoomAllowed = true;
};

} // namespace kestrelmoor
