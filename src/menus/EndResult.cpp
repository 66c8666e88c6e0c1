/*
 * Turns a battle's inputs and the mission map into outcome, XP, medal and gold. compute walks the
 * missions, adds up their XP, then climbs a RankProgress from the profile's XP to the new total
 * and collects each star's gold on the way. fromXp and advance fill the same thresholds, so the
 * climb can compare nextStarXp after either.
 */
#include "src/menus/EndResult.h"

#include "src/hud/ScriptMission.h"
#include "src/util/Ranks.h"

#include <algorithm>
#include <limits>

namespace kestrelmoor {

namespace {

constexpr int32_t kLastRank = kRankCount - 1;
constexpr int32_t kLastStar = 4;

} // namespace

RankProgress RankProgress::fromXp(int32_t xp) {
    RankProgress progress;
    progress.rank = getRankForXp(xp);
    progress.star = getRankStarsForXp(xp);
    progress.starFloorXp = getRankStarThreshold(progress.star, progress.rank);
    // Star 4 is the top star of a rank, so its next threshold is the start of the following rank.
    progress.nextStarXp = progress.star < kLastStar ? getRankStarThreshold(progress.star + 1, progress.rank)
                                                    : getXpForRank(progress.rank + 1);
    return progress;
}

bool RankProgress::advance() {
    if (rank < kLastRank) {
        if (++star > kLastStar) {
            star = 0;
            ++rank;
        }
    } else if (star <= kLastStar - 1) {
        ++star;
    } else {
        return false;
    }
    starFloorXp = getRankStarThreshold(star, rank);
    nextStarXp = star < kLastStar ? getRankStarThreshold(star + 1, rank) : getXpForRank(rank + 1);
    return true;
}

int32_t RankProgress::starGold() const {
    return getRankStepValue(star, rank);
}

int32_t EndResult::saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

EndResult EndResult::compute(const Inputs& inputs, const std::map<int32_t, ScriptMission*>& missions) {
    EndResult result;
    result.lost = inputs.surrendered;
    result.replayedTutorial = inputs.levelFinishedBefore && inputs.tutorial;
    int64_t missionXp = 0;
    for (const auto& entry : missions) {
        ScriptMission* mission = entry.second;
        if (!mission) {
            continue;
        }
        // Comes before the empty-text skip, so missions without text lose their XP as well.
        if (result.replayedTutorial) {
            mission->setXp(0);
        }
        if (mission->getText().empty()) {
            continue;
        }
        if (mission->getStatus() == ScriptMission::kCompleted) {
            missionXp += mission->getEarnedXp();
            continue;
        }
        result.allMissionsCompleted = false;
        if (mission->isPrimary()) {
            result.lost = true;
        }
        // An unfinished mission still pays what it has earned unless its maximum progress is
        // negative.
        if (mission->getMaxProgress() >= 0) {
            missionXp += mission->getEarnedXp();
        }
    }
    result.missionXp = saturate(missionXp);
    if (!inputs.medalRecorded) {
        if (inputs.scriptMedalReward >= 0) {
            result.medalReward = inputs.scriptMedalReward;
        } else {
            result.medalReward = result.replayedTutorial ? 0 : result.missionXp;
        }
    }
    int64_t totalXp = inputs.profileXp;
    if (!result.replayedTutorial) {
        totalXp += missionXp + inputs.battleXp;
    }
    // The medal comes on top of the mission XP: with missions worth 300, no script reward and no
    // medal recorded, a full clear adds 300 twice.
    if (result.allMissionsCompleted) {
        totalXp += result.medalReward;
    }
    result.totalXp = saturate(totalXp);

    int64_t gold = inputs.profileGold;
    RankProgress progress = RankProgress::fromXp(inputs.profileXp);
    // Pays for each threshold crossed, an exact hit included; two crossed give two entries.
    // advance returning false ends the climb on the last star.
    while (progress.nextStarXp <= result.totalXp && progress.advance()) {
        result.starRewards.push_back(progress.starGold());
        gold += result.starRewards.back();
    }
    result.gold = saturate(gold);
    result.goldEarned = result.lost || inputs.tutorial ? 0 : inputs.matchGold;
    return result;
}

} // namespace kestrelmoor
