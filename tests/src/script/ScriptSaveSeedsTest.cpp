/*
 * Keeps the seed files of the save fuzzer equal to what the save records write now. A seed is a
 * version byte followed by the mission, trigger and script blocks, written in that order to one
 * stream, once in the current version and once in an older one. The test compares these bytes with
 * the files on disk, or first writes the files when the environment asks for it.
 */
#include "src/hud/MissionSaveRecord.h"
#include "src/script/ScriptSaveRecord.h"
#include "src/script/TriggerSaveRecord.h"
#include "src/util/SaveFiles.h"

#include "gannet/base/GNPoolManager.h"
#include "support/SaveSectionBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kestrelmoor;

namespace {

// The three scripting blocks as a battle save holds them, after the version byte the harness reads.
kmtest::Bytes seedOf(int32_t version, unsigned char versionByte) {
    // Fills set and unset fields alike, such as a mission with only a text key and one with only a
    // text, so the seeds reach more than one shape of record.
    MissionSaveRecord missions;
    missions.medalReward = 3;
    missions.missions.resize(2);
    missions.missions[0].id = 4;
    missions.missions[0].status = 1;
    missions.missions[0].maxProgress = 10;
    missions.missions[0].textKey = "T_HOLD";
    missions.missions[0].textParameters = {{"port", "Bay"}};
    missions.missions[1].id = 9;
    missions.missions[1].text = "Scout the strait";
    TriggerSaveRecord triggers;
    triggers.triggers = {TriggerData(0, 3, 5, -1, -1, 7, -1, "onEnter", "gate", true),
                         TriggerData(4, -1, -1, -1, -1, -1, -1, "onTurnStart", "", false)};
    ScriptSaveRecord script;
    script.storedValues = {{"wave", 2}, {"found", -1}};
    script.deferredCalls = {{"later", 0}, {"reinforce", 1}};
    kmtest::SaveSectionBytes files;
    kmtest::Bytes seed{versionByte};
    kmtest::appendBytes(seed, files.written([&](DataOutputStream* stream) {
        missions.write({stream, version});
        triggers.write({stream, version});
        script.write({stream, version});
    }));
    return seed;
}

TEST(ScriptSaveSeedsTest, TheFuzzSeedsAreTheScriptingBlocksInBothVersions) {
    // Pushed here and popped at the end, so objects autoreleased in between go with this pool.
    gannet::GNPoolManager::sharedPoolManager()->push();
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/scriptsave";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    const struct {
        const char* file;
        int32_t version;
        // Chooses the version for the harness, while the field above is the version handed to the
        // writers: 0 stands for the current one, 1 for the last that had deferred calls.
        unsigned char versionByte;
    } cases[] = {{"sections-current.bin", kSaveVersion, 0},
                 {"sections-v2.bin", ScriptSaveRecord::kFirstVersionWithoutDeferredCalls - 1, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        const kmtest::Bytes seed = seedOf(test.version, test.versionByte);
        // Only the exact value 1 rewrites the files. The comparison still follows and reads back
        // what was written.
        if (update && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(seeds);
            std::ofstream(seeds / test.file, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
        std::ifstream in(seeds / test.file, std::ios::binary);
        EXPECT_EQ(kmtest::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), seed)
            << "KM_UPDATE_REFERENCES=1 writes it again";
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
}

} // namespace
