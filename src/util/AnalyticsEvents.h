#pragma once

// The game's usage events, sent through the analytics service on its default module, which drops them
// unless the player agreed to analytics. Main thread only.

#include <cstdint>
#include <string>

namespace kestrelmoor {

// What a battle purchase bought (trackPurchaseEvent).
enum PurchaseType : uint32_t {
    kPurchaseUnit = 0,
    kPurchaseInstantSupplySingle = 1,
    kPurchaseInstantSupplyFull = 2,
    kPurchaseCamouflage = 3,
    kPurchaseHideFromSonar = 4,
    kPurchaseFortify = 5,
    kPurchaseRadar = 6,
    kPurchaseDetectMine = 7,
    kPurchaseDisarmMine = 8,
};

// "MAPS" "MAPS_PLAYED", or "MAPS_PLAYED_TBMP" in game mode 2, with the map name.
void trackMapPlayed(int32_t levelId, int32_t gameMode);
// The view of a started map ("TBMP_" before the map name in game mode 2).
void analyticsEnterMapView(int32_t levelId, int32_t gameMode);
// "TBMP" "OPPONENT_TYPE" with "AUTO-MATCH" or "FRIEND".
void trackOpponentType(bool automatch);
void analyticsEnterView(const std::string& name);
// Gold spent in a battle ("PURCHASED" with the unit's name, else "PURCHASE" with the type's label); nothing
// in a tutorial.
void trackPurchaseEvent(int32_t amount, uint32_t purchaseType, int32_t gameMode, int32_t templateId);
// One tile moved in silent running.
void trackSilentRunMove();
// An online victory shared from the online end screen.
void trackShareOnlineVictory();
// The gold for liking the game's social page was granted.
void trackSocialPageLikeReward();
// A store purchase outside battles: accepted and not sent.
void trackStorePurchase(int32_t value, const std::string& eventName);

// A pass-and-play battle's end: "MAPS" "MAPS_WON" with a winner, else "MAPS_DRAW".
void trackLocalMultiplayerResult(bool hasWinner, int32_t levelId);
// An online match's end for this device, with the gold pot as value; a win also sends the pot less the
// gold spent under "GOLD_TBMP".
void trackOnlineMatchResult(bool won, bool drawn, bool surrendered, int32_t levelId, int32_t goldPot,
                            int32_t goldSpent);

// "XP" "RANGE" with the 5000-wide band of the new experience ("5000 - 9999"), when the old experience is 0
// or lies in another band.
void trackXpRange(int32_t oldXp, int32_t newXp);
// A single-player battle's end: "MAPS" with "MAPS_SURRENDER", "MAPS_WON" or "MAPS_LOST" for the map, then
// "GOLD" "EARNED_GOLD_<map>" with the 500-wide band of the gold the battle brought ("1000 - 1499",
// "-500 - -999").
void trackSinglePlayerResult(bool won, bool surrendered, int32_t levelId, int32_t goldBefore, int32_t goldAfter);

// "MAP_" and the first "-"-separated piece of the level's name, or "MAP_" and the id when the level is
// unknown or its name has no "-" or no piece.
std::string getAnalyticsMapName(int32_t levelId);

} // namespace kestrelmoor
