// Level 101 played by the built game, headless, with taps from a plain --battle launch: a player who only
// ends turns meets a computer that crosses the causeway and fires, as the battle's saves
// show.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/LevelData.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sched.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The end-turn button rests at the right edge, 75 points below the top; the turn screen that follows takes
// a tap anywhere. From frame 120, when the battle's opening is over, it is pressed every eight frames.
std::string endingEveryTurn(int lastFrame, int lastTap = 1 << 30) {
    std::string play = "60 key back\n";
    for (int frame = 120; frame < std::min(lastFrame, lastTap); frame += 8) {
        play += std::to_string(frame) + " down 0 456 75\n" + std::to_string(frame + 1) + " up 0 456 75\n";
    }
    return play;
}

// The battle's save of the highest round in the folder, read against the kit's tables; false without one.
bool newestSave(const fs::path& data, kestrelmoor::BattleSaveRecord* newest) {
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    kestrelmoor::LevelData::resetAllTablesForTesting();
    kestrelmoor::LevelData::loadTileFile();
    kestrelmoor::LevelData::loadUnitFile();
    kestrelmoor::LevelData::loadLevelFile();
    bool found = false;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("level101-", 0) != 0 || entry.path().extension() != ".sav") {
            continue;
        }
        kestrelmoor::BattleSaveRecord record;
        if (record.read(kestrelmoor::DataInputStream::create(entry.path().string())) &&
            (!found || record.turns.round > newest->turns.round)) {
            *newest = record;
            found = true;
        }
    }
    return found;
}

struct Start {
    int32_t column;
    int32_t row;
    int32_t health;
};

// The level's units where they begin: the US side's 1 to 6, the computer's JP side 7 to 12.
const std::map<int32_t, Start> kStarts = {
    {1, {1, 9, 40}},  {2, {2, 8, 80}},  {3, {1, 7, 50}},  {4, {2, 4, 40}},   {5, {0, 5, 50}},   {6, {5, 9, 90}},
    {7, {14, 9, 40}}, {8, {13, 8, 80}}, {9, {12, 7, 50}}, {10, {13, 4, 40}}, {11, {15, 5, 50}}, {12, {10, 10, 90}},
};

// The units of a save as id -> (column, row, health).
std::map<int32_t, std::array<int32_t, 3>> unitsOf(const kestrelmoor::BattleSaveRecord& save) {
    std::map<int32_t, std::array<int32_t, 3>> units;
    for (const kestrelmoor::UnitSaveData& unit : save.units) {
        units[unit.unitId] = {unit.column, unit.row, unit.health};
    }
    return units;
}

} // namespace

TEST(HarbourBattleProgramTest, APlayerWhoOnlyEndsTurnsSeesTheComputerCrossAndFire) {
    const fs::path folder = kmtest::scratchFolder("harbour-loss");
    const fs::path input = folder / "play.txt";
    // Some five rounds at 0.25 s a frame: the computer's turns are replayed as they were played.
    constexpr int kFrames = 300;
    std::ofstream(input) << endingEveryTurn(kFrames);
    const kmtest::ProgramRun run = kmtest::runProgram(
        "--headless --battle 101 --frames " + std::to_string(kFrames) + " --fixed-dt 0.25 --input '" +
        input.string() + "' --data-dir '" + (folder / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* failure : {"[LUA ERROR]", "Error executing function", "Lua Error on resuming thread"}) {
        EXPECT_EQ(run.output.find(failure), std::string::npos) << failure << "\n" << run.output;
    }
    kestrelmoor::BattleSaveRecord save;
    ASSERT_TRUE(newestSave(folder / "data", &save)) << "the battle saves at each turn";
    EXPECT_GE(save.turns.round, 2);
    int32_t computerMoved = 0;
    int32_t playerHurt = 0;
    for (const kestrelmoor::UnitSaveData& unit : save.units) {
        const auto start = kStarts.find(unit.unitId);
        ASSERT_NE(start, kStarts.end()) << unit.unitId;
        if (unit.unitId >= 7) {
            computerMoved += unit.health > 0 && (unit.column != start->second.column || unit.row != start->second.row);
        } else {
            playerHurt += unit.health < start->second.health;
        }
    }
    EXPECT_GE(computerMoved, 1) << "the computer's units set out towards the player";
    EXPECT_GE(playerHurt, 1) << "the computer's units fired";
    fs::remove_all(folder);
}

namespace {

// While it lives, this thread, the programs it starts and a busy loop share one processor: a run then gets
// half a processor, as on a busy machine, without taking the other processors from the tests beside it.
class OneBusyProcessor {
public:
    OneBusyProcessor() {
        CPU_ZERO(&mSaved);
        sched_getaffinity(0, sizeof(mSaved), &mSaved);
        int cpu = sched_getcpu();
        for (int i = 0; (cpu < 0 || !CPU_ISSET(cpu, &mSaved)) && i < CPU_SETSIZE; ++i) {
            cpu = i;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof(one), &one);
        mBusy = std::thread([this] {
            volatile uint64_t counter = 0;
            while (!mStop) {
                counter = counter + 1;
            }
        });
    }
    ~OneBusyProcessor() {
        mStop = true;
        mBusy.join();
        sched_setaffinity(0, sizeof(mSaved), &mSaved);
    }

private:
    cpu_set_t mSaved;
    std::atomic<bool> mStop{false};
    std::thread mBusy;
};

// Level 101 played headless with the taps given, quickly (only the last frames drawn), seeded; the data
// folder is left for the caller to read.
kmtest::ProgramRun playLevel101(const fs::path& folder, const std::string& play, int frames, uint64_t seed,
                                const std::string& screenshot = "") {
    const fs::path input = folder / "play.txt";
    std::ofstream(input) << play;
    return kmtest::runProgram("--headless --draw-shots-only --battle 101 --seed " + std::to_string(seed) +
                              " --frames " + std::to_string(frames) + " --fixed-dt 0.25 --input '" + input.string() +
                              "' --data-dir '" + (folder / "data").string() + "'" +
                              (screenshot.empty() ? "" : " --screenshot '" + (folder / screenshot).string() + "'"));
}

bool hasSave(const fs::path& data) {
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("level101-", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace

// A player who only ends turns loses level 101 in about ten rounds (seed 1: the end scene comes at some
// frame 490): the computer crosses, fires and takes the player's units one by one. A finished battle
// deletes its save, so a run stopped at frame 420 shows the last round's units. Each pair of runs is played
// twice, the second time on a processor shared with a busy loop: the same save and the same end scene. Some 60 s in a
// sanitized build.
TEST(HarbourBattleProgramTest, APlayerWhoOnlyEndsTurnsLosesInTenRoundsTheSameWayUnderAnyLoad) {
    constexpr int kBeforeTheEnd = 420;
    constexpr int kEndScene = 560;
    // No tap after the battle's end: the end scene's buttons lie under the end-turn button.
    const std::string play = endingEveryTurn(kEndScene, 490);
    kestrelmoor::BattleSaveRecord saves[2];
    std::string endScenes[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "quiet" : "loaded");
        std::unique_ptr<OneBusyProcessor> load(pass == 1 ? new OneBusyProcessor() : nullptr);
        const fs::path before = kmtest::scratchFolder("harbour-before-" + std::to_string(pass));
        const fs::path end = kmtest::scratchFolder("harbour-end-" + std::to_string(pass));
        const kmtest::ProgramRun stopped = playLevel101(before, play, kBeforeTheEnd, 1);
        ASSERT_EQ(stopped.exitCode, 0) << stopped.output;
        ASSERT_TRUE(newestSave(before / "data", &saves[pass]));
        const kmtest::ProgramRun played = playLevel101(end, play, kEndScene, 1, "end.png");
        ASSERT_EQ(played.exitCode, 0) << played.output;
        EXPECT_FALSE(hasSave(end / "data")) << "the battle is over";
        endScenes[pass] = bytesOf(end / "end.png");
        EXPECT_FALSE(endScenes[pass].empty());
        fs::remove_all(before);
        fs::remove_all(end);
    }
    const kestrelmoor::BattleSaveRecord& last = saves[0];
    EXPECT_GE(last.turns.round, 8);
    EXPECT_LE(last.turns.round, 14);
    int32_t playerLeft = 0;
    int32_t computerMoved = 0;
    for (const kestrelmoor::UnitSaveData& unit : last.units) {
        const Start& start = kStarts.at(unit.unitId);
        if (unit.unitId < 7) {
            playerLeft += unit.health > 0;
        } else {
            computerMoved += unit.health > 0 && (unit.column != start.column || unit.row != start.row);
        }
    }
    EXPECT_LE(playerLeft, 2) << "the computer's fire took the player's units";
    EXPECT_GE(computerMoved, 1) << "the computer's units crossed towards the player";
    EXPECT_EQ(saves[1].turns.round, last.turns.round);
    EXPECT_EQ(unitsOf(saves[1]), unitsOf(last));
    EXPECT_TRUE(endScenes[0] == endScenes[1]) << "the end scene differs under load";
}

// With --seed the damage rolls follow the seed, not the clock: two runs of the same taps, started in
// different seconds, leave the same battle behind.
TEST(HarbourBattleProgramTest, TwoRunsOfTheSameTapsAndSeedPlayTheSameBattle) {
    constexpr int kFrames = 300;
    kestrelmoor::BattleSaveRecord saves[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path folder = kmtest::scratchFolder("harbour-seed-" + std::to_string(run));
        const fs::path input = folder / "play.txt";
        std::ofstream(input) << endingEveryTurn(kFrames);
        const kmtest::ProgramRun played = kmtest::runProgram(
            "--headless --battle 101 --seed 7 --frames " + std::to_string(kFrames) + " --fixed-dt 0.25 --input '" +
            input.string() + "' --data-dir '" + (folder / "data").string() + "'");
        ASSERT_EQ(played.exitCode, 0) << played.output;
        ASSERT_TRUE(newestSave(folder / "data", &saves[run]));
        fs::remove_all(folder);
        if (run == 0) {
            // The clock's seed would change with the second.
            sleep(1);
        }
    }
    EXPECT_EQ(saves[0].turns.round, saves[1].turns.round);
    EXPECT_EQ(unitsOf(saves[0]), unitsOf(saves[1]));
    EXPECT_EQ(saves[0].randomSeed, saves[1].randomSeed);
}



namespace {

// Whether the player's file in the data folder holds a result for level 101, read as the next start would.
bool recordsTheHarbourAsFinished(const fs::path& data) {
    kestrelmoor::PlayerProfile::purgeSharedInstance();
    kestrelmoor::PlayerProfile* profile = kestrelmoor::PlayerProfile::sharedInstance();
    const bool finished = profile->load(kestrelmoor::DataInputStream::create((data / "user.sav").string())) &&
                          profile->hasLevelResult(101);
    kestrelmoor::PlayerProfile::purgeSharedInstance();
    return finished;
}

} // namespace

// The checked-in taps (tools/harbour_taps.py writes them) win level 101 with seed 1: the player's ships,
// plane, artillery and tank meet the computer's hunters as they come ashore, then its garrison as it sets
// out, and its last land unit falls in the computer's turn of the ninth round. A run stopped two rounds
// earlier leaves the battle's save: the computer's units have set out and their fire has hurt the
// player's. Each run is played twice: the same save, the same end scene. Some 35 s in a sanitized build.
TEST(HarbourBattleProgramTest, TheCheckedInTapsWinInNineRoundsTheSameWayEachRun) {
    constexpr int kTwoRoundsBefore = 1175;
    constexpr int kEndScene = 1600;
    const std::string play = bytesOf(fs::path(KM_TEST_SOURCE_DIR) / "fixtures" / "input" / "harbour-win.txt");
    ASSERT_FALSE(play.empty());
    std::string saves[2];
    kestrelmoor::BattleSaveRecord before;
    std::string endScenes[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const fs::path stoppedFolder = kmtest::scratchFolder("harbour-win-before-" + std::to_string(pass));
        const fs::path endFolder = kmtest::scratchFolder("harbour-win-end-" + std::to_string(pass));
        const kmtest::ProgramRun stopped = playLevel101(stoppedFolder, play, kTwoRoundsBefore, 1);
        ASSERT_EQ(stopped.exitCode, 0) << stopped.output;
        ASSERT_TRUE(newestSave(stoppedFolder / "data", &before));
        saves[pass] = bytesOf(stoppedFolder / "data" / "level101-0.sav");
        const kmtest::ProgramRun played = playLevel101(endFolder, play, kEndScene, 1, "end.png");
        ASSERT_EQ(played.exitCode, 0) << played.output;
        for (const char* failure : {"[LUA ERROR]", "Error executing function", "Lua Error on resuming thread"}) {
            EXPECT_EQ(played.output.find(failure), std::string::npos) << failure << "\n" << played.output;
        }
        EXPECT_FALSE(hasSave(endFolder / "data")) << "the battle is over";
        EXPECT_TRUE(recordsTheHarbourAsFinished(endFolder / "data")) << "the level counts as won";
        endScenes[pass] = bytesOf(endFolder / "end.png");
        EXPECT_FALSE(endScenes[pass].empty());
        fs::remove_all(stoppedFolder);
        fs::remove_all(endFolder);
    }
    EXPECT_EQ(before.turns.round, 6);
    int32_t computerMoved = 0;
    int32_t playerHurt = 0;
    for (const kestrelmoor::UnitSaveData& unit : before.units) {
        const Start& start = kStarts.at(unit.unitId);
        if (unit.unitId >= 7) {
            computerMoved += unit.health > 0 && (unit.column != start.column || unit.row != start.row);
        } else {
            playerHurt += unit.health < start.health;
        }
    }
    EXPECT_GE(computerMoved, 2) << "the computer's garrison set out";
    EXPECT_GE(playerHurt, 2) << "the computer's units fired";
    EXPECT_FALSE(saves[0].empty());
    EXPECT_TRUE(saves[0] == saves[1]) << "the save differs between runs";
    EXPECT_TRUE(endScenes[0] == endScenes[1]) << "the end scene differs between runs";
}
