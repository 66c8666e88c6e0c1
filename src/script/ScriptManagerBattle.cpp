// The script manager's battle values, missions and the computer opponent's squads and orders.

#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/AiPlayer.h"
#include "src/players/AttackOrder.h"
#include "src/players/Order.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <vector>

using gannet::GNArray;

namespace kestrelmoor {

namespace {

// The computer player whose turn it is, else the battle's first computer player; null when it has none.
AiPlayer* computerPlayer() {
    // The cast gives null both when there is no active player and when a human is active, so a
    // script that runs in a human's turn steers the first computer player of the list. With two
    // computer players, a squad id is looked up with the second one only during that player's own
    // turn.
    if (auto* active = dynamic_cast<AiPlayer*>(getGameContext()->getObject("active.player"))) {
        return active;
    }
    // A missing list is caught by the loop condition, which then ends before the first pass.
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* computer = dynamic_cast<AiPlayer*>(players->objectAtIndex(i))) {
            return computer;
        }
    }
    return nullptr;
}

// Each step may yield null: no computer player, no leader for the squad id, or a leader without
// the component. The callers therefore need a single null test before they act on a squad.
SquadLeaderComponent* squadLeaderComponent(int32_t squadId) {
    AiPlayer* computer = computerPlayer();
    Unit* leader = computer ? computer->getSquadLeader(squadId) : nullptr;
    return leader ? leader->getSquadLeaderComponent() : nullptr;
}

ScriptMission* missionOf(int32_t id) {
    return MissionManager::sharedInstance()->getMission(id);
}

// The getter is a pointer to a const member function of ScriptMission, which lets the mission
// getters below share one lookup and one answer for an unknown id.
template <typename Getter> int32_t missionValue(int32_t id, Getter getter) {
    const ScriptMission* mission = missionOf(id);
    return mission ? (mission->*getter)() : -1;
}

// The counterpart of missionValue for writing; the value is handed to the mission's setter as
// given, with no range check here.
template <typename Setter> void setMissionValue(int32_t id, Setter setter, int32_t value) {
    if (ScriptMission* mission = missionOf(id)) {
        (mission->*setter)(value);
    }
}

} // namespace

void ScriptManager::clearAiAttackPriorities() {
    AttackOrder::clearScriptPriorities();
}

void ScriptManager::setAiAttackPriority(int32_t id, int32_t priority, bool byTemplate) {
    // Template and unit priorities go through separate calls, so the same number can be used as a
    // template id and as a unit id. The getter has to match the kind that was set.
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
    // A zero column or row means that no tile is meant. The order is then still created, with a
    // null tile, and the unit id and the type are what is left to describe it.
    HexTile* tile = map && column != 0 && row != 0 ? map->getTileAt(column, row) : nullptr;
    if (map) {
        // Only the upper end is limited: on a map of 40 by 25 a radius of 100 becomes 40, while 12
        // stays 12. Without a map the radius is passed on unchanged.
        radius = std::min(radius, std::max(map->getWidth(), map->getHeight()));
    }
    Order* order = Order::createOrder(tile, unitId, radius, false, type);
    // A null order leaves the squad as it was.
    if (!order) {
        return -1;
    }
    leading->addOrder(order);
    // This id is what the script passes later to enableOrderFlag, disableOrderFlag and
    // removeOrder.
    return order->getOrderId();
}

void ScriptManager::enableOrderFlag(int32_t orderId, int32_t flag) {
    // The order is found by its id alone, so unlike removeOrder this does not depend on which
    // computer player is picked at the moment.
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
    // 0 means a squad that was found but has no orders; -1 means that no squad was found.
    return leading ? static_cast<int32_t>(leading->getOrders().size()) : -1;
}

int32_t ScriptManager::mergeSquads(int32_t fromSquad, int32_t intoSquad) {
    AiPlayer* computer = computerPlayer();
    // Both squad ids are resolved by the same computer player, so squads of two different players
    // are not merged here.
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

void ScriptManager::gainGold(int32_t playerIndex, int32_t amount) {
    Player* player = Unit::getPlayerAtIndex(playerIndex);
    if (!player) {
        return;
    }
    // The gold is booked for whichever player was named; the tests after it decide only whether
    // the profile's statistics count it too.
    player->addGold(amount);
    // The profile records only the local player's gold, and nothing in a local multiplayer game.
    if (!mScene || mScene->getGameMode() == GameSetup::kLocalMultiplayer || player != mScene->getLocalPlayer()) {
        return;
    }
    if (amount > 0) {
        PlayerProfile::sharedInstance()->reportGoldEarned(amount);
    } else if (amount < 0) {
        // The amount is negated because spending is reported as a positive number: -50 is reported
        // as 50 spent. An amount of 0 reports nothing.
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
        // The map's argument has the opposite sense of flag, so revealing (true) passes false.
        mHexMap->revealFogOfWar(column, row, radius, !flag, true);
    }
}

std::vector<HexTile*> ScriptManager::getNearestFogArea(int32_t column, int32_t row, int32_t radius,
                                                       bool bySight) const {
    HexMap* map = mHexMap.get();
    // The tile from getTileAt is used below without a null test, so the coordinates are checked
    // first. On a map 30 wide, columns 1 to 29 pass.
    if (!map || column <= 0 || row <= 0 || column >= map->getWidth() || row >= map->getHeight()) {
        return {};
    }
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    // The sight test needs a player to look through; the other test does not, so it goes on
    // without an active player.
    if (bySight && !active) {
        return {};
    }
    const auto hidden = [&](const HexTile* tile) {
        return bySight ? tile->getVisibilityState(active) == 0 : tile->getViewerCount() <= 0;
    };
    constexpr int32_t kDirections = 6;
    // The search stops at the first match, so the order in which getTilesInRange lists the tiles
    // decides which area is returned.
    for (HexTile* tile : map->getTilesInRange(map->getTileAt(column, row), radius, true)) {
        // Entry 0 is the centre and entry n + 1 the neighbour in direction n, so a returned area
        // has seven entries.
        std::vector<HexTile*> area{tile};
        for (int32_t direction = 0; direction < kDirections; ++direction) {
            area.push_back(tile->getNeighbor(direction));
        }
        // A neighbour missing at the map's edge is in the list as null and fails this test, so a
        // tile on the edge is never the centre of a result. The null test must come before hidden,
        // which dereferences the tile.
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
    // An empty function name is treated like an unknown player, so nothing is called or stored.
    Player* player = functionName.empty() ? nullptr : Unit::getPlayerAtIndex(playerIndex);
    if (!player) {
        return;
    }
    if (player->isActivePlayer()) {
        callFunction(functionName);
    } else {
        // Only the name is handed over. Parameters queued on the engine for this call do not go
        // with it, unlike in the direct call above.
        player->addPendingMessage(functionName);
    }
}

bool ScriptManager::noUnitsLeft(int32_t playerIndex) const {
    const Player* player = Unit::getPlayerAtIndex(playerIndex);
    // An unknown index also answers false, so false alone does not prove that the player has
    // units.
    return player && player->noUnitsLeft();
}

bool ScriptManager::noUnitsLeftExt(const std::vector<int32_t>& list) const {
    // The whole list, with its first entry, is passed on; here that entry serves only to find the
    // player.
    const Player* player = list.empty() ? nullptr : Unit::getPlayerAtIndex(list.front());
    return player && player->noUnitsLeftExt(list);
}

void ScriptManager::endTurn() {
    Context* context = getGameContext();
    if (auto* active = dynamic_cast<Player*>(context->getObject("active.player"))) {
        // The message lives on the stack, so a receiver must not keep its address after the
        // dispatch returns.
        PlayerMessage request(kEndTurnRequestedEvent, 0, 0, active);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&request);
    }
    // The context holds the complement of the profile's value: a profile speed of 0.25 gives 0.75
    // here. It is set after the dispatch, and also when there was no active player.
    context->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
}

void ScriptManager::enableAICalculation() {
    auto* players = dynamic_cast<GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        if (auto* player = dynamic_cast<Player*>(players->objectAtIndex(i))) {
            player->enableCalculation();
        }
    }
    // The message goes out only after the loop has enabled the players, so its receivers find the
    // active computer player already allowed to calculate.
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

void ScriptManager::prepareMissionText() {
    // This has to come before addMissionTextParameter, since it drops the parameters added so far.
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
