#include "src/menus/MenuBackground.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

MenuBackground* MenuBackground::create(int /*kind*/) {
    return gannet::gnCreateAutoreleased<MenuBackground>([](MenuBackground* background) { return background->init(); });
}

bool MenuBackground::init() {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("artworkBackground1");
    if (gannet::GNSprite* artwork = gannet::GNSprite::createWithSpriteFrame(frame)) {
        // Wide enough for any screen; the picture keeps its height and hangs from the top edge.
        artwork->setScaleX(1.5f * window.width / artwork->getContentSize().width);
        artwork->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        artwork->setPosition(gannet::GNPoint(window.width * 0.5f, window.height));
        addChild(artwork, -100);
    }
    return true;
}

} // namespace kestrelmoor
