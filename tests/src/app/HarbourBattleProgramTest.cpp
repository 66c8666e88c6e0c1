// Level 101 played by the built game, headless, with taps from a plain --battle launch: a player who only
// ends turns meets a computer that crosses the causeway and fires, as the battle's saves
// show.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/LevelData.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// The end-turn button rests at the right edge, 75 points below the top; the turn screen that follows takes
// a tap anywhere. From frame 120, when the battle's opening is over, it is pressed every eight frames.
std::string endingEveryTurn(int lastFrame) {
    std::string play = "60 key back\n";
    for (int frame = 120; frame < lastFrame; frame += 8) {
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
