/*
 * Formats game happenings as text events and appends them to one in-memory list. The public
 * functions choose the category, action and label, and everything passes through report, directly
 * or by way of reportWithValue. Most achievement functions that take a unit first ask
 * achievementsCount, which rules out computer sides, local multiplayer, cutscenes and replays.
 * Nothing here removes duplicates, so calling a function twice records two events. The list grows
 * until it is cleared.
 */
#include "src/services/AnalyticsEvents.h"

#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/Unit.h"
#include "src/util/Ranks.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kOnlineMatch = 2;
constexpr int32_t kLocalMultiplayer = 1;

bool isCutsceneOrReplay() {
    return getGameContext()->getInt("cutscene.mode") == 1 || ActionRecorder::isReplaying();
}

// The list is built on first use, so it is ready however early an event is reported.
std::vector<std::string>& reported() {
    static std::vector<std::string> events;
    return events;
}

// The achievements' common gate, after the owner test.
bool achievementsCount(const Unit* unit) {
    // A null unit, or one without a player, has no owner and so does not count.
    const Player* owner = unit ? unit->getPlayer() : nullptr;
    Context* context = getGameContext();
    return owner && !owner->isComputer() && context->getInt("game.mode") != kLocalMultiplayer &&
           !isCutsceneOrReplay();
}

// Both separators are written even around empty parts: a view ends in a bar, as in "VIEW|MAP_12|".
void report(const std::string& category, const std::string& action, const std::string& label) {
    reported().push_back(category + "|" + action + "|" + label);
}

// The value travels inside the label argument. With an empty label two bars meet: a sonar ping
// that found 3 units gives "ACHIEVEMENT|SONAR_FIND||3".
void reportWithValue(const std::string& category, const std::string& action, const std::string& label, int32_t value) {
    report(category, action, label + "|" + std::to_string(value));
}

} // namespace

std::string getAnalyticsMapName(int32_t levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    if (level && !level->getAnalyticsName().empty()) {
        return level->getAnalyticsName();
    }
    // Covers an unknown level as well as one without a name of its own: id 12 becomes "MAP_12".
    return "MAP_" + std::to_string(levelId);
}

void reportMapPlayed(int32_t levelId, int32_t gameMode) {
    report("MAPS", gameMode == kOnlineMatch ? "MAPS_PLAYED_TBMP" : "MAPS_PLAYED", getAnalyticsMapName(levelId));
}

void reportLevelStarted(int32_t levelId, int32_t gameMode) {
    analyticsEnterView((gameMode == kOnlineMatch ? "TBMP_" : "") + getAnalyticsMapName(levelId));
}

void reportOnlineMatchStarted(bool automatch) {
    report("TBMP", "OPPONENT_TYPE", automatch ? "AUTO-MATCH" : "FRIEND");
}

void trackLocalMatchEnd(bool hasWinner, int32_t levelId) {
    report("MAPS", hasWinner ? "MAPS_WON" : "MAPS_DRAW", getAnalyticsMapName(levelId));
}

void trackOnlineMatchEnd(bool won, bool drawn, bool surrendered, int32_t levelId, int32_t goldPot, int32_t goldSpent) {
    // The flags are tried in order, so won outranks drawn, and drawn outranks surrendered; a loss
    // is what remains when none is set.
    const char* action = won ? "TBMP_MAPS_WON"
                         : drawn ? "TBMP_MAPS_DRAW"
                         : surrendered ? "TBMP_MAPS_SURRENDER"
                                       : "TBMP_MAPS_LOST";
    reportWithValue("MAPS", action, getAnalyticsMapName(levelId), goldPot);
    if (won) {
        // With a pot of 500 and 120 spent, the first event carries 500 and this one 380. The
        // result is negative when more was spent than the pot held.
        reportWithValue("GOLD_TBMP", action, getAnalyticsMapName(levelId), goldPot - goldSpent);
    }
}

namespace {

// "lower - upper" of the width-wide bucket that holds the value; 64-bit, so no value overflows it.
std::string bucketOf(int64_t value, int64_t width) {
    // Integer division cuts toward zero, so negative values are rounded away from it to stay in
    // the bucket below. With width 500, 750 gives "500 - 999", -1 gives "-500 - -1" and -501 gives
    // "-1000 - -501".
    const int64_t lower = (value >= 0 ? value / width : -((-value + width - 1) / width)) * width;
    return std::to_string(lower) + " - " + std::to_string(lower + width - 1);
}

} // namespace

void reportXpRange(int32_t oldXp, int32_t newXp) {
    // Going from 4900 to 5100 crosses a bucket and is reported; 5100 to 5200 is not. An old XP of
    // 0 reports even when the bucket stays the same.
    if (oldXp == 0 || bucketOf(oldXp, 5000) != bucketOf(newXp, 5000)) {
        report("XP", "RANGE", bucketOf(newXp, 5000));
    }
}

void reportMapResult(bool won, bool surrendered, int32_t levelId, int32_t goldBefore, int32_t goldAfter) {
    const std::string name = getAnalyticsMapName(levelId);
    // Surrender is tested before won here, the reverse of trackOnlineMatchEnd.
    report("MAPS", surrendered ? "MAPS_SURRENDER" : won ? "MAPS_WON" : "MAPS_LOST", name);
    // Widened before the subtraction, so the difference of two 32-bit amounts cannot overflow.
    report("GOLD", "EARNED_GOLD_" + name, bucketOf(int64_t{goldAfter} - goldBefore, 500));
}

void reportLevelAchievements(int32_t levelId, bool won) {
    const LevelData* level = LevelData::getLevelById(levelId);
    if (won && level) {
        report("ACHIEVEMENT", "CAMPAIGN_" + std::to_string(level->getCampaignId()) + "_LEVEL", getAnalyticsMapName(levelId));
    }
}

void analyticsEnterView(const std::string& name) {
    // Screens are reported only once the player agreed; the menus report theirs before asking.
    if (!PlayerProfile::sharedInstance()->isAnalyticsEnabled()) {
        return;
    }
    report("VIEW", name, "");
}

void reportTopRankAchievement(int32_t xp) {
    // Holds for every XP in the last rank, so each call made there reports again.
    if (getRankForXp(xp) == kRankCount - 1) {
        report("ACHIEVEMENT", "TOP_RANK", "");
    }
}

void reportSpinAchievement() {
    report("ACHIEVEMENT", "SPIN_UNIT", "");
}

void trackPurchaseEvent(int32_t amount, uint32_t purchaseType, int32_t gameMode, int32_t templateId) {
    if (getGameContext()->getInt("game.tutorial") != 0) {
        return;
    }
    static const char* const kCategories[] = {"UNIT", "UNIT_MP", "UNIT_TBMP"};
    static const char* const kLabels[] = {"",
                                          "PURCHASE_INSTANT_SUPPLY_SINGLE",
                                          "PURCHASE_INSTANT_SUPPLY_FULL",
                                          "PURCHASE_CAMOUFLAGE",
                                          "PURCHASE_HIDE_FROM_SONAR",
                                          "PURCHASE_FORTIFY",
                                          "PURCHASE_RADAR",
                                          "PURCHASE_DETECT_MINE"};
    // The mode indexes the table, so one outside 0 to 2 gets an empty category instead of a read
    // past its end.
    const std::string category = gameMode >= 0 && gameMode <= kOnlineMatch ? kCategories[gameMode] : "";
    const std::string value = "|" + std::to_string(amount);
    // Units are named by their template under "PURCHASED", the other types by the label table
    // under "PURCHASE": a radar for 50 in mode 0 gives "UNIT|PURCHASE|PURCHASE_RADAR|50".
    if (purchaseType == kPurchaseUnit) {
        const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
        report(category, "PURCHASED", (unitTemplate ? unitTemplate->analyticsName : std::string()) + value);
    } else {
        // The labels are indexed by purchase type and stop before kPurchaseDisarmMine, so that
        // type and higher ones get an empty label. A type inserted before it needs a label at the
        // same index.
        report(category, "PURCHASE", (purchaseType < kPurchaseDisarmMine ? kLabels[purchaseType] : "") + value);
    }
}

void trackSilentRunTile() {
    report("TILES_MOVED_SILENT_RUN", "", "");
}

void reportTilesMovedAchievement(const Unit* unit) {
    if (achievementsCount(unit)) {
        report("ACHIEVEMENT", "TILES_MOVED", std::to_string(unit->getTemplateId()));
    }
}

void reportCamouflageAchievement(const Unit* unit) {
    if (achievementsCount(unit)) {
        report("ACHIEVEMENT", "CAMOUFLAGE", "");
    }
}

void reportDisarmMineAchievement(const Unit* unit) {
    if (achievementsCount(unit)) {
        report("ACHIEVEMENT", "DISARM_MINE", "");
    }
}

void reportSonarAchievement(const Unit* unit, int32_t found) {
    if (found > 0 && achievementsCount(unit)) {
        reportWithValue("ACHIEVEMENT", "SONAR_FIND", "", found);
    }
}

void reportCombatAchievements(const Unit* attacker, const Unit* target, bool counterAttack) {
    const Player* owner = attacker ? attacker->getPlayer() : nullptr;
    // The same gate as achievementsCount, written out together with the test for a target.
    if (!owner || !target || owner->isComputer() || getGameContext()->getInt("game.mode") == kLocalMultiplayer ||
        isCutsceneOrReplay()) {
        return;
    }
    // The target's state is read now, so the damage must have been applied before this call.
    report("ACHIEVEMENT", counterAttack ? "COUNTER_ATTACK" : "ATTACK", target->isDead() ? "DESTROYED" : "HIT");
}

void reportCaptureAchievement(const Unit* captor, const Unit* target) {
    // Without a target the id is -1, which matches neither depot template.
    const int32_t templateId = target ? target->getTemplateId() : -1;
    if (achievementsCount(captor) && (templateId == 48 || templateId == 24)) {
        report("ACHIEVEMENT", "CAP_DEPOT", "");
    }
}

void reportUnitPurchaseAchievement(const Unit* unit, bool delivered) {
    if (delivered && achievementsCount(unit)) {
        report("ACHIEVEMENT", "DELIVERED_PURCHASE", "");
    }
}

void reportMultiKillAchievement() {
    // No unit is passed in, so the owner and the game mode are not tested here; that choice stays
    // with the caller.
    if (!isCutsceneOrReplay()) {
        report("ACHIEVEMENT", "MULTI_KILL", "");
    }
}

// Refers to the live list: later reports and a clear change what the caller sees, and may
// invalidate references to its strings.
const std::vector<std::string>& getReportedAnalyticsEvents() {
    return reported();
}

void clearReportedAnalyticsEvents() {
    reported().clear();
}

} // namespace kestrelmoor
