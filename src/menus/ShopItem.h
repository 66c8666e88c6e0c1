#pragma once

// One offer of the shop: a plate with the offer's title and picture and a green button with the store's
// price (or a free, get-it or like text). Pressing the item buys the gold pack, opens the offer wall, opens
// the maker's social page for its one-time gold, or restores purchases. While a purchase of the item waits
// for the store, three blinking dots stand in for the button; a purchase or reward that ended (message 104)
// brings the button back, or hides it for good once the offer is gone. The item keeps its own opacity: the
// dots exist only while it is fully opaque. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/menus/FadingMenuButton.h"
#include "src/object/IGameEventReceiver.h"
#include "src/util/ServiceIdentifiers.h"

#include <string>

namespace gannet {
class GNLabelTTF;
} // namespace gannet

namespace kestrelmoor {

class MenuButtonSprite;
class ShopScene;

class ShopItem : public FadingMenuButton, public IGameEventReceiver {
public:
    static constexpr int kProgressTag = 100;
    // A store's price text is outside input: at most this many characters reach the label.
    static constexpr size_t kPriceTextLimit = 64;

    // The owner (may be null) is not retained. Autoreleased.
    static ShopItem* create(const ShopItemData& row, ShopScene* owner);
    ~ShopItem() override;

    // The text the buy button shows for a row, given the store's price text (empty when the store has none).
    static std::string buttonText(const ShopItemData& row, const std::string& storePrice);

    // Lowers the font size a point at a time while the label is wider than the width, down to one point.
    static void shrinkToWidth(gannet::GNLabelTTF* label, float width);

    void onItemPressed();
    void showProgress();
    // False when the dots were not shown.
    bool hideProgress();

    bool isProgressShown() const { return mProgressShown; }
    const std::string& getIdentifier() const { return mRow.identifier; }
    MenuButtonSprite* getBuyButton() const { return mBuyButton.get(); }
    gannet::GNLabelTTF* getPriceLabel() const { return mPriceLabel.get(); }

    // The dots go while the item is faded and come back with full opacity.
    void setOpacity(uint8_t opacity) override;

    void activate() override;
    void onPressed() override;
    void onReleased(bool activated) override;
    void onControllerSelect() override;
    void onControllerUnselect() override;
    void onGameEvent(Message* message) override;

private:
    bool initWithItem(const ShopItemData& row, ShopScene* owner);
    bool isBuyButtonShown() const;
    static bool isControllerConnected();

    ShopItemData mRow;
    ShopScene* mOwner = nullptr;
    gannet::GNRetained<gannet::GNLabelTTF> mPriceLabel;
    gannet::GNRetained<MenuButtonSprite> mBuyButton;
    bool mProgressShown = false;
    // The offer is gone (ads removed, like rewarded): the button never comes back.
    bool mUnavailable = false;
};

} // namespace kestrelmoor
