#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/hud/PausePopup.h"
#include "src/hud/CinematicLook.h"
#include "src/hud/HudGoldPanels.h"
#include "src/hud/HudPlayerPanel.h"
#include "src/hud/MissionBoxes.h"
#include "src/hud/SelectionWheelSlot.h"
#include "src/hud/SubtitleSlot.h"
#include "src/hud/TurnStartText.h"
#include "src/hud/UnitActionBar.h"
#include "src/object/GameObject.h"
#include "src/util/IBattleHud.h"
#include "src/util/IBattleScene.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gannet {
class GNFiniteTimeAction;
class GNLabelTTF;
} // namespace gannet

namespace kestrelmoor {

class CarrierWheel;
class ControlHandler;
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
class GlobalHud : public GameObject, public IBattleHud {
public:
    static constexpr float kButtonTopMargin = 55.0f;
    static constexpr float kReplayIconTop = 70.0f;
    static constexpr float kLetterboxHeight = CinematicLook::kLetterboxHeight;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kPanelMinimumWidth = 80.0f;
    static constexpr int kPulseActionTag = 100;
    static constexpr int kRewardedVideoRetryTag = 5836;
    static constexpr float kRewardedVideoRetrySeconds = 300.0f;
    static constexpr int kSepiaZ = CinematicLook::kSepiaZ;
    static constexpr int kLetterboxZ = CinematicLook::kLetterboxZ;
    static constexpr int kSkipLayerZ = 1000;

    ~GlobalHud() override;

    // Autoreleased, null when the initialisation fails; the scene is not retained (it holds the HUD).
    static GlobalHud* create(IBattleScene* scene, Context* parentContext, int32_t levelId);

    void onGameEvent(Message* message) override;

    IBattleScene* getScene() const { return mScene; }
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
    void blockButton(int32_t id) { mBlockedButtons.insert(id); }
    void unblockButton(int32_t id) { mBlockedButtons.erase(id); }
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
    void showPlayerInfo(Player* player, Unit* unit) {
        mPlayerPanel->showPlayerInfo(player, unit, getContentSize().width);
    }
    // The gold panels; they slide in only while the controls show or the game is over.
    void layoutCurrencyPanels(bool layOut) { mGoldPanels->layout(layOut); }
    void slideCurrencyPanelsOut(bool animated) { mGoldPanels->slideOut(animated); }
    void showCurrencyPanels();
    void showVisitShopPopup(const std::string& text) { mGoldPanels->showVisitShopPopup(text); }
    const std::vector<std::string>& getShopOffers() const { return mGoldPanels->getShopOffers(); }
    void onGoldPanelPressed() { mGoldPanels->onGoldPanelPressed(); }
    void onFreeGoldPressed() { mGoldPanels->onFreeGoldPressed(); }
    void onGoldPotPressed() { mGoldPanels->onGoldPotPressed(); }
    void requestRewardedVideo() { mGoldPanels->requestRewardedVideo(); }
    bool isRewardedVideoReady() const { return mGoldPanels->isRewardedVideoReady(); }
    HudGoldPanels* getGoldPanels() const { return mGoldPanels.get(); }

    // The selected unit's action bar: refreshed only for the active selection (hidden, filled, its cost
    // marks brought up to date).
    void refreshActionBar(Unit* unit, bool untoggle) { mActionBar->refresh(unit, untoggle); }
    void fillActionBar(Unit* unit) { mActionBar->fill(unit); }
    void hideActionBar(bool untoggle) { mActionBar->hide(untoggle); }
    void updateActionBarValues(Unit* unit) { mActionBar->updateValues(unit); }
    void resetActionBarToggles() { mActionBar->resetToggles(); }
    // The bar passes the ids on to an open selection wheel.
    void highlightInteractionButton(int32_t id) { mActionBar->highlight(id); }
    void stopHighlightingInteractionButton(int32_t id) { mActionBar->stopHighlighting(id); }
    void setCarrierWheel(CarrierWheel* wheel) { mActionBar->setCarrierWheel(wheel); }
    void giveInputToController() { mActionBar->giveInputToController(); }
    UnitActionBar* getActionBar() const { return mActionBar.get(); }
    // The buttons on the bar now, in the order they were asked for.
    const std::vector<MenuButton*>& getActionBarButtons() const { return mActionBar->getButtons(); }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }
    // Where the gold counters are heading.
    int32_t getGoldTarget() const { return mGoldTarget; }
    int32_t getMatchGoldTarget() const { return mMatchGoldTarget; }

    // The selection wheel over a tile that holds several units: at most one is open, placed and scaled
    // for the map's zoom. The unit is the selection (may be null).
    void openSelectionWheel(int32_t column, int32_t row, Unit* unit);
    void placeSelectionWheel() { mSelectionWheel->place(mHexMap.get()); }
    void closeSelectionWheel() { mSelectionWheel->close(); }
    // The wheel lets go of itself when it closes.
    void releaseSelectionWheel() { mSelectionWheel->releaseWheel(); }
    SelectionWheel* getSelectionWheel() const { return mSelectionWheel->getWheel(); }
    // The battle's HUD, which the battle scene keeps from its set-up to its teardown; null between battles.
    static GlobalHud* current() { return static_cast<GlobalHud*>(IBattleHud::current()); }
    // Whether the battle's HUD shows an open selection wheel; false without a battle.
    static bool isSelectionWheelOpen();
    bool hasSelectionWheelOpen() const override;
    // The shown carrier wheel, registered by itself; null while none shows.
    CarrierWheel* getCarrierWheel() const { return mActionBar->getCarrierWheel(); }
    // The wheel's scale and its offset from its tile for a map scale and an arc type.
    static float selectionWheelScale(float mapScale) { return SelectionWheelSlot::scaleFor(mapScale); }
    static gannet::GNPoint selectionWheelOffset(float mapScale, int32_t arcType) {
        return SelectionWheelSlot::offsetFor(mapScale, arcType);
    }

    MenuButtonSprite* getMenuButton() const { return mMenuButton.get(); }
    MenuButtonSprite* getEndTurnButton() const { return mEndTurnButton.get(); }
    MenuButtonSprite* getSkipReplayButton() const { return mSkipReplayButton.get(); }
    MenuButtonSprite* getSkipCutsceneButton() const { return mSkipCutsceneButton.get(); }
    PausePopup* getPausePopup() const { return mPausePopup.get(); }
    gannet::GNSprite* getReplayIcon() const { return mCinematicLook->getReplayIcon(); }
    gannet::GNSprite* getReplayGradient(int index) const { return mCinematicLook->getGradient(index); }
    gannet::GNLayerColor* getSepiaLayer() const { return mCinematicLook->getSepia(); }
    gannet::GNLayerColor* getLetterboxTop() const { return mCinematicLook->getLetterboxTop(); }
    gannet::GNLayerColor* getLetterboxBottom() const { return mCinematicLook->getLetterboxBottom(); }
    gannet::GNNode* getPlayerPanel() const { return mPlayerPanel.get(); }
    gannet::GNSprite* getPlayerFlag() const { return mPlayerPanel->getFlag(); }
    gannet::GNLabelTTF* getPlayerName() const { return mPlayerPanel->getName(); }
    float getPlayerPanelWidth() const { return mPlayerPanel->getWidth(); }
    TouchNode* getGoldPanel() const { return mGoldPanels->getGoldPanel(); }
    TouchNode* getFreeGoldPanel() const { return mGoldPanels->getFreeGoldPanel(); }
    NumberLabel* getGoldLabel() const { return mGoldPanels->getGoldLabel(); }
    NumberLabel* getMatchGoldLabel() const { return mGoldPanels->getMatchGoldLabel(); }
    gannet::GNSprite* getGoldPot() const { return mGoldPanels->getGoldPot(); }
    NumberLabel* getGoldPotLabel() const { return mGoldPanels->getGoldPotLabel(); }
    float getGoldPanelWidth() const { return mGoldPanels->getGoldPanelWidth(); }
    float getFreeGoldPanelWidth() const { return mGoldPanels->getFreeGoldPanelWidth(); }
    // The flag frame each player index shows; the last entry stands for no player.
    const std::vector<gannet::GNRetained<gannet::GNSpriteFrame>>& getFlagFrames() const {
        return mPlayerPanel->getFlagFrames();
    }

    // Clears the HUD's battle-wide registries and restarts the touch timer.
    static void resetRegistries();

    // The old-film look of replays and hidden controls.
    void startCinematicMode() { mCinematicLook->start(); }
    void endCinematicMode() { mCinematicLook->end(); }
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
    std::string getTurnStartText(Player* active) const { return turnStartText(active); }

private:
    bool initWithScene(IBattleScene* scene, Context* parentContext, int32_t levelId);
    void registerForMessages();
    MenuButtonSprite* makeEdgeButton(bool right, const char* icon, float iconShift, void (GlobalHud::*callback)(MenuButton*));
    void buildPlayerPanel();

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

    void onTileTapped(int32_t column, int32_t row) { mSelectionWheel->onTileTapped(column, row); }
    void onSelectionWheelWanted(int32_t column, int32_t row);
    void onTurnBegins();
    void onGoldChanged(Message* message, bool matchGold);
    void stepGoldCounter(float dt);
    void stepMatchGoldCounter(float dt);
    void showCounters();
    void syncCountersWithPlayer();

    void onReplayStarts(Player* replayed);
    void onReplayEnds();
    void onTurnStarts();
    void startCinematicModeLater(float delay);

    IBattleScene* mScene = nullptr;
    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<ControlHandler> mControlHandler;
    int32_t mLevelId = 0;
    int32_t mPlayerCount = 0;
    float mBannerHeight = 0.0f;

    gannet::GNRetained<MenuButtonSprite> mMenuButton;
    gannet::GNRetained<MenuButtonSprite> mEndTurnButton;
    gannet::GNRetained<MenuButtonSprite> mSkipReplayButton;
    gannet::GNRetained<MenuButtonSprite> mSkipCutsceneButton;

    gannet::GNRetained<HudPlayerPanel> mPlayerPanel;

    gannet::GNRetained<HudGoldPanels> mGoldPanels;
    int32_t mGoldShown = 0;
    int32_t mGoldTarget = 0;
    int32_t mMatchGoldShown = 0;
    int32_t mMatchGoldTarget = 0;

    gannet::GNRetained<UnitActionBar> mActionBar;
    gannet::GNRetained<SelectionWheelSlot> mSelectionWheel;
    std::set<int32_t> mBlockedButtons;

    gannet::GNRetained<CinematicLook> mCinematicLook;
    gannet::GNRetained<SubtitleSlot> mSubtitles;
    gannet::GNRetained<MissionBoxes> mMissionBoxes;

    gannet::GNRetained<PausePopup> mPausePopup;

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
