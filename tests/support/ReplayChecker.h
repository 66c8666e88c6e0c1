#pragma once

// The replay checker: a recorded turn, rewound and replayed in fast playback, must give back the units and
// the random state the turn left, also after the battle was saved and reloaded. Tests and soaks call it at
// the end of a turn, before the turn is handed on.

#include "gannet/base/GNArray.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/scenes/BattleSave.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/scenes/GameScene.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataOutputStream.h"
#include "support/BattleFixture.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace kmtest {

// Below every receiver of the game.
constexpr int32_t kFirstToHear = -1000;

// What a replayed turn must give back: each unit's save record, as bytes, and the random state.
struct TurnOutcome {
    std::vector<std::vector<unsigned char>> units;
    int64_t randomSeed = 0;
};

// Fields that follow what the viewer's sides have seen rather than what the units did; the replay shows
// the turn to another side than the one that played it, so they are left out.
inline void clearSightFields(kestrelmoor::UnitSaveData* unit) {
    // Who has discovered the unit: the viewer's own sight during the replay adds to it.
    unit->discoveredByPlayerIds.clear();
}

// The battle's units and random state as its save would write them; scratchPath is a file the record
// passes through.
inline TurnOutcome outcomeOf(kestrelmoor::GameScene* battle, const std::string& scratchPath) {
    kestrelmoor::BattleSaveRecord record;
    kestrelmoor::BattleSave(battle).getSaveData(kestrelmoor::kSaveVersion, &record);
    TurnOutcome outcome;
    outcome.randomSeed = record.randomSeed;
    for (kestrelmoor::UnitSaveData& unit : record.units) {
        clearSightFields(&unit);
        kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(scratchPath);
        kestrelmoor::writeUnitSaveData({stream, kestrelmoor::kSaveVersion}, unit);
        stream->close();
        std::ifstream file(scratchPath, std::ios::binary);
        outcome.units.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return outcome;
}

// The rewind-and-replay half: the recorder's turn, rewound to its start and replayed at once for the
// viewer; atEnd runs as the replay ends, before anyone else hears of it (the viewer's turn then begins).
// False when the replay did not end within the frames.
inline bool replayRecordedTurn(FrameStepper& stepper, kestrelmoor::Player* viewer,
                               const std::function<void()>& atEnd, int maxFrames = 600) {
    kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::sharedInstance();
    MessageLog finished({kestrelmoor::kReplayFinishedEvent}, kFirstToHear);
    finished.action = [&](kestrelmoor::Message*) {
        if (finished.entries.size() == 1) {
            atEnd();
        }
    };
    kestrelmoor::TwoPlayerMessage replay(kestrelmoor::kReplayStartsEvent, 0, 0, viewer,
                                         recorder->getRecordingPlayer());
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
    for (int frame = 0; frame < maxFrames && finished.entries.empty(); ++frame) {
        if (recorder->isReplayMode() && !recorder->isPlayingBack()) {
            recorder->startPlayback();
        }
        stepper.step(1);
    }
    return !finished.entries.empty();
}

inline void expectSameOutcome(const TurnOutcome& played, const TurnOutcome& replayed) {
    EXPECT_EQ(replayed.randomSeed, played.randomSeed) << "the random state";
    ASSERT_EQ(replayed.units.size(), played.units.size()) << "the registry";
    for (size_t i = 0; i < played.units.size(); ++i) {
        EXPECT_EQ(replayed.units[i], played.units[i]) << "registry entry " << i;
    }
}

// A battle fixture with the whole check.
class ReplayCheckFixture : public BattleFixture {
protected:
    // At the end of a turn: the battle is saved and restored, the recorded turn replayed for the side of
    // the index, and the units and the random state must be those the turn left; the battle's save made
    // after the replay must hold them too. The restored battle stays.
    void expectReplayGivesBackTheTurn(uint32_t viewerIndex) {
        ASSERT_NE(battle, nullptr);
        const std::string scratch = folders->writablePath("replay-check.bin");
        const int32_t levelId = battle->getLevelId();
        const TurnOutcome played = outcomeOf(battle, scratch);
        battle->saveGame();
        restartDirector();
        ASSERT_NE(restoredBattle(levelId), nullptr);
        runBattle();
        auto* viewer = dynamic_cast<kestrelmoor::Player*>(battle->getPlayers()->objectAtIndex(viewerIndex));
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(kestrelmoor::ActionRecorder::sharedInstance()->hasRecordedActions()) << "the turn was kept";
        TurnOutcome replayed;
        ASSERT_TRUE(replayRecordedTurn(*stepper, viewer, [&] { replayed = outcomeOf(battle, scratch); }));
        expectSameOutcome(played, replayed);
    }
};

} // namespace kmtest
