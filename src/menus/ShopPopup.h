#pragma once

// The content of the popup the battle HUD shows when the player lacks gold or asks for the shop: the
// message, two offers taken on the spot (free gold and the second gold pack) and a long button that opens
// the whole shop over the battle. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <string>

namespace gannet {
class GNLabelTTF;
} // namespace gannet

namespace kestrelmoor {

class MenuButton;
class MenuButtonSpriteWithLabel;
class ShopItem;

class ShopPopup : public gannet::GNNodeRGBA {
public:
    // Above the popup's own background, which takes every touch.
    static constexpr int kTouchPriority = -2;

    // Only the width of the size counts; the height follows the parts. Autoreleased; null when the
    // initialisation fails.
    static ShopPopup* create(const std::string& message, const gannet::GNSize& size);

    // Pushes the shop over the running battle and closes the popup.
    void onVisitShop();

    gannet::GNLabelTTF* getMessageLabel() const { return mMessage; }
    ShopItem* getFreeGoldItem() const { return mFreeGold; }
    ShopItem* getPackItem() const { return mPack; }
    MenuButtonSpriteWithLabel* getVisitShopButton() const { return mVisitShop; }

private:
    bool initWithMessage(const std::string& message, const gannet::GNSize& size);

    gannet::GNLabelTTF* mMessage = nullptr;
    ShopItem* mFreeGold = nullptr;
    ShopItem* mPack = nullptr;
    MenuButtonSpriteWithLabel* mVisitShop = nullptr;
};

} // namespace kestrelmoor
