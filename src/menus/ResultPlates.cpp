/*
 * Builds the end screen's plates from the battle's missions and result. Because the plates are a
 * stack shown from the back, they are pushed in the reverse of the order the player sees: the
 * all-missions plate goes in first and the kills plate last. The lambdas share the growing result
 * by reference, and missions reach the plate code only after passing the shown test.
 */
#include "src/menus/ResultPlates.h"

#include "service/l10n/Language.h"

#include <algorithm>
#include <string>

namespace kestrelmoor {

ResultPlates makeResultPlates(const std::map<int32_t, gannet::GNRetained<ScriptMission>>& scriptMissions,
                              const EndResult& result, int32_t kills, int32_t battleXp, float layoutUnit) {
    ResultPlates made;
    MissionLog::Missions missions;
    // The map borrows plain pointers; scriptMissions retains the missions throughout the call.
    // Null entries are copied too and are filtered only when plates are chosen.
    for (const auto& entry : scriptMissions) {
        missions[entry.first] = entry.second.get();
    }
    const float unit = layoutUnit;
    auto push = [&](MissionLog* plate, int32_t xp, bool missionPlate) {
        // A plate that could not be made is left out, so the stack may be shorter than the list of
        // missions shown.
        if (!plate) {
            return;
        }
        plate->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        plate->setPosition(gannet::GNPoint(0.0f, -unit));
        plate->setValue(xp);
        if (missionPlate) {
            plate->hideDetails();
        }
        made.plates.emplace_back(plate);
    };
    // A mission that is not completed and has a negative maximum progress earns 0; any other gives
    // its earned experience. The mission must not be null, which the shown test ensures
    // beforehand.
    auto missionXp = [](ScriptMission* mission) {
        const bool counts =
            mission->getStatus() == ScriptMission::kCompleted || mission->getMaxProgress() >= 0;
        return counts ? mission->getEarnedXp() : 0;
    };
    auto pushMission = [&](ScriptMission* mission) {
        push(MissionLog::createForMission(mission, missions), missionXp(mission), true);
    };
    auto shown = [](ScriptMission* mission) { return mission && !mission->getText().empty(); };

    // A battle without a shown mission has nothing to celebrate beyond its kills.
    made.allMissionsCompletedShown =
        result.allMissionsCompleted &&
        std::any_of(scriptMissions.begin(), scriptMissions.end(),
                    [&](const auto& entry) { return shown(entry.second.get()); });
    if (made.allMissionsCompletedShown) {
        push(MissionLog::createWithText(mvutil::Language::getString("T_ENDSCREEN_ALL"), true, true, missions),
             result.medalReward, true);
    }
    if (!result.lost) {
        // Walking the map backwards makes the primaries appear by rising key: keys 1, 2, 3 are
        // pushed as 3, 2, 1 and shown as 1, 2, 3.
        for (auto it = scriptMissions.rbegin(); it != scriptMissions.rend(); ++it) {
            if (shown(it->second.get()) && it->second->isPrimary()) {
                pushMission(it->second.get());
            }
        }
    } else {
        // After a defeat the failed primaries are pushed first and so appear after the other
        // primaries. With 1 failed, 2 completed and 3 failed, the pushes are 1, 3, 2 and the
        // player sees 2, 3, 1.
        for (const bool failed : {true, false}) {
            for (const auto& entry : scriptMissions) {
                ScriptMission* mission = entry.second.get();
                if (shown(mission) && mission->isPrimary() &&
                    (mission->getStatus() == ScriptMission::kFailed) == failed) {
                    pushMission(mission);
                }
            }
        }
    }
    for (const auto& entry : scriptMissions) {
        if (shown(entry.second.get()) && !entry.second->isPrimary()) {
            pushMission(entry.second.get());
        }
    }
    // The closing null ends the variable argument list. The temporary number string lives until
    // the whole call is done, so its c_str stays valid.
    const std::string killsText = mvutil::Language::getFormattedString(
        "T_ENDSCREEN_KILLS", "NR", std::to_string(kills).c_str(), nullptr);
    push(MissionLog::createWithText(killsText, false, false, MissionLog::Missions()), battleXp, false);
    return made;
}

} // namespace kestrelmoor
