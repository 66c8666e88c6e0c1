// LevelData::loadFile of a generated level file (30 levels of 64 x 64 tiles with a frame, a tile and a
// unit layer, 100 unit types) against reading the same file with getFileData (the floor). Goal: at most
// twice the floor.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "src/level/LevelData.h"
#include "tools/level_writer/LevelWriter.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace gannet;
using namespace kestrelmoor;

namespace {

// Generates a level description as JSON, has the level writer encode it into a file in a temporary
// resource folder, and times two readings of that file: its raw bytes, and the full load into
// LevelData's tables. Each benchmark function makes a GeneratedLevelFile of its own, and since the
// description always starts from the same seed, both read equal contents. That object changes the
// engine's resource root, which the whole process shares, so two must not be alive at once. The
// name mapping in main pairs the load with its floor.
constexpr int kLevels = 30;
constexpr int kMapSide = 64;
constexpr int kUnitTypes = 100;
constexpr int kFrames = 64;
constexpr int kTileTypes = 12;
// Must not exceed kMapSide, because a unit's index is also its column: 40 units take columns 0 to
// 39 of 64.
constexpr int kUnitsPerLevel = 40;

// A fixed sequence, so that every run reads the same file.
class Sequence {
public:
    // Steps a linear congruential generator, relying on unsigned wraparound, and reduces the upper
    // 16 bits, since the low bits of such a generator repeat quickly. The limit must be positive.
    // From state 1 the first step gives 1103527590, whose upper half is 16838, so next(64) returns
    // 6.
    int next(int below) {
        mState = mState * 1103515245u + 12345u;
        return static_cast<int>((mState >> 16) % static_cast<unsigned>(below));
    }

private:
    unsigned mState = 1;
};

// Gives one string per map row, with a space after every cell. The sequence comes by reference, so
// each call carries on where the last one stopped and the layers differ: a first draw of 6 becomes
// "tile_6 " with the prefix and "6 " without.
Json::Value rowsOf(Sequence& sequence, int below, const std::string& prefix) {
    Json::Value rows(Json::arrayValue);
    for (int row = 0; row < kMapSide; ++row) {
        std::string text;
        for (int column = 0; column < kMapSide; ++column) {
            text += prefix + std::to_string(sequence.next(below)) + " ";
        }
        rows.append(text);
    }
    return rows;
}

Json::Value description() {
    Sequence sequence;
    Json::Value root(Json::objectValue);
    Json::Value sheet(Json::objectValue);
    sheet["sheet"] = "gfx/tileset";
    for (int frame = 0; frame < kFrames; ++frame) {
        // Appending to a member that does not exist yet turns it into an array; the lists below
        // are built the same way.
        sheet["frames"].append("tile_" + std::to_string(frame));
    }
    root["sprites"].append(sheet);
    for (int tile = 0; tile < kTileTypes; ++tile) {
        Json::Value type(Json::objectValue);
        type["baseCost"] = tile + 1;
        root["tiles"].append(type);
    }
    for (int unit = 0; unit < kUnitTypes; ++unit) {
        Json::Value type(Json::objectValue);
        type["defaultName"] = "Unit " + std::to_string(unit);
        type["spriteName"] = "US_Unit_" + std::to_string(unit);
        type["price"] = 100 + unit;
        type["flags"].append("Capturable");
        Json::Value attack(Json::objectValue);
        attack["kind"] = "attack";
        attack["attackSound"] = "sfx_gun";
        for (int category = 0; category < 8; ++category) {
            attack["damageFactors"].append(0.5);
        }
        Json::Value movement(Json::objectValue);
        movement["kind"] = "movement";
        movement["movementSound"] = "sfx_move";
        Json::Value cost(Json::arrayValue);
        cost.append(3);
        cost.append(-1);
        movement["costs"].append(cost);
        type["components"].append(attack);
        type["components"].append(movement);
        root["units"]["types"].append(type);
    }
    Json::Value campaign(Json::objectValue);
    campaign["id"] = 1;
    for (int id = 0; id < kLevels; ++id) {
        Json::Value level(Json::objectValue);
        level["id"] = 100 + id;
        level["titleKey"] = "T_LEVEL_" + std::to_string(id);
        Json::Value frames(Json::objectValue);
        frames["name"] = "gfx/tileset";
        // Draws stay below kFrames, so every cell names a frame listed in the sheet above.
        frames["rows"] = rowsOf(sequence, kFrames, "tile_");
        Json::Value tiles(Json::objectValue);
        tiles["name"] = "Tiles";
        tiles["rows"] = rowsOf(sequence, kTileTypes, "");
        Json::Value units(Json::objectValue);
        units["name"] = "Units";
        units["units"] = Json::Value(Json::arrayValue);
        for (int unit = 0; unit < kUnitsPerLevel; ++unit) {
            // One unit per column, so that no two share a tile.
            Json::Value placement(Json::objectValue);
            placement["column"] = unit;
            placement["row"] = sequence.next(kMapSide);
            placement["templateId"] = sequence.next(kUnitTypes);
            // Counts from 1 and is unique only within its level; the next level starts again at 1.
            placement["unitId"] = unit + 1;
            placement["placementValue"] = -1;
            units["units"].append(placement);
        }
        level["layers"].append(frames);
        level["layers"].append(tiles);
        level["layers"].append(units);
        Json::Value player(Json::objectValue);
        player["factionId"] = 1;
        level["players"].append(player);
        campaign["levels"].append(level);
    }
    root["campaigns"].append(campaign);
    return root;
}

// A resource folder holding the generated "data/level.dat" while it lives.
class GeneratedLevelFile {
public:
    GeneratedLevelFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, hence the mutable buffer.
        mFolder = mkdtemp(&pattern[0]) ? pattern : std::string();
        std::filesystem::create_directories(mFolder + "/data");
        std::string bytes;
        std::string error;
        if (!levelwriter::writeLevelFile(description(), ".", &bytes, &error)) {
            std::fprintf(stderr, "level writer: %s\n", error.c_str());
        }
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the resource root points to it.
        std::ofstream(mFolder + "/data/level.dat", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        mSize = bytes.size();
        gnSetResourceRootPath(mFolder);
        // Comes after the root is set, so that the next use of the shared file utilities starts
        // afresh with the new folder.
        GNFileUtils::purgeFileUtils();
    }
    ~GeneratedLevelFile() {
        GNFileUtils::purgeFileUtils();
        gnSetResourceRootPath("");
        // Taking an error code keeps remove_all from reporting a failed removal by an exception,
        // which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    size_t size() const { return mSize; }

private:
    std::string mFolder;
    size_t mSize = 0;
};

// The reader announces every unit component in the log; the measured loop writes it to /dev/null, as the
// log writes it out: when its buffer fills (in the game also at the frame's end).
class QuietStandardOutput {
public:
    QuietStandardOutput() {
        // Both buffers are emptied first, so that text logged earlier still reaches the real
        // output.
        gnFlushLog();
        std::fflush(stdout);
        mSaved = dup(STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        // Descriptor 1 now refers to /dev/null by itself, so the extra descriptor is not needed.
        close(devNull);
    }
    ~QuietStandardOutput() {
        // Flushing has to come before the switch back, or lines still buffered from the loop would
        // appear on the real output.
        gnFlushLog();
        std::fflush(stdout);
        dup2(mSaved, STDOUT_FILENO);
        close(mSaved);
    }

private:
    // A duplicate of the original standard output, owned by this object until the destructor
    // restores and closes it.
    int mSaved;
};

} // namespace

static void BM_Floor_GetFileData(benchmark::State& state) {
    GeneratedLevelFile file;
    for (auto _ : state) {
        unsigned long size = 0;
        // Owns the returned array, so freeing it is part of each timed pass.
        std::unique_ptr<unsigned char[]> bytes(
            GNFileUtils::sharedFileUtils()->getFileData("data/level.dat", "r", &size));
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_Floor_GetFileData)->Unit(benchmark::kMicrosecond);

static void BM_LevelDataLoadFile(benchmark::State& state) {
    GeneratedLevelFile file;
    {
        QuietStandardOutput quiet;
        for (auto _ : state) {
            LevelData::loadLevelFile();
            // The check and the reset are not timed. The count must be read before the reset,
            // which clears the tables so that every pass loads from the same starting state.
            state.PauseTiming();
            if (LevelData::getLevelCount() != kLevels) {
                state.SkipWithError("the generated file did not load");
            }
            LevelData::resetAllTablesForTesting();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LevelDataLoadFile)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        // The exact comparison works because neither benchmark has arguments or repetitions, which
        // would add a suffix to its name. An empty result means that the benchmark has no floor.
        return name == "BM_LevelDataLoadFile" ? std::string("BM_Floor_GetFileData") : std::string();
    });
}
