// Unit types come from level files, a downloaded campaign's among them. The input is read as a level file
// (a "UNIT" chunk among others); every unit type it leaves is spawned, saved, its record written and read
// back, a unit restored from it, and both destroyed. Whatever the types say, nothing crashes. Seeds are the
// level writer's unit files of the level reader's corpus. One headless GL context for the whole run.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/object/GameEventDispatcher.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace kestrelmoor;

namespace {

// Enough types to reach every component record; a file of thousands would only slow the run down.
constexpr int32_t kMostTypes = 64;

void spawnSaveRestoreDestroy(int32_t templateId, const std::string& path) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* unit = factory->spawnUnit(Unit::nextUnitId(), templateId, -1, 0, 0, 0, nullptr);
    if (!unit) {
        return;
    }
    DataOutputStream* out = DataOutputStream::create(path);
    kmfuzz::require(out != nullptr);
    writeUnitSaveData(out, unit->getSaveData(), kSaveVersion);
    out->close();
    UnitSaveData record;
    DataInputStream* in = DataInputStream::create(path);
    kmfuzz::require(in != nullptr && readUnitSaveData(in, kSaveVersion, &record));
    if (Unit* restored = factory->spawnUnit(Unit::nextUnitId(), templateId, -1, 0, 0, 0, nullptr)) {
        restored->applySaveData(record);
        factory->destroyUnit(restored);
    }
    factory->destroyUnit(unit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    static kmfuzz::ScratchFile record("unit.bin");
    if (record.path().empty()) {
        return 0;
    }
    LevelData::loadData(data, size);
    Unit::resetRegistry();
    const int32_t count = std::min(UnitTemplate::getCount(), kMostTypes);
    for (int32_t templateId = 0; templateId < count; ++templateId) {
        spawnSaveRestoreDestroy(templateId, record.path());
    }
    // The units' clean-up messages, one a frame.
    for (int32_t i = 0; i < 2 * count + 2; ++i) {
        GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    Unit::resetRegistry();
    UnitFactory::purgeSharedInstance();
    LevelData::resetAllTablesForTesting();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
