/*
 * Walks units toward tiles that are planned anew for each step. prepareStep fills mPlan with a
 * goal per unit; execute then handles one unit: it finds a path, cuts it to the points allowed,
 * walks it, may open a fight and otherwise checks for arrival. In a squad move with flag 4 the
 * leader's pass stores the common budget that the members' passes read. Failures are noted as
 * errors on the order, where a parent can count them, and do not by themselves end the step.
 */
#include "src/players/MoveOrder.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/players/AiData.h"
#include "src/players/AttackOrder.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/rules/HexGrid.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMovement.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// Start value for the group's minimum. If it is still there afterwards, no member can move, and
// execute then allows 0 points.
constexpr int32_t kNoBudget = 999;

void send(Unit* unit, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(taskId, param1, param2);
    unit->sendTask(&task);
}

bool hasMovementRecord(const Unit* unit) {
    const UnitTemplate* type = unit->getTemplate();
    return type && !type->movements.empty();
}

bool leadsItself(const Unit* unit) {
    return unit->getSquadLeaderComponent() || !unit->getSquadMemberComponent();
}

bool holdsOwnMine(const HexTile* tile, const Unit* unit) {
    const Unit* mine = tile ? tile->getMine() : nullptr;
    return mine && mine->getPlayer() == unit->getPlayer();
}

// Works back from the far end: steps costing 2, 2 and 3 with a budget of 5 lose the last one and
// stop at 4.
void trimToBudget(Path* path, int32_t budget) {
    while (path->getCost() > budget && path->getRemainingLength() > 0) {
        path->removeLastTile();
    }
}

// A path that ends without cover gets one step more onto a neighbour that has it.
void extendToCover(Path* path, const Unit* unit) {
    // An empty path is judged by the unit's own tile, so a unit with no step left may still get
    // one into cover. The first suitable direction wins.
    const HexTile* end = path->getRemainingLength() > 0 ? path->getDestination() : unit->getTile();
    if (!end || end->canCamouflage() || end->canFortify()) {
        return;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* next = end->getNeighbor(direction);
        if (next && (next->canFortify() || next->canCamouflage()) &&
            next->isPassableFor(unit, unit->getFacing(), false, false, nullptr, false, false)) {
            path->appendTile(next->getMapPositionX(), next->getMapPositionY());
            return;
        }
    }
}

// The path travels through the context, so it must be stored there before the move task is sent. A
// camouflaged unit is revealed first unless its kind is 2 or 3. The closing finish task matters
// because execute reads the stop reason straight after.
void walk(Unit* unit, Path* path) {
    if (unit->isCamouflaged()) {
        const UnitCamouflage* camouflage = unit->getCamouflageComponent();
        const int32_t kind = camouflage ? camouflage->getCamouflageType() : 0;
        if (kind != 2 && kind != 3) {
            send(unit, kRevealTask);
            send(unit, kFinishNowTask);
        }
    }
    unit->getContext()->setObject("unit.path", path);
    ActionTaskData::send(unit, kMoveTask, 0, 1, false);
    send(unit, kFinishNowTask);
}

int32_t stopReason(const Unit* unit) {
    const UnitMovement* movement = unit->getMovementComponent();
    return movement ? movement->getMoveResult() : -1;
}

} // namespace

// The unit id is not passed on: a move aims at a tile even when the caller names a unit, as
// DefendOrder does.
MoveOrder* MoveOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    (void)unitId;
    MoveOrder* order = gannet::gnCreateAutoreleased<MoveOrder>(
        [&](MoveOrder* made) { return made->init(targetTile, -1, radius, individual); });
    if (order) {
        order->setPlacement(0);
    }
    return order;
}

bool MoveOrder::parentIsAttack() const {
    return getParent() && getParent()->getOrderType() == kAttack;
}

// For a squad move one computer unit of the squad is enough, since membersThenLeader finds the
// rest from it. An individual move needs the very unit that holds this order. Human units are
// passed over, so prepareStep makes no plan for them.
Unit* MoveOrder::findActingUnit() const {
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        (void)id;
        if (!unit || unit->getSquadId() != getSquadId() || !unit->getPlayer() || !unit->getPlayer()->isComputer()) {
            continue;
        }
        if (!isIndividual()) {
            return unit;
        }
        const SquadLeaderComponent* leader = unit->getSquadLeaderComponent();
        const SquadMemberComponent* member = unit->getSquadMemberComponent();
        if ((leader && leader->getUrgentOrder() == this) || (member && member->getPrivateOrder() == this)) {
            return unit;
        }
    }
    return nullptr;
}

// A unit missing from the plan counts as arrived; one planned with a null tile does not, so it
// keeps the step from being reported as all arrived.
bool MoveOrder::hasArrived(Unit* acting) const {
    const auto standsOnPlan = [this](const Unit* unit) {
        const auto planned = mPlan.find(unit->getId());
        return planned == mPlan.end() || (planned->second && planned->second == unit->getTile());
    };
    if (isIndividual()) {
        return standsOnPlan(acting);
    }
    const std::vector<Unit*> units = membersThenLeader(acting);
    return std::all_of(units.begin(), units.end(), standsOnPlan);
}

void MoveOrder::prepareStep() {
    Order::prepareStep();
    Unit* acting = findActingUnit();
    if (isFlagEnabled(9)) {
        setPlacement(3);
    }
    if (!acting) {
        return;
    }
    mPlan = planMove(getTargetTile(), getRadius(), acting, this);
    if (hasArrived(acting)) {
        addError(kAllArrived);
    }
}

Path* MoveOrder::memberPath(Unit* unit, HexTile* goal, const AiData* data) const {
    return Path::createAvoidingThreats(unit, goal->getMapPositionX(), goal->getMapPositionY(), !goal->isOccupied(),
                                       false, false, data, isFlagEnabled(3), 0, false, false);
}

Path* MoveOrder::leaderPath(Unit* unit, HexTile* goal, int32_t budget, const AiData* data) const {
    Path* path = nullptr;
    // The second try, which ignores units, is made only when the first finds no way. Its route may
    // lead through units, which is one reason for the cuts below.
    for (const bool ignoreUnits : {false, true}) {
        if (!path || !path->isFound()) {
            path = Path::createAvoidingThreats(unit, goal->getMapPositionX(), goal->getMapPositionY(), true, false,
                                               ignoreUnits, data, isFlagEnabled(3), 0, false, false);
        }
    }
    if (!path || !path->isFound()) {
        return path;
    }
    // The way ends before anything the computer does not command.
    for (int32_t i = 0; i < path->getRemainingLength(); ++i) {
        // Units without a player end the way too, while computer units of whichever side do not.
        const Unit* there = path->getStep(i) ? path->getStep(i)->getUnit() : nullptr;
        if (there && (!there->getPlayer() || !there->getPlayer()->isComputer())) {
            // Tiles are removed until fewer than i are left: of six steps with the blocker at
            // index 3, two remain.
            while (path->getRemainingLength() >= i && path->getRemainingLength() > 0) {
                path->removeLastTile();
            }
            break;
        }
    }
    while (path->getCost() > 0 && budget < path->getCost() && path->getRemainingLength() > 0) {
        path->removeLastTile();
    }
    // Each cut exposes a new last tile, so the test repeats. A tile with the side's own mine is
    // refused only as the end of the way, not as a step on it.
    while (path->getRemainingLength() > 0 &&
           (isPathEndBlocked(path, unit) || holdsOwnMine(path->getDestination(), unit))) {
        path->removeLastTile();
    }
    return path;
}

bool MoveOrder::execute(Unit* unit) {
    Order::execute(unit);
    if (!unit) {
        return true;
    }
    const gannet::GNRetained<MoveOrder> keep(this);
    const gannet::GNRetained<Unit> keepUnit(unit);
    if (!unit->canStillAct()) {
        addError(kCannotAct);
    }
    const std::vector<Unit*> squad = membersThenLeader(unit);
    const bool isLeader = leadsItself(unit);
    int32_t budget = unit->getActionPoints();
    // The squad keeps together by its slowest member: action points of 6, 4 and 5 give each unit a
    // budget of 4. Units without a movement record are left out of the minimum. Members use the
    // value that the leader's pass stored.
    if (!isIndividual() && isFlagEnabled(4) && !isFlagEnabled(9)) {
        if (isLeader) {
            budget = kNoBudget;
            for (const Unit* member : squad) {
                if (hasMovementRecord(member)) {
                    budget = std::min(budget, member->getActionPoints());
                }
            }
            mGroupActionPoints = budget;
        } else {
            budget = mGroupActionPoints;
        }
    }
    const int32_t allowed = budget < kNoBudget ? budget : 0;
    const Player* owner = unit->getPlayer();
    const AiData* data = owner && owner->isComputer() ? aiDataOf(unit) : nullptr;

    const auto planned = mPlan.find(unit->getId());
    HexTile* goal = planned == mPlan.end() ? nullptr : planned->second;
    Path* path = nullptr;
    if (goal) {
        path = isLeader ? leaderPath(unit, goal, allowed, data) : memberPath(unit, goal, data);
    }
    // Under an attack parent a unit may engage only when it has a path with at least one step. One
    // that cannot get on therefore starts no further attack order from here.
    bool mayEngage = !parentIsAttack();
    if (!path || !path->isFound()) {
        // Also reached by a unit that the plan left out. DefendOrder counts these errors to decide
        // when its move may open fire.
        addError(kNoDestination);
    } else {
        mayEngage = true;
        trimToBudget(path, allowed);
        while (path->getRemainingLength() > 0) {
            if (!isPathEndBlocked(path, unit) && !holdsOwnMine(path->getDestination(), unit)) {
                break;
            }
            path->removeLastTile();
        }
        if (isFlagEnabled(2)) {
            extendToCover(path, unit);
        }
        if (path->getRemainingLength() == 0) {
            addError(kNoStepLeft);
            mayEngage = !parentIsAttack();
        } else {
            walk(unit, path);
            // Stopped on the way at a tile: walk on while points are left.
            // A pass that sends no walk changes nothing, so the loop ends there too.
            bool moved = stopReason(unit) == UnitMovement::kStoppedByTask;
            // Only a stop by a task starts this loop, but later passes also accept an early stop.
            // Life and movement component are tested again because a walk can change them.
            while (moved && !unit->isDead() && unit->getMovementComponent() &&
                   (stopReason(unit) == UnitMovement::kStoppedByTask ||
                    stopReason(unit) == UnitMovement::kStoppedEarly) &&
                   unit->getActionPoints() > 0) {
                moved = false;
                Path* again = isLeader ? leaderPath(unit, goal, allowed, data) : memberPath(unit, goal, data);
                if (!again || !again->isFound()) {
                    break;
                }
                trimToBudget(again, allowed);
                while (again->getRemainingLength() > 0 && isPathEndBlocked(again, unit)) {
                    again->removeLastTile();
                }
                if (isFlagEnabled(2)) {
                    extendToCover(again, unit);
                }
                if (again->getRemainingLength() > 0) {
                    walk(unit, again);
                    moved = true;
                }
            }
        }
    }
    // A squad move with flag 4 starts a fight for the whole squad and returns false; otherwise the
    // unit gets an attack order of its own, provided it has attacks and ammunition left. Both ways
    // leave before checkCompletion, so the move stays open.
    if (isFlagEnabled(0) && mayEngage && !unit->isDead()) {
        if (!isIndividual() && isFlagEnabled(4)) {
            if (engagesOnTheWay(unit, squad)) {
                return false;
            }
        } else if (const AbstractAttack* attack = unit->getAttackFor(nullptr)) {
            const AttackHandlerComponent* handler = unit->getAttackHandler();
            const int32_t reach = attack->getMaxRange();
            HexTile* at = unit->getTile();
            if (at && hasEnemyInReach(unit, at, reach, false, false) && isPrimary() && handler &&
                handler->getAttacksLeft() > 0 && handler->getAmmo() > 0) {
                AttackOrder* fight = AttackOrder::create(at, -1, reach, true);
                addChild(fight);
                giveOwnOrder(unit, fight);
                send(unit, kSquadOrdersTask);
                return true;
            }
        }
    }
    checkCompletion(unit, squad);
    return true;
}

// Unlike the check for a single unit, this one uses the reach of the whole squad and also accepts
// enemies that are merely detectable. True tells execute that a squad fight was created and the
// squad restarted.
bool MoveOrder::engagesOnTheWay(Unit* unit, const std::vector<Unit*>& squad) {
    const int32_t reach = squadReach(squad);
    HexTile* centre = tileUnder(unit);
    if (!centre || !hasEnemyInReach(unit, centre, reach, true, true)) {
        return false;
    }
    Unit* leader = squad.back();
    SquadLeaderComponent* lead = leader->getSquadLeaderComponent();
    AttackOrder* fight = AttackOrder::create(centre, -1, reach, false);
    addChild(fight);
    fight->enableFlag(13);
    if (lead) {
        lead->insertOrderFront(fight);
    }
    send(leader, kSquadStepTask, taskParamFromFloat(-1.0f), taskParamFromFloat(0.0f));
    return true;
}

// Unloads one unit per call, onto the first neighbour that it can enter; if there is none, nothing
// happens.
void MoveOrder::unloadFirstCargo(Unit* transporter) const {
    const TransportComponent* hold = transporter->getTransportComponent();
    const HexTile* at = transporter->getTile();
    Unit* cargo = hold ? hold->getLoadedUnit(0) : nullptr;
    if (!cargo || !at) {
        return;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* next = at->getNeighbor(direction);
        if (next && next->isPassableFor(cargo, cargo->getFacing(), false, false, nullptr, false, false)) {
            TargetedUnitInteractionTaskData unload(kUnloadTask, transporter, cargo, next->getMapPositionX(),
                                                   next->getMapPositionY());
            transporter->sendTask(&unload);
            send(transporter, kFinishNowTask);
            return;
        }
    }
}

// Unlike in hasArrived, a unit that stands on no tile, such as a carried one, does not hold the
// order back.
void MoveOrder::checkCompletion(Unit* unit, const std::vector<Unit*>& squad) {
    const auto arrived = [this](const Unit* member) {
        const auto planned = mPlan.find(member->getId());
        return planned == mPlan.end() || (planned->second && planned->second == member->getTile());
    };
    if (isIndividual()) {
        const auto planned = mPlan.find(unit->getId());
        if (planned == mPlan.end()) {
            complete();
            return;
        }
        if (!unit->getTile() || arrived(unit)) {
            complete();
            if (isFlagEnabled(9)) {
                unloadFirstCargo(unit);
            }
        }
        return;
    }
    bool away = false;
    for (Unit* member : squad) {
        if (member->getTile() && !arrived(member)) {
            away = true;
            continue;
        }
        if (!isFlagEnabled(9) || !getTargetTile()) {
            continue;
        }
        // Runs once for each member that has arrived or stands on no tile, so a transporter in
        // range can unload several units in one call: up to three with three such members. It does
        // not wait for those still on their way.
        for (Unit* transporter : squad) {
            const TransportComponent* hold = transporter->getTransportComponent();
            if (hold && !hold->isEmpty() && transporter->getTile() &&
                getHexDistance(transporter->getColumn(), transporter->getRow(), getTargetTile()->getMapPositionX(),
                               getTargetTile()->getMapPositionY()) <= getRadius()) {
                unloadFirstCargo(transporter);
            }
        }
    }
    if (!away) {
        complete();
    }
}

} // namespace kestrelmoor
