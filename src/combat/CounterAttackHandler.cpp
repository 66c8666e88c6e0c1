/*
 * Runs a sequence of shots driven by game events. Units that enter or leave play keep the list of
 * possible shooters up to date; the end of a combat picks those able to fire at its attacker and
 * starts the first shot. The front of the pending list is the shooter whose turn it is, and the
 * end message of its shot comes back through onGameEvent and moves the sequence on. In a computer
 * player's turn the shots are sent at once, nested inside each other's end messages; otherwise
 * each waits for a scheduled step.
 */
#include "src/combat/CounterAttackHandler.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/CombatTaskData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool endsReplayedCombat(const Message* message) {
    if (const auto* ended = dynamic_cast<const UnitInteractionMessage*>(message)) {
        return ended->isReplayed();
    }
    const auto* ended = dynamic_cast<const AoeCombatMessage*>(message);
    return ended && ended->isReplayed();
}

} // namespace

// Registering for events is part of creation, and the destructor takes it back.
CounterAttackHandler* CounterAttackHandler::create() {
    return gannet::gnCreateAutoreleased<CounterAttackHandler>(
        [](CounterAttackHandler* handler) { return handler->registerReceiver(); });
}

CounterAttackHandler::~CounterAttackHandler() {
    // The dispatcher would otherwise go on sending events to a destroyed object.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (mStepScheduled) {
        gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(this);
    }
}

bool CounterAttackHandler::registerReceiver() {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    dispatcher->addReceiver(this, kUnitPlacedEvent, 20);
    dispatcher->addReceiver(this, kUnitLoadedEvent, 20);
    dispatcher->addReceiver(this, kUnitsPlacedEvent, 20);
    dispatcher->addReceiver(this, kAttackEndsEvent, 1);
    dispatcher->addReceiver(this, kAreaAttackEndsEvent, 1);
    dispatcher->addReceiver(this, kUnitKilledEvent, 1);
    dispatcher->addReceiver(this, kUnitRemovedEvent, 1);
    return true;
}

// One defensive attack is enough to be listed. The list holds plain pointers, so forget has to run
// when a unit is killed or removed.
void CounterAttackHandler::collect(Unit* unit) {
    AttackHandlerComponent* handler = unit ? unit->getAttackHandler() : nullptr;
    if (!handler) {
        return;
    }
    const auto& attacks = handler->getAttacks();
    if (std::any_of(attacks.begin(), attacks.end(), [](const AbstractAttack* a) { return a && a->isDefensiveFire(); })) {
        mDefensiveUnits.push_back(unit);
    }
}

void CounterAttackHandler::forget(const Unit* unit) {
    auto found = std::find(mDefensiveUnits.begin(), mDefensiveUnits.end(), unit);
    if (found != mDefensiveUnits.end()) {
        mDefensiveUnits.erase(found);
    }
    // A shooter that leaves play is never asked again.
    if (!mPendingShooters.empty()) {
        // The search skips the front, whose shot is under way, because advance removes that entry
        // itself. With A, B and C pending and A killed, erasing A here would make advance drop B
        // without a shot.
        auto pending = std::find(mPendingShooters.begin() + 1, mPendingShooters.end(), unit);
        if (pending != mPendingShooters.end()) {
            mPendingShooters.erase(pending);
        }
    }
}

void CounterAttackHandler::onGameEvent(Message* message) {
    switch (message->getId()) {
    case kUnitPlacedEvent:
        if (auto* placed = dynamic_cast<UnitMessage*>(message)) {
            collect(placed->getUnit());
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            for (Unit* unit : placed->getUnits()) {
                collect(unit);
            }
            // The message may carry a single unit besides its list; collect ignores null.
            collect(placed->getUnit());
        }
        break;
    case kUnitLoadedEvent:
        if (auto* loaded = dynamic_cast<UnitInteractionMessage*>(message)) {
            collect(loaded->getUnit());
        }
        break;
    case kUnitKilledEvent:
    case kUnitRemovedEvent:
        if (auto* gone = dynamic_cast<UnitMessage*>(message)) {
            forget(gone->getUnit());
        }
        break;
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
        // A recorded combat's counter attacks are in the recording. While a shot waits for its step, this
        // end is another combat's: the waiting shooter keeps its turn.
        if (endsReplayedCombat(message) || mStepScheduled) {
            break;
        }
        // An empty list means that an ordinary combat has ended; otherwise it was the shot of the
        // front shooter.
        if (mPendingShooters.empty()) {
            startSequence(message);
        } else {
            advance();
        }
        break;
    default:
        break;
    }
}

// The attacker of the finished combat becomes the target of all the shots that follow.
void CounterAttackHandler::startSequence(Message* message) {
    Unit* attacker = nullptr;
    Unit* defender = nullptr;
    if (message->getId() == kAttackEndsEvent) {
        auto* ended = dynamic_cast<UnitInteractionMessage*>(message);
        if (!ended) {
            return;
        }
        attacker = ended->getUnit();
        defender = ended->getTargetUnit();
    } else {
        auto* ended = dynamic_cast<AoeCombatMessage*>(message);
        if (!ended || ended->getTargets().empty()) {
            return;
        }
        attacker = ended->getAttacker();
        // Only asked whether it is a mine; the first unit hit stands for the whole area.
        defender = ended->getTargets().front();
    }
    // A dead attacker needs no answer, and a combat against a mine gets none. A missing defender
    // does not prevent the sequence.
    if (!attacker || attacker->isDead() || (defender && defender->getMineComponent())) {
        return;
    }
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    for (Unit* candidate : mDefensiveUnits) {
        // The plain tests come first because canAttackUnit recomputes the candidate's fire range.
        // Units of the active player and units being transported never join in.
        if (!candidate->isDead() && candidate->getPlayer() != active && candidate->getAttackFor(attacker) &&
            !candidate->getTransporter() && canAttackUnit(candidate, attacker, true, false, nullptr)) {
            mPendingShooters.push_back(candidate);
        }
    }
    if (!mPendingShooters.empty()) {
        startShot(attacker);
    }
}

// Needs a pending shooter, as it removes the front one without looking; both callers check that
// first.
void CounterAttackHandler::advance() {
    mPendingShooters.erase(mPendingShooters.begin());
    mCurrentShooter.reset();
    if (mPendingShooters.empty() || !mTarget || mTarget->isDead()) {
        endSequence();
        return;
    }
    // The target is known to be set here, so startShot keeps it and null is enough.
    startShot(nullptr);
}

void CounterAttackHandler::endSequence() {
    // The empty list is what lets the next combat end start a new sequence.
    mPendingShooters.clear();
    mActive = false;
    mTarget.reset();
}

void CounterAttackHandler::startShot(Unit* sequenceTarget) {
    mActive = true;
    mCurrentShooter = mPendingShooters.front();
    // The target is set once, by the first shot, and then held for the later ones.
    if (!mTarget) {
        mTarget = sequenceTarget;
    }
    if (mTarget) {
        if (HexMap* map = mCurrentShooter->getMap()) {
            const gannet::GNPoint a = mCurrentShooter->getPosition();
            const gannet::GNPoint b = mTarget->getPosition();
            // Moves the view to the tile halfway between the two units: for positions (100, 40)
            // and (300, 80) that is the tile at (200, 60). If no tile lies there, the view stays.
            const gannet::GNPoint place = map->getMapPositionAt((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            HexTile* tile = map->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
            if (gannet::GNAction* focus = tile ? map->createFocusAction(tile, 1.0f) : nullptr) {
                map->runAction(focus);
            }
        }
    }
    // Each block is matched by one unblock, in fireNextShot after the wait or at the end of this
    // method in the computer's turn.
    blockInput();
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    // With a person playing, or no active player, the shot is delayed so that the view can move
    // first. At an animation speed of 2 the wait is 1.5 seconds.
    if (!active || !active->isComputer()) {
        gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gannet::gnScheduleSelector(&CounterAttackHandler::fireNextShot), this,
            0.75f * getGameContext()->getFloat("animation.speed"), false);
        // While this is set, onGameEvent ignores combat ends, so none of them can use up the turn
        // of the waiting shooter.
        mStepScheduled = true;
        return;
    }
    // The computer's turn: the end message of each shot comes while it is sent and carries the sequence
    // on, so both fields are read again after every task.
    gannet::GNRetained<CounterAttackHandler> self(this);
    // Held locally because advance, called from within the shot, resets mCurrentShooter or puts
    // the next shooter there, while the task after it must still reach this one.
    gannet::GNRetained<Unit> shooter(mCurrentShooter.get());
    CombatTaskData shot(kStartCombatTask, shooter.get(), mTarget.get(), false, false, 0, 0);
    shooter->sendTask(&shot);
    sendTaskTo(shooter.get(), kFinishNowTask);
    if (mTarget) {
        sendTaskTo(mTarget.get(), kFinishNowTask);
        mTarget.reset();
    }
    mCurrentShooter.reset();
    unblockInput();
}

void CounterAttackHandler::fireNextShot(float /*dt*/) {
    // The selector would repeat, so it is taken off at its first call.
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&CounterAttackHandler::fireNextShot), this);
    // Has to be cleared before the shot is sent, or onGameEvent would ignore that shot's own end
    // message and the sequence would stop.
    mStepScheduled = false;
    unblockInput();
    Unit* shooter = mCurrentShooter.get();
    Unit* target = mTarget.get();
    // Asked again because health, ammunition or range may have changed since the shooter was
    // chosen, for example through an earlier shot of the sequence.
    if (shooter && target && shooter->getHealth() > 0 && target->getHealth() > 0 &&
        canAttackUnit(shooter, target, true, false, nullptr)) {
        CombatTaskData shot(kStartCombatTask, shooter, target, false, false, 0, 0);
        shooter->sendTask(&shot);
        return;
    }
    // No shot means no end message to wait for: the next shooter takes its turn now.
    if (!mPendingShooters.empty()) {
        advance();
    }
}

} // namespace kestrelmoor
