/*
 * Decides for one unit at a time, in a fixed order: ask for help when outnumbered, bring strays
 * into the area, fight what is in reach, then settle on good tiles or return to them. The first
 * case that applies ends the call, so this order sets the priorities. Moves and fights become
 * child orders, and execute returns false when it has just made one for the squad. Attack events
 * come in separately and leave the attacker in mAttacker for a later step.
 */
#include "src/players/DefendOrder.h"

#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/players/AiData.h"
#include "src/players/AiEvaluation.h"
#include "src/players/AttackOrder.h"
#include "src/players/MoveOrder.h"
#include "src/players/Player.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

void restartSquad(Unit* leader) {
    TaskData step(kSquadStepTask, taskParamFromFloat(-1.0f), taskParamFromFloat(0.0f));
    leader->sendTask(&step);
}

// A carried unit counts as immobile whatever its template allows, so it neither strays nor has to
// find room in the area.
bool isMobile(const Unit* unit) {
    const UnitTemplate* type = unit->getTemplate();
    return type && !type->movements.empty() && !unit->getTransporter();
}

const AiData* memoryOf(const Unit* unit) {
    return unit->getPlayer() && unit->getPlayer()->isComputer() ? aiDataOf(unit) : nullptr;
}

// Health as whole units: 1 only at full health.
int32_t fullStrength(const Unit* unit) {
    // Integer division does the rounding: 9 of 10 health gives 0, 10 of 10 gives 1. A maximum of 0
    // is caught first because it cannot be a divisor.
    const int32_t maximum = unit->getMaxHealth();
    return maximum == 0 ? 0 : unit->getHealth() / maximum;
}

bool inArea(const Unit* unit, const std::vector<HexTile*>& area) {
    const HexTile* at = unit->getTile();
    return at && std::find(area.begin(), area.end(), at) != area.end();
}

} // namespace

DefendOrder* DefendOrder::create(HexTile* targetTile, int32_t unitId, int32_t radius, bool individual) {
    DefendOrder* order = gannet::gnCreateAutoreleased<DefendOrder>(
        [&](DefendOrder* made) { return made->init(targetTile, unitId, radius, individual); });
    if (order) {
        order->setPlacement(1);
        GameEventDispatcher::sharedInstance()->addReceiver(order, kAttackStartsEvent, 0);
        GameEventDispatcher::sharedInstance()->addReceiver(order, kAttackEndsEvent, 0);
    }
    return order;
}

DefendOrder::~DefendOrder() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// Works in two stages. The start of an attack on the defended unit only notes the attacker; the
// end takes it over into mAttacker if it still lives, and execute then raises its priority.
void DefendOrder::onGameEvent(Message* message) {
    const auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    if (!interaction) {
        return;
    }
    if (message->getId() == kAttackStartsEvent) {
        // The defended unit may be attacked before the order's first step looked it up.
        Order::execute(nullptr);
        Unit* defended = getUnit();
        if (defended && interaction->getTargetUnit() == defended && interaction->getUnit()) {
            mPendingAttacker = interaction->getUnit();
            mAttackPending = true;
        }
    } else if (message->getId() == kAttackEndsEvent) {
        if (mAttackPending && mPendingAttacker && !mPendingAttacker->isDead()) {
            mAttacker = mPendingAttacker;
        }
        // Cleared on each end event, so a later fight between other units cannot take over the old
        // attacker again.
        mAttackPending = false;
    }
}

// Called at both ends of a step, so a later execute does not count the errors of a move that is
// already over.
void DefendOrder::releaseFinishedSubOrder() {
    if (mSubOrder && mSubOrder->isCompleted()) {
        mSubOrder.reset();
    }
}

void DefendOrder::prepareStep() {
    Order::prepareStep();
    releaseFinishedSubOrder();
}

void DefendOrder::finishStep() {
    releaseFinishedSubOrder();
}

void DefendOrder::onCompleted() {
    mSubOrder.reset();
}

// Counts heads, and only those at full health. A leader and two members give 3, doubled to 6:
// against 5 known enemies the squad holds and the result is false, against 6 it asks for help.
// True tells execute to stop, and mHelpRequested then prevents another weighing.
bool DefendOrder::weighForces(Unit* leader) {
    const HexTile* centre = getTargetTile();
    const AiData* data = memoryOf(leader);
    int32_t enemies = 0;
    if (centre && data) {
        const std::vector<int> ring = getTileRing(centre->getMapPositionX(), centre->getMapPositionY(), 5, 0);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            const int32_t column = ring[i];
            const int32_t row = ring[i + 1];
            // The weighing never counts column 0 or row 0.
            if (column <= 0 || row <= 0 || column >= data->getWidth() || row >= data->getHeight()) {
                continue;
            }
            const Unit* known = data->getKnownUnit(column, row);
            if (known && known->getPlayer() && known->getPlayer() != leader->getPlayer()) {
                enemies += fullStrength(known);
            }
        }
    }
    int32_t own = fullStrength(leader);
    if (const SquadLeaderComponent* squad = leader->getSquadLeaderComponent()) {
        for (const Unit* member : squad->getMembers()) {
            own += fullStrength(member);
        }
    }
    if (2 * own > enemies) {
        return false;
    }
    Message ask(isFlagEnabled(5) ? kDefendSupportEvent : kDefendRetreatEvent, leader->getSquadId(), getOrderId());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&ask);
    mHelpRequested = true;
    restartSquad(leader);
    return true;
}

// True also means there is nothing to improve: units without pursuit, such as the guard picked in
// execute, immobile units, and those for which no best tile is found.
bool DefendOrder::isOnBestTile(Unit* unit, const std::vector<HexTile*>& area) const {
    if (!hasPursuit(unit) || !isMobile(unit)) {
        return true;
    }
    const HexTile* best = bestTile(area, unit, memoryOf(unit), kScoreWithThreats, false);
    return !best || best == unit->getTile();
}

// The move goes to the front of the leader's list and the squad restarts to pick it up. With flag
// 4 off, MoveOrder lets each unit use its own action points instead of the group's smallest.
Order* DefendOrder::sendSquadIn(Unit* leader) {
    Order* move = MoveOrder::create(getTargetTile(), getUnitId(), getRadius(), false);
    addChild(move);
    move->setPlacement(getPlacement());
    move->disableFlag(4);
    if (SquadLeaderComponent* squad = leader->getSquadLeaderComponent()) {
        squad->insertOrderFront(move);
    }
    restartSquad(leader);
    return move;
}

bool DefendOrder::execute(Unit* unit) {
    Order::execute(unit);
    if (!unit) {
        return true;
    }
    const gannet::GNRetained<DefendOrder> keep(this);
    Unit* defended = getUnit();
    const std::vector<Unit*> group = membersThenLeader(unit);
    const bool isLeader = unit->getSquadLeaderComponent() || !unit->getSquadMemberComponent();

    bool reachable = false;
    const bool unattended = defended && defended->getTile() && isCaptureUnattended(defended, unit);
    if (!unattended) {
        // While the object is attended, the first unit of this squad found beside it loses its
        // pursuit and so stays as guard. The flag is set before the search, which therefore runs
        // once even if it finds nobody. Pursuit is read further down, so the choice already counts
        // in this step.
        if (defended && defended->isCapturable() && !mGuardChosen) {
            mGuardChosen = true;
            const HexTile* post = defended->getTile() ? defended->getTile() : getTargetTile();
            for (int32_t direction = 0; post && direction < 6; ++direction) {
                const HexTile* next = post->getNeighbor(direction);
                const Unit* guard = nullptr;
                for (Unit* there : next ? next->getUnits() : std::vector<Unit*>()) {
                    if (there->getPlayer() == unit->getPlayer() && there->getSquadId() == unit->getSquadId()) {
                        guard = there;
                        clearPursuit(there);
                        break;
                    }
                }
                if (guard) {
                    break;
                }
            }
        }
    } else {
        const HexTile* post = defended->getTile();
        for (int32_t direction = 0; direction < 6 && !reachable; ++direction) {
            const HexTile* next = post->getNeighbor(direction);
            reachable = next && std::any_of(group.begin(), group.end(), [next](const Unit* member) {
                            return isMobile(member) &&
                                   next->isPassableFor(member, member->getFacing(), false, false, nullptr, false, false);
                        });
        }
    }

    if (defended) {
        if (defended->isDead()) {
            complete();
            return true;
        }
        if (defended->getTile() && defended->getTile() != getTargetTile()) {
            setTargetTile(defended->getTile());
        }
    } else if (!getTargetTile()) {
        complete();
        return true;
    }
    // A defended unit carried in a transporter leaves no area to hold for now.
    if (!getTargetTile()) {
        return true;
    }

    bool pursuit = hasPursuit(unit);
    bool pendingOwn = false;
    if (const SquadMemberComponent* member = unit->getSquadMemberComponent(); member && !isLeader) {
        pendingOwn = member->getPrivateOrder() && !member->getPrivateOrder()->isCompleted();
    } else {
        if (unit->getPlayer() && unit->getPlayer()->isComputer() && !mHelpRequested && weighForces(unit)) {
            return true;
        }
        const SquadLeaderComponent* leader = unit->getSquadLeaderComponent();
        pendingOwn = leader && leader->getUrgentOrder() && !leader->getUrgentOrder()->isCompleted();
    }

    HexMap* map = getTargetTile()->getMap();
    const std::vector<HexTile*> area =
        map ? map->getTilesInRange(getTargetTile(), getRadius(), true) : std::vector<HexTile*>();
    // Immobile members are left out, so a squad that cannot move has no strays. room stays true
    // only if each mobile member outside finds a free tile; members are checked one by one, so two
    // may count the same tile.
    bool allInside = true;
    bool noneInside = true;
    bool room = !area.empty();
    for (const Unit* member : group) {
        if (!isMobile(member)) {
            continue;
        }
        const bool inside = inArea(member, area);
        allInside = allInside && inside;
        noneInside = noneInside && !inside;
        if (!inside && room) {
            const AiData* data = memoryOf(member);
            room = std::any_of(area.begin(), area.end(), [member, data](const HexTile* tile) {
                return !isTileBlockedFor(member, tile) && canStandOn(tile, member, data);
            });
        }
    }

    bool considered = false;
    bool movable = false;
    // A stray that may pursue calls for a move, unless an order of its own is still running;
    // failing that, a reachable but unattended object does.
    if (!pendingOwn && !allInside && pursuit && isPrimary()) {
        considered = true;
        movable = room;
    } else if (reachable) {
        considered = true;
        movable = room && isPrimary();
    }
    if (considered && movable && !isFlagEnabled(11)) {
        if (!isLeader) {
            return true;
        }
        mSubOrder = sendSquadIn(unit);
        return false;
    }

    // Strays remain but no squad move was sent. The step ends here, unless some members are inside
    // and the others find no room: then the squad goes on to fight from where it stands.
    if ((noneInside || room) && !allInside && !isFlagEnabled(11)) {
        // Once half the group, rounded down, has found no way in, flag 0 lets the running move
        // attack enemies it meets. A group of five needs two such errors.
        if (room && mSubOrder && isLeader && !mSubOrder->isFlagEnabled(0) &&
            mSubOrder->countError(MoveOrder::kNoDestination) >= static_cast<int32_t>(group.size()) / 2) {
            mSubOrder->enableFlag(0);
        }
        return true;
    }

    if (mAttacker) {
        if (!mAttacker->isDead()) {
            AttackOrder::setDefendPriority(mAttacker->getId(), 2);
        } else {
            mAttacker.reset();
        }
    }
    const int32_t reach = squadReach(group);
    HexTile* around = tileUnder(unit);
    if (around && hasEnemyInReach(unit, around, reach, true, true)) {
        // The fight is centred on the unit's own tile, not on the defended area, and names no
        // particular target unit.
        AttackOrder* fight = AttackOrder::create(around, -1, reach, false);
        addChild(fight);
        if (isFlagEnabled(11)) {
            fight->enableFlag(11);
        }
        Unit* leader = group.back();
        if (SquadLeaderComponent* squad = leader->getSquadLeaderComponent()) {
            squad->insertOrderFront(fight);
        }
        restartSquad(leader);
        return false;
    }

    if (isPrimary() && !isFlagEnabled(11)) {
        const bool allBest = std::all_of(group.begin(), group.end(),
                                         [this, &area](Unit* member) { return isOnBestTile(member, area); });
        const bool unitBest = isOnBestTile(unit, area);
        // Until the squad has settled, its leader may send it in again. When all stand on their
        // best tiles, these are recorded as homes, once per order. From then on a unit that is off
        // its best tile is sent to its recorded home, not to the better tile.
        if (unitBest || !mInPosition) {
            if (allBest && !mInPosition) {
                mInPosition = true;
                for (const Unit* member : group) {
                    if (member->getTile()) {
                        mHomeTiles[member->getId()] = member->getTile();
                    }
                }
                return true;
            }
            if (reachable || allBest || mInPosition || !isLeader) {
                return true;
            }
            sendSquadIn(unit);
            return false;
        }
        const auto home = mHomeTiles.find(unit->getId());
        if (home != mHomeTiles.end()) {
            MoveOrder* back = MoveOrder::create(home->second, -1, 1, true);
            addChild(back);
            back->setPlacement(getPlacement());
            giveOwnOrder(unit, back);
        }
    }
    return true;
}

} // namespace kestrelmoor
