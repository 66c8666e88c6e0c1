/*
 * Checks how EndResult::compute turns a battle's inputs and its script missions into outcome, XP
 * and gold, with no scene or profile involved. The tests are tables: a row fills
 * EndResult::Inputs, Missions builds real ScriptMission objects from short specs, and the returned
 * result is compared with the row. The tables cover win and loss, gold for stars passed, a
 * tutorial played again, and sums at the limits of int32_t. Inputs that a row does not set keep
 * their defaults.
 */
#include "src/menus/EndResult.h"

#include "gannet/base/GNRetained.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/hud/ScriptMission.h"
#include "src/util/Ranks.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// withText decides whether a mission counts: one with empty text changes neither outcome nor XP,
// even as a failed primary. Rows for missions without a counter leave maxProgress and progress at
// -1 and 0.
struct MissionSpec {
    int32_t id;
    bool primary;
    bool withText;
    int32_t status;
    int32_t xp;
    int32_t maxProgress = -1;
    int32_t progress = 0;
};

// Fills missions through applySaveData, because create takes no status, XP or progress. kept holds
// the references while map has plain pointers, so this object must outlive the compute call and
// later reads through map.
class Missions {
public:
    explicit Missions(const std::vector<MissionSpec>& specs) {
        for (const MissionSpec& spec : specs) {
            ScriptMissionSaveRecord record;
            record.id = spec.id;
            record.primary = spec.primary;
            record.text = spec.withText ? "Hold the bridge" : "";
            record.status = spec.status;
            record.xp = spec.xp;
            record.maxProgress = spec.maxProgress;
            record.progress = spec.progress;
            ScriptMission* mission = ScriptMission::create(spec.id, spec.primary, "", {});
            mission->applySaveData(record);
            kept.emplace_back(mission);
            // Ids must differ within a row: a repeated one would replace the earlier entry here,
            // and compute would see one mission fewer.
            map[spec.id] = mission;
        }
    }
    std::vector<gannet::GNRetained<ScriptMission>> kept;
    std::map<int32_t, ScriptMission*> map;
};

constexpr int32_t kDone = ScriptMission::kCompleted;
constexpr int32_t kFailed = ScriptMission::kFailed;

// With a script medal of -1 the medal is worth the mission XP earned, and it joins the total only
// when the missions with text are all completed. So the failed secondary still reports a
// medalReward of 100 but totals 10 + 100 = 110, while the surrender totals 10 + 100 + 100 = 210.
TEST(EndResultTest, OutcomeMissionXpAndMedalFollowTheMissionsWithText) {
    struct Case {
        const char* name;
        std::vector<MissionSpec> missions;
        bool surrendered;
        int32_t scriptMedal;
        bool lost;
        bool allCompleted;
        // A failed mission adds nothing unless it has a counter; then it pays its share, 100 * 3 /
        // 4 = 75 in the counted row.
        int32_t missionXp;
        int32_t medalReward;
        int32_t totalXp; // from 0 profile XP and 10 battle XP
        int32_t goldEarned; // of 40 match gold
    };
    const Case cases[] = {
        {"surrender", {{1, true, true, kDone, 100}}, true, -1, true, true, 100, 100, 210, 0},
        {"failed secondary with text: won without medal", {{1, true, true, kDone, 100}, {2, false, true, kFailed, 50}},
         false, -1, false, false, 100, 100, 110, 40},
        {"failed primary with text: lost", {{1, true, true, kFailed, 100}, {2, false, true, kDone, 50}}, false, -1,
         true, false, 50, 50, 60, 0},
        {"hidden missions change nothing", {{1, true, true, kDone, 100}, {2, true, false, kFailed, 500}}, false, -1,
         false, true, 100, 100, 210, 40},
        {"a counted 3 of 4 earns its share", {{1, false, true, kFailed, 100, 4, 3}}, false, -1, false, false, 75, 75,
         85, 40},
        {"script medal 0: no medal XP", {{1, true, true, kDone, 100}}, false, 0, false, true, 100, 0, 110, 40},
        {"script medal 30", {{1, true, true, kDone, 100}}, false, 30, false, true, 100, 30, 140, 40},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Missions missions(test.missions);
        EndResult::Inputs inputs;
        inputs.battleXp = 10;
        inputs.matchGold = 40;
        inputs.surrendered = test.surrendered;
        inputs.scriptMedalReward = test.scriptMedal;
        const EndResult result = EndResult::compute(inputs, missions.map);
        EXPECT_EQ(result.lost, test.lost);
        EXPECT_EQ(result.allMissionsCompleted, test.allCompleted);
        EXPECT_EQ(result.missionXp, test.missionXp);
        EXPECT_EQ(result.medalReward, test.medalReward);
        EXPECT_EQ(result.totalXp, test.totalXp);
        EXPECT_EQ(result.goldEarned, test.goldEarned);
    }
}

// Rewards are listed in the order the stars are passed. 950 + 300 = 1250 passes 1000 and 1200,
// which gives two entries; 100 + 100 = 200 passes none.
TEST(EndResultTest, StarStepsPayTheirGoldUpToTheLastStarOfTheTopRank) {
    struct Case {
        const char* name;
        int32_t profileXp;
        int32_t battleXp;
        int32_t profileGold;
        std::vector<int32_t> rewards;
    };
    const Case cases[] = {
        {"950 plus 300: rank 1 star 0, then star 1 at 1200", 950, 300, 1000, {850, 950}},
        {"no threshold reached", 100, 100, 5, {}},
        {"at 127000 nothing more", 127000, 5000, 0, {}},
        {"the last star of the top rank is still paid", 100000, 10000, 0, {getRankStepValue(4, 6)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EndResult::Inputs inputs;
        inputs.profileXp = test.profileXp;
        inputs.battleXp = test.battleXp;
        inputs.profileGold = test.profileGold;
        inputs.matchGold = 70;
        // The empty map leaves battle XP as the only gain, and without a failed primary the battle
        // counts as won, so the match gold is kept.
        const EndResult result = EndResult::compute(inputs, {});
        EXPECT_EQ(result.starRewards, test.rewards);
        int32_t gold = test.profileGold;
        for (const int32_t reward : test.rewards) {
            gold += reward;
        }
        // gold holds the profile's gold plus the star rewards, and savedGold() adds the match
        // gold: 1000 + 850 + 950 = 2800, then 2870.
        EXPECT_EQ(result.gold, gold);
        EXPECT_EQ(result.savedGold(), gold + 70);
    }
}

// Neither the 80 battle XP nor the 160 mission XP reaches the total here. From 500 profile XP only
// an unrecorded script medal adds something: 500 + 40 = 540.
TEST(EndResultTest, AReplayedTutorialEarnsOnlyAMedalTheScriptSet) {
    struct Case {
        const char* name;
        int32_t scriptMedal;
        bool medalRecorded;
        int32_t totalXp;
    };
    const Case cases[] = {
        {"default medal", -1, false, 500},
        {"script medal", 40, false, 540},
        {"script medal already recorded", 40, true, 500},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Missions missions({{1, true, true, kDone, 100}, {2, false, true, kDone, 60}});
        EndResult::Inputs inputs;
        inputs.profileXp = 500;
        inputs.battleXp = 80;
        inputs.tutorial = true;
        inputs.levelFinishedBefore = true;
        inputs.scriptMedalReward = test.scriptMedal;
        inputs.medalRecorded = test.medalRecorded;
        inputs.matchGold = 90;
        const EndResult result = EndResult::compute(inputs, missions.map);
        EXPECT_TRUE(result.replayedTutorial);
        EXPECT_EQ(result.missionXp, 0);
        // compute also changes the missions it is given: on a replayed tutorial their own XP reads
        // 0 afterwards, so a spec's value cannot be read back from the map.
        EXPECT_EQ(missions.map[1]->getXp(), 0);
        EXPECT_EQ(result.totalXp, test.totalXp);
        EXPECT_EQ(result.goldEarned, 0) << "a tutorial brings no match gold";
    }
}

// The inputs lie within a few units of the int32_t limits, where a plain signed addition would
// overflow. INT_MAX - 5 plus 100 must give INT_MAX, and INT_MIN + 1 minus 100 must give INT_MIN.
TEST(EndResultTest, SumsOfProfileValuesSaturateInsteadOfWrapping) {
    struct Case {
        const char* name;
        int32_t profileXp;
        int32_t profileGold;
        int32_t missionXp;
        int32_t matchGold;
        int32_t totalXp;
        int32_t savedGold;
    };
    const Case cases[] = {
        {"XP at the top", INT_MAX - 5, 0, 100, 0, INT_MAX, 0},
        {"gold at the top", 0, INT_MAX - 10, 0, 500, 0, INT_MAX},
        {"very negative values", INT_MIN + 1, INT_MIN + 1, -100, -100, INT_MIN, INT_MIN},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Missions missions({{1, true, true, kDone, test.missionXp}});
        EndResult::Inputs inputs;
        inputs.profileXp = test.profileXp;
        inputs.profileGold = test.profileGold;
        inputs.matchGold = test.matchGold;
        // A script medal of 0 keeps the default medal, worth the mission XP, from being added as a
        // second amount.
        inputs.scriptMedalReward = 0;
        const EndResult result = EndResult::compute(inputs, missions.map);
        EXPECT_EQ(result.totalXp, test.totalXp);
        EXPECT_EQ(result.savedGold(), test.savedGold);
    }
}

} // namespace
