#include "src/script/ScriptManager.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/NotificationManager.h"
#include "src/level/LevelData.h"
#include "src/level/TriggerData.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/PopupManager.h"
#include "src/menus/ScriptPopup.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/AiPlayer.h"
#include "src/players/AttackOrder.h"
#include "src/players/Order.h"
#include "src/players/OrderMessageData.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/GameSetup.h"
#include "src/script/MissionManager.h"
#include "src/script/ScriptApi.h"
#include "src/script/ScriptAttackUnit.h"
#include "src/script/ScriptCaptureUnit.h"
#include "src/script/ScriptMission.h"
#include "src/script/ScriptMoveCamera.h"
#include "src/script/ScriptMoveUnit.h"
#include "src/script/ScriptRemoveUnit.h"
#include "src/script/ScriptSleep.h"
#include "src/script/ScriptSonar.h"
#include "src/script/ScriptSupplyUnit.h"
#include "src/script/ScriptTransformUnit.h"
#include "src/script/ScriptTransportLoadUnit.h"
#include "src/script/ScriptTransportUnloadUnit.h"
#include "src/script/TextLengthCalculator.h"
#include "src/script/TriggerManager.h"
#include "src/script/TutorialController.h"
#include "src/units/Unit.h"
#include "src/util/DataInputStream.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using gannet::GNArray;

namespace kestrelmoor {

namespace {

ScriptManager* sharedManager = nullptr;
int32_t popupSerials = 0;

constexpr int kScriptSubtitleStyle = 2;
// The finger floats this far above its tile, bobbing (tag 5) and clicking in a loop (tag 4).
constexpr float kFingerHeight = 40.0f;
constexpr float kFingerSeconds = 0.75f;
constexpr int kBobbingTag = 5;
constexpr int kClickLoopTag = 4;
constexpr int32_t kFingerZ = 16;
constexpr int32_t kFingerShadowZ = 4;

gannet::GNActionInterval* sineInOut(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// The unit, or its transporter while it is loaded: the one standing on the map.
const Unit* tileHolderOf(int32_t unitId) {
    const Unit* unit = Unit::getUnitById(unitId);
    return unit && unit->getTransporter() ? unit->getTransporter() : unit;
}

constexpr int32_t kScriptEventPriority = 500;
constexpr int32_t kTurnEndPriority = -100;
// In the order the manager registers for them.
constexpr int32_t kScriptMessages[] = {1,  105, 106, 6,   9,   4,   2,   45,  46,  108, 51,  38,  48,
                                       49, 92,  53,  55,  30,  24,  27,  13,  14,  15,  16,  18,  19,
                                       23, 69,  70,  112, 113, 114, 115, 116, 117, 119, 122, 123, 124,
                                       127, 126, 128, 17, 129, 130, 133, 40,  65,  139};

// -1 for a unit without a player (neutral units, ownerless mines): only a -1 filter matches it.
int32_t playerIdOf(const Unit* unit) {
    return unit && unit->getPlayer() ? unit->getPlayer()->getPlayerId() : -1;
}

bool matchesValue(int param, int32_t value) {
    return param == -1 || param == value;
}

// Parameters 0 to 2 against (player id, template id, unit id) of the unit.
bool passesUnitFilter(const TriggerData& trigger, const Unit* unit) {
    if (!unit) {
        return trigger.params[0] == -1 && trigger.params[1] == -1 && trigger.params[2] == -1;
    }
    return matchesValue(trigger.params[0], playerIdOf(unit)) && matchesValue(trigger.params[1], unit->getTemplateId()) &&
           matchesValue(trigger.params[2], unit->getId());
}

Unit* unitOf(Message* message) {
    if (auto* unitMessage = dynamic_cast<UnitMessage*>(message)) {
        return unitMessage->getUnit();
    }
    if (auto* interaction = dynamic_cast<InteractingUnits*>(message)) {
        return interaction->getUnit();
    }
    return nullptr;
}

Unit* otherUnitOf(Message* message) {
    auto* interaction = dynamic_cast<InteractingUnits*>(message);
    return interaction ? interaction->getTargetUnit() : nullptr;
}

void stopUnit(Unit* unit) {
    if (unit) {
        TaskData stop(kStopMoveTask, 0, 0);
        unit->sendTask(&stop);
    }
}

// What a defend-order trigger hands the script of the order; -1 for an order that is not known.
struct OrderValues {
    int32_t firstParameter = -1;
    int32_t column = -1;
    int32_t row = -1;
    int32_t secondParameter = -1;
};

OrderValues orderValuesOf(int32_t orderId) {
    OrderValues values;
    const Order* order = Order::findOrder(orderId);
    if (!order) {
        return values;
    }
    values.firstParameter = order->getUnitId();
    values.secondParameter = order->getRadius();
    if (const HexTile* tile = order->getTargetTile(); tile && values.firstParameter < 0) {
        values.column = tile->getMapPositionX();
        values.row = tile->getMapPositionY();
    }
    return values;
}

// A level's script name stays inside "lua/".
bool isPlainScriptName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// The computer player whose turn it is, else the battle's first computer player; null when it has none.
AiPlayer* computerPlayer() {
    if (auto* active = dynamic_cast<AiPlayer*>(getGameContext()->getObject("active.player"))) {
        return active;
    }
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* computer = dynamic_cast<AiPlayer*>(players->objectAtIndex(i))) {
            return computer;
        }
    }
    return nullptr;
}

// A task's name: the prefix and the number, or the two numbers joined by "_".
std::string taskName(const char* prefix, int32_t number) {
    return prefix + std::to_string(number);
}

std::string taskName(const char* prefix, int32_t first, int32_t second) {
    return prefix + std::to_string(first) + "_" + std::to_string(second);
}

void sendUnitTask(int32_t unitId, int32_t taskId, int32_t param1, int32_t param2) {
    if (Unit* unit = Unit::getUnitById(unitId)) {
        TaskData task(taskId, param1, param2);
        unit->sendTask(&task);
    }
}

bool isComputerActive() {
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    return active && active->isComputer();
}

SquadLeaderComponent* squadLeaderComponent(int32_t squadId) {
    AiPlayer* computer = computerPlayer();
    Unit* leader = computer ? computer->getSquadLeader(squadId) : nullptr;
    return leader ? leader->getSquadLeaderComponent() : nullptr;
}

ScriptMission* missionOf(int32_t id) {
    return MissionManager::sharedInstance()->getMission(id);
}

template <typename Getter> int32_t missionValue(int32_t id, Getter getter) {
    const ScriptMission* mission = missionOf(id);
    return mission ? (mission->*getter)() : -1;
}

template <typename Setter> void setMissionValue(int32_t id, Setter setter, int32_t value) {
    if (ScriptMission* mission = missionOf(id)) {
        (mission->*setter)(value);
    }
}

} // namespace

ScriptManager::~ScriptManager() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    mTasks.clear();
    removeFingerNow();
    if (mControllerHint) {
        mControllerHint->removeFromParent();
        mControllerHint.reset();
    }
    mPopup.reset();
    if (mEngine) {
        gannet::GNScriptEngineManager* engines = gannet::getScriptEngineManager();
        if (engines->getScriptEngine() == mEngine.get()) {
            engines->removeScriptEngine();
        }
    }
    mEngine.reset();
    mHexMap.reset();
    mScene = nullptr;
}

ScriptManager* ScriptManager::sharedInstance() {
    return sharedManager;
}

bool ScriptManager::create(GameScene* scene, bool resumed) {
    if (sharedManager) {
        return false;
    }
    auto* manager = new ScriptManager();
    manager->GNNode::init();
    sharedManager = manager;
    return manager->init(scene, resumed);
}

void ScriptManager::purge() {
    ScriptManager* manager = std::exchange(sharedManager, nullptr);
    if (!manager) {
        return;
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getActionManager()->removeAllActionsFromTarget(manager);
    director->getScheduler()->unscheduleAllForTarget(manager);
    // Something may still hold the manager (a waiting task's caller); it must not hear the next battle
    // with this one's scene in hand.
    GameEventDispatcher::sharedInstance()->removeReceiver(manager);
    manager->mScene = nullptr;
    manager->release();
}

void ScriptManager::clearAiAttackPriorities() {
    AttackOrder::clearScriptPriorities();
}

void ScriptManager::setAiAttackPriority(int32_t id, int32_t priority, bool byTemplate) {
    if (byTemplate) {
        AttackOrder::setTemplatePriority(id, priority);
    } else {
        AttackOrder::setUnitPriority(id, priority);
    }
}

int32_t ScriptManager::getAiAttackPriorityUnitId(int32_t unitId) {
    return AttackOrder::getUnitPriority(unitId);
}

int32_t ScriptManager::getAiAttackPriorityTemplateId(int32_t templateId) {
    return AttackOrder::getTemplatePriority(templateId);
}

bool ScriptManager::init(GameScene* scene, bool resumed) {
    mHexMap = HexMap::currentMap;
    mScene = scene;
    mEngine = gannet::GNLuaEngine::defaultEngine();
    gannet::getScriptEngineManager()->setScriptEngine(mEngine.get());
    mEngine->addLuaLoader(registerScriptApi);

    const LevelData* level = scene ? LevelData::getLevelById(scene->getLevelId()) : nullptr;
    const std::string scriptName = level ? level->getScriptName() : std::string();
    if (!isPlainScriptName(scriptName)) {
        gannet::gnLogError("ScriptManager: refused the script name %s", gannet::gnQuotedExcerpt(scriptName).c_str());
        return false;
    }
    if (!runScriptFile("lua/" + scriptName)) {
        return false;
    }
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t id : kScriptMessages) {
        dispatcher->addReceiver(this, id, id == kTurnEndedEvent ? kTurnEndPriority : kScriptEventPriority);
    }
    if (!resumed) {
        for (const TriggerData& trigger : level->getTriggers()) {
            if (trigger.type == kGameStartTrigger) {
                callFunction(trigger.callbackName);
            }
        }
    }
    return true;
}

bool ScriptManager::runScriptFile(const std::string& path) {
    const std::string fullPath = gannet::GNFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    // The folder the name was found in: a folder above it may be called "lua" too.
    const std::string suffix = "/" + path;
    const bool foundUnderName = fullPath.size() > suffix.size() &&
                                fullPath.compare(fullPath.size() - suffix.size(), suffix.size(), suffix) == 0;
    mEngine->addSearchPath(foundUnderName ? fullPath.substr(0, fullPath.size() - suffix.size()).c_str()
                                          : fullPath.c_str());
    if (mEngine->executeScriptFile(fullPath.c_str()) != 0) {
        gannet::gnLogError("ScriptManager: the script %s cannot run: %s", gannet::gnQuotedExcerpt(path).c_str(),
                           gannet::gnPrintableExcerpt(mEngine->getLuaStack()->getScriptFileError()).c_str());
        return false;
    }
    return true;
}

bool ScriptManager::callFunction(const std::string& functionName) {
    return mEngine && mEngine->executeFunctionInThread(functionName.c_str());
}

void ScriptManager::fastForward() {
    mSkipping = true;
    Context* context = getGameContext();
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->dismissSubtitle();
    }
    if (mEngine) {
        mEngine->resumeSleepingThreads();
    }
    while (!mTasks.empty()) {
        context->setFloat("animation.speed", 0.0f);
        const std::string name = mTasks.begin()->first;
        const gannet::GNRetained<AbstractScriptTask> task = mTasks.begin()->second;
        task->finishNow();
        // A task that did not report would hold the loop for good.
        const auto still = mTasks.find(name);
        if (still != mTasks.end() && still->second.get() == task.get()) {
            onTaskFinished(name);
        }
        if (mEngine) {
            mEngine->resumeSleepingThreads();
        }
    }
    mSkipping = false;
    if (mRestoreAnimationSpeed) {
        context->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
    } else {
        mRestoreAnimationSpeed = true;
    }
    if (!mPendingContinuation.empty()) {
        const std::string continuation = std::exchange(mPendingContinuation, std::string());
        callFunction(continuation);
    }
    if (!isInputBlocked()) {
        dispatchMessageNow(kEnableMenuEvent);
        dispatchMessageNow(kEnableEndTurnEvent);
        dispatchMessageNow(kEnableZoomEvent);
    }
}

int32_t ScriptManager::addOrder(int32_t squadId, int32_t column, int32_t row, int32_t unitId, int32_t radius,
                                int32_t type) {
    SquadLeaderComponent* leading = squadLeaderComponent(squadId);
    if (!leading) {
        return -1;
    }
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map && column != 0 && row != 0 ? map->getTileAt(column, row) : nullptr;
    if (map) {
        radius = std::min(radius, std::max(map->getWidth(), map->getHeight()));
    }
    Order* order = Order::createOrder(tile, unitId, radius, false, type);
    if (!order) {
        return -1;
    }
    leading->addOrder(order);
    return order->getOrderId();
}

void ScriptManager::enableOrderFlag(int32_t orderId, int32_t flag) {
    if (Order* order = Order::findOrder(orderId)) {
        order->enableFlag(flag);
    }
}

void ScriptManager::disableOrderFlag(int32_t orderId, int32_t flag) {
    if (Order* order = Order::findOrder(orderId)) {
        order->disableFlag(flag);
    }
}

void ScriptManager::removeOrder(int32_t squadId, int32_t orderId) {
    if (SquadLeaderComponent* leading = squadLeaderComponent(squadId)) {
        leading->removeOrderById(orderId);
    }
}

void ScriptManager::removeAllOrders(int32_t squadId) {
    if (SquadLeaderComponent* leading = squadLeaderComponent(squadId)) {
        leading->removeAllOrders();
    }
}

int32_t ScriptManager::getSquadOrderCount(int32_t squadId) {
    SquadLeaderComponent* leading = squadLeaderComponent(squadId);
    return leading ? static_cast<int32_t>(leading->getOrders().size()) : -1;
}

int32_t ScriptManager::mergeSquads(int32_t fromSquad, int32_t intoSquad) {
    AiPlayer* computer = computerPlayer();
    Unit* leader = computer ? computer->mergeSquads(fromSquad, intoSquad) : nullptr;
    return leader ? leader->getId() : -1;
}

void ScriptManager::setSquadCamouCount(int32_t squadId, int32_t count) {
    if (SquadLeaderComponent* leading = squadLeaderComponent(squadId)) {
        leading->setCamouCount(count);
    }
}

void ScriptManager::setSquadFortifyCount(int32_t squadId, int32_t count) {
    if (SquadLeaderComponent* leading = squadLeaderComponent(squadId)) {
        leading->setFortifyCount(count);
    }
}

bool ScriptManager::addTask(const std::string& name, AbstractScriptTask* task) {
    if (!task) {
        return false;
    }
    mTasks[name] = task;
    return true;
}

bool ScriptManager::hasTask(const std::string& name) const {
    return mTasks.count(name) != 0;
}

void ScriptManager::onTaskFinished(const std::string& name) {
    const auto entry = mTasks.find(name);
    if (entry == mTasks.end()) {
        return;
    }
    const std::string callbackName = entry->second->getCallbackName();
    const int waitId = entry->second->getWaitId();
    mTasks.erase(entry);
    if (!callbackName.empty()) {
        callFunction(callbackName);
    } else if (waitId != 0 && mEngine) {
        mEngine->removeRunningTask(waitId);
    }
}

void ScriptManager::onSleepFinished(int32_t taskNumber) {
    onTaskFinished(taskName("sleep_", taskNumber));
}

void ScriptManager::onMoveUnitFinished(int32_t unitId) {
    onTaskFinished(taskName("moveUnit_", unitId));
}

void ScriptManager::onAttackUnitFinished(int32_t attackerId, int32_t targetId) {
    onTaskFinished(taskName("attackUnit_", attackerId, targetId));
}

void ScriptManager::onCaptureUnitFinished(int32_t unitId, int32_t targetId) {
    onTaskFinished(taskName("captureUnit_", unitId, targetId));
}

void ScriptManager::onSupplyUnitFinished(int32_t supplierId, int32_t targetId) {
    onTaskFinished(taskName("supplyUnit_", supplierId, targetId));
}

void ScriptManager::onTransportLoadUnitFinished(int32_t transporterId, int32_t unitId) {
    onTaskFinished(taskName("transportLoadUnit_", transporterId, unitId));
}

void ScriptManager::onTransportUnloadUnitFinished(int32_t transporterId, int32_t unitId) {
    onTaskFinished(taskName("transportUnloadUnit_", transporterId, unitId));
}

void ScriptManager::onRemoveUnitFinished(int32_t unitId) {
    onTaskFinished(taskName("removeUnit_", unitId));
}

void ScriptManager::onSonarFinished(int32_t unitId) {
    onTaskFinished(taskName("activateSonar", unitId));
}

void ScriptManager::onTransformUnitFinished(int32_t unitId, int32_t transformationIndex) {
    onTaskFinished(taskName("transformUnit_", unitId, transformationIndex));
}

void ScriptManager::onMoveCameraFinished(int32_t taskNumber) {
    onTaskFinished(taskName("moveCamera_", taskNumber));
}

namespace {

// The camera and sleep tasks start once registered; the others started when they were made.
void startTask(ScriptManager*, AbstractScriptTask*) {}
void startTask(ScriptManager*, ScriptMoveCamera* task) {
    task->start();
}
void startTask(ScriptManager* manager, ScriptSleep* task) {
    task->start(manager);
}

} // namespace

template <typename Create>
bool ScriptManager::launchTask(const std::string& name, const Launch& launch, const Create& create,
                               bool finishAtOnce) {
    if (hasTask(name)) {
        return false;
    }
    auto* task = create();
    if (!addTask(name, task)) {
        return false;
    }
    // The registry holds the task; it may report and leave it in what follows.
    const gannet::GNRetained<AbstractScriptTask> keep(task);
    if (launch.waitId != 0 && launch.state && mEngine) {
        mEngine->addRunningTask(launch.waitId, launch.state);
    }
    startTask(this, task);
    if (finishAtOnce || (mSkipping && !launch.wait)) {
        task->finishNow();
        return true;
    }
    return false;
}

void ScriptManager::moveUnit(int32_t unitId, int32_t column, int32_t row, const Launch& launch) {
    launchTask(taskName("moveUnit_", unitId), launch, [&] {
        return ScriptMoveUnit::create(unitId, column, row, this, &ScriptManager::onMoveUnitFinished,
                                      launch.callbackName, launch.waitId);
    });
}

void ScriptManager::attackUnit(int32_t attackerId, int32_t targetId, const Launch& launch) {
    launchTask(taskName("attackUnit_", attackerId, targetId), launch, [&] {
        return ScriptAttackUnit::create(attackerId, targetId, this, &ScriptManager::onAttackUnitFinished,
                                        launch.callbackName, launch.waitId);
    });
}

void ScriptManager::captureUnit(int32_t unitId, int32_t targetId, const Launch& launch) {
    launchTask(taskName("captureUnit_", unitId, targetId), launch, [&] {
        return ScriptCaptureUnit::create(unitId, targetId, this, &ScriptManager::onCaptureUnitFinished,
                                         launch.callbackName, launch.waitId);
    });
}

void ScriptManager::supplyUnit(int32_t supplierId, int32_t targetId, const Launch& launch) {
    launchTask(taskName("supplyUnit_", supplierId, targetId), launch, [&] {
        return ScriptSupplyUnit::create(supplierId, targetId, this, &ScriptManager::onSupplyUnitFinished,
                                        launch.callbackName, launch.waitId);
    });
}

void ScriptManager::loadUnitIntoTransporter(int32_t transporterId, int32_t unitId, const Launch& launch) {
    launchTask(taskName("transportLoadUnit_", transporterId, unitId), launch, [&] {
        return ScriptTransportLoadUnit::create(transporterId, unitId, this,
                                               &ScriptManager::onTransportLoadUnitFinished,
                                               launch.callbackName, launch.waitId);
    });
}

void ScriptManager::unloadUnitFromTransporter(int32_t transporterId, int32_t unitId, int32_t column,
                                              int32_t row, const Launch& launch) {
    launchTask(taskName("transportUnloadUnit_", transporterId, unitId), launch, [&] {
        return ScriptTransportUnloadUnit::create(transporterId, unitId, column, row, this,
                                                 &ScriptManager::onTransportUnloadUnitFinished,
                                                 launch.callbackName, launch.waitId);
    });
}

void ScriptManager::removeUnit(int32_t unitId, const Launch& launch) {
    launchTask(taskName("removeUnit_", unitId), launch, [&] {
        return ScriptRemoveUnit::create(unitId, this, &ScriptManager::onRemoveUnitFinished,
                                        launch.callbackName, launch.waitId);
    });
}

void ScriptManager::activateSonar(int32_t unitId, const Launch& launch) {
    launchTask(taskName("activateSonar", unitId), launch, [&] {
        return ScriptSonar::create(unitId, this, &ScriptManager::onSonarFinished, launch.callbackName,
                                   launch.waitId);
    });
}

void ScriptManager::moveCamera(int32_t column, int32_t row, float zoom, float seconds, const Launch& launch) {
    const int32_t number = mMoveCameraCounter++;
    launchTask(taskName("moveCamera_", number), launch, [&] {
        return ScriptMoveCamera::create(column, row, zoom, seconds, this,
                                        &ScriptManager::onMoveCameraFinished, launch.callbackName,
                                        launch.waitId, number);
    });
}

void ScriptManager::sleep(float seconds, const Launch& launch) {
    const int32_t number = mSleepCounter++;
    launchTask(taskName("sleep_", number), launch, [&] {
        return ScriptSleep::create(seconds, this, &ScriptManager::onSleepFinished, launch.callbackName,
                                   launch.waitId, number);
    });
}

bool ScriptManager::transformUnit(int32_t unitId, int32_t column, int32_t row, int32_t transformationIndex,
                                  const Launch& launch) {
    const bool finishedAtOnce = launchTask(
        taskName("transformUnit_", unitId, transformationIndex), launch,
        [&] {
            return ScriptTransformUnit::create(unitId, column, row, transformationIndex, this,
                                               &ScriptManager::onTransformUnitFinished, launch.callbackName,
                                               launch.waitId);
        },
        isComputerActive());
    return !finishedAtOnce;
}

void ScriptManager::camouflageUnit(int32_t unitId) {
    sendUnitTask(unitId, kCamouflageTask, 1, 0);
}

void ScriptManager::rotateUnit(int32_t unitId, int32_t direction) {
    Unit* unit = Unit::getUnitById(unitId);
    if (!unit) {
        return;
    }
    TaskData turn(kTurnTask, 0, direction);
    unit->sendTask(&turn);
    // A unit without an owner is nobody's, so not a computer's.
    const Player* owner = unit->getPlayer();
    if (owner && owner->isComputer() && owner->isActivePlayer()) {
        TaskData finish(kFinishNowTask, 0, 0);
        unit->sendTask(&finish);
    }
}

void ScriptManager::fortifyUnit(int32_t unitId) {
    sendUnitTask(unitId, kFortifyTask, 0, 0);
}

void ScriptManager::detectMines(int32_t unitId) {
    const Unit* unit = Unit::getUnitById(unitId);
    if (unit && unit->getDetectMineComponent()) {
        sendUnitTask(unitId, kDetectMinesTask, 0, 0);
    }
}

void ScriptManager::attackUnitAOE(int32_t unitId, int32_t column, int32_t row) {
    if (Unit* unit = Unit::getUnitById(unitId)) {
        CombatTaskData attack(kStartCombatTask, unit, nullptr, false, false, column, row);
        unit->sendTask(&attack);
    }
}

void ScriptManager::enableComponent(int32_t unitId, int32_t typeId, int32_t componentId) {
    sendUnitTask(unitId, kEnableTask, typeId, componentId);
}

void ScriptManager::disableComponent(int32_t unitId, int32_t typeId, int32_t componentId) {
    sendUnitTask(unitId, kDisableTask, typeId, componentId);
}

int32_t ScriptManager::getValue(const std::string& key) const {
    const auto entry = mStoredValues.find(key);
    return entry == mStoredValues.end() ? -1 : entry->second;
}

void ScriptManager::save(DataOutputStream* stream) const {
    writeSaveRecord<ScriptSaveRecord>(*this, stream, kSaveVersion);
}

bool ScriptManager::load(DataInputStream* stream, int32_t version) {
    ScriptSaveRecord record;
    if (!record.read(stream, version)) {
        return false;
    }
    applySaveData(record);
    return true;
}

void ScriptManager::getSaveData(ScriptSaveRecord* record) const {
    record->storedValues = mStoredValues;
    record->deferredCalls.clear();
}

void ScriptManager::applySaveData(const ScriptSaveRecord& record) {
    mStoredValues = record.storedValues;
    GNArray* players = dynamic_cast<GNArray*>(getGameContext()->getObject("player.list"));
    for (const auto& [name, index] : record.deferredCalls) {
        Player* player = players && index >= 0 && static_cast<uint32_t>(index) < players->count()
                             ? dynamic_cast<Player*>(players->objectAtIndex(static_cast<uint32_t>(index)))
                             : nullptr;
        if (player) {
            player->addPendingMessage(name);
        }
    }
}

void ScriptManager::continueAfterCutscene(const std::string& functionName) {
    if (mSkipping) {
        mPendingContinuation = functionName;
    } else if (!functionName.empty()) {
        callFunction(functionName);
    }
}

TextLengthCalculator* ScriptManager::getTextLengthCalculator() {
    static TextLengthCalculator calculator;
    return &calculator;
}

void ScriptManager::launchSleep(float seconds, const std::string& callbackName, int waitId, lua_State* L) {
    Launch launch;
    launch.callbackName = callbackName;
    launch.waitId = waitId;
    launch.state = L;
    // A waiting script's task is finished by the fast-forward's own loop.
    launch.wait = waitId != 0;
    sleep(seconds, launch);
}

void ScriptManager::displaySubtitle(const std::string& key) {
    if (!mSkipping) {
        showScriptSubtitle(key, -1.0f);
    }
}

void ScriptManager::displaySubtitleAuto(const std::string& key, const std::string& callbackName, int waitId,
                                        lua_State* L) {
    const float seconds = getTextLengthCalculator()->getReadingTime(mvutil::Language::getString(key));
    launchSleep(seconds, callbackName, waitId, L);
    if (!mSkipping) {
        showScriptSubtitle(key, seconds);
    }
}

void ScriptManager::showScriptSubtitle(const std::string& key, float seconds) {
    GlobalHud* hud = GameScene::getGlobalHud();
    if (Subtitle* subtitle = PopupManager::sharedInstance()->createSubtitle(key, kScriptSubtitleStyle); hud && subtitle) {
        hud->showSubtitle(subtitle, seconds, 0.0f);
    }
    if (getGameContext()->getInt("cutscene.mode") == 0) {
        dispatchMessageNow(kCutsceneSubtitleEndsEvent, -1, -1);
    }
}

void ScriptManager::dismissSubtitle() {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->dismissSubtitle();
    }
}

void ScriptManager::startCutscene() {
    Context* context = getGameContext();
    if (context->getInt("cutscene.mode") != 0) {
        return;
    }
    blockInput();
    context->setInt("cutscene.mode", 1);
    dispatchMessageNow(kSequenceStartsEvent);
    context->setFloat("animation.speed", 1.0f);
}

void ScriptManager::stopCutscene() {
    Context* context = getGameContext();
    if (context->getInt("cutscene.mode") != 1) {
        return;
    }
    context->setInt("cutscene.mode", 0);
    dispatchMessageNow(kSequenceEndsEvent);
    context->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
    unblockInput();
}

void ScriptManager::blockUI(bool block) {
    if (block) {
        blockInput();
        dispatchMessageNow(kDisableMenuEvent);
        dispatchMessageNow(kDisableEndTurnEvent);
        dispatchMessageNow(kDisableZoomEvent);
    } else {
        unblockInput();
        dispatchMessageNow(kEnableMenuEvent);
        dispatchMessageNow(kEnableEndTurnEvent);
        dispatchMessageNow(kEnableZoomEvent);
    }
}

void ScriptManager::blockInteractionButton(int32_t button) {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->blockButton(button);
    }
}

void ScriptManager::unblockInteractionButton(int32_t button) {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->unblockButton(button);
    }
}

void ScriptManager::preparePopupText() {
    PopupManager::sharedInstance()->clearTextParameters();
}

void ScriptManager::addPopupTextParameter(const std::string& name, const std::string& value) {
    PopupManager::sharedInstance()->addTextParameter(name, value);
}

void ScriptManager::displayPopup(const std::string& key, const std::string& confirmCallbackName,
                                 const std::string& cancelCallbackName) {
    if (mPopup) {
        return;
    }
    // The buttons find their manager anew: the battle, and this manager with it, may end while it is open.
    const int32_t serial = ++popupSerials;
    const auto pressed = [serial](bool confirmed) {
        ScriptManager* manager = sharedInstance();
        if (manager && manager->mPopup && manager->mPopupSerial == serial) {
            manager->onPopupButton(confirmed);
        }
    };
    ScriptPopup* popup = PopupManager::sharedInstance()->showScriptPopup(
        key, [pressed] { pressed(true); }, [pressed] { pressed(false); }, confirmCallbackName, cancelCallbackName);
    if (!popup) {
        return;
    }
    mPopup = popup;
    mPopupSerial = serial;
    GameScene* scene = mScene;
    if (scene && scene->isInputDelegateActive()) {
        popup->setCallbacks([scene] { scene->addInputDelegate(); }, [scene] { scene->removeInputDelegate(); });
    } else {
        popup->setCallbacks(
            [] {
                if (GlobalHud* hud = GameScene::getGlobalHud()) {
                    hud->resetControllerFocus();
                }
            },
            [] {
                if (GlobalHud* hud = GameScene::getGlobalHud()) {
                    hud->deactivateControlHandler();
                }
            });
    }
    popup->open();
}

void ScriptManager::onPopupButton(bool confirmed) {
    const std::string name = confirmed ? mPopup->getConfirmCallbackName() : mPopup->getCancelCallbackName();
    // Let go first, so that the function may open the next popup.
    mPopup.reset();
    if (!name.empty()) {
        callFunction(name);
    }
}

void ScriptManager::showFingerAtTile(int32_t column, int32_t row, float delaySeconds) {
    hideFinger();
    if (const ControllerManager* controllers = ControllerManager::peekSharedInstance();
        controllers && controllers->isControllerConnected()) {
        showControllerButtonAtTile(TutorialController::kBottomButton, column, row, delaySeconds);
        return;
    }
    gannet::GNSprite* finger = gannet::GNSprite::createWithSpriteFrameName("Finger");
    gannet::GNSprite* shadow = gannet::GNSprite::createWithSpriteFrameName("fingerShadow");
    if (!mHexMap || !finger || !shadow) {
        return;
    }
    mFinger = finger;
    mFingerShadow = shadow;
    finger->setAnchorPoint(gannet::GNPoint(0.23f, 0.06f));
    shadow->setAnchorPoint(gannet::GNPoint(0.23f, 0.14f));
    shadow->setScale(0.7f);
    mHexMap->addChildAtMapPosition(column, row, finger, kFingerZ);
    mHexMap->addChildAtMapPosition(column, row, shadow, kFingerShadowZ);
    finger->setOpacity(0);
    shadow->setOpacity(0);
    finger->setPositionY(finger->getPositionY() + kFingerHeight);
    finger->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delaySeconds),
        gannet::GNSpawn::createWithTwoActions(
            gannet::GNFadeIn::create(kFingerSeconds),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing)))));
}

void ScriptManager::showFingerAtUnit(int32_t unitId, float delaySeconds) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        showFingerAtTile(unit->getColumn(), unit->getRow(), delaySeconds);
    }
}

void ScriptManager::startFingerBobbing() {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    gannet::GNAction* bob = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        sineInOut(gannet::GNMoveBy::create(kFingerSeconds, gannet::GNPoint(0.0f, -10.0f))),
        sineInOut(gannet::GNMoveBy::create(kFingerSeconds, gannet::GNPoint(0.0f, 10.0f)))));
    bob->setTag(kBobbingTag);
    mFinger->runAction(bob);
    gannet::GNAction* glow = gannet::GNRepeatForever::create(
        gannet::GNSequence::createWithTwoActions(sineInOut(gannet::GNFadeTo::create(kFingerSeconds, 100)),
                                                 sineInOut(gannet::GNFadeTo::create(kFingerSeconds, 50))));
    glow->setTag(kBobbingTag);
    mFingerShadow->runAction(glow);
}

void ScriptManager::moveFingerToTile(int32_t column, int32_t row) {
    if (!mFinger) {
        showFingerAtTile(column, row, 0.0f);
    }
    if (!mFinger || !mFingerShadow || !mHexMap) {
        return;
    }
    mFinger->stopAllActions();
    mFingerShadow->stopAllActions();
    const gannet::GNPoint tile = mHexMap->getTilePosition(column, row);
    mFinger->runAction(gannet::GNSequence::createWithTwoActions(
        sineInOut(gannet::GNMoveTo::create(kFingerSeconds, gannet::GNPoint(tile.x, tile.y + kFingerHeight))),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing))));
    if (mFinger->getOpacity() != 255) {
        mFinger->runAction(gannet::GNFadeTo::create(kFingerSeconds, 255));
    }
    mFingerShadow->runAction(sineInOut(gannet::GNMoveTo::create(kFingerSeconds, tile)));
    mFingerShadow->runAction(gannet::GNFadeTo::create(kFingerSeconds, 50));
}

void ScriptManager::moveFingerToUnit(int32_t unitId) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        moveFingerToTile(unit->getColumn(), unit->getRow());
    }
}

void ScriptManager::clickFinger() {
    if (!mFinger || !mFingerShadow || !mHexMap) {
        return;
    }
    const gannet::GNPoint shadowAt = mFingerShadow->getPosition();
    const gannet::GNPoint mapPosition = mHexMap->getMapPositionAt(shadowAt.x, shadowAt.y);
    const auto column = static_cast<int32_t>(mapPosition.x);
    const auto row = static_cast<int32_t>(mapPosition.y);
    const HexTile* tile = mHexMap->getTileAt(column, row);
    const gannet::GNPoint tileAt = tile ? mHexMap->getTilePosition(column, row) : shadowAt;
    mFinger->stopActionByTag(kBobbingTag);
    mFingerShadow->stopActionByTag(kBobbingTag);
    mFinger->runAction(gannet::GNSequence::create(
        gannet::GNEaseSineIn::create(gannet::GNMoveTo::create(0.3f, tileAt)), gannet::GNDelayTime::create(0.2f),
        sineInOut(gannet::GNMoveTo::create(0.6f, gannet::GNPoint(tileAt.x, tileAt.y + kFingerHeight))),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing)), nullptr));
    mFingerShadow->runAction(gannet::GNSequence::create(gannet::GNEaseSineIn::create(gannet::GNFadeTo::create(0.3f, 200)),
                                                        gannet::GNDelayTime::create(0.2f),
                                                        sineInOut(gannet::GNFadeTo::create(0.6f, 50)), nullptr));
    if (!tile) {
        return;
    }
    for (int ring = 1; ring <= 3; ++ring) {
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(("ring" + std::to_string(ring)).c_str());
        if (!sprite) {
            continue;
        }
        mHexMap->addChildAtMapPosition(column, row, sprite, kFingerShadowZ);
        sprite->setRotation(-10.0f);
        sprite->setScale(0.75f);
        sprite->setVisible(false);
        sprite->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(0.22f + 0.08f * static_cast<float>(ring)),
                                                     gannet::GNShow::create(), gannet::GNScaleTo::create(0.08f, 1.0f),
                                                     gannet::GNRemoveSelf::create(), nullptr));
    }
}

void ScriptManager::loopFingerClicks(float intervalSeconds) {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    mFinger->stopActionByTag(kClickLoopTag);
    gannet::GNAction* loop = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(intervalSeconds + 1.2f),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::clickFinger))));
    loop->setTag(kClickLoopTag);
    mFinger->runAction(loop);
}

void ScriptManager::stopFingerClicks() {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    mFinger->stopAllActions();
    mFingerShadow->stopAllActions();
    startFingerBobbing();
}

void ScriptManager::hideFinger() {
    for (gannet::GNRetained<gannet::GNSprite>* held : {&mFinger, &mFingerShadow}) {
        const gannet::GNRetained<gannet::GNSprite> sprite = std::move(*held);
        held->reset();
        if (!sprite) {
            continue;
        }
        sprite->stopAllActions();
        // A copy fades out in its place, so that a new finger may come at once.
        gannet::GNNode* parent = sprite->getParent();
        gannet::GNSprite* copy = parent ? gannet::GNSprite::createWithSpriteFrame(sprite->displayFrame()) : nullptr;
        if (copy) {
            copy->setPosition(sprite->getPosition());
            copy->setAnchorPoint(sprite->getAnchorPoint());
            copy->setScale(sprite->getScale());
            copy->setOpacity(sprite->getOpacity());
            parent->addChild(copy, sprite->getZOrder());
            copy->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(kFingerSeconds, 0),
                                                                     gannet::GNRemoveSelf::create()));
        }
        sprite->removeFromParentAndCleanup(true);
    }
}

void ScriptManager::removeFingerNow() {
    for (gannet::GNRetained<gannet::GNSprite>* sprite : {&mFinger, &mFingerShadow}) {
        if (*sprite) {
            (*sprite)->removeFromParentAndCleanup(true);
            sprite->reset();
        }
    }
}

void ScriptManager::showControllerButtonAtTile(int32_t button, int32_t column, int32_t row, float delaySeconds) {
    hideControllerButton();
    if (button < TutorialController::kTopButton || button > TutorialController::kRightButton || !mHexMap) {
        return;
    }
    TutorialController* hint = TutorialController::create();
    if (!hint) {
        return;
    }
    mControllerHint = hint;
    hint->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    hint->setRotation(-10.0f);
    mHexMap->addChildAtMapPosition(column, row, hint, kFingerZ);
    const gannet::GNSize size = hint->getContentSize();
    hint->setPosition(gannet::GNPoint(hint->getPositionX() + size.width, hint->getPositionY() + 0.3f * size.height));
    hint->showButton(button, delaySeconds);
}

void ScriptManager::showControllerButtonAtUnit(int32_t button, int32_t unitId, float delaySeconds) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        showControllerButtonAtTile(button, unit->getColumn(), unit->getRow(), delaySeconds);
    }
}

void ScriptManager::hideControllerButton() {
    if (const gannet::GNRetained<TutorialController> hint = std::move(mControllerHint)) {
        mControllerHint.reset();
        hint->hide();
    }
}

void ScriptManager::hideHints() {
    hideFinger();
    hideControllerButton();
}

void ScriptManager::pause() {
    mUpdateScheduled = false;
    pauseSchedulerAndActions();
    unscheduleUpdate();
    gannet::getScriptEngineManager()->removeScriptEngine();
}

void ScriptManager::resume() {
    resumeSchedulerAndActions();
    if (!mUpdateScheduled) {
        scheduleUpdate();
        mUpdateScheduled = true;
    }
    gannet::getScriptEngineManager()->setScriptEngine(mEngine.get());
}

template <typename Matches, typename Fire> void ScriptManager::matchTriggers(const Matches& matches, const Fire& fire) {
    TriggerManager* triggers = TriggerManager::sharedInstance();
    // The manager may be purged by a callback; the pass ends on the one it began on.
    const gannet::GNRetained<TriggerManager> keep(triggers);
    triggers->beginMatching();
    for (TriggerData* trigger : triggers->getTriggers()) {
        if (!trigger->removed && !ActionRecorder::isReplaying() && matches(*trigger)) {
            fire(*trigger);
        }
    }
    triggers->endMatching();
}

template <typename Matches, typename QueueArguments>
void ScriptManager::fireTriggers(int type, const Matches& matches, const QueueArguments& queueArguments) {
    matchTriggers([&](const TriggerData& trigger) { return trigger.type == type && matches(trigger); },
                  [&](const TriggerData& trigger) {
                      queueArguments();
                      callFunction(trigger.callbackName);
                  });
}

void ScriptManager::pushUnit(Unit* unit) {
    mEngine->pushObjectParameter(unit, "Unit");
}

void ScriptManager::onGameEvent(Message* message) {
    if (!message || !mEngine) {
        return;
    }
    const auto always = [](const TriggerData&) { return true; };
    const auto none = [] {};
    const int32_t param1 = message->getParam1();
    const int32_t param2 = message->getParam2();
    switch (message->getId()) {
    case kGameStartedEvent:
        if (param1 == 1) {
            fireTriggers(kGameResumeTrigger, always, none);
        }
        break;
    case kReplayStartsEvent:
    case kSequenceStartsEvent:
        hideHints();
        break;
    case kTurnBeginsEvent:
        onTurnStart(message);
        break;
    case kTurnEndedEvent:
        hideHints();
        onTurnMessage(message, kTurnEndTrigger);
        break;
    case kPausedEvent:
        pause();
        break;
    case kResumedEvent:
        resume();
        break;
    case kUnitSelectedEvent:
    case kTargetChosenEvent:
        onUnitMessage(message, kUnitSelectedTrigger);
        break;
    case kUnitDeselectedEvent:
    case kTargetDroppedEvent:
        onUnitMessage(message, kUnitDeselectedTrigger);
        break;
    case kMoveEndsEvent:
        onUnitMessage(message, kUnitMovedTrigger);
        break;
    case kPaidResupplyEvent:
        onUnitMessage(message, kUnitInstantSuppliedTrigger);
        break;
    case kUnitKilledEvent: {
        Unit* unit = unitOf(message);
        if (param1 != 1 && !(unit && unit->getTransporter())) {
            onUnitMessage(message, kUnitDestroyedTrigger);
        }
        break;
    }
    case kUnitDealtEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kUnitPurchasedTrigger,
            [unit](const TriggerData& trigger) { return trigger.params[0] == -1 || !unit || trigger.params[0] == playerIdOf(unit); },
            [this, unit] { pushUnit(unit); });
        break;
    }
    case kTileChosenEvent:
    case kTileDroppedEvent:
    case kSelectionWheelWantedEvent: {
        const int type = message->getId() == kTileChosenEvent   ? kTileSelectedTrigger
                         : message->getId() == kTileDroppedEvent ? kTileDeselectedTrigger
                                                                 : kInteractionTileSelectedTrigger;
        auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
        const int32_t playerId = active ? active->getPlayerId() : -1;
        fireTriggers(
            type,
            [=](const TriggerData& trigger) {
                return matchesValue(trigger.params[0], param1) && matchesValue(trigger.params[1], param2) &&
                       matchesValue(trigger.params[2], playerId);
            },
            [=] {
                mEngine->pushIntParameter(param1);
                mEngine->pushIntParameter(param2);
                mEngine->pushIntParameter(playerId);
            });
        break;
    }
    case kUnitPlacedEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kUnitCreatedTrigger,
            [unit](const TriggerData& trigger) {
                return unit && matchesValue(trigger.params[0], playerIdOf(unit)) &&
                       matchesValue(trigger.params[1], unit->getTemplateId());
            },
            [this, unit] { pushUnit(unit); });
        break;
    }
    case kUnitInteractionEvent:
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
    case kCaptureEndsEvent:
    case kLoadingEndsEvent:
    case kUnloadingEndsEvent:
    case kCargoDestroyedEvent:
        onInteractionMessage(message, 0);
        break;
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
        onAttackMessage(message);
        break;
    case kMoveStepEvent:
    case kUnitLeftTransporterEvent:
        onMoveStep(message);
        break;
    case kTurnedEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kUnitRotatedTrigger,
            [unit](const TriggerData& trigger) { return unit && matchesValue(trigger.params[0], unit->getId()); },
            [this, unit] { mEngine->pushIntParameter(unit->getFacing()); });
        break;
    }
    case kInteractionModeEnteredEvent:
    case kInteractionModeLeftEvent: {
        Unit* unit = unitOf(message);
        const int type = message->getId() == kInteractionModeEnteredEvent ? kInteractionButtonSelectedTrigger
                                                                         : kInteractionButtonDeselectedTrigger;
        fireTriggers(
            type,
            [=](const TriggerData& trigger) {
                return !unit || (passesUnitFilter(trigger, unit) && matchesValue(trigger.params[3], param1));
            },
            [=] {
                mEngine->pushIntParameter(param1);
                pushUnit(unit);
            });
        break;
    }
    case kControllerConnectedEvent:
        fireTriggers(kControllerConnectedTrigger, always, none);
        break;
    case kControllerDisconnectedEvent:
        fireTriggers(kControllerDisconnectedTrigger, always, none);
        break;
    case kControllerButtonPressedEvent:
    case kControllerButtonReleasedEvent: {
        const bool pressed = message->getId() == kControllerButtonPressedEvent;
        NotificationManager* notifications = NotificationManager::peekSharedInstance();
        if (pressed && notifications && notifications->hasNotifications()) {
            break;
        }
        fireTriggers(
            pressed ? kControllerButtonPressedTrigger : kControllerButtonReleasedTrigger,
            [=](const TriggerData& trigger) { return matchesValue(trigger.params[0], param1); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    }
    case kTileSelectedEvent:
    case kTileDeselectedEvent:
        fireTriggers(
            message->getId() == kTileSelectedEvent ? kControllerSelectedTileTrigger : kControllerDeselectedTileTrigger,
            [=](const TriggerData& trigger) {
                return matchesValue(trigger.params[0], param1) && matchesValue(trigger.params[1], param2);
            },
            [=] {
                mEngine->pushIntParameter(param1);
                mEngine->pushIntParameter(param2);
            });
        break;
    case kSonarContactEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kUnitBySonarDetectedTrigger, [unit](const TriggerData& trigger) { return passesUnitFilter(trigger, unit); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    }
    case kMineDisarmedEvent:
    case kMineRevealedEvent:
    case kMineTriggeredEvent:
        onMineMessage(message);
        break;
    case kBeforeSquadActsEvent:
        onAiMessage(message, 1);
        break;
    case kAfterSquadActsEvent:
        onAiMessage(message, 0);
        break;
    case kDefendRetreatEvent:
        onDefendMessage(message, kOrderDefendRetreatTrigger);
        break;
    case kDefendSupportEvent:
        onDefendMessage(message, kOrderDefendSupportTrigger);
        break;
    case kSquadLostEvent:
        fireTriggers(
            kSquadDestroyedTrigger, [=](const TriggerData& trigger) { return matchesValue(trigger.params[0], param1); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    case kTransformedEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kTransformedTrigger,
            [=](const TriggerData& trigger) {
                return unit && matchesValue(trigger.params[0], playerIdOf(unit)) &&
                       matchesValue(trigger.params[1], unit->getTemplateId()) &&
                       matchesValue(trigger.params[2], param2);
            },
            [this, unit] { pushUnit(unit); });
        break;
    }
    default:
        break;
    }
}

void ScriptManager::onTurnStart(Message* message) {
    onTurnMessage(message, kTurnStartTrigger);
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    Player* player = playerMessage ? playerMessage->getPlayer() : nullptr;
    if (!player) {
        return;
    }
    const gannet::GNRetained<gannet::GNObject> keep(getPlayerObject(player));
    // Taken first: a call may queue another for this player's next turn.
    const std::vector<std::string> calls = player->getPendingMessages();
    player->clearPendingMessages();
    for (const std::string& name : calls) {
        callFunction(name);
    }
    if (player->isComputer()) {
        mRestoreAnimationSpeed = false;
        fastForward();
    }
}

void ScriptManager::onTurnMessage(Message* message, int type) {
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    Player* player = playerMessage ? playerMessage->getPlayer() : nullptr;
    const int32_t playerId = player ? player->getPlayerId() : -1;
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    const int32_t turn = turns ? turns->getCurrentTurn() : -1;
    const int32_t round = turns ? turns->getCurrentRound() : -1;
    fireTriggers(
        type,
        [=](const TriggerData& trigger) {
            return matchesValue(trigger.params[0], playerId) && matchesValue(trigger.params[1], turn) &&
                   matchesValue(trigger.params[2], round);
        },
        [=] {
            mEngine->pushIntParameter(playerId);
            mEngine->pushIntParameter(turn);
            mEngine->pushIntParameter(round);
        });
}

void ScriptManager::onUnitMessage(Message* message, int type) {
    Unit* unit = unitOf(message);
    fireTriggers(
        type, [unit](const TriggerData& trigger) { return passesUnitFilter(trigger, unit); },
        [this, unit] { pushUnit(unit); });
}

void ScriptManager::onInteractionMessage(Message* message, int) {
    Unit* acting = unitOf(message);
    Unit* other = otherUnitOf(message);
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    const int32_t value = interaction ? interaction->getValue() : 0;
    const auto filter = [other](const TriggerData& trigger) { return passesUnitFilter(trigger, other); };
    const auto both = [this, acting, other] {
        pushUnit(acting);
        pushUnit(other);
    };
    switch (message->getId()) {
    case kUnitInteractionEvent:
        matchTriggers(
            [&](const TriggerData& trigger) { return trigger.type == kUnitSightedTrigger && filter(trigger); },
            [&](const TriggerData& trigger) {
                if (trigger.stopsUnit) {
                    stopUnit(acting);
                }
                both();
                mEngine->pushIntParameter(value == 1 ? 1 : 0);
                callFunction(trigger.callbackName);
            });
        break;
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
        fireTriggers(kUnitSuppliedTrigger, filter, both);
        break;
    case kCaptureEndsEvent:
        if (value == 1) {
            fireTriggers(kUnitCapturedTrigger, filter, both);
        }
        break;
    case kLoadingEndsEvent:
        fireTriggers(kUnitOccupiedTrigger, filter, both);
        break;
    case kUnloadingEndsEvent:
        fireTriggers(kUnitUnloadedTrigger, filter, both);
        break;
    case kCargoDestroyedEvent:
        fireTriggers(kBunkerClearedTrigger, filter, both);
        break;
    default:
        break;
    }
}

void ScriptManager::onAttackMessage(Message* message) {
    const bool area = message->getId() == kAreaAttackEndsEvent;
    auto* aoe = dynamic_cast<AoeCombatMessage*>(message);
    Unit* attacker = area ? (aoe ? aoe->getAttacker() : nullptr) : unitOf(message);
    Unit* second = area ? (aoe ? aoe->getSecondObject() : nullptr) : otherUnitOf(message);
    // The units whose template or id a filter may name besides the attacker's.
    std::vector<Unit*> others;
    if (area && aoe) {
        others = aoe->getTargets();
    } else if (!area && second) {
        others.push_back(second);
    }
    const auto anyOf = [&](int param, auto valueOf) {
        if (param == -1 || (attacker && valueOf(attacker) == param)) {
            return true;
        }
        for (Unit* unit : others) {
            if (unit && valueOf(unit) == param) {
                return true;
            }
        }
        return false;
    };
    fireTriggers(
        kUnitHasAttackedTrigger,
        [&](const TriggerData& trigger) {
            if (trigger.params[0] != -1 && (!attacker || !attacker->getPlayer() ||
                                            attacker->getPlayer()->getPlayerId() != trigger.params[0])) {
                return false;
            }
            return anyOf(trigger.params[1], [](Unit* unit) { return unit->getTemplateId(); }) &&
                   anyOf(trigger.params[2], [](Unit* unit) { return unit->getId(); });
        },
        [&] {
            pushUnit(attacker);
            mEngine->pushIntParameter(area ? 1 : 0);
            pushUnit(second);
            GNArray* hit = GNArray::create();
            for (Unit* unit : area ? others : std::vector<Unit*>()) {
                if (unit) {
                    hit->addObject(unit);
                }
            }
            mEngine->pushObjectParameter(hit, "GNArray");
            mEngine->pushIntParameter(static_cast<int>(hit->count()));
        });
}

void ScriptManager::onMoveStep(Message* message) {
    Unit* unit = unitOf(message);
    if (!unit) {
        return;
    }
    const int32_t column = unit->getColumn();
    const int32_t row = unit->getRow();
    const int32_t playerId = playerIdOf(unit);
    const gannet::GNRetained<gannet::GNObject> keep(unit);
    matchTriggers(
        [](const TriggerData& trigger) {
            return trigger.type == kEnterTileTrigger || trigger.type == kMovedToTileTrigger;
        },
        [&](const TriggerData& trigger) {
            const auto& p = trigger.params;
            const bool positionMatches = matchesValue(p[0], column) && matchesValue(p[1], row) &&
                                         matchesValue(p[2], playerId);
            if (trigger.type == kEnterTileTrigger && positionMatches && matchesValue(p[3], unit->getTemplateId()) &&
                matchesValue(p[4], unit->getId())) {
                if (trigger.stopsUnit) {
                    stopUnit(unit);
                }
                mEngine->pushIntParameter(column);
                mEngine->pushIntParameter(row);
                mEngine->pushIntParameter(playerId);
                mEngine->pushIntParameter(unit->getTemplateId());
                mEngine->pushIntParameter(unit->getId());
                callFunction(trigger.callbackName);
            }
            if (trigger.type == kMovedToTileTrigger && !trigger.removed && positionMatches &&
                matchesValue(p[3], unit->getSquadId())) {
                if (trigger.stopsUnit) {
                    stopUnit(unit);
                }
                mEngine->pushIntParameter(column);
                mEngine->pushIntParameter(row);
                mEngine->pushIntParameter(unit->getSquadId());
                mEngine->pushIntParameter(unit->getId());
                callFunction(trigger.callbackName);
            }
        });
}

void ScriptManager::onMineMessage(Message* message) {
    Unit* acting = unitOf(message);
    Unit* other = otherUnitOf(message);
    switch (message->getId()) {
    case kMineDisarmedEvent: {
        // The acting unit clears the mine, the other unit.
        Unit* mine = other;
        fireTriggers(
            kMineDisamedTrigger,
            [mine](const TriggerData& trigger) { return mine && matchesValue(trigger.params[0], playerIdOf(mine)); },
            [=] {
                mEngine->pushIntParameter(mine->getColumn());
                mEngine->pushIntParameter(mine->getRow());
                mEngine->pushIntParameter(acting ? acting->getId() : -1);
            });
        break;
    }
    case kMineRevealedEvent: {
        Unit* mine = acting;
        fireTriggers(
            kMineDetectedTrigger,
            [mine](const TriggerData& trigger) {
                return mine && matchesValue(trigger.params[0], playerIdOf(mine)) &&
                       matchesValue(trigger.params[1], mine->getId()) &&
                       matchesValue(trigger.params[2], mine->getTemplateId());
            },
            [=] {
                mEngine->pushIntParameter(mine->getColumn());
                mEngine->pushIntParameter(mine->getRow());
                mEngine->pushIntParameter(mine->getId());
            });
        break;
    }
    case kMineTriggeredEvent: {
        Unit* mine = acting;
        fireTriggers(
            kMineTriggeredTrigger,
            [mine, other](const TriggerData& trigger) {
                return mine && other && matchesValue(trigger.params[0], playerIdOf(mine)) &&
                       matchesValue(trigger.params[1], mine->getId()) &&
                       matchesValue(trigger.params[2], mine->getTemplateId());
            },
            [=] {
                mEngine->pushIntParameter(other->getColumn());
                mEngine->pushIntParameter(other->getRow());
                mEngine->pushIntParameter(other->getId());
                mEngine->pushIntParameter(mine->getId());
            });
        break;
    }
    default:
        break;
    }
}

void ScriptManager::onAiMessage(Message* message, int phase) {
    auto* step = dynamic_cast<AiCallbackMessage*>(message);
    if (!step) {
        return;
    }
    auto* order = dynamic_cast<OrderMessageData*>(step->getObject());
    if (order && order->getOrderId() < 0) {
        return;
    }
    fireTriggers(
        kAiCalculationTrigger, [phase](const TriggerData& trigger) { return trigger.params[0] == phase; },
        [&] {
            mEngine->pushIntParameter(step->getKind());
            mEngine->pushObjectParameter(order, "OrderMessageData");
            GNArray* objects = GNArray::create();
            for (gannet::GNObject* object : step->getObjects()) {
                if (object) {
                    objects->addObject(object);
                }
            }
            mEngine->pushObjectParameter(objects, "GNArray");
        });
}

void ScriptManager::onDefendMessage(Message* message, int type) {
    const int32_t squadId = message->getParam1();
    const OrderValues order = orderValuesOf(message->getParam2());
    fireTriggers(
        type, [](const TriggerData&) { return true; },
        [=] {
            mEngine->pushIntParameter(squadId);
            mEngine->pushIntParameter(order.firstParameter);
            mEngine->pushIntParameter(order.column);
            mEngine->pushIntParameter(order.row);
            mEngine->pushIntParameter(order.secondParameter);
        });
}

void ScriptManager::gainGold(int32_t playerIndex, int32_t amount) {
    Player* player = Unit::getPlayerAtIndex(playerIndex);
    if (!player) {
        return;
    }
    player->addGold(amount);
    if (!mScene || mScene->getGameMode() == GameSetup::kLocalMultiplayer || player != mScene->getLocalPlayer()) {
        return;
    }
    if (amount > 0) {
        PlayerProfile::sharedInstance()->reportGoldEarned(amount);
    } else if (amount < 0) {
        PlayerProfile::sharedInstance()->reportGoldSpent(-amount);
    }
}

void ScriptManager::gainXP(int32_t playerIndex, int32_t xp) {
    if (playerIndex == 0 && mScene) {
        mScene->addXp(xp);
    }
}

void ScriptManager::revealFogOfWar(int32_t column, int32_t row, int32_t radius, bool flag) {
    if (mHexMap) {
        mHexMap->revealFogOfWar(column, row, radius, !flag, true);
    }
}

std::vector<HexTile*> ScriptManager::getNearestFogArea(int32_t column, int32_t row, int32_t radius,
                                                       bool bySight) const {
    HexMap* map = mHexMap.get();
    if (!map || column <= 0 || row <= 0 || column >= map->getWidth() || row >= map->getHeight()) {
        return {};
    }
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    if (bySight && !active) {
        return {};
    }
    const auto hidden = [&](const HexTile* tile) {
        return bySight ? tile->getVisibilityState(active) == 0 : tile->getViewerCount() <= 0;
    };
    constexpr int32_t kDirections = 6;
    for (HexTile* tile : map->getTilesInRange(map->getTileAt(column, row), radius, true)) {
        std::vector<HexTile*> area{tile};
        for (int32_t direction = 0; direction < kDirections; ++direction) {
            area.push_back(tile->getNeighbor(direction));
        }
        if (std::all_of(area.begin(), area.end(), [&](const HexTile* each) { return each && hidden(each); })) {
            return area;
        }
    }
    return {};
}

int32_t ScriptManager::getCurrentTurn() const {
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    return turns ? turns->getCurrentTurn() : -1;
}

int32_t ScriptManager::getCurrentRound() const {
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    return turns ? turns->getCurrentRound() : -1;
}

void ScriptManager::runForPlayer(int32_t playerIndex, const std::string& functionName) {
    Player* player = functionName.empty() ? nullptr : Unit::getPlayerAtIndex(playerIndex);
    if (!player) {
        return;
    }
    if (player->isActivePlayer()) {
        callFunction(functionName);
    } else {
        player->addPendingMessage(functionName);
    }
}

bool ScriptManager::noUnitsLeft(int32_t playerIndex) const {
    const Player* player = Unit::getPlayerAtIndex(playerIndex);
    return player && player->noUnitsLeft();
}

bool ScriptManager::noUnitsLeftExt(const std::vector<int32_t>& list) const {
    const Player* player = list.empty() ? nullptr : Unit::getPlayerAtIndex(list.front());
    return player && player->noUnitsLeftExt(list);
}

void ScriptManager::endTurn() {
    Context* context = getGameContext();
    if (auto* active = dynamic_cast<Player*>(context->getObject("active.player"))) {
        PlayerMessage request(kEndTurnRequestedEvent, 0, 0, active);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
    }
    context->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
}

void ScriptManager::enableAICalculation() {
    auto* players = dynamic_cast<GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* player = dynamic_cast<Player*>(players->objectAtIndex(i))) {
            player->enableCalculation();
        }
    }
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    if (active && active->isComputer()) {
        PlayerMessage start(kCalculationMayStartEvent, 0, 0, active);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&start);
    }
}

void ScriptManager::disableAICalculation() {
    auto* players = dynamic_cast<GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* player = dynamic_cast<Player*>(players->objectAtIndex(i))) {
            player->disableCalculation();
        }
    }
}

void ScriptManager::endGame() {
    if (getGameContext()->getInt("game.state") == 1) {
        dispatchMessageNow(kBattleOverEvent, 1, 0);
    }
}

void ScriptManager::addTrigger(int type, const std::vector<int32_t>& params, bool stopsUnit,
                               const std::string& callbackName, const std::string& triggerName) {
    std::array<int32_t, 6> values;
    values.fill(-1);
    std::copy_n(params.begin(), std::min(params.size(), values.size()), values.begin());
    TriggerManager* triggers = TriggerManager::sharedInstance();
    if (type == kMovedToTileTrigger) {
        triggers->addMovedToTileTrigger(values[0], values[1], values[2], values[3], values[4], stopsUnit,
                                        callbackName, triggerName);
        return;
    }
    triggers->push(new TriggerData(type, values[0], values[1], values[2], values[3], values[4], values[5],
                                   callbackName, triggerName, stopsUnit));
}

void ScriptManager::removeTrigger(const std::string& triggerName) {
    TriggerManager::sharedInstance()->removeTrigger(triggerName);
}

void ScriptManager::removeAllTriggers() {
    TriggerManager::sharedInstance()->removeAllTriggers();
}

void ScriptManager::prepareMissionText() {
    MissionManager::sharedInstance()->clearTextParameters();
}

void ScriptManager::addMissionTextParameter(const std::string& key, const std::string& value) {
    MissionManager::sharedInstance()->addTextParameter(key, value);
}

void ScriptManager::createMission(int32_t id, bool primary, const std::string& textKey) {
    MissionManager::sharedInstance()->addMission(id, primary, textKey);
}

void ScriptManager::removeMission(int32_t id) {
    MissionManager::sharedInstance()->removeMission(id);
}

int32_t ScriptManager::getMissionStatus(int32_t id) const {
    return missionValue(id, &ScriptMission::getStatus);
}

void ScriptManager::setMissionStatus(int32_t id, int32_t status) {
    setMissionValue(id, &ScriptMission::setStatus, status);
}

int32_t ScriptManager::getMissionProgress(int32_t id) const {
    return missionValue(id, &ScriptMission::getProgress);
}

void ScriptManager::setMissionProgress(int32_t id, int32_t progress) {
    setMissionValue(id, &ScriptMission::setProgress, progress);
}

int32_t ScriptManager::getMaxMissionProgress(int32_t id) const {
    return missionValue(id, &ScriptMission::getMaxProgress);
}

void ScriptManager::setMaxMissionProgress(int32_t id, int32_t maximum) {
    setMissionValue(id, &ScriptMission::setMaxProgress, maximum);
}

void ScriptManager::setMissionXp(int32_t id, int32_t xp) {
    setMissionValue(id, &ScriptMission::setXp, xp);
}

} // namespace kestrelmoor
