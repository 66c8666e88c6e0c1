#include "src/menus/ShopScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuBackground.h"

namespace kestrelmoor {

ShopScene* ShopScene::create(int /*gameMode*/, int /*page*/) {
    return gannet::gnCreateAutoreleased<ShopScene>([](ShopScene* scene) { return scene->init(); });
}

void ShopScene::setMenuBackground(MenuBackground* background) {
    if (!background) {
        return;
    }
    gannet::GNRetained<MenuBackground> kept(background);
    if (background->getParent()) {
        background->removeFromParentAndCleanup(false);
    }
    addChild(background, 0);
    mMenuBackground = background;
}

void ShopScene::onEnter() {
    GNScene::onEnter();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
}

void ShopScene::onExit() {
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    GNScene::onExit();
}

void ShopScene::keyBackClicked() {
    if (mLeaving) {
        return;
    }
    MainMenu* menu = MainMenu::create(0, 0, 0);
    if (!menu) {
        return;
    }
    mLeaving = true;
    menu->setMenuBackground(mMenuBackground);
    gannet::GNDirector::sharedDirector()->replaceScene(menu);
}

} // namespace kestrelmoor
