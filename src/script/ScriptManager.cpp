// The script manager's start, task registry, fast-forward, stored values, save and pause; its task
// commands, battle values, presentation and trigger matching are in ScriptManagerTasks.cpp,
// ScriptManagerBattle.cpp, ScriptManagerPresentation.cpp and ScriptManagerTriggers.cpp, the groups its script
// bindings use.

#include "src/script/ScriptManager.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "src/hud/GlobalHud.h"
#include "src/level/LevelData.h"
#include "src/level/TriggerData.h"
#include "src/map/HexMap.h"
#include "src/menus/ScriptPopup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptApi.h"
#include "src/script/TriggerManager.h"
#include "src/script/TutorialController.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include <utility>

using gannet::GNArray;

namespace kestrelmoor {

namespace {

// Set by create and cleared by purge. It stands for the reference that new gave, which purge
// releases.
ScriptManager* sharedManager = nullptr;

constexpr int32_t kScriptEventPriority = 500;
constexpr int32_t kTurnEndPriority = -100;
// In the order the manager registers for them.
constexpr int32_t kScriptMessages[] = {1,  105, 106, 6,   9,   4,   2,   45,  46,  108, 51,  38,  48,
                                       49, 92,  53,  55,  30,  24,  27,  13,  14,  15,  16,  18,  19,
                                       23, 69,  70,  112, 113, 114, 115, 116, 117, 119, 122, 123, 124,
                                       127, 126, 128, 17, 129, 130, 133, 40,  65,  139};

// A level's script name stays inside "lua/".
bool isPlainScriptName(const std::string& name) {
    // Subfolders are allowed, but ".." is refused anywhere: "north/one.lua" passes,
    // "north..one.lua" does not.
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

} // namespace

ScriptManager::~ScriptManager() {
    // Done first, so no message reaches the manager while its members are being taken down.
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
        // Removes the engine only if it is still this manager's; pause may have taken it out
        // already, or another may have been installed since.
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

// Refuses a second manager while one exists. When init fails it returns false but the manager
// stays the shared one, so purge is still needed before another create.
bool ScriptManager::create(GameScene* scene, bool resumed) {
    if (sharedManager) {
        return false;
    }
    auto* manager = new ScriptManager();
    manager->GNNode::init();
    // Published before init, because init runs the script, whose calls find the manager through
    // the shared pointer.
    sharedManager = manager;
    setCurrent(manager);
    return manager->init(scene, resumed);
}

void ScriptManager::purge() {
    // Cleared first, so code reached during the rest of the purge finds no manager.
    ScriptManager* manager = std::exchange(sharedManager, nullptr);
    setCurrent(nullptr);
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
    // Gives up the reference from create; the destructor runs now only if nobody else holds the
    // manager.
    manager->release();
}

// The order matters: the engine and its API loader come before the script file, the file before
// the game start callbacks it defines, and the receivers before those callbacks. A refused or
// failing script returns before any receiver is added.
bool ScriptManager::init(GameScene* scene, bool resumed) {
    mHexMap = HexMap::currentMap;
    mScene = scene;
    mEngine = gannet::GNLuaEngine::defaultEngine();
    gannet::getScriptEngineManager()->setScriptEngine(mEngine.get());
    mEngine->addLuaLoader(registerScriptApi);

    // A missing scene or level leaves the name empty, which the check below refuses. That is why
    // level can be used without a test further down.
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
    // A resumed battle has its start behind it, so the game start callbacks are not run again.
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
    // The full path must be longer than the suffix, which keeps the subtraction from wrapping.
    // With "lua/m1.lua" found at "/data/lua/m1.lua", 16 minus 11 characters leave "/data" as the
    // search path.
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

// Runs the function in a thread of its own, which lets it yield in a wait. False without an
// engine.
bool ScriptManager::callFunction(const std::string& functionName) {
    return mEngine && mEngine->executeFunctionInThread(functionName.c_str());
}

// Finishes the running tasks at once and wakes sleeping scripts until no task is left. A woken
// script may start new tasks, so each round takes the first entry afresh instead of walking the
// map.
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
        // The name is copied and the task retained, because finishing it can erase the map entry
        // that holds both.
        const std::string name = mTasks.begin()->first;
        const gannet::GNRetained<AbstractScriptTask> task = mTasks.begin()->second;
        task->finishNow();
        // A task that did not report would hold the loop for good.
        const auto still = mTasks.find(name);
        // The pointer is compared as well as the name: the finished task's callback may have
        // started a new task under the same name, which has to stay for the next round.
        if (still != mTasks.end() && still->second.get() == task.get()) {
            onTaskFinished(name);
        }
        if (mEngine) {
            mEngine->resumeSleepingThreads();
        }
    }
    // Cleared before the continuation below, so that a further continueAfterCutscene calls its
    // function instead of storing it.
    mSkipping = false;
    // A cleared flag skips the restore once and then sets itself again. Otherwise the speed is one
    // minus the profile's value, so 0.25 gives 0.75.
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

bool ScriptManager::addTask(const std::string& name, AbstractScriptTask* task) {
    if (!task) {
        return false;
    }
    // A task already registered under the name is replaced, and its callback is not called here.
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
    // The callback name and wait id are copied before the erase, which may free the task. Erasing
    // before the call lets the callback register a task under the same name.
    const std::string callbackName = entry->second->getCallbackName();
    const int waitId = entry->second->getWaitId();
    mTasks.erase(entry);
    if (!callbackName.empty()) {
        // The callback goes first: a wait id is released only for a task without one.
        callFunction(callbackName);
    } else if (waitId != 0 && mEngine) {
        mEngine->removeRunningTask(waitId);
    }
}

// A missing key reads as -1, which a script cannot tell from a stored -1.
int32_t ScriptManager::getValue(const std::string& key) const {
    const auto entry = mStoredValues.find(key);
    return entry == mStoredValues.end() ? -1 : entry->second;
}

void ScriptManager::save(const SaveWriteContext& context) const {
    writeSaveRecord<ScriptSaveRecord>(*this, context);
}

bool ScriptManager::load(const SaveReadContext& context) {
    return loadSaveRecord<ScriptSaveRecord>(*this, context);
}

void ScriptManager::getSaveData(ScriptSaveRecord* record) const {
    record->storedValues = mStoredValues;
    // Saves are written without deferred calls, even if the record held some; applySaveData still
    // honours those in a record it is given.
    record->deferredCalls.clear();
}

void ScriptManager::applySaveData(const ScriptSaveRecord& record) {
    mStoredValues = record.storedValues;
    GNArray* players = dynamic_cast<GNArray*>(getGameContext()->getObject("player.list"));
    for (const auto& [name, index] : record.deferredCalls) {
        // The index is a position in the player list. The negative test precedes the cast to
        // unsigned, and a call whose index names no player is dropped.
        Player* player = players && index >= 0 && static_cast<uint32_t>(index) < players->count()
                             ? dynamic_cast<Player*>(players->objectAtIndex(static_cast<uint32_t>(index)))
                             : nullptr;
        if (player) {
            player->addPendingMessage(name);
        }
    }
}

// While skipping, only the latest name is kept, and an empty one clears it; fastForward calls it
// once its loop is done.
void ScriptManager::continueAfterCutscene(const std::string& functionName) {
    if (mSkipping) {
        mPendingContinuation = functionName;
    } else if (!functionName.empty()) {
        callFunction(functionName);
    }
}

void ScriptManager::pause() {
    // Cleared together with the unscheduling below, so that resume schedules the update again.
    mUpdateScheduled = false;
    pauseSchedulerAndActions();
    unscheduleUpdate();
    gannet::getScriptEngineManager()->removeScriptEngine();
}

void ScriptManager::resume() {
    resumeSchedulerAndActions();
    // The flag keeps a repeated resume from scheduling the update twice.
    if (!mUpdateScheduled) {
        scheduleUpdate();
        mUpdateScheduled = true;
    }
    gannet::getScriptEngineManager()->setScriptEngine(mEngine.get());
}

} // namespace kestrelmoor
