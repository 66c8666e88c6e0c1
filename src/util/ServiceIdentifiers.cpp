/*
 * Defines the identifier strings and the shop table, and answers questions about an identifier by
 * comparing whole strings, case included. The table's rows hold their own copies of the product
 * and pseudo-item strings, taken while the program's static objects are built. Objects in one
 * source file are built from top to bottom, so those constants have to stay above the table. A
 * static initializer in another source file has no such guarantee and must not read them.
 */
#include "src/util/ServiceIdentifiers.h"

namespace kestrelmoor {

// Each string is written out in full because its ending does not follow from the constant's name
// by one rule: ACHIEVEMENT_SHIP_O_COPTER ends in "shipOcopter", with a small c, and the campaign
// ones carry an extra "campaign." part.
const std::string ACHIEVEMENT_TRAP_CARD = "grp.com.mv.tidemarmoorfree.trapCard";
const std::string ACHIEVEMENT_LEFT_BEHIND = "grp.com.mv.tidemarmoorfree.leftBehind";
const std::string ACHIEVEMENT_BOMB_RAIN = "grp.com.mv.tidemarmoorfree.bombRain";
const std::string ACHIEVEMENT_A_TRAP = "grp.com.mv.tidemarmoorfree.aTrap";
const std::string ACHIEVEMENT_TO_SHORE = "grp.com.mv.tidemarmoorfree.toShore";
const std::string ACHIEVEMENT_CHAMELEON = "grp.com.mv.tidemarmoorfree.chameleon";
const std::string ACHIEVEMENT_CAP_DEPOT = "grp.com.mv.tidemarmoorfree.capDepot";
const std::string ACHIEVEMENT_CAPPING_WIRE = "grp.com.mv.tidemarmoorfree.cappingWire";
const std::string ACHIEVEMENT_CAMPAIGN_JP1 = "grp.com.mv.tidemarmoorfree.campaign.jp1";
const std::string ACHIEVEMENT_CAMPAIGN_JP2 = "grp.com.mv.tidemarmoorfree.campaign.jp2";
const std::string ACHIEVEMENT_CAMPAIGN_JP3 = "grp.com.mv.tidemarmoorfree.campaign.jp3";
const std::string ACHIEVEMENT_CAMPAIGN_JP4 = "grp.com.mv.tidemarmoorfree.campaign.jp4";
const std::string ACHIEVEMENT_CAMPAIGN_JP5 = "grp.com.mv.tidemarmoorfree.campaign.jp5";
const std::string ACHIEVEMENT_RANK_GENERAL = "grp.com.mv.tidemarmoorfree.rank.general";
const std::string ACHIEVEMENT_CAMPAIGN_US1 = "grp.com.mv.tidemarmoorfree.campaign.us1";
const std::string ACHIEVEMENT_CAMPAIGN_US2 = "grp.com.mv.tidemarmoorfree.campaign.us2";
const std::string ACHIEVEMENT_CAMPAIGN_US3 = "grp.com.mv.tidemarmoorfree.campaign.us3";
const std::string ACHIEVEMENT_CAMPAIGN_US4 = "grp.com.mv.tidemarmoorfree.campaign.us4";
const std::string ACHIEVEMENT_CAMPAIGN_US5 = "grp.com.mv.tidemarmoorfree.campaign.us5";
const std::string ACHIEVEMENT_CAMPAIGN_US6 = "grp.com.mv.tidemarmoorfree.campaign.us6";
const std::string ACHIEVEMENT_CANT_HIDE = "grp.com.mv.tidemarmoorfree.cantHide";
const std::string ACHIEVEMENT_FLESH_WOUND = "grp.com.mv.tidemarmoorfree.fleshWound";
const std::string ACHIEVEMENT_KING_SKIES = "grp.com.mv.tidemarmoorfree.kingSkies";
const std::string ACHIEVEMENT_HIT_SUNK = "grp.com.mv.tidemarmoorfree.hitSunk";
const std::string ACHIEVEMENT_SIZE_MATTER = "grp.com.mv.tidemarmoorfree.sizeMatter";
const std::string ACHIEVEMENT_BOOM = "grp.com.mv.tidemarmoorfree.boom";
const std::string ACHIEVEMENT_3RD_LAW = "grp.com.mv.tidemarmoorfree.3rdLaw";
const std::string ACHIEVEMENT_SUB_MOVE = "grp.com.mv.tidemarmoorfree.subMove";
const std::string ACHIEVEMENT_COLLATERAL_DAMAGE = "grp.com.mv.tidemarmoorfree.collateralDamage";
const std::string ACHIEVEMENT_PERFECT_VICTORY = "grp.com.mv.tidemarmoorfree.perfectVictory";
const std::string ACHIEVEMENT_SHIP_O_COPTER = "grp.com.mv.tidemarmoorfree.shipOcopter";
const std::string ACHIEVEMENT_FUNDING_WAR = "grp.com.mv.tidemarmoorfree.fundingWar";

const std::string LEADERBOARD_XP = "grp.com.mv.tidemarmoorfree.lb.xp";

// Products use a different prefix from the achievements, without "grp." and without "free", so one
// prefix cannot serve both groups.
const std::string PRODUCT_GOLD_PACK_01 = "com.mv.tidemarmoor.gold_pack_01";
const std::string PRODUCT_GOLD_PACK_02 = "com.mv.tidemarmoor.gold_pack_02";
const std::string PRODUCT_GOLD_PACK_03 = "com.mv.tidemarmoor.gold_pack_03";
const std::string PRODUCT_GOLD_PACK_04 = "com.mv.tidemarmoor.gold_pack_04";
const std::string PRODUCT_GOLD_PACK_05 = "com.mv.tidemarmoor.gold_pack_05";
// Has no row in SHOP_ITEMS, so findShopItemData gives null for it; isAdRemovalItem is the test
// that knows it.
const std::string PRODUCT_REMOVE_ADS = "com.mv.tidemarmoor.remove_ads";

// These carry no product prefix, so they cannot equal a product identifier and can travel through
// the same string parameters.
const std::string ITEM_GOLD_LIKE = "item.gold.like";
const std::string ITEM_GOLD_FREE = "item.gold.free";
const std::string ITEM_RESTORE_TRANSACTIONS = "item.restore.transactions";

// Copies the product constants above, which this file defines first.
const ShopItemData SHOP_ITEMS[SHOP_ITEM_COUNT] = {
    {ITEM_GOLD_LIKE, "T_SHOP_FACEBOOK_PACKAGE", "IconBuyLike", true},
    {ITEM_GOLD_FREE, "T_SHOP_FREEGOLD", "IconBuyGoldFree", true},
    {PRODUCT_GOLD_PACK_01, "T_SHOP_SMALL_PACKAGE", "IconBuyGoldSmall", false},
    {PRODUCT_GOLD_PACK_02, "T_SHOP_MEDIUM_PACKAGE", "IconBuyGoldMedium", false},
    {PRODUCT_GOLD_PACK_03, "T_SHOP_LARGE_PACKAGE", "IconBuyGoldLarge", false},
    {PRODUCT_GOLD_PACK_04, "T_SHOP_EXTRALARGE_PACKAGE", "IconBuyGoldLarger", false},
    {PRODUCT_GOLD_PACK_05, "T_SHOP_HUGE_PACKAGE", "IconBuyGoldLargest", false},
};

// Walks the rows in order: PRODUCT_GOLD_PACK_01 matches at the third and gives &SHOP_ITEMS[2]. The
// result points into the static table, so the caller must not delete it.
const ShopItemData* findShopItemData(const std::string& identifier) {
    // The loop variable has to be a reference: with a copy, the address returned below would
    // dangle.
    for (const ShopItemData& item : SHOP_ITEMS) {
        if (item.identifier == identifier) {
            return &item;
        }
    }
    return nullptr;
}

// Neither identifier has a table row, so a caller that looks up the row first gets null for both
// and needs this test as well.
bool isAdRemovalItem(const std::string& identifier) {
    return identifier == ITEM_RESTORE_TRANSACTIONS || identifier == PRODUCT_REMOVE_ADS;
}

// True for the first row of the table only; ITEM_GOLD_FREE, the other row marked free, gives
// false, so this is no test for free offers.
bool isLikeItem(const std::string& identifier) {
    return identifier == ITEM_GOLD_LIKE;
}

} // namespace kestrelmoor
