/*
 * Builds a popup whose frame is a single plate picture with the settings node on top. It does its
 * own setup but leaves opening, closing and the cancel button to Popup.
 */
#include "src/menus/OptionsPopup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

OptionsPopup* OptionsPopup::create(gannet::GNNode* settingsNode) {
    return gannet::gnCreateAutoreleased<OptionsPopup>(
        [settingsNode](OptionsPopup* popup) { return popup->initWithSettings(settingsNode); });
}

bool OptionsPopup::initWithSettings(gannet::GNNode* settingsNode) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    // No frame pieces: the plate is the frame, and the margins and frame height stay 0.
    mFrameNode = gannet::GNNodeRGBA::create();
    mControlHandler = ControlHandler::create(1);
    gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("OptionsPlate");
    gannet::GNSprite* plate = frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
    mFrameNode->addChild(plate);
    mFrameNode->setContentSize(plate->getContentSize());
    if (settingsNode) {
        mFrameNode->addChild(settingsNode);
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mFrameNode->setAnchorPoint(gannet::GNPointZero);
    mFrameNode->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.5f));
    // Popup::present() scales the frame up from 0.
    mFrameNode->setScale(0.0f);
    addChild(mFrameNode.get());
    // Must be set before addCancelButton(), which places the button at mContentWidth less the
    // button's own width because the margins are 0: a plate 400 wide and a button 80 wide give x =
    // 120.
    mContentWidth = plate->getContentSize().width * 0.5f;
    mContentHeight = plate->getContentSize().height;
    setBackCancels(true);
    // With a null action the button, like the back key, just closes the popup.
    mCancelButton = addCancelButton(nullptr);
    return true;
}

bool OptionsPopup::dismiss() {
    close();
    return true;
}

} // namespace kestrelmoor
