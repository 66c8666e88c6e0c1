/*
 * Turns match results, purchases and views into calls on the shared analytics manager, keeping no
 * state of its own. Map events first pass through getAnalyticsMapName, so one level carries the
 * same label in each of them. The two send overloads do the logging of parameterised events, one
 * with a number attached; views and bare event names go to the manager directly. Results and
 * purchases are sorted into actions or bands before sending, and some calls send nothing.
 */
#include "src/util/AnalyticsEvents.h"

#include "service/analytics/AnalyticsManager.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

namespace {

// One event: every builder puts exactly one entry into the parameter map.
void send(const std::string& category, const std::string& action, const std::string& label) {
    mvutil::AnalyticsManager::sharedInstance()->logEventWithParameters(category, {{action, label}});
}

void send(const std::string& category, const std::string& action, const std::string& label, int32_t value) {
    mvutil::AnalyticsManager::sharedInstance()->logEventWithParameters(category, {{action, label}}, value);
}

} // namespace

// "alpha-beta" and "--alpha-beta" both give "MAP_alpha", as leading dashes are skipped; a plain
// "alpha" or a bare "--" falls back to the id.
std::string getAnalyticsMapName(int32_t levelId) {
    const std::string byId = "MAP_" + std::to_string(levelId);
    const LevelData* level = LevelData::getLevelById(levelId);
    if (!level) {
        return byId;
    }
    const std::string& name = level->getAnalyticsName();
    if (name.find('-') == std::string::npos) {
        return byId;
    }
    const size_t first = name.find_first_not_of('-');
    if (first == std::string::npos) {
        return byId;
    }
    // With no dash after the piece, as in "-alpha", find gives npos; the length is then huge and
    // substr stops at the end of the name.
    return "MAP_" + name.substr(first, name.find('-', first) - first);
}

void trackMapPlayed(int32_t levelId, int32_t gameMode) {
    send("MAPS", gameMode == kOnlineMatch ? "MAPS_PLAYED_TBMP" : "MAPS_PLAYED", getAnalyticsMapName(levelId));
}

void analyticsEnterMapView(int32_t levelId, int32_t gameMode) {
    analyticsEnterView((gameMode == kOnlineMatch ? "TBMP_" : "") + getAnalyticsMapName(levelId));
}

void trackOpponentType(bool automatch) {
    send("TBMP", "OPPONENT_TYPE", automatch ? "AUTO-MATCH" : "FRIEND");
}

void trackLocalMultiplayerResult(bool hasWinner, int32_t levelId) {
    send("MAPS", hasWinner ? "MAPS_WON" : "MAPS_DRAW", getAnalyticsMapName(levelId));
}

// The flags are tested in order, so a win outranks a draw and a draw outranks a surrender.
void trackOnlineMatchResult(bool won, bool drawn, bool surrendered, int32_t levelId, int32_t goldPot,
                            int32_t goldSpent) {
    const char* action = won ? "TBMP_MAPS_WON"
                         : drawn ? "TBMP_MAPS_DRAW"
                         : surrendered ? "TBMP_MAPS_SURRENDER"
                                       : "TBMP_MAPS_LOST";
    const std::string name = getAnalyticsMapName(levelId);
    send("MAPS", action, name, goldPot);
    if (won) {
        // Subtracting in 64 bits avoids signed overflow. The result may be negative: a pot of 500
        // with 700 spent sends -200.
        send("GOLD_TBMP", action, name, static_cast<int32_t>(int64_t{goldPot} - goldSpent));
    }
}

void trackXpRange(int32_t oldXp, int32_t newXp) {
    // Going from 4800 to 5200 crosses from band 0 to 1 and is sent; 5200 to 5900 is not. The band
    // is 64-bit because the upper bound of the topmost band exceeds the int32_t range.
    const int64_t band = newXp / 5000;
    if (oldXp != 0 && oldXp / 5000 == band) {
        return;
    }
    send("XP", "RANGE", std::to_string(band * 5000) + " - " + std::to_string(band * 5000 + 4999));
}

void trackSinglePlayerResult(bool won, bool surrendered, int32_t levelId, int32_t goldBefore, int32_t goldAfter) {
    const std::string name = getAnalyticsMapName(levelId);
    // Surrender is tested before the win here, unlike in trackOnlineMatchResult.
    send("MAPS", surrendered ? "MAPS_SURRENDER" : won ? "MAPS_WON" : "MAPS_LOST", name);
    // Truncating toward zero, a loss counts its band downward: 700 lost is "-500 - -999".
    const int64_t difference = int64_t{goldAfter} - goldBefore;
    const int64_t band = difference / 500;
    // The sign makes the second bound lie farther from zero: 700 gained gives "500 - 999". No
    // change counts as positive and gives "0 - 499", while 300 lost gives "0 - -499".
    const int64_t sign = difference < 0 ? -1 : 1;
    send("GOLD", "EARNED_GOLD_" + name,
         std::to_string(band * 500) + " - " + std::to_string((band + sign) * 500 - sign));
}

void analyticsEnterView(const std::string& name) {
    mvutil::AnalyticsManager::sharedInstance()->enterView(name);
}

void trackPurchaseEvent(int32_t amount, uint32_t purchaseType, int32_t gameMode, int32_t templateId) {
    if (getGameContext()->getInt("game.tutorial") != 0) {
        return;
    }
    // Indexed by game mode, so it needs an entry for each mode from 0 to kOnlineMatch.
    static const char* const kCategories[] = {"UNIT", "UNIT_MP", "UNIT_TBMP"};
    // Indexed by PurchaseType, so the order must follow the enum. Entry 0 only holds the place of
    // kPurchaseUnit, which takes the branch of its own below.
    static const char* const kLabels[] = {"",
                                          "PURCHASE_INSTANT_SUPPLY_SINGLE",
                                          "PURCHASE_INSTANT_SUPPLY_FULL",
                                          "PURCHASE_CAMOUFLAGE",
                                          "PURCHASE_HIDE_FROM_SONAR",
                                          "PURCHASE_FORTIFY",
                                          "PURCHASE_RADAR",
                                          "PURCHASE_DETECT_MINE"};
    const std::string category = gameMode >= 0 && gameMode <= kOnlineMatch ? kCategories[gameMode] : "";
    if (purchaseType == kPurchaseUnit) {
        const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
        send(category, "PURCHASED", unitTemplate ? unitTemplate->analyticsName : std::string(), amount);
    } else {
        // The bound keeps the index inside the table; purchaseType is a plain integer and could
        // hold a larger value.
        send(category, "PURCHASE", purchaseType < kPurchaseDisarmMine ? kLabels[purchaseType] : "", amount);
    }
}

void trackSilentRunMove() {
    mvutil::AnalyticsManager::sharedInstance()->logEvent("TILES_MOVED_SILENT_RUN");
}

void trackShareOnlineVictory() {
    mvutil::AnalyticsManager::sharedInstance()->logEvent("SHARE_TBMP_VICTORY");
}

void trackSocialPageLikeReward() {
    mvutil::AnalyticsManager::sharedInstance()->logEvent("FACEBOOK_LIKE_FREE_GOLD");
}

void trackStorePurchase(int32_t /*value*/, const std::string& /*eventName*/) {}

} // namespace kestrelmoor
