/*
 * Carries out an attack on an area or an aimed unit, one attacking unit at a time. prepareStep
 * gathers the enemies in the area; execute then ranks them for the unit at hand, fires if it can,
 * and decides whether the unit closes in alone, the whole squad moves up, or the unit counts as
 * done. The moves are separate MoveOrders, given to the one unit or put in front of the squad's
 * orders. Events about killed and removed units shrink the target list meanwhile. The priority
 * tables are shared by all attack orders and both rule out and rank targets.
 */
#include "src/players/AttackOrder.h"

#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/AiEvaluation.h"
#include "src/players/MoveOrder.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/rules/HexGrid.h"
#include "src/rules/RankTargets.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <map>

namespace kestrelmoor {

namespace {

// Up to three values can apply to one unit, found by its template id or its own id. getTargetFloor
// takes the lowest of them and getSortKey the highest.
struct PriorityTables {
    std::map<int32_t, int32_t> byTemplate;
    std::map<int32_t, int32_t> byUnit;
    std::map<int32_t, int32_t> defend;
};

// Built on first use and kept until the program ends, so the values outlive a battle unless one of
// the clear methods is called.
PriorityTables& priorities() {
    static PriorityTables tables;
    return tables;
}

// A missing key counts as 0 and is not inserted, so asking for a priority leaves the table as it
// was; operator[] would add an entry.
int32_t lookUp(const std::map<int32_t, int32_t>& table, int32_t key) {
    const auto found = table.find(key);
    return found == table.end() ? 0 : found->second;
}

void send(Unit* unit, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(taskId, param1, param2);
    unit->sendTask(&task);
}

void restartSquad(Unit* leader) {
    send(leader, kSquadStepTask, taskParamFromFloat(-1.0f), taskParamFromFloat(0.0f));
}

bool hasMovementRecord(const Unit* unit) {
    const UnitTemplate* type = unit->getTemplate();
    return type && !type->movements.empty();
}

bool isLoaded(const Unit* unit) {
    return unit->getTransporter() != nullptr;
}

std::vector<AbstractAttack*> attacksOf(const Unit* unit) {
    const AttackHandlerComponent* handler = unit->getAttackHandler();
    return handler ? handler->getAttacks() : std::vector<AbstractAttack*>();
}

// The tiles of the attack's fire range, as the unit computes them (task 26).
std::vector<HexTile*> fireRangeOf(Unit* unit, const AbstractAttack* attack) {
    std::vector<HexTile*> tiles;
    // The unit leaves its result in its context under a single name, so the tiles are copied out
    // before a computation for another attack can replace them.
    send(unit, kFireRangeTask, 2, attack->getId());
    const auto* range = dynamic_cast<gannet::GNArray*>(unit->getContext()->getObject("fire.range"));
    for (uint32_t i = 0; range && i < range->count(); ++i) {
        if (auto* tile = dynamic_cast<HexTile*>(range->objectAtIndex(i))) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

// The fire range last computed in one walk over the targets. Neither the unit nor the map changes during
// the walk, so a run of targets that one attack aims at shares one computation; another attack computes
// anew, so the range the unit holds afterwards is the one it held before this was shared.
struct FireRangeMemo {
    const AbstractAttack* attack = nullptr;
    std::vector<HexTile*> tiles;
};

bool isInFireRange(Unit* attacker, Unit* target, FireRangeMemo& memo) {
    const AbstractAttack* attack = attacker->getAttackFor(target);
    // With no attack for this target there is no range to measure, and the answer is true.
    // targetInFireRange never gets here with such a target, because isAcceptableTarget rejects it
    // first.
    if (!attack) {
        return true;
    }
    if (memo.attack != attack) {
        memo.tiles = fireRangeOf(attacker, attack);
        memo.attack = attack;
    }
    const std::vector<HexTile*>& range = memo.tiles;
    HexTile* at = target->getTile();
    if (!at) {
        return false;
    }
    // A target of footprint size 2 or more counts as in range as soon as one of the tiles it
    // covers is; a smaller one is judged by its own tile alone.
    std::vector<HexTile*> covered{at};
    if (target->getFootprintSize() >= 2 && at->getMap()) {
        covered = at->getMap()->getLineTiles(at, target->getFootprintRadius(), target->getFacing(), true);
    }
    return std::any_of(covered.begin(), covered.end(), [&range](const HexTile* tile) {
        return std::find(range.begin(), range.end(), tile) != range.end();
    });
}

std::vector<Unit*> unitsOn(const HexTile* tile) {
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> footprints = tile->getFootprintUnits();
    units.insert(units.end(), footprints.begin(), footprints.end());
    return units;
}

bool isTrackable(const Unit* unit) {
    return unit->isKnownWhenHidden();
}

int32_t maxRangeAgainst(const Unit* unit, const Unit* target) {
    const AbstractAttack* attack = unit->getAttackFor(target);
    return attack ? attack->getMaxRange() : 0;
}

// Null also when the squad's first unit has no leader component, so startOccupying can use the
// component of the result without testing it again.
Unit* leaderOf(Unit* unit) {
    const std::vector<Unit*> squad = squadUnitsOf(unit);
    return squad.empty() || !squad.front()->getSquadLeaderComponent() ? nullptr : squad.front();
}

const Player* activePlayer() {
    return dynamic_cast<const Player*>(getGameContext()->getObject("active.player"));
}

} // namespace

// Priority tables.

void AttackOrder::setTemplatePriority(int32_t templateId, int32_t value) {
    priorities().byTemplate[templateId] = value;
}

void AttackOrder::setUnitPriority(int32_t unitId, int32_t value) {
    priorities().byUnit[unitId] = value;
}

void AttackOrder::setDefendPriority(int32_t unitId, int32_t value) {
    priorities().defend[unitId] = value;
}

int32_t AttackOrder::getTemplatePriority(int32_t templateId) {
    return lookUp(priorities().byTemplate, templateId);
}

int32_t AttackOrder::getUnitPriority(int32_t unitId) {
    return lookUp(priorities().byUnit, unitId);
}

int32_t AttackOrder::getDefendPriority(int32_t unitId) {
    return lookUp(priorities().defend, unitId);
}

std::map<int32_t, int32_t>& AttackOrder::templatePriorities() {
    return priorities().byTemplate;
}

std::map<int32_t, int32_t>& AttackOrder::unitPriorities() {
    return priorities().byUnit;
}

std::map<int32_t, int32_t>& AttackOrder::defendPriorities() {
    return priorities().defend;
}

// Leaves the defend values in place; clearAllPriorities empties those as well.
void AttackOrder::clearScriptPriorities() {
    priorities().byTemplate.clear();
    priorities().byUnit.clear();
}

void AttackOrder::clearAllPriorities() {
    clearScriptPriorities();
    priorities().defend.clear();
}

// The lowest value decides, so one entry at or below kNeverTarget rules the unit out whatever the
// other tables say. Tables without an entry give 0: a unit priority of 50 alone leaves the floor
// at 0.
int32_t AttackOrder::getTargetFloor(const Unit* unit) {
    return std::min({getDefendPriority(unit->getId()), getUnitPriority(unit->getId()),
                     getTemplatePriority(unit->getTemplateId())});
}

// The highest value decides, so one raised entry is enough to lift a unit in the ranking: a unit
// priority of 50 alone gives 50. A negative entry alone gives 0, since the other two tables count
// as 0.
int32_t AttackOrder::getSortKey(const Unit* unit) {
    return std::max({getDefendPriority(unit->getId()), getUnitPriority(unit->getId()),
                     getTemplatePriority(unit->getTemplateId())});
}

// Shared tests.

bool isAcceptableTarget(Unit* attacker, Unit* target, bool fogAllowed) {
    // The null test has to stay first, as the later terms use the target. A unit the attacker
    // can't detect still passes if it is trackable, and fog matters only when the caller disallows
    // it.
    return target && attacker->getAttackFor(target) && (canDetect(attacker, target) || isTrackable(target)) &&
           canDamageUnit(attacker, target, nullptr) && !target->isDead() && target->isAttackable() &&
           AttackOrder::getTargetFloor(target) > AttackOrder::kNeverTarget &&
           (fogAllowed || !target->isHiddenByFog());
}

bool isInFireRange(Unit* attacker, Unit* target) {
    FireRangeMemo memo;
    return isInFireRange(attacker, target, memo);
}

// The longest sight or attack range found in the squad: a scout that sees 5 tiles and a gun that
// fires 7 give 7. An empty list gives 0.
int32_t squadReach(const std::vector<Unit*>& units) {
    int32_t reach = 0;
    for (const Unit* unit : units) {
        reach = std::max(reach, unit->getSightRange());
        for (const AbstractAttack* attack : attacksOf(unit)) {
            reach = std::max(reach, attack->getMaxRange());
        }
    }
    return reach;
}

// With wholeSquad it is enough that one armed member can damage the enemy, but detection is always
// judged from the given unit. Without detect, an enemy counts as seen unless it is invisible.
// Units reaching into the radius only with their footprint count too.
bool hasEnemyInReach(Unit* unit, HexTile* centre, int32_t radius, bool wholeSquad, bool detect) {
    HexMap* map = centre ? centre->getMap() : nullptr;
    if (!unit || !map) {
        return false;
    }
    const std::vector<Unit*> attackers = wholeSquad ? membersThenLeader(unit) : std::vector<Unit*>{unit};
    for (const HexTile* tile : map->getTilesInRange(centre, radius, true)) {
        for (Unit* enemy : unitsOn(tile)) {
            const bool seen = detect ? canDetect(unit, enemy) : !enemy->isInvisible();
            if (!enemy->getPlayer() || enemy->getPlayer() == unit->getPlayer() || !seen || enemy->isDead() ||
                AttackOrder::getTargetFloor(enemy) <= AttackOrder::kNeverTarget || !enemy->isAttackable()) {
                continue;
            }
            const bool damageable = std::any_of(attackers.begin(), attackers.end(), [enemy](const Unit* attacker) {
                return attacker->getAttackHandler() && canDamageUnit(attacker, enemy, nullptr);
            });
            if (damageable) {
                return true;
            }
        }
    }
    return false;
}

// The order.

AttackOrder* AttackOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    AttackOrder* order = gannet::gnCreateAutoreleased<AttackOrder>(
        [&](AttackOrder* made) { return made->init(targetTile, unitId, radius, individual); });
    if (order) {
        // Registered only once init has succeeded; the destructor takes the order off the
        // dispatcher again, so no event reaches a destroyed order.
        order->setPlacement(2);
        GameEventDispatcher::sharedInstance()->addReceiver(order, kUnitKilledEvent, 0);
        GameEventDispatcher::sharedInstance()->addReceiver(order, kUnitRemovedEvent, 0);
    }
    return order;
}

AttackOrder::~AttackOrder() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

std::vector<Unit*> AttackOrder::getTargets() const {
    std::vector<Unit*> targets;
    for (const auto& target : mTargets) {
        targets.push_back(target.get());
    }
    return targets;
}

void AttackOrder::onGameEvent(Message* message) {
    const auto* gone = dynamic_cast<UnitMessage*>(message);
    if (!gone || (message->getId() != kUnitKilledEvent && message->getId() != kUnitRemovedEvent)) {
        return;
    }
    // The list holds its units retained, so a killed or removed one would stay in it, and be aimed
    // at, until the next prepareStep.
    mTargets.erase(std::remove_if(mTargets.begin(), mTargets.end(),
                                  [gone](const gannet::GNRetained<Unit>& held) { return held.get() == gone->getUnit(); }),
                   mTargets.end());
}

void AttackOrder::prepareStep() {
    Order::prepareStep();
    mTargets.clear();
    Order::execute(nullptr);
    Unit* target = getUnit();
    // While the aimed unit lives and stands on the map, the area follows it; afterwards the area
    // stays at the last tile it was seen on here.
    if (target && target->getHealth() > 0 && target->getTile()) {
        setTargetTile(target->getTile());
    }
    HexTile* centre = getTargetTile();
    HexMap* map = centre ? centre->getMap() : nullptr;
    if (!map || getRadius() <= 0) {
        return;
    }
    // The enemies are the units of every player but the active one, so the list is right only if
    // it is gathered during the turn of the order's owner.
    const Player* active = activePlayer();
    for (const HexTile* tile : map->getTilesInRange(centre, getRadius(), true)) {
        for (Unit* unit : unitsOn(tile)) {
            // A large unit turns up on each tile its footprint covers. The list must hold it once,
            // because sortTargets maps ids back to units.
            const bool listed = std::any_of(mTargets.begin(), mTargets.end(),
                                            [unit](const gannet::GNRetained<Unit>& held) { return held.get() == unit; });
            if (unit && unit->getPlayer() && !unit->isDead() && unit->getPlayer() != active && !listed) {
                mTargets.emplace_back(unit);
            }
        }
    }
}

// The ranking itself works on plain states and ids; this collects its input and puts the result
// back. It is done anew for each attacker, since the damage factors depend on that unit's attack.
void AttackOrder::sortTargets(Unit* attacker) {
    const Unit* aimed = getUnit();
    const AbstractAttack* attack = attacker ? attacker->getAttackFor(nullptr) : nullptr;
    TargetRanking ranking;
    ranking.aimedId = aimed ? aimed->getId() : TileState::kNoUnit;
    ranking.attackerHasAttack = attack != nullptr;
    BattleState targets;
    std::vector<int32_t> ids;
    std::map<int32_t, gannet::GNRetained<Unit>> byId;
    for (const auto& target : mTargets) {
        const int32_t id = target->getId();
        ids.push_back(id);
        byId.emplace(id, target);
        targets.addUnit(target->getState());
        ranking.sortKeys[id] = getSortKey(target.get());
        if (attack) {
            ranking.damageFactors[id] = attack->getDamageFactor(target->getUnitCategory());
        }
    }
    rankTargets(targets, ranking, ids);
    // byId holds its own references, so a unit survives while its old slot is overwritten before
    // its new one is filled.
    for (size_t i = 0; i < ids.size(); ++i) {
        mTargets[i] = byId[ids[i]];
    }
}

// Returns the first match, so the list must have been sorted for this unit if the best target is
// wanted. The memo spares a new range computation while successive targets call for the same
// attack.
Unit* AttackOrder::targetInFireRange(Unit* unit, bool fogAllowed) {
    FireRangeMemo memo;
    for (const auto& target : mTargets) {
        if (isAcceptableTarget(unit, target.get(), fogAllowed) && isInFireRange(unit, target.get(), memo)) {
            return target.get();
        }
    }
    return nullptr;
}

// Two passes, so being in range beats rank: if the first target is out of range and the third in
// range, the third is taken. Only when none is in range does the best acceptable one further off
// count, as something to close in on.
Unit* AttackOrder::targetFromList(Unit* unit, bool fogAllowed) {
    if (Unit* inRange = targetInFireRange(unit, fogAllowed)) {
        return inRange;
    }
    for (const auto& target : mTargets) {
        if (isAcceptableTarget(unit, target.get(), fogAllowed)) {
            return target.get();
        }
    }
    return nullptr;
}

// Looks beyond the target list at whatever stands in fire range. The first acceptable enemy wins,
// in the order of the attacks and of the tiles in each range; no distances are compared.
Unit* AttackOrder::nearestEnemyInFireRange(Unit* unit, bool fogAllowed) {
    for (const AbstractAttack* attack : attacksOf(unit)) {
        for (const HexTile* tile : fireRangeOf(unit, attack)) {
            for (Unit* other : tile->getUnits()) {
                if (other->getPlayer() && other->getPlayer() != unit->getPlayer() &&
                    isAcceptableTarget(unit, other, fogAllowed)) {
                    return other;
                }
            }
        }
    }
    return nullptr;
}

// The tile of the aimed unit as long as it lives and this unit can detect or track it, otherwise
// the order's own tile. The result can be null.
HexTile* AttackOrder::areaPoint(const Unit* unit) const {
    Unit* target = getUnit();
    if (target && !target->isDead() && target->getTile() && (canDetect(unit, target) || isTrackable(target))) {
        return target->getTile();
    }
    return getTargetTile();
}

// True only if no unit of the group has a target in fire range and none that is armed, mobile and
// unloaded has an attack reaching the area point. Without a point it is false, which keeps the
// group from being sent anywhere.
bool AttackOrder::groupOutOfReach(Unit* unit, bool alone) {
    const HexTile* point = areaPoint(unit);
    if (!point) {
        return false;
    }
    const std::vector<Unit*> group =
        isIndividual() || alone ? std::vector<Unit*>{unit} : membersThenLeader(unit);
    for (Unit* member : group) {
        if (targetInFireRange(member, false)) {
            return false;
        }
        if (!member->getAttackHandler() || !hasMovementRecord(member) || isLoaded(member)) {
            continue;
        }
        const int32_t distance =
            getHexDistance(member->getColumn(), member->getRow(), point->getMapPositionX(), point->getMapPositionY());
        for (const AbstractAttack* attack : attacksOf(member)) {
            if (distance <= attack->getMaxRange()) {
                return false;
            }
        }
    }
    return true;
}

// Stricter than the negation of groupOutOfReach: one armed, mobile member too far away is enough
// for false, unless a member looked at before it has a target in range. With ranges 3 and 1 at
// distance 2, the group is neither out of reach nor in position.
bool AttackOrder::groupInPosition(Unit* unit, bool alone) {
    const HexTile* point = areaPoint(unit);
    if (!point) {
        return true;
    }
    const std::vector<Unit*> group =
        isIndividual() || alone ? std::vector<Unit*>{unit} : membersThenLeader(unit);
    for (Unit* member : group) {
        if (targetInFireRange(member, false)) {
            return true;
        }
        if (!hasMovementRecord(member) || isLoaded(member) || !member->getAttackHandler() || !member->getTile()) {
            continue;
        }
        const int32_t distance =
            getHexDistance(member->getColumn(), member->getRow(), point->getMapPositionX(), point->getMapPositionY());
        const std::vector<AbstractAttack*> attacks = attacksOf(member);
        if (std::none_of(attacks.begin(), attacks.end(),
                         [distance](const AbstractAttack* attack) { return distance <= attack->getMaxRange(); })) {
            return false;
        }
    }
    return true;
}

// Looser than isAcceptableTarget: priorities, fog and whether the unit is attackable don't count
// here, only that it can be noticed and damaged and is alive.
bool AttackOrder::hasViableTarget(Unit* unit) const {
    return std::any_of(mTargets.begin(), mTargets.end(), [unit](const gannet::GNRetained<Unit>& target) {
        return (canDetect(unit, target.get()) || isTrackable(target.get())) &&
               canDamageUnit(unit, target.get(), nullptr) && !target->isDead();
    });
}

void AttackOrder::attack(Unit* unit, Unit* target) {
    const HexTile* at = unit->getTile();
    // Digs in before firing if the target could attack this unit in turn and the ground allows it.
    // Units already fortified or camouflaged skip this.
    if (unit->canFortify() && at && at->canFortify() && !unit->isFortified() && !unit->isCamouflaged() &&
        !unit->isHiddenByCamouflage() && canAttackUnit(target, unit, true, false, nullptr)) {
        send(unit, kFortifyTask);
        send(unit, kFinishNowTask);
    }
    // A landed airplane must be in the air before the combat task is sent.
    if (const AirplaneComponent* airplane = unit->getAirplaneComponent(); airplane && airplane->isLanded()) {
        send(unit, kTakeOffTask);
    }
    CombatTaskData fire(kStartCombatTask, unit, target, false, false);
    // The computer plays its own turn, never a recording.
    unit->sendTask(&fire.setReplayed(false));
    send(unit, kFinishNowTask);
}

// The move is individual and becomes the unit's own order, so the rest of the squad stays where it
// is. It is also a child of this order, and takes over the placement and the settings of flags 3
// and 6.
void AttackOrder::closeInAlone(Unit* unit, Unit* target, int32_t radius) {
    MoveOrder* closer = MoveOrder::create(target->getTile(), -1, radius, true);
    closer->setPlacement(getPlacement());
    if (isFlagEnabled(3)) {
        closer->enableFlag(3);
    }
    if (getFlagByte(6)) {
        closer->enableFlag(1);
    }
    closer->disableFlag(0);
    addChild(closer);
    giveOwnOrder(unit, closer);
    send(unit, kSquadOrdersTask);
}

// Returns true if the unit went off on its own, false if the squad was restarted with the move as
// its first order.
bool AttackOrder::closeInAsGroup(Unit* unit) {
    const std::vector<Unit*> group = membersThenLeader(unit);
    const int32_t own = maxRangeAgainst(unit, nullptr);
    int32_t lowest = own;
    int32_t highest = own;
    for (const Unit* member : group) {
        for (const AbstractAttack* attack : attacksOf(member)) {
            lowest = std::min(lowest, attack->getMaxRange());
            highest = std::max(highest, attack->getMaxRange());
        }
    }
    // The stopping distance lies midway between the shortest and longest attack range, an odd sum
    // being rounded up: ranges 1 and 4 give 2.5 + 1, cut to 3. If that exceeds the order's radius,
    // one more than the radius is used: with radius 1 the squad stops at 2.
    const int32_t sum = lowest + highest;
    const auto middle = static_cast<int32_t>(std::trunc(static_cast<float>(sum) * 0.5f + static_cast<float>(sum % 2)));
    const int32_t radius = std::min(middle <= getRadius() ? middle : getRadius() + 1, highest);
    const bool alone = group.size() < 2 || isIndividual();
    // The move keeps its own spread placement: firing positions are planned for single units only, so a
    // squad given this order's placement would never set out.
    MoveOrder* closer = MoveOrder::create(areaPoint(unit), -1, radius, alone);
    if (isFlagEnabled(3)) {
        closer->enableFlag(3);
    }
    if (getFlagByte(6)) {
        closer->enableFlag(1);
    }
    if (isFlagEnabled(7) && !hasParent()) {
        closer->enableFlag(0);
    }
    if (!isFlagEnabled(4)) {
        closer->disableFlag(4);
    }
    addChild(closer);
    if (alone) {
        giveOwnOrder(unit, closer);
        send(unit, kSquadOrdersTask);
        return true;
    }
    // membersThenLeader puts the leader last, while squadUnitsOf, used by leaderOf and finishStep,
    // has it first.
    Unit* leader = group.back();
    if (SquadLeaderComponent* lead = leader->getSquadLeaderComponent()) {
        lead->insertOrderFront(closer);
    }
    restartSquad(leader);
    return false;
}

// Sends the squad into the cleared area once. mOccupying stays set, so a later call, or one
// without a leader, completes the order instead, provided no targets are left.
void AttackOrder::startOccupying(Unit* unit) {
    Unit* leader = unit ? leaderOf(unit) : nullptr;
    if (mOccupying || !leader) {
        if (mTargets.empty()) {
            complete();
        }
        return;
    }
    mOccupying = true;
    HexTile* point = getTargetTile();
    if (!point && getUnit()) {
        point = getUnit()->getTile();
    }
    // One less than the order's radius, so that the squad ends up inside the area: an area of
    // radius 3 is occupied to within 2 tiles of its centre.
    MoveOrder* occupy = MoveOrder::create(point, -1, getRadius() - 1, false);
    occupy->enableFlag(0);
    occupy->disableFlag(4);
    occupy->setPlacement(4);
    leader->getSquadLeaderComponent()->insertOrderFront(occupy);
    restartSquad(leader);
}

// Does nothing while targets remain. With flag 10 a squad first moves into the area, and the order
// completes on a later call; an individual order completes at once.
void AttackOrder::completeWhenClear(Unit* unit) {
    if (!mTargets.empty()) {
        return;
    }
    if (isFlagEnabled(10) && !isIndividual()) {
        startOccupying(unit);
    } else {
        complete();
    }
}

bool AttackOrder::execute(Unit* unit) {
    Order::execute(unit);
    if (!unit) {
        return true;
    }
    // Firing and completing can release this order or the unit; the two references keep both alive
    // until the method returns.
    const gannet::GNRetained<AttackOrder> keep(this);
    const gannet::GNRetained<Unit> keepUnit(unit);
    const bool pursuit = hasPursuit(unit);
    sortTargets(unit);
    const AttackHandlerComponent* handler = unit->getAttackHandler();
    const bool armed = handler && handler->getAttacksLeft() > 0;
    HexTile* point = areaPoint(unit);
    Unit* target = nullptr;
    // Flag 12 limits the unit to listed targets that are in fire range and out of the fog. Flag 8
    // skips the list, which leaves only the search of the fire range further down. Without either,
    // the best listed target is taken, even in fog.
    if (isFlagEnabled(12)) {
        target = targetInFireRange(unit, false);
    } else if (!isFlagEnabled(8)) {
        target = targetFromList(unit, true);
    }
    if (target) {
        // The target can't be fired at from here. The unit goes after it alone only if its group
        // has something in reach; otherwise the group move at the end is left to bring everyone
        // up. The radius is one below the attack's range, so range 3 means closing to 2.
        if (!isInFireRange(unit, target) || target->isInvisible()) {
            if (pursuit && isPrimary() && !isFlagEnabled(11) && !groupOutOfReach(unit, false) && target->getTile() &&
                !isLoaded(unit) && unit->getActionPoints() > 0) {
                closeInAlone(unit, target, maxRangeAgainst(unit, target) - 1);
                return true;
            }
        } else if (armed && canAttackUnit(unit, target, true, false, nullptr)) {
            attack(unit, target);
            // The unit can die in its own attack, and the position tests below make sense only for
            // a living one.
            if (unit->isDead()) {
                return true;
            }
        }
    } else if (!isFlagEnabled(12)) {
        target = nearestEnemyInFireRange(unit, false);
        if (target && armed) {
            attack(unit, target);
            if (unit->isDead()) {
                return true;
            }
        }
    }
    const bool inPosition = groupInPosition(unit, isIndividual());
    // No group move from here on: the group stands well, may not pursue, or has no point or no
    // targets to go for. What remains is to decide whether the order is finished.
    if (inPosition || !(pursuit && isPrimary()) || !point || mTargets.empty() || isFlagEnabled(11)) {
        if (!isIndividual()) {
            const bool out = groupOutOfReach(unit, false);
            const auto listed = std::find(mDone.begin(), mDone.end(), unit);
            if (target) {
                // A unit that finds a target again is no longer done. Without a target it is added
                // only while its group is in reach, so a squad still far off can't finish the
                // order by having nothing to shoot at.
                if (listed != mDone.end()) {
                    mDone.erase(listed);
                }
            } else if (!out) {
                if (listed == mDone.end()) {
                    mDone.push_back(unit);
                }
                // The order ends when as many units are done as the squad has: in a squad of
                // three, with the third. The comparison also holds if the squad has shrunk since
                // the first were added.
                if (mDone.size() >= squadUnitsOf(unit).size()) {
                    if (isFlagEnabled(10)) {
                        startOccupying(unit);
                    } else {
                        complete();
                    }
                }
            }
        } else if (!target) {
            complete();
        }
        completeWhenClear(unit);
        return true;
    }
    // Part of the group reaches the area, so the squad isn't moved. A unit whose own target is out
    // of range closes in by itself, here to exactly its attack's range.
    if (!groupOutOfReach(unit, isIndividual())) {
        if (!isLoaded(unit) && hasViableTarget(unit) && armed && target && !target->isDead() &&
            !isInFireRange(unit, target) && unit->getActionPoints() > 0) {
            closeInAlone(unit, target, maxRangeAgainst(unit, target));
            return true;
        }
        completeWhenClear(unit);
        return true;
    }
    return closeInAsGroup(unit);
}

// With flag 13 the area travels with the squad: after each step it is centred on the leader, with
// the squad's reach as radius, so the next prepareStep gathers the enemies around the new
// position.
void AttackOrder::finishStep() {
    if (!isFlagEnabled(13)) {
        return;
    }
    // The order knows only its squad's id, so the registry is searched for a computer unit with
    // that id that belongs to a squad. The first one found settles it, as it leads to the whole
    // squad.
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        (void)id;
        if (!unit || unit->getSquadId() != getSquadId() || !unit->getPlayer() || !unit->getPlayer()->isComputer() ||
            (!unit->getSquadLeaderComponent() && !unit->getSquadMemberComponent())) {
            continue;
        }
        const std::vector<Unit*> squad = squadUnitsOf(unit);
        const Unit* leader = squad.front();
        if (HexTile* centre = tileUnder(leader)) {
            setTargetTile(centre);
        }
        setRadius(squadReach(squad));
        return;
    }
}

} // namespace kestrelmoor
