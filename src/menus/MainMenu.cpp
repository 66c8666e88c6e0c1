#include "src/menus/MainMenu.h"

#include "gannet/base/GNDirector.h"
#include "service/l10n/Language.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenuButton.h"
#include "src/menus/MenuBackground.h"

namespace kestrelmoor {

MainMenu* MainMenu::create(int /*firstValue*/, int secondValue, int /*thirdValue*/) {
    return gannet::gnCreateAutoreleased<MainMenu>([&](MainMenu* menu) {
        menu->mReturnToOnline = secondValue != 0;
        return menu->initMenu();
    });
}

bool MainMenu::initMenu() {
    if (!GNScene::init()) {
        return false;
    }
    mMenuBackground = MenuBackground::create(false, true);
    if (mMenuBackground) {
        addChild(mMenuBackground, 0);
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mCampaignButton = MainMenuButton::create(mvutil::Language::getString("T_GAMEMODE_CAMPAIGN"), "IconSinglePlayer",
                                             [this](MenuButton*) { onClickedGameMode(0); });
    mPassAndPlayButton = MainMenuButton::create(mvutil::Language::getString("T_GAMEMODE_PASS_AND_PLAY"),
                                                "IconMultiPlayer", [this](MenuButton*) { onClickedGameMode(1); });
    const float heights[] = {0.34f, 0.17f};
    int row = 0;
    for (MainMenuButton* button : {mCampaignButton.get(), mPassAndPlayButton.get()}) {
        const float y = heights[row++];
        if (!button) {
            continue;
        }
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * y));
        addChild(button, 9);
    }
    if (mCampaignButton && mPassAndPlayButton) {
        mCampaignButton->setDownNeighbor(mPassAndPlayButton.get());
        mPassAndPlayButton->setUpNeighbor(mCampaignButton.get());
    }
    return true;
}

void MainMenu::setMenuBackground(MenuBackground* background) {
    if (!background || background == mMenuBackground) {
        return;
    }
    gannet::GNRetained<MenuBackground> kept(background);
    if (mMenuBackground) {
        mMenuBackground->removeFromParentAndCleanup(true);
    }
    if (background->getParent()) {
        background->removeFromParentAndCleanup(false);
    }
    addChild(background, 0);
    mMenuBackground = background;
}

void MainMenu::onClickedGameMode(int mode) {
    if (mLeaving) {
        return;
    }
    AbstractLevelSelectionScene* next = nullptr;
    if (mode == 0) {
        next = LevelSelectionSceneSP::create(-1, -1, 0, false);
    } else if (mode == 1) {
        next = LevelSelectionSceneLocalMP::create(false);
    }
    if (!next) {
        return;
    }
    mLeaving = true;
    next->setMenuBackground(mMenuBackground, false);
    mMenuBackground = nullptr;
    gannet::GNDirector::sharedDirector()->replaceScene(next);
}

} // namespace kestrelmoor
