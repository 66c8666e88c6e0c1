/*
 * Builds the popup's content from the bottom up and handles the press that leads to the full shop.
 * The running height starts with the message and grows by the offers and the long button, so the
 * vertical positions are set once the total is known. Any part that can't be created makes the
 * build fail, except the button's icon, which may be missing. The long button calls onVisitShop(),
 * which pushes a ShopScene that returns by popping and then closes the top popup.
 */
#include "src/menus/ShopPopup.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/AutoScrollNode.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopItem.h"
#include "src/menus/ShopScene.h"
#include "src/object/Context.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/FontTable.h"
#include "src/util/IBattleScene.h"

namespace kestrelmoor {

ShopPopup* ShopPopup::create(const std::string& message, const gannet::GNSize& size) {
    return gannet::gnCreateAutoreleased<ShopPopup>([&](ShopPopup* popup) { return popup->initWithMessage(message, size); });
}

bool ShopPopup::initWithMessage(const std::string& message, const gannet::GNSize& size) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    const float width = size.width;
    // Only the width is fixed here; the label's resulting height is read back below and drives the
    // whole layout.
    mMessage = gannet::GNLabelTTF::create(message.c_str(), getFontName(0), static_cast<float>(getFontSize(16)),
                                          gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentCenter);
    if (!mMessage) {
        return false;
    }
    mMessage->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    mMessage->setPositionX(width / 2.0f);
    mMessage->setColor(gannet::gnColor3B{79, 79, 79});
    addChild(mMessage);
    // The extra tenth becomes the gap between the message and the offers.
    float height = 1.1f * mMessage->getContentSize().height;

    // The offers are picked by position, so reordering SHOP_ITEMS changes what the popup sells.
    // There is no ShopScene behind them, hence the null owner.
    mFreeGold = ShopItem::create(SHOP_ITEMS[1], nullptr);
    mPack = ShopItem::create(SHOP_ITEMS[3], nullptr);
    if (!mFreeGold || !mPack) {
        return false;
    }
    // The anchors let each offer stick out by 5% of its width: an item 200 wide starts at -10 on
    // the left, and its twin ends 10 past the right edge.
    mFreeGold->setAnchorPoint(gannet::GNPoint(0.05f, 0.0f));
    mFreeGold->setPositionX(0.0f);
    mPack->setAnchorPoint(gannet::GNPoint(0.95f, 0.0f));
    mPack->setPositionX(width);
    for (ShopItem* item : {mFreeGold, mPack}) {
        item->setTouchableWhileLocked(true);
        item->setTouchPriority(kTouchPriority);
        addChild(item);
    }
    // One offer's height stands for the row, which holds as long as the pack is no taller than the
    // free gold item.
    height += mFreeGold->getContentSize().height;

    gannet::GNLabelTTF* text = gannet::GNLabelTTF::create(mvutil::Language::getString("T_POPUP_VISIT_SHOP").c_str(),
                                                          getFontName(0), static_cast<float>(getFontSize(5)));
    if (!text) {
        return false;
    }
    const float textHeight = text->getContentSize().height;
    text->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    AutoScrollNode* scrolling = AutoScrollNode::create(gannet::GNSize(0.85f * width, textHeight), true, text,
                                                       gannet::GNPointZero, gannet::GNSizeZero);
    gannet::GNLabelTTF* room = gannet::GNLabelTTF::create("", getFontName(0), static_cast<float>(getFontSize(5)));
    if (!scrolling || !room) {
        return false;
    }
    // This empty label only lends the button its size; the visible words sit in the scrolling
    // node, added to the button further down.
    room->setContentSize(gannet::GNSize(0.95f * width, textHeight));
    mVisitShop = MenuButtonSpriteWithLabel::create(
        {"ButtonLongEdgeLeft", "ButtonLongBody"}, {"ButtonLongEdgeLeftSelect", "ButtonLongBodySelect"},
        {"ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}, room, [this](MenuButton*) { onVisitShop(); });
    if (!mVisitShop) {
        return false;
    }
    const gannet::GNSize buttonSize = mVisitShop->getContentSize();
    if (SpriteFrameComponent* icon = SpriteFrameComponent::create(mVisitShop, 0, "IconShop", "IconShopPressed", "IconShop")) {
        if (gannet::GNSprite* sprite = icon->getSprite()) {
            sprite->setPositionX(0.985f * width);
        }
        mVisitShop->addComponent(icon);
    }
    mVisitShop->setTouchableWhileLocked(true);
    mVisitShop->setTouchPriority(kTouchPriority);
    mVisitShop->setAnchorPoint(gannet::GNPoint(0.5f, 0.1f));
    mVisitShop->setPosition(gannet::GNPoint(width / 2.0f, 0.0f));
    scrolling->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    scrolling->setPosition(gannet::GNPoint(0.05f * width, buttonSize.height / 2.0f));
    mVisitShop->addChild(scrolling);
    addChild(mVisitShop);
    height += buttonSize.height;

    // With a message 40 high, offers 90 and a button 30, height is 44 + 90 + 30 = 164: the offers
    // span 30 to 120 and the message 124 to 164.
    mMessage->setPositionY(height);
    mFreeGold->setPositionY(buttonSize.height);
    mPack->setPositionY(buttonSize.height);

    for (MenuButton* button : {static_cast<MenuButton*>(mFreeGold), static_cast<MenuButton*>(mPack),
                               static_cast<MenuButton*>(mVisitShop)}) {
        button->addComponent(ControllerButtonComponent::create(button, 'a'));
    }
    mFreeGold->setRightNeighbor(mPack);
    mPack->setLeftNeighbor(mFreeGold);
    // Up from the long button leads to the free gold item, even when the focus came down from the
    // pack.
    mVisitShop->setUpNeighbor(mFreeGold);
    mFreeGold->setDownNeighbor(mVisitShop);
    mPack->setDownNeighbor(mVisitShop);
    setContentSize(gannet::GNSize(width, height));
    return true;
}

void ShopPopup::onVisitShop() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    IBattleScene* battle = IBattleScene::running();
    // Outside a battle the mode comes from the game context.
    const int mode = battle ? battle->getGameMode() : getGameContext()->getInt("game.mode");
    // The 1 makes the shop pop itself on back, and that path returns before the mode is looked at.
    // If creation fails, the popup stays open.
    ShopScene* shop = ShopScene::create(mode, 1);
    if (!shop) {
        return;
    }
    director->pushScene(gannet::GNTransitionFade::create(ShopScene::kPopFadeSeconds, shop));
    NotificationManager* notifications = NotificationManager::sharedInstance();
    if (notifications->hasNotifications()) {
        if (Popup* popup = notifications->getTopPopup()) {
            popup->close();
        }
    }
}

} // namespace kestrelmoor
