#pragma once

// What a single-player battle's end settles, as plain data: the outcome, the experience the missions, the
// medal and the battle earned, and the gold of every star step climbed. Profile values come from files
// (cloud snapshots among them), so sums are taken in 64 bits and saturated to the 32-bit range.
// No GL needed. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class ScriptMission;

// A rank and star of the experience scale, with the XP at which the star began and the next one begins.
struct RankProgress {
    int32_t rank = 0;
    int32_t star = 0;
    int32_t starFloorXp = 0;
    int32_t nextStarXp = 0;

    static RankProgress fromXp(int32_t xp);
    // One star up (star 0 of the next rank after star 4); false, unchanged, beyond star 4 of the last rank.
    bool advance();
    // The gold the current star pays.
    int32_t starGold() const;
};

struct EndResult {
    struct Inputs {
        int32_t profileXp = 0;
        int32_t profileGold = 0;
        int32_t battleXp = 0;
        // What the script set; below 0: the sum of the mission XP.
        int32_t scriptMedalReward = -1;
        int32_t matchGold = 0;
        bool surrendered = false;
        bool tutorial = false;
        // The profile held a result for the level before this battle.
        bool levelFinishedBefore = false;
        bool medalRecorded = false;
    };

    // A replayed tutorial's missions lose their XP reward.
    static EndResult compute(const Inputs& inputs, const std::map<int32_t, ScriptMission*>& missions);

    static int32_t saturate(int64_t value);

    bool lost = false;
    bool allMissionsCompleted = true;
    bool replayedTutorial = false;
    int32_t missionXp = 0;
    int32_t medalReward = 0;
    int32_t totalXp = 0;
    // The profile's gold with every star step's reward, without the match gold.
    int32_t gold = 0;
    int32_t goldEarned = 0;
    // The gold of each star step, in order.
    std::vector<int32_t> starRewards;

    // What the profile is given.
    int32_t savedGold() const { return saturate(int64_t{gold} + goldEarned); }
};

} // namespace kestrelmoor
