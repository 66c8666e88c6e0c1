#pragma once

// The shop; holds only what the level selection needs so far: an empty scene that the back key leaves
// for the main menu. Main thread only.

#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"

namespace kestrelmoor {

class MenuBackground;

class ShopScene : public gannet::GNScene, public gannet::GNKeypadDelegate {
public:
    // Autoreleased.
    static ShopScene* create(int gameMode, int page);

    void setMenuBackground(MenuBackground* background);
    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

private:
    MenuBackground* mMenuBackground = nullptr;
    bool mLeaving = false;
};

} // namespace kestrelmoor
