#pragma once

// The common base of the three level selection scenes: the frame they share (background, corner shading,
// header with rank and status bar, the main-menu / back button and the shop button, page arrows), the
// campaign selector or the faction screen it holds, the enter and leave animations, the back key and the
// battle starts through the battle loading scene. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/InertInputDelegate.h"
#include "src/menus/AbstractLevelSelectorNode.h"
#include "src/menus/FactionSelectionNode.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/RankSprite.h"
#include "src/rules/GameSetup.h"

#include <functional>
#include <string>

namespace kestrelmoor {

class MenuBackground;
class SpriteFrameComponent;

class AbstractLevelSelectionScene : public gannet::GNScene, public gannet::GNKeypadDelegate, public InertInputDelegate {
public:
    static constexpr float kHeaderHeight = 62.0f;
    static constexpr int kExitMainMenu = 0;
    static constexpr int kExitShop = 1;

    ~AbstractLevelSelectionScene() override;

    using gannet::GNScene::init;
    // False when the engine's scene init fails.
    virtual bool init(int gameMode);

    int getGameMode() const { return mGameMode; }
    bool isMultiplayer() const { return mGameMode == GameSetup::kLocalMultiplayer || mGameMode == GameSetup::kOnlineMatch; }
    bool isSinglePlayer() const { return mGameMode == GameSetup::kSinglePlayer; }
    // Level buttons made so far by this scene's plates: the tilt of the next one, 0 for the very first.
    int getLevelButtonCount() const { return mLevelButtonCount; }
    void incrementLevelButtonCount() { ++mLevelButtonCount; }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }
    AbstractLevelSelectorNode* getSelector() const { return mSelector.get(); }
    FactionSelectionNode* getFactionSelection() const { return mFactionSelection.get(); }
    MenuButtonSprite* getLeftButton() const { return mLeftButton.get(); }
    MenuButtonSprite* getRightButton() const { return mRightButton.get(); }
    gannet::GNSprite* getLeftArrow() const { return mLeftArrow.get(); }
    gannet::GNSprite* getRightArrow() const { return mRightArrow.get(); }
    gannet::GNSprite* getHeader() const { return mHeader.get(); }
    RankSprite* getRankSprite() const { return mRankSprite.get(); }
    MenuBackground* getMenuBackground() const { return mMenuBackground; }
    int getExitTarget() const { return mExitTarget; }
    bool isBackIconShown() const;

    void setSelector(AbstractLevelSelectorNode* selector);
    void setFactionSelection(FactionSelectionNode* selection);
    // With createNew a fresh background replaces the argument; null does nothing.
    void setMenuBackground(MenuBackground* background, bool createNew);
    void setAutoShowPlates(bool autoShow) { mAutoShowPlates = autoShow; }
    // The room below the header that the selectors and the faction screen get.
    static float getPlateAreaHeight();
    // The level buttons' slow pulse.
    static void startPulse(gannet::GNNode* node);
    void showPlate(int index, bool openPopup);
    void leave(int target);
    virtual void setButtonsEnabled(bool enabled);
    // Which of the left button's icons shows: back (to the faction screen) or menu.
    void showBackIcon(bool back);

    virtual void updateArrows(bool hide);
    // Continues the level's slot-0 savegame through the battle loading scene; false without one.
    virtual bool startSavedGame(int levelId);
    // Deletes the level's slot-0 savegame and loads a new battle of it; false when none could be made.
    virtual bool startNewGame(int levelId, const GameSetup& setup);
    virtual void showPlates();
    virtual void hidePlates();
    virtual void onLeftButton();
    virtual void onRightButton();
    virtual void enableInput();
    virtual void prepareLeave();
    virtual void gotoNextScene();
    // The level pictures' sheets, loaded when the scene is made and let go with it.
    virtual void loadMissionSheets();
    virtual void unloadMissionSheets();

    void onControllerConnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onControllerDisconnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;
    void keyBackClicked() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    // The two multiplayer scenes: init with the mode, the background and a LevelSelectorMP placed at the
    // origin, hidden until the plates show.
    bool initMultiplayer(int gameMode, bool newBackground);
    // The plate of the current page stops its animations and lets its controller input go.
    void releaseCurrentPlate(bool unregisterScene);
    void slideButtons(bool in, float delay);
    void runLater(float delay, std::function<void()> step);
    bool isLeftButtonEnabled() const;

private:
    void fadeArrow(gannet::GNSprite* arrow, int& state, uint8_t opacity);

    bool mAutoShowPlates = true;
    int mExitTarget = kExitMainMenu;
    int mGameMode = GameSetup::kOnlineMatch;
    gannet::GNRetained<gannet::GNSprite> mHeader;
    gannet::GNRetained<RankSprite> mRankSprite;
    gannet::GNRetained<gannet::GNSprite> mLeftArrow;
    gannet::GNRetained<gannet::GNSprite> mRightArrow;
    gannet::GNRetained<AbstractLevelSelectorNode> mSelector;
    gannet::GNRetained<FactionSelectionNode> mFactionSelection;
    gannet::GNRetained<MenuButtonSprite> mLeftButton;
    gannet::GNRetained<MenuButtonSprite> mRightButton;
    gannet::GNRetained<MenuStatusBarTop> mStatusBar;
    SpriteFrameComponent* mMenuIcon = nullptr;
    SpriteFrameComponent* mBackIcon = nullptr;
    gannet::GNRetained<ControlHandler> mControlHandler;
    MenuBackground* mMenuBackground = nullptr;
    int mLeftArrowState = 0;
    int mRightArrowState = 0;
    int mLevelButtonCount = 0;
    bool mFirstEnter = true;
};

} // namespace kestrelmoor
