#include "src/script/ScriptManager.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/AttackOrder.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

namespace {

ScriptManager* sharedManager = nullptr;

constexpr int32_t kScriptEventPriority = 500;

} // namespace

ScriptManager::~ScriptManager() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

ScriptManager* ScriptManager::sharedInstance() {
    return sharedManager;
}

void ScriptManager::start(GameScene* scene, bool restoring) {
    if (sharedManager) {
        return;
    }
    sharedManager = new ScriptManager();
    sharedManager->mScene = scene;
    sharedManager->mRestoring = restoring;
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    dispatcher->addReceiver(sharedManager, kTileSelectedEvent, kScriptEventPriority);
    dispatcher->addReceiver(sharedManager, kTileDeselectedEvent, kScriptEventPriority);
}

void ScriptManager::purge() {
    if (sharedManager) {
        ScriptManager* manager = sharedManager;
        sharedManager = nullptr;
        manager->release();
    }
}

void ScriptManager::clearAiAttackPriorities() {
    AttackOrder::clearScriptPriorities();
}

void ScriptManager::onGameEvent(Message* message) {
    if (message && (message->getId() == kTileSelectedEvent || message->getId() == kTileDeselectedEvent)) {
        mCursorEvents.push_back({message->getId(), {message->getParam1(), message->getParam2()}});
    }
}

void ScriptManager::onEnter() {
    mRunning = true;
}

void ScriptManager::onExit() {
    mRunning = false;
}

void ScriptManager::save(DataOutputStream* stream) const {
    writeSaveRecord<ScriptSaveRecord>(*this, stream, kSaveVersion);
}

bool ScriptManager::load(DataInputStream* stream) {
    ScriptSaveRecord record;
    if (!record.read(stream, kSaveVersion)) {
        return false;
    }
    applySaveData(record);
    return true;
}

void ScriptManager::getSaveData(ScriptSaveRecord* record) const {
    record->storedState = mStoredState;
}

void ScriptManager::applySaveData(const ScriptSaveRecord& record) {
    mStoredState = record.storedState;
}

} // namespace kestrelmoor
