// A battle save or match file comes from the other player's device. Whatever its bytes, reading them into
// a battle record must not crash; a record that reads is written back, and what it writes reads again and
// writes the same bytes once more, so each section's write and read stay one pair. Only the level tables
// of the save tests' level are needed: no GL and no battle. Seeds are the save tests' saves of versions 9,
// 10 and 11 (a game test keeps them current).
#include "SaveSectionFuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/scenes/BattleSaveRecord.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "tests/support/BattleLevels.h"
#include "tests/support/LevelDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using kestrelmoor::BattleSaveRecord;

namespace {

bool loadSavedBattleLevel() {
    std::string error;
    if (!kmtest::loadLevelDescription(kmtest::battleLevelsDescription({kmtest::savedBattleLevel()}),
                                      &error)) {
        std::fprintf(stderr, "no level: %s\n", error.c_str());
        std::exit(1);
    }
    return true;
}

bool readRecord(const std::string& path, BattleSaveRecord* record) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return record->read(stream);
}

std::string recordBytes(const BattleSaveRecord& record, const std::string& path) {
    return kmfuzz::writtenBytes(path, [&](kestrelmoor::DataOutputStream* stream) { record.write(stream); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool levelLoaded = loadSavedBattleLevel();
    static kmfuzz::ScratchFile input("level1-0.sav");
    static kmfuzz::ScratchFile output("written.sav");
    (void)levelLoaded;
    const std::string& path = input.write(data, size);
    if (path.empty() || output.path().empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    BattleSaveRecord first;
    if (readRecord(path, &first)) {
        const std::string once = recordBytes(first, output.path());
        BattleSaveRecord second;
        kmfuzz::require(readRecord(output.path(), &second));
        kmfuzz::require(recordBytes(second, output.path()) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
