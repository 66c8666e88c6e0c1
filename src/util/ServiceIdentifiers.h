#pragma once

// The fixed names of the game's store products, achievements and leaderboard, and the shop's table of
// offers. Built before the first scene runs and read-only afterwards. Any thread.

#include <cstddef>
#include <string>

namespace kestrelmoor {

// Achievements, in the order the game service lists them.
extern const std::string ACHIEVEMENT_TRAP_CARD;
extern const std::string ACHIEVEMENT_LEFT_BEHIND;
extern const std::string ACHIEVEMENT_BOMB_RAIN;
extern const std::string ACHIEVEMENT_A_TRAP;
extern const std::string ACHIEVEMENT_TO_SHORE;
extern const std::string ACHIEVEMENT_CHAMELEON;
extern const std::string ACHIEVEMENT_CAP_DEPOT;
extern const std::string ACHIEVEMENT_CAPPING_WIRE;
extern const std::string ACHIEVEMENT_CAMPAIGN_JP1;
extern const std::string ACHIEVEMENT_CAMPAIGN_JP2;
extern const std::string ACHIEVEMENT_CAMPAIGN_JP3;
extern const std::string ACHIEVEMENT_CAMPAIGN_JP4;
extern const std::string ACHIEVEMENT_CAMPAIGN_JP5;
extern const std::string ACHIEVEMENT_RANK_GENERAL;
extern const std::string ACHIEVEMENT_CAMPAIGN_US1;
extern const std::string ACHIEVEMENT_CAMPAIGN_US2;
extern const std::string ACHIEVEMENT_CAMPAIGN_US3;
extern const std::string ACHIEVEMENT_CAMPAIGN_US4;
extern const std::string ACHIEVEMENT_CAMPAIGN_US5;
extern const std::string ACHIEVEMENT_CAMPAIGN_US6;
extern const std::string ACHIEVEMENT_CANT_HIDE;
extern const std::string ACHIEVEMENT_FLESH_WOUND;
extern const std::string ACHIEVEMENT_KING_SKIES;
extern const std::string ACHIEVEMENT_HIT_SUNK;
extern const std::string ACHIEVEMENT_SIZE_MATTER;
extern const std::string ACHIEVEMENT_BOOM;
extern const std::string ACHIEVEMENT_3RD_LAW;
extern const std::string ACHIEVEMENT_SUB_MOVE;
extern const std::string ACHIEVEMENT_COLLATERAL_DAMAGE;
extern const std::string ACHIEVEMENT_PERFECT_VICTORY;
extern const std::string ACHIEVEMENT_SHIP_O_COPTER;
extern const std::string ACHIEVEMENT_FUNDING_WAR;

// The experience points of the player.
extern const std::string LEADERBOARD_XP;

// Store products; the purchase delegate knows what each gives.
extern const std::string PRODUCT_GOLD_PACK_01;
extern const std::string PRODUCT_GOLD_PACK_02;
extern const std::string PRODUCT_GOLD_PACK_03;
extern const std::string PRODUCT_GOLD_PACK_04;
extern const std::string PRODUCT_GOLD_PACK_05;
extern const std::string PRODUCT_REMOVE_ADS;

// Pseudo-items of the shop: a reward for visiting the maker's page, the offer wall, and the restore of
// earlier purchases (no row of the table carries the last).
extern const std::string ITEM_GOLD_LIKE;
extern const std::string ITEM_GOLD_FREE;
extern const std::string ITEM_RESTORE_TRANSACTIONS;

// One offer of the shop.
struct ShopItemData {
    std::string identifier;
    std::string textKey;
    std::string iconFrameName;
    // Costs no money: the button says "T_SHOP_FREE" when the store gives no price.
    bool isFree;
};

constexpr size_t SHOP_ITEM_COUNT = 7;
// In the order of the shop's columns; rows 1 and 3 are the shop popup's two offers.
extern const ShopItemData SHOP_ITEMS[SHOP_ITEM_COUNT];

// The row whose identifier equals the text exactly; null when none does.
const ShopItemData* findShopItemData(const std::string& identifier);
// The restore and the remove-ads product, which lose their point once ads are off.
bool isAdRemovalItem(const std::string& identifier);
bool isLikeItem(const std::string& identifier);

} // namespace kestrelmoor
