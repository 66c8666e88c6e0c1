#include "src/script/ScriptManager.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/players/AiData.h"
#include "src/players/AiPlayer.h"
#include "src/players/AttackOrder.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include "gannet/base/GNArray.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

ScriptManager* sharedManager = nullptr;

constexpr int32_t kScriptEventPriority = 500;

// The battle's computer player, null when it has none.
AiPlayer* computerPlayer() {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* computer = dynamic_cast<AiPlayer*>(players->objectAtIndex(i))) {
            return computer;
        }
    }
    return nullptr;
}

SquadLeaderComponent* squadLeaderComponent(int32_t squadId) {
    AiPlayer* computer = computerPlayer();
    Unit* leader = computer ? computer->getSquadLeader(squadId) : nullptr;
    return leader ? leader->getSquadLeaderComponent() : nullptr;
}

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
