// A unit's death skeleton comes from the game's files, its events (bone numbers, orders, texts) with it.
// The input is read as that skeleton; a unit of one tile and one of three, each with the skeleton as its
// socket and its death, die forwards, are cut short, appear backwards and are cut short again. Nothing
// crashes, and the input block the deaths take is given back exactly: another holder's block survives.
// One headless GL context for the whole run.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "src/util/ResourceManager.h"
#include "tests/support/LevelDescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kestrelmoor;

namespace {

constexpr const char* kAtlas = "\nDeath.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nbody\n"
                               "  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";

// Types 0 and 1: one tile and three, both drawn and dying with "Death.json".
constexpr const char* kTypes = R"({
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "small", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "spineSkeletonName": "Death.json",
       "components": [{"kind": "animation", "animationName": "Death.json"}]},
      {"key": "large", "unitCategory": 0, "footprintSize": 3, "maxHealth": 10, "spineSkeletonName": "Death.json",
       "components": [{"kind": "animation", "animationName": "Death.json"}]}
    ]
  },
  "campaigns": []
})";

// The resource folder of the run, removed at exit.
struct Resources {
    Resources() {
        char pattern[] = "/tmp/km-fuzz-XXXXXX";
        if (mkdtemp(pattern)) {
            root = pattern;
            std::filesystem::create_directories(root + "/gfx");
            std::ofstream(root + "/gfx/Death.txt") << kAtlas;
            kmfuzz::ScratchFolder images;
            std::filesystem::copy_file(images.writeTileImage("Death.png", 1, 1, 8), root + "/gfx/Death.png");
        }
    }
    ~Resources() {
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
    }
    std::string root;
};

void send(Unit* unit, int32_t taskId) {
    TaskData task(taskId, 0, 0);
    unit->sendTask(&task);
}

void run(float seconds) {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    for (float passed = 0.0f; passed < seconds; passed += 0.1f) {
        scheduler->update(0.1f);
    }
}

void dieAndAppear(int32_t templateId) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* unit = factory->spawnUnit(Unit::nextUnitId(), templateId, -1, 0, 0, 0, nullptr);
    if (!unit) {
        return;
    }
    unit->setFacing(templateId == 1 ? 4 : 0);
    unit->getContext()->setFloat(Context::kImpactDuration, 0.0f);
    unit->onEnter();
    send(unit, kCombatDeathTask);
    run(0.6f);
    send(unit, kFinishNowTask);
    send(unit, kAppearanceTask);
    run(0.6f);
    send(unit, kFinishNowTask);
    unit->onExit();
    factory->destroyUnit(unit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    static Resources resources;
    static const bool loaded = [] {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(resources.root);
        std::string error;
        return kmtest::loadLevelDescription(kTypes, &error);
    }();
    kmfuzz::require(loaded && !resources.root.empty());
    std::ofstream(resources.root + "/gfx/Death.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ResourceManager::purgeSharedInstance();
    Unit::resetRegistry();

    resetInputBlock();
    // Someone else's block: no death may give it back.
    blockInput();
    for (int32_t templateId = 0; templateId < UnitTemplate::getCount(); ++templateId) {
        dieAndAppear(templateId);
    }
    kmfuzz::require(isInputBlocked());
    unblockInput();
    kmfuzz::require(!isInputBlocked());

    for (int i = 0; i < 8; ++i) {
        GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    Unit::resetRegistry();
    UnitFactory::purgeSharedInstance();
    ResourceManager::purgeSharedInstance();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
