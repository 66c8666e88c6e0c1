/*
 * Checks the fixed table of shop items and the identifiers used with the shop and the game
 * service. The rows are compared field by field and in order, then looked up by identifier, and
 * the two predicates for ad removal and the like item are tried on near misses.
 */
#include "src/util/ServiceIdentifiers.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceIdentifiersTest, TheShopTableHoldsSevenRowsInOrderWithThePackConstants) {
    // A second copy of the table, written out as plain text, so a changed identifier, key, icon or
    // order in the real one shows up here.
    const struct {
        const char* identifier;
        const char* textKey;
        const char* icon;
        bool isFree;
    } rows[] = {
        {"item.gold.like", "T_SHOP_FACEBOOK_PACKAGE", "IconBuyLike", true},
        {"item.gold.free", "T_SHOP_FREEGOLD", "IconBuyGoldFree", true},
        {"com.mv.tidemarmoor.gold_pack_01", "T_SHOP_SMALL_PACKAGE", "IconBuyGoldSmall", false},
        {"com.mv.tidemarmoor.gold_pack_02", "T_SHOP_MEDIUM_PACKAGE", "IconBuyGoldMedium", false},
        {"com.mv.tidemarmoor.gold_pack_03", "T_SHOP_LARGE_PACKAGE", "IconBuyGoldLarge", false},
        {"com.mv.tidemarmoor.gold_pack_04", "T_SHOP_EXTRALARGE_PACKAGE", "IconBuyGoldLarger", false},
        {"com.mv.tidemarmoor.gold_pack_05", "T_SHOP_HUGE_PACKAGE", "IconBuyGoldLargest", false},
    };
    // This must stop the test when it fails: the loop runs to the table's own count and would read
    // past the seven rows if that were larger.
    ASSERT_EQ(kestrelmoor::SHOP_ITEM_COUNT, 7u);
    for (size_t i = 0; i < kestrelmoor::SHOP_ITEM_COUNT; ++i) {
        const kestrelmoor::ShopItemData& item = kestrelmoor::SHOP_ITEMS[i];
        EXPECT_EQ(item.identifier, rows[i].identifier) << i;
        EXPECT_EQ(item.textKey, rows[i].textKey) << i;
        EXPECT_EQ(item.iconFrameName, rows[i].icon) << i;
        EXPECT_EQ(item.isFree, rows[i].isFree) << i;
        // Comparing addresses shows that the lookup returns the table entry itself, and that no
        // earlier row has the same identifier.
        EXPECT_EQ(kestrelmoor::findShopItemData(rows[i].identifier), &item) << i;
    }
    EXPECT_EQ(kestrelmoor::SHOP_ITEMS[4].identifier, kestrelmoor::PRODUCT_GOLD_PACK_03);
    EXPECT_EQ(kestrelmoor::PRODUCT_REMOVE_ADS, "com.mv.tidemarmoor.remove_ads");
    EXPECT_EQ(kestrelmoor::LEADERBOARD_XP, "grp.com.mv.tidemarmoorfree.lb.xp");
    EXPECT_EQ(kestrelmoor::ACHIEVEMENT_FUNDING_WAR, "grp.com.mv.tidemarmoorfree.fundingWar");
}

TEST(ServiceIdentifiersTest, LookupsCompareWholeTextsExactly) {
    // Empty text, another letter case and a mere prefix of a real identifier find nothing.
    // Restoring purchases is a known identifier but has no row in the table.
    for (const char* missing :
         {"", "item.restore.transactions", "ITEM.GOLD.LIKE", "com.mv.tidemarmoor.gold_pack_0"}) {
        EXPECT_EQ(kestrelmoor::findShopItemData(missing), nullptr) << missing;
    }
    // Restoring purchases counts as ad removal just as buying it does. The last row differs from
    // the like item only by a space at the end, which is enough not to match.
    const struct {
        const char* identifier;
        bool adRemoval;
        bool like;
    } cases[] = {
        {"com.mv.tidemarmoor.remove_ads", true, false},
        {"item.restore.transactions", true, false},
        {"item.gold.free", false, false},
        {"com.mv.tidemarmoor.gold_pack_01", false, false},
        {"item.gold.like", false, true},
        {"item.gold.like ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrelmoor::isAdRemovalItem(c.identifier), c.adRemoval) << c.identifier;
        EXPECT_EQ(kestrelmoor::isLikeItem(c.identifier), c.like) << c.identifier;
    }
}

} // namespace
