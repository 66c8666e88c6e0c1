// Unit types come from level files, a downloaded campaign's among them. The input is read as a level file
// (a "UNIT" chunk among others); every unit type it leaves is spawned, saved, its record written and read
// back, a unit restored from it, and both destroyed; a supply unit supplies one of its type, a transporter
// takes in the first type it may carry, a builder is asked for each of its options and every transformation
// is offered, chosen, cut short and left, each button mode turned on and off. The restored unit then shows
// every visual its components have (hidden and shown with fades, take-off and landing, gold, reordering,
// selection, capture, death cut short), stepped frame by frame. Whatever the types say (any name length,
// frames that exist or not), nothing crashes and the input block is back at 0 after each unit. Seeds are
// the level writer's unit files of the level reader's corpus. One headless GL context for the whole run,
// with a few frames ("VisPlane", its shadow and propeller, "VisTile", "VisFrame") of the names seeds use.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/TaskData4.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/BuilderComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Enough types to reach every component record; a file of thousands would only slow the run down.
constexpr int32_t kMostTypes = 64;

// A supply unit supplies a second unit of its type at once; a transporter takes in the first type it may
// carry, which is then saved with it.
Unit* supplyAndLoad(Unit* unit, int32_t count) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    if (unit->getSupplyComponent()) {
        if (Unit* partner = factory->spawnUnit(Unit::nextUnitId(), unit->getTemplateId(), -1, 0, 0, 0, nullptr)) {
            UnitInteractionTaskData supply(kSupplyTask, unit, partner);
            unit->sendTask(&supply);
            TaskData finish(kFinishNowTask, 0, 0);
            unit->sendTask(&finish);
            factory->destroyUnit(partner);
        }
    }
    TransportComponent* hold = unit->getTransportComponent();
    for (int32_t cargo = 0; hold && cargo < count; ++cargo) {
        if (hold->canTransport(cargo)) {
            return factory->spawnUnitOrLoad(Unit::nextUnitId(), cargo, -1, -1, -1, 0, unit->getId(), -1);
        }
    }
    return nullptr;
}

void sendTask(Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(id, param1, param2);
    unit->sendTask(&task);
}

// Every build option and transformation of the unit's records asked for, chosen and left again.
void useBuildsAndTransformations(Unit* unit) {
    const UnitTemplate* type = unit->getTemplate();
    if (BuilderComponent* builder = unit->getBuilderComponent(); builder && type && !type->builders.empty()) {
        for (const BuildOption& option : type->builders.front().buildOptions) {
            builder->canBuild(option.optionValue1);
            sendTask(unit, kButtonOnTask, BuilderComponent::kModeBase, option.optionValue1);
            sendTask(unit, kTileTappedTask, 0, 0);
            sendTask(unit, kButtonOffTask, BuilderComponent::kModeBase, option.optionValue1);
        }
    }
    for (int32_t index = 0; index < unit->getTransformCount(); ++index) {
        TransformComponent* transform = unit->getTransformComponent(index);
        kmfuzz::require(transform != nullptr && transform->getId() == index);
        transform->canTransform(true);
        transform->canTransform(false);
        sendTask(unit, kButtonOnTask, TransformComponent::kModeBase + index);
        sendTask(unit, kButtonsShownTask);
        sendTask(unit, kButtonOffTask, TransformComponent::kModeBase + index);
        TaskData4 scripted(kTransformTask, 0, 0, index, -1);
        unit->sendTask(&scripted);
        sendTask(unit, kFinishNowTask);
        sendTask(unit, kTurnBeginsTask);
    }
}

void runFrames(int32_t frames) {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    for (int32_t frame = 0; frame < frames; ++frame) {
        scheduler->update(0.1f);
    }
}

// Every visual task the components listen to, each followed by a few frames; the death is cut short.
void showEveryVisual(Unit* unit, Unit* captor) {
    unit->getContext()->setFloat("animation.speed", 1.0f);
    unit->onEnter();
    const int32_t halfSecond = taskParamFromFloat(0.5f);
    const int32_t visuals[][3] = {
        {kBecameHiddenTask, halfSecond, 0}, {kBecameVisibleTask, halfSecond, 0}, {kBecameHiddenTask, 0, 0},
        {kBecameVisibleTask, 0, 0},         {kTakeOffTask, 0, 0},                {kAircraftChangedTask, 0, 0},
        {kTakeOffTask, 0, 0},               {kStopBobTask, 0, 0},                {kRestartBobTask, 0, 0},
        {kGoldGainedTask, taskParamFromFloat(30.0f), taskParamFromFloat(1.0f)},
        {kReorderTask, 0, 0},               {kReorderTask, 1, 7},                {kSelectedTask, 0, 0},
        {kUnselectedTask, 0, 0},            {kShowOverlayTask, halfSecond, 0},   {kLoadedIntoTransporterTask, 0, 0},
        {kTurnBeginsTask, 0, 0},
    };
    for (const auto& visual : visuals) {
        sendTask(unit, visual[0], visual[1], visual[2]);
        runFrames(1);
    }
    UnitInteractionTaskData capture(kCapturedTask, captor, unit);
    unit->sendTask(&capture);
    sendTask(unit, kDestroyedTask);
    sendTask(unit, kCombatDeathTask);
    runFrames(8);
    sendTask(unit, kFinishNowTask);
    sendTask(unit, kAppearanceTask);
    runFrames(3);
    sendTask(unit, kFinishNowTask);
    sendTask(unit, kCombatOverTask);
    runFrames(2);
    unit->onExit();
}

void spawnSaveRestoreDestroy(int32_t templateId, int32_t count, const std::string& path) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* unit = factory->spawnUnit(Unit::nextUnitId(), templateId, -1, 0, 0, 0, nullptr);
    if (!unit) {
        return;
    }
    Unit* cargo = supplyAndLoad(unit, count);
    useBuildsAndTransformations(unit);
    if (cargo) {
        kmfuzz::require(cargo->getSaveData().transporterId == unit->getId());
    }
    DataOutputStream* out = DataOutputStream::create(path);
    kmfuzz::require(out != nullptr);
    writeUnitSaveData({out, kSaveVersion}, unit->getSaveData());
    out->close();
    UnitSaveData record;
    DataInputStream* in = DataInputStream::create(path);
    kmfuzz::require(in != nullptr && readUnitSaveData({in, kSaveVersion}, &record));
    if (Unit* restored = factory->spawnUnit(Unit::nextUnitId(), templateId, -1, 0, 0, 0, nullptr)) {
        restored->applySaveData(record);
        resetInputBlock();
        showEveryVisual(restored, unit);
        kmfuzz::require(!isInputBlocked());
        factory->destroyUnit(restored);
    }
    if (cargo) {
        factory->destroyUnit(cargo);
    }
    factory->destroyUnit(unit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    static kmfuzz::ScratchFile record("unit.bin");
    static const bool framesMade = [] {
        const std::vector<unsigned char> pixels(24 * 16 * 4, 200);
        auto* texture = new gannet::GNTexture2D();
        const bool made = texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, 24, 16,
                                                gannet::GNSize(24.0f, 16.0f));
        const gannet::GNRect rect(0.0f, 0.0f, 24.0f, 16.0f);
        for (const char* name : {"VisPlane", "VisPlaneShadow", "VisPropeller", "VisTile", "VisFrame"}) {
            gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size), name);
        }
        texture->release();
        return made;
    }();
    kmfuzz::require(framesMade);
    if (record.path().empty()) {
        return 0;
    }
    LevelData::loadData(data, size);
    Unit::resetRegistry();
    const int32_t count = std::min(UnitTemplate::getCount(), kMostTypes);
    for (int32_t templateId = 0; templateId < count; ++templateId) {
        spawnSaveRestoreDestroy(templateId, count, record.path());
    }
    // The units' clean-up messages, one a frame.
    for (int32_t i = 0; i < 4 * count + 2; ++i) {
        GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    Unit::resetRegistry();
    UnitFactory::purgeSharedInstance();
    LevelData::resetAllTablesForTesting();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
