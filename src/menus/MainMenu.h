#pragma once

// The main menu; holds only what the level selection and the start-up need so far: the animated
// background handed over between menu scenes and the two game-mode buttons, campaign and pass and play.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"

namespace kestrelmoor {

class MainMenuButton;
class MenuBackground;

class MainMenu : public gannet::GNScene {
public:
    // Autoreleased; null when the scene cannot be made.
    static MainMenu* create(int firstValue, int secondValue, int thirdValue);

    // The background of the scene before, taken over so that its animation goes on; null keeps this one's.
    void setMenuBackground(MenuBackground* background);
    MenuBackground* getMenuBackground() const { return mMenuBackground; }
    bool isReturnToOnline() const { return mReturnToOnline; }
    MainMenuButton* getCampaignButton() const { return mCampaignButton.get(); }
    MainMenuButton* getPassAndPlayButton() const { return mPassAndPlayButton.get(); }
    // 0 campaign, 1 pass and play.
    void onClickedGameMode(int mode);

private:
    bool initMenu();

    MenuBackground* mMenuBackground = nullptr;
    gannet::GNRetained<MainMenuButton> mCampaignButton;
    gannet::GNRetained<MainMenuButton> mPassAndPlayButton;
    bool mLeaving = false;
    bool mReturnToOnline = false;
};

} // namespace kestrelmoor
