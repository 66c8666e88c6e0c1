#pragma once

// The full-screen shop: a header with the title and the player's status bar, the row of offers, page
// arrows when the row has more columns than fit, darkened corners and a back button. Opened from a level
// selection it replaces that scene and goes back to a new one of the same mode; pushed over the battle it
// goes back by popping. The sheets it draws from are loaded while it lives when nothing else had them.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/hud/InertInputDelegate.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/IGameEventReceiver.h"

#include <functional>
#include <vector>

namespace gannet {
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class ControlHandler;
class MenuBackground;
class MenuButton;
class MenuButtonSprite;
class MenuStatusBarTop;
class ShopItem;
class ShopScrollLayer;

class ShopScene : public gannet::GNScene,
                  public gannet::GNKeypadDelegate,
                  public InertInputDelegate,
                  public IGameEventReceiver {
public:
    static constexpr float kHeaderHeight = 62.0f;
    static constexpr float kPopFadeSeconds = 0.3f;

    ~ShopScene() override;

    // gameMode: 0 single player, 1 local multiplayer, 2 online, picks the selection to go back to;
    // popOnBack: pushed over another scene, left by popping. Autoreleased; null when it cannot be made.
    static ShopScene* create(int gameMode, int popOnBack);
    // Removes the director's top scene and fades into the one below; the director ends when none is left.
    static void popSceneWithFade(float duration);

    // Takes over a level selection's background, whose motion goes on.
    void setMenuBackground(MenuBackground* background);
    // Hide: both arrows fade out; otherwise each fades in while the row can scroll its way.
    void updateArrows(bool hide);
    void onItemUnavailable(ShopItem* item);
    void refreshFocus();
    void activateFocus();
    void onBackPressed(MenuButton* button);
    void close();
    void leave();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;
    void onGameEvent(Message* message) override;
    void onControllerConnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onControllerDisconnected(const std::string& moduleId, mvutil::InputDevice* device) override;
    void onButtonPressed(const std::string& moduleId, mvutil::InputDevice* device, int button) override;

    int getGameMode() const { return mGameMode; }
    bool isPopOnBack() const { return mPopOnBack; }
    ShopScrollLayer* getScrollLayer() const { return mScrollLayer.get(); }
    MenuStatusBarTop* getStatusBar() const { return mStatusBar.get(); }
    MenuButtonSprite* getBackButton() const { return mBackButton.get(); }
    gannet::GNSprite* getHeader() const { return mHeader.get(); }
    gannet::GNSprite* getLeftArrow() const { return mLeftArrow.get(); }
    gannet::GNSprite* getRightArrow() const { return mRightArrow.get(); }
    MenuBackground* getMenuBackground() const { return mMenuBackground; }

private:
    bool initShop(int gameMode, bool popOnBack);
    void loadSheets();
    void buildHeader();
    void buildCorners();
    void buildArrows();
    bool buildBackButton();
    void fadeArrow(gannet::GNSprite* arrow, int& state, bool in);
    void runLater(float delay, std::function<void()> step);

    int mGameMode = 2;
    bool mPopOnBack = false;
    gannet::GNRetained<ControlHandler> mControlHandler;
    gannet::GNRetained<ShopScrollLayer> mScrollLayer;
    gannet::GNRetained<gannet::GNSprite> mHeader;
    gannet::GNRetained<MenuStatusBarTop> mStatusBar;
    gannet::GNRetained<gannet::GNSprite> mTitle;
    gannet::GNRetained<gannet::GNSprite> mLeftArrow;
    gannet::GNRetained<gannet::GNSprite> mRightArrow;
    gannet::GNRetained<MenuButtonSprite> mBackButton;
    MenuBackground* mMenuBackground = nullptr;
    int mLeftArrowState = 0;
    int mRightArrowState = 0;
    std::vector<SpriteSheetEntry> mLoadedSheets;
};

} // namespace kestrelmoor
