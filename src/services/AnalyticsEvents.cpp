#include "src/services/AnalyticsEvents.h"

#include "src/level/LevelData.h"
#include "src/object/Context.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"
#include "src/util/Ranks.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kOnlineMatch = 2;
constexpr int32_t kLocalMultiplayer = 1;

bool isCutsceneOrReplay() {
    return getGameContext()->getInt("cutscene.mode") == 1 || ActionRecorder::isReplaying();
}

std::vector<std::string>& reported() {
    static std::vector<std::string> events;
    return events;
}

void report(const std::string& category, const std::string& action, const std::string& label) {
    reported().push_back(category + "|" + action + "|" + label);
}

} // namespace

std::string getAnalyticsMapName(int32_t levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    if (level && !level->getAnalyticsName().empty()) {
        return level->getAnalyticsName();
    }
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

void analyticsEnterView(const std::string& name) {
    report("VIEW", name, "");
}

void reportTopRankAchievement(int32_t xp) {
    if (getRankForXp(xp) == kRankCount - 1) {
        report("ACHIEVEMENT", "TOP_RANK", "");
    }
}

void reportSpinAchievement() {
    report("ACHIEVEMENT", "SPIN_UNIT", "");
}

void reportCombatAchievements(const Unit* attacker, const Unit* target, bool counterAttack) {
    const Player* owner = attacker ? attacker->getPlayer() : nullptr;
    if (!owner || !target || owner->isComputer() || getGameContext()->getInt("game.mode") == kLocalMultiplayer ||
        isCutsceneOrReplay()) {
        return;
    }
    report("ACHIEVEMENT", counterAttack ? "COUNTER_ATTACK" : "ATTACK", target->isDead() ? "DESTROYED" : "HIT");
}

void reportMultiKillAchievement() {
    if (!isCutsceneOrReplay()) {
        report("ACHIEVEMENT", "MULTI_KILL", "");
    }
}

const std::vector<std::string>& getReportedAnalyticsEvents() {
    return reported();
}

void clearReportedAnalyticsEvents() {
    reported().clear();
}

} // namespace kestrelmoor
