// The shop's items: what the button says, the dots of a purchase under way and when they go, the like
// item's gift paid once per profile, and a like text too wide for its button.
#include "src/menus/ShopItem.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/profile/PlayerProfile.h"
#include "support/ShopKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrelmoor;
using testing::ElementsAre;

namespace {

// Puts items on a scene that the fixture enters by hand, without the director.
class ShopItemTest : public kmtest::ShopFixture {
protected:
    // The item on the stage of a running scene.
    ShopItem* place(const ShopItemData& row) {
        // Made on first use, so items placed later in a test share the scene with the earlier
        // ones.
        if (!stage) {
            stage = gannet::GNScene::create();
            stage->onEnter();
        }
        ShopItem* item = ShopItem::create(row, nullptr);
        EXPECT_NE(item, nullptr);
        stage->addChild(item);
        return item;
    }
    // Counts the direct children that carry the progress tag; the tests expect three while dots
    // are shown and none otherwise.
    static int dots(ShopItem* item) {
        int count = 0;
        for (gannet::GNObject* child : item->getChildren()->elements<gannet::GNObject>()) {
            count += static_cast<gannet::GNNode*>(child)->getTag() == ShopItem::kProgressTag ? 1 : 0;
        }
        return count;
    }
    // The stage and its items go before the base's TearDown, while what the base has set up for
    // them is still in place.
    void TearDown() override {
        if (stage) {
            stage->onExit();
            stage->removeAllChildrenWithCleanup(true);
            stage.reset();
        }
        ShopFixture::TearDown();
    }

    gannet::GNRetained<gannet::GNScene> stage;
};

// A price is cleaned first and used only if something is left of it. The bytes 01 and 02 are both
// dropped, so that row falls back to the text of its kind, just as an empty price does.
TEST_F(ShopItemTest, TheButtonShowsThePlainPriceElseTheTextOfItsKind) {
    // Built here to cover a kind of item that the other rows lack; the table keeps only a pointer
    // to it, so it has to outlive the loop.
    const ShopItemData restore{ITEM_RESTORE_TRANSACTIONS, "T_SHOP_RESTORE", "IconBuyGoldFree", true};
    const struct {
        const ShopItemData* row;
        std::string price;
        std::string shown;
    } cases[] = {
        {&SHOP_ITEMS[4], "$4.99", "$4.99"},
        {&SHOP_ITEMS[4], "", mvutil::Language::getString("T_SHOP_GETIT")},
        {&SHOP_ITEMS[1], "", mvutil::Language::getString("T_SHOP_FREE")},
        {&SHOP_ITEMS[0], "", mvutil::Language::getString("T_FACEBOOK_LIKE_SHORT")},
        {&restore, "", mvutil::Language::getString("T_SHOP_GETIT")},
        // Outside text: ill-formed bytes and control characters dropped, cut to 64 characters.
        {&SHOP_ITEMS[2], "1,99\xff\n \xe2\x82\xac", "1,99 \xe2\x82\xac"},
        {&SHOP_ITEMS[2], std::string(100, '9'), std::string(64, '9')},
        {&SHOP_ITEMS[2], "\x01\x02", mvutil::Language::getString("T_SHOP_GETIT")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShopItem::buttonText(*c.row, c.price), c.shown) << c.row->identifier << " " << c.price;
    }
}

// Two packs are bought at once, so that ending one purchase can be shown to leave the other's dots
// alone.
TEST_F(ShopItemTest, APressedPackBlinksThreeDotsUntilItsPurchaseEndsAndOtherPacksKeepTheirs) {
    ShopItem* small = place(SHOP_ITEMS[2]);
    ShopItem* large = place(SHOP_ITEMS[4]);
    small->activate();
    large->activate();
    EXPECT_TRUE(isInputManagerPaused());
    for (ShopItem* item : {small, large}) {
        EXPECT_TRUE(item->isProgressShown());
        EXPECT_FALSE(item->getBuyButton()->isVisible());
        EXPECT_EQ(dots(item), 3);
    }
    // Dot i starts a quarter of a second after dot i - 1.
    runFor(0.3f);
    // Collected in child order, which the checks below take as the order of the dots. At 0.3 s the
    // first dot has been fading for 0.3 s and the second for 0.05 s, while the third starts at 0.5
    // s and is still at 0.
    std::vector<uint8_t> opacities;
    for (gannet::GNObject* child : small->getChildren()->elements<gannet::GNObject>()) {
        if (static_cast<gannet::GNNode*>(child)->getTag() == ShopItem::kProgressTag) {
            opacities.push_back(dynamic_cast<gannet::GNSprite*>(child)->getOpacity());
        }
    }
    ASSERT_EQ(opacities.size(), 3u);
    EXPECT_GT(opacities[0], opacities[1]);
    EXPECT_EQ(opacities[2], 0);
    // A pressed pack ignores presses while it waits.
    small->activate();
    // Three presses but two purchases: the second press on the small pack added nothing.
    EXPECT_EQ(PurchaseDelegate::sharedInstance()->getPendingPurchases().size(), 2u);

    // The failure names the small pack's product, so only that item drops its dots and gets its
    // button back.
    PurchaseDelegate::sharedInstance()->onRequestPurchaseFailure("", PRODUCT_GOLD_PACK_01, 2);
    EXPECT_FALSE(small->isProgressShown());
    EXPECT_TRUE(small->getBuyButton()->isVisible());
    EXPECT_EQ(dots(small), 0);
    EXPECT_TRUE(large->isProgressShown());
    EXPECT_EQ(dots(large), 3);
}

TEST_F(ShopItemTest, AnItemMadeWhileItsPackIsPendingShowsDotsOnlyOnceFadedInFully) {
    // Started before the item exists, so the item has to find its pack pending when it is created.
    // It hides the button at once but holds the dots back.
    PurchaseDelegate::sharedInstance()->purchase(PRODUCT_GOLD_PACK_03);
    ShopItem* item = place(SHOP_ITEMS[4]);
    EXPECT_FALSE(item->getBuyButton()->isVisible());
    EXPECT_FALSE(item->isProgressShown());
    // A press counts for nothing while the pack is pending, even when another caller started the
    // purchase: the list stays at one.
    item->activate();
    EXPECT_EQ(PurchaseDelegate::sharedInstance()->getPendingPurchases().size(), 1u);
    // The opacity setter decides about the dots: 0 and 128 bring none, 255 brings all three. An
    // item that is still fading in therefore shows neither button nor dots.
    item->setOpacity(0);
    item->setOpacity(128);
    EXPECT_FALSE(item->isProgressShown());
    item->setOpacity(255);
    EXPECT_TRUE(item->isProgressShown());
    EXPECT_EQ(dots(item), 3);
    // Fading out takes the dots away and keeps the button hidden.
    item->setOpacity(200);
    // The button stays hidden because the purchase has not ended; only the dots depend on the
    // opacity.
    EXPECT_EQ(dots(item), 0);
    EXPECT_FALSE(item->getBuyButton()->isVisible());
    EXPECT_EQ(item->getOpacity(), 200);
}

TEST_F(ShopItemTest, TheLikeItemOpensThePageOnEveryPressAndPaysOnce) {
    // Made before the press so that its log catches both of the messages the gift sends.
    kmtest::PurchaseEndMessages messages;
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    const int32_t before = profile->getGold();
    ShopItem* like = place(SHOP_ITEMS[0]);
    like->activate();
    // Hidden for good after the reward's message, so a second press needs the shop's second item.
    EXPECT_FALSE(like->getBuyButton()->isVisible());
    // Calls the handler directly, since the item's own button is hidden by now. The page opens a
    // second time, but the profile is already marked as liked, so the gold rises by 1000 and not
    // by 2000.
    like->onItemPressed();
    EXPECT_EQ(profile->getGold(), before + 1000);
    EXPECT_TRUE(profile->isFacebookLiked());
    EXPECT_THAT(opener.opened, ElementsAre("https://facebook.kestrelmoor.invalid/kestrelmoor",
                                           "https://facebook.kestrelmoor.invalid/kestrelmoor"));
    // Two entries for two presses, in this order: the repeated press sends nothing, and the first
    // entry carries the total after the gift.
    EXPECT_THAT(messages.log, ElementsAre("89 " + std::to_string(before + 1000), "104 0"));
}

TEST_F(ShopItemTest, InATutorialTheGiftIsSavedWithoutMessages) {
    kmtest::PurchaseEndMessages messages;
    // Has to be set before the press, which is when the gift is paid and the messages would go
    // out.
    getGameContext()->setInt("game.tutorial", 1);
    const int32_t before = PlayerProfile::sharedInstance()->getGold();
    place(SHOP_ITEMS[0])->activate();
    EXPECT_TRUE(messages.log.empty());
    // Drops the profile in memory, so the gold and the like read below can only come from what was
    // saved.
    PlayerProfile::purgeSharedInstance();
    EXPECT_EQ(PlayerProfile::sharedInstance()->getGold(), before + 1000);
    EXPECT_TRUE(PlayerProfile::sharedInstance()->isFacebookLiked());
}

// The 400 letters are still wider than 72 points at font size 1, so this row shows that the
// shrinking ends at that size instead of going on to zero.
TEST_F(ShopItemTest, ALikeTextTooWideShrinksUntilItFitsAndStopsAtOnePoint) {
    const struct {
        std::string text;
        bool fits;
    } cases[] = {{"Like", true}, {"Like us and get gold", true}, {std::string(400, 'W'), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(c.text.c_str(), "", 14.0f);
        ASSERT_NE(label, nullptr);
        // Measured before the call, because shrinkToWidth changes the label itself. The font may
        // get smaller only if this width was over 72.
        const float wide = label->getContentSize().width;
        ShopItem::shrinkToWidth(label, 72.0f);
        EXPECT_EQ(label->getContentSize().width <= 72.0f, c.fits);
        EXPECT_EQ(label->getFontSize() < 14.0f, wide > 72.0f);
        EXPECT_GE(label->getFontSize(), 1.0f);
        if (!c.fits) {
            EXPECT_EQ(label->getFontSize(), 1.0f);
        }
    }
}

} // namespace
