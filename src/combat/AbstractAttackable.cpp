/*
 * Carries out what happens to a unit when it is hit, from the damage to the end of the exchange. A
 * damage task leads to applyDamage, which settles the hit through resolveHit while HitPlayback
 * shows and reports its stages, then schedules the next step: a counter attack, the resolution of
 * the exchange, or just letting go of the two units. mAttacker and mTarget hold the pair from the
 * hit until that step and must be empty before the next hit. finishNow takes the pending step at
 * once. Attacks set off by a trigger event run one at a time, and later attackers wait in
 * mQueuedAttackers until resolveCombat starts them.
 */
#include "src/combat/AbstractAttackable.h"

#include "gannet/base/GNAssert.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CombatSupport.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/AttackOutcomeMessage.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/rules/BattleState.h"
#include "src/rules/ResolveHit.h"
#include "src/units/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/IBattleScript.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The message lives on the stack, so a receiver must not keep its address after the dispatch.
void dispatchInteraction(int32_t id, Unit* first, Unit* second, int32_t value, bool replayed = false) {
    UnitInteractionMessage message(id, first, second, value);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message.setReplayed(replayed));
}

void dispatchOutcome(Unit* attacker, Unit* target, const AttackOutcome& outcome) {
    AttackOutcomeMessage message(attacker, target, outcome);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// A null receiver is skipped, so callers can pass a side of the exchange that may be missing.
void sendCombatTask(Unit* receiver, int32_t id, Unit* first, Unit* second, bool counterAttack) {
    if (receiver) {
        CombatTaskData task(id, first, second, counterAttack, false);
        receiver->sendTask(&task);
    }
}

// Null when the key holds no object or one that is not a Unit.
Unit* contextUnit(const char* key) {
    return dynamic_cast<Unit*>(getGameContext()->getObject(key));
}

// Asks for the attack the attacker would use on this target; false without an attacker or such an
// attack.
bool isAreaAttackOf(const Unit* attacker, const Unit* target) {
    const AbstractAttack* attack = attacker ? attacker->getAttackFor(target) : nullptr;
    return attack && attack->isAreaAttack();
}

int32_t countDead(const std::vector<Unit*>& units) {
    return static_cast<int32_t>(std::count_if(units.begin(), units.end(), [](const Unit* u) { return u->isDead(); }));
}

} // namespace

// cleanup leaves the event registration from init in place, so it is undone here; otherwise the
// dispatcher would keep a dangling receiver.
AbstractAttackable::~AbstractAttackable() {
    AbstractAttackable::cleanup();
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// Fails before subscribing to anything when the owner is not a Unit. initAttackable runs last,
// with mUnit set and the tasks and event registered.
bool AbstractAttackable::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    for (int32_t task : {kFinishNowTask, kDealDamageTask, kDealAreaDamageTask, kCombatOverTask}) {
        mUnit->subscribeTask(task, this);
    }
    GameEventDispatcher::sharedInstance()->addReceiver(this, kMineTriggeredEvent, 0);
    initAttackable();
    return true;
}

// Clearing mUnit also turns off handleTask, onAttackTriggered and the queue loop of resolveCombat,
// which all test it first.
void AbstractAttackable::cleanup() {
    releaseCombatUnits();
    mQueuedAttackers.clear();
    mUnit = nullptr;
}

// Marks the exchange as over for this unit: applyDamage reports an assertion if either field is
// still set. It is also the scheduled step of a hit that neither draws a counter attack nor
// resolves the exchange.
void AbstractAttackable::releaseCombatUnits() {
    mAttacker.reset();
    mTarget.reset();
}

void AbstractAttackable::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    switch (task->getId()) {
    case kCombatOverTask:
        mUnit->getContext()->setObject(Context::kImpactDuration, Float::create(0.0f));
        break;
    case kDealDamageTask:
    case kDealAreaDamageTask:
        if (auto* combat = dynamic_cast<CombatTaskData*>(task)) {
            auto* attacker = combat->getUnit();
            auto* target = combat->getTargetUnit();
            if (attacker && target) {
                // Set before the hit is applied, because payGold reads it during the hit, and the
                // counter attack and the end events pass it on later.
                mReplayed = combat->isReplayed();
                if (task->getId() == kDealDamageTask) {
                    receiveAttack(attacker, target, combat->isCounterAttack());
                } else {
                    receiveAreaAttack(attacker, target, combat->isCounterAttack());
                }
            }
        }
        break;
    case kFinishNowTask:
        finishNow();
        break;
    default:
        break;
    }
}

void AbstractAttackable::onGameEvent(Message* message) {
    if (message->getId() != kMineTriggeredEvent) {
        return;
    }
    if (auto* triggered = dynamic_cast<UnitInteractionMessage*>(message)) {
        onAttackTriggered(triggered->getUnit(), triggered->getTargetUnit(), triggered->isReplayed());
    }
}

// destroyed is the unit the gold is earned for, target the one that shows the gain; they differ
// for cargo, whose transport shows it. In a replay the player's gold stays as it is and no payment
// is reported, yet the target still gets the gain task when the attacker belongs to the active
// player.
void AbstractAttackable::payGold(Unit* attacker, Unit* target, float gold, Unit* destroyed) {
    Player* owner = attacker ? attacker->getPlayer() : nullptr;
    // A neutral attacker (a mine, a neutral gun) earns nothing.
    if (!mReplayed && owner) {
        // The fraction is cut off: 75.9 would pay 75.
        const auto amount = static_cast<int32_t>(gold);
        owner->setGold(owner->getGold() + amount);
        AttackOutcome paid;
        paid.stage = AttackOutcome::Stage::kGoldPaid;
        paid.gold = amount;
        dispatchOutcome(attacker, destroyed, paid);
        dispatchUnitMessage(kUnitDestroyedEvent, destroyed, amount);
    }
    if (attacker && target && attacker->isOwnedByActivePlayer()) {
        sendTaskTo(target, kGoldGainedTask, taskParamFromFloat(gold), taskParamFromFloat(0.25f));
    }
}

// The nodes' side of one hit: what the rule resolves on the records, shown and reported in the order the
// hit happens.
class AbstractAttackable::HitPlayback : public HitView {
public:
    HitPlayback(AbstractAttackable& attackable, Unit* attacker, Unit* target, bool area, bool counterAttack)
        : mAttackable(attackable), mAttacker(attacker), mTarget(target), mArea(area), mCounterAttack(counterAttack) {}

    // For an id other than the target's this gives the value of the cargo now being destroyed, so
    // it holds only between onCargoHit and onCargoPaid and is 0 outside them.
    int32_t getTotalValue(int32_t unitId) override {
        if (unitId == mTarget->getId()) {
            return mTarget->getTotalValue();
        }
        return mCargo ? mCargo->getTotalValue() : 0;
    }

    // The roles are swapped: it asks whether the target could attack the attacker.
    bool canCounter() override { return canAttackUnit(mTarget, mAttacker, true, false, nullptr); }

    void onCargoHit(int32_t cargoId) override {
        // Retained before removeUnit takes it out of the transport, since the later cargo
        // callbacks still use it.
        mCargo = cargoOf(cargoId);
        if (!mArea) {
            dispatchInteraction(kCargoHitEvent, mAttacker, mTarget, 0);
        }
        mTarget->getTransportComponent()->removeUnit(mCargo);
    }

    void onCargoDestroyed(int32_t) override {
        sendTaskTo(mCargo, kUnitPlacedTask);
        if (UnitFactory* factory = UnitFactory::sharedInstance()) {
            factory->destroyUnit(mCargo);
        }
    }

    // Cargo worth no gold skips the payment but is still reported as destroyed. The cargo is let
    // go last, because payGold names it in its messages.
    void onCargoPaid(int32_t, int32_t gold) override {
        if (gold != 0) {
            mAttackable.payGold(mAttacker, mTarget, static_cast<float>(gold), mCargo);
        }
        dispatchInteraction(kCargoDestroyedEvent, mAttacker, mTarget, 0);
        mCargo.reset();
    }

    void onDamageTaken(bool cargoLost) override {
        // Losing cargo leaves the target without an owner, and this is done before the task that
        // follows tells the target of the change.
        if (cargoLost) {
            mTarget->setPlayer(nullptr);
        }
        sendTaskTo(mTarget, kUnitPlacedTask);
        // One visible side is enough to show the impact; it is hidden only when both units are
        // invisible. onImpact reads this, so it must be set first.
        mShowImpact = !mAttacker->isInvisible() || !mTarget->isInvisible();
    }

    // Keeps the impact time as the delay that applyDamage later uses for the animation and the
    // next step.
    void onImpact(bool counterPending, bool alive) override {
        mAttackable.mCounterPending = counterPending;
        mDelay = mAttackable.computeImpactDuration(mAttacker, mTarget, mShowImpact, counterPending, alive);
    }

    void onTargetDestroyed() override {
        sendTaskTo(mTarget, kDestroyedTask);
        sendCombatTask(mTarget, kCombatDeathTask, mAttacker, mTarget, mCounterAttack);
    }

    // Must be called before resolveHit, because the cargo callbacks pass ids that cargoOf looks up
    // in this list.
    void holdCargo(const std::vector<Unit*>& cargo) { mLoaded = cargo; }
    bool showsImpact() const { return mShowImpact; }
    float getDelay() const { return mDelay; }

private:
    Unit* cargoOf(int32_t cargoId) const {
        for (Unit* unit : mLoaded) {
            if (unit->getId() == cargoId) {
                return unit;
            }
        }
        return nullptr;
    }

    AbstractAttackable& mAttackable;
    Unit* mAttacker;
    Unit* mTarget;
    bool mArea;
    bool mCounterAttack;
    std::vector<Unit*> mLoaded;
    // The cargo being destroyed, held while it leaves its transport and the factory.
    gannet::GNRetained<Unit> mCargo;
    bool mShowImpact = false;
    float mDelay = 0.0f;
};

// Settles one hit at once; only the animation and the following step take time. The attacker and
// target must not be null. Returns whether cargo was destroyed.
bool AbstractAttackable::applyDamage(Unit* attacker, Unit* target, bool counterAttack, bool area) {
    if (mAttacker || mTarget) {
        gannet::gnReportAssert("attack in progress");
    }
    mAttacker = attacker;
    mTarget = target;
    mCounterAttack = counterAttack;

    Hit hit;
    hit.attackerId = attacker->getId();
    hit.targetId = target->getId();
    hit.area = area;
    hit.counterAttack = counterAttack;
    hit.hasAttack = gatherDamageTerms(attacker, target, false, true, 0, false, &hit.terms);
    const AbstractAttack* attack = attacker->getAttackFor(target);
    TransportComponent* transport = target->getTransportComponent();
    HitPlayback playback(*this, attacker, target, area, counterAttack);
    BattleState state;
    state.addUnit(attacker->getState());
    state.addUnit(target->getState());
    // Cargo is at stake only if the attack destroys cargo and the target is a transport that uses
    // no fuel. Otherwise hit.cargo stays empty and the cargo records are not given to the rule.
    if (attack && attack->destroysCargo() && transport && !target->usesFuel()) {
        hit.destroysCargo = true;
        // A copy of the list, since onCargoHit removes units from the transport while the hit is
        // being resolved.
        const std::vector<Unit*> cargo = transport->getLoadedUnits();
        for (Unit* unit : cargo) {
            hit.cargo.push_back({unit->getId(), unit->getMaxHealth()});
            state.addUnit(unit->getState());
        }
        playback.holdCargo(cargo);
    }
    const HitOutcome outcome = resolveHit(state, hit, mvutil::defaultRandom(), playback);
    // The outcome replaces the value onImpact may have set, and scheduleResolution and finishNow
    // choose their step by it.
    mCounterPending = outcome.counterPending;
    const bool cargoDestroyed = !outcome.cargoLost.empty();
    // This is the gold for the target itself; gold for cargo has been paid by onCargoPaid during
    // resolveHit.
    if (outcome.gold != 0) {
        payGold(attacker, target, static_cast<float>(outcome.gold), target);
    }
    AttackOutcome settled;
    settled.counterAttack = counterAttack;
    settled.counterPending = mCounterPending;
    settled.cargoDestroyed = cargoDestroyed;
    settled.area = area;
    dispatchOutcome(attacker, target, settled);
    const float delay = playback.getDelay();
    // No impact is started here for a zero delay, for two invisible units, or for an area hit made
    // by an area attack.
    if (delay != 0.0f && playback.showsImpact() && (!area || !attack || !attack->isAreaAttack())) {
        startImpactAnimation(attacker, target, !outcome.killed);
    }
    // Task 90 follows this hit at once and resolves it: a step that it would stop unrun is not made.
    if (!(area && attack && attack->isFinishingHitsAtOnce())) {
        scheduleResolution(delay);
    }
    return cargoDestroyed;
}

void AbstractAttackable::receiveAttack(Unit* attacker, Unit* target, bool counterAttack) {
    applyDamage(attacker, target, counterAttack, false);
}

void AbstractAttackable::receiveAreaAttack(Unit* attacker, Unit* target, bool counterAttack) {
    applyDamage(attacker, target, counterAttack, true);
}

// Picks the one hit of an area attack that closes the exchange, so that it is not resolved once
// per target. With targets A, B and C and B as the counter unit, the hit on B closes it; without a
// counter unit the last target, C, does. A hit by any other attack closes its own exchange.
bool AbstractAttackable::resolvesExchange(Unit* attacker, Unit* target) const {
    const AbstractAttack* attack = attacker->getAttackFor(target);
    if (!attack || !attack->isAreaAttack()) {
        return true;
    }
    Unit* counter = attack->getAreaCounterUnit();
    const bool last = attack->hasAreaTargets() && attack->isLastAreaTarget();
    return counter ? counter == target : last;
}

// A pending counter attack comes first, since the exchange cannot be resolved before it; then the
// resolution, if this hit closes the exchange; else the units are just released. The context value
// 1 for "aoe.combat" selects the area form.
void AbstractAttackable::scheduleResolution(float delay) {
    gannet::SEL_CallFunc step = gannet::gnCallFuncSelector(&AbstractAttackable::releaseCombatUnits);
    if (mCounterPending) {
        step = gannet::gnCallFuncSelector(&AbstractAttackable::startCounterAttack);
    } else if (resolvesExchange(mAttacker, mTarget)) {
        step = getGameContext()->getInt("aoe.combat") == 1
                   ? gannet::gnCallFuncSelector(&AbstractAttackable::resolveAreaExchange)
                   : gannet::gnCallFuncSelector(&AbstractAttackable::resolveCombat);
    }
    runCombatStep(mTarget, delay, this, step);
}

// Sends the target a start task with the roles swapped: after A hits B, B attacks A with the
// counter flag set. The local references keep both units alive while the task runs and the fields
// are cleared.
void AbstractAttackable::startCounterAttack() {
    gannet::GNRetained<Unit> attacker = mAttacker;
    gannet::GNRetained<Unit> target = mTarget;
    if (target) {
        CombatTaskData counter(kStartCombatTask, target, attacker, true, false);
        target->sendTask(&counter.setReplayed(mReplayed));
    }
    clearImpactEffects();
    releaseCombatUnits();
}

// Takes the step scheduleResolution has planned without waiting for its delay. Does nothing when
// no hit is pending.
void AbstractAttackable::finishNow() {
    if (!mAttacker || !mTarget) {
        return;
    }
    gannet::GNRetained<Unit> attacker = mAttacker;
    gannet::GNRetained<Unit> target = mTarget;
    stopImpactAnimation();
    // The planned step must be stopped first, or it would run a second time after its delay.
    stopCombatSteps(target);
    if (mCounterPending) {
        const AbstractAttack* current = attacker->getAttackFor(nullptr);
        // Against an area attack only its chosen counter unit answers. Another target with a
        // pending counter goes on to the resolution or release below.
        const bool counters = (current && current->isAreaAttack() && current->getAreaCounterUnit() == target.get()) ||
                              !isAreaAttackOf(attacker, target);
        if (counters) {
            startCounterAttack();
            // The counter attack is finished at once too. startCounterAttack has already released
            // both units, so if this task comes back here, it ends at the first check.
            sendTaskTo(target, kFinishNowTask);
            return;
        }
    }
    if (resolvesExchange(attacker, target)) {
        if (getGameContext()->getInt("aoe.combat") == 1) {
            resolveAreaExchange();
        } else {
            resolveCombat();
        }
    } else {
        releaseCombatUnits();
    }
}

// The flag is up only during the call, so resolveCombat can tell the area form from the plain one.
void AbstractAttackable::resolveAreaExchange() {
    mAreaExchange = true;
    resolveCombat();
    mAreaExchange = false;
}

// Closes the exchange: works out who began it, tells the units involved, reports the end, finishes
// area attacks and then starts a waiting triggered attacker.
void AbstractAttackable::resolveCombat() {
    gannet::GNRetained<Unit> attacker = mAttacker;
    gannet::GNRetained<Unit> target = mTarget;
    // The tasks and events below may drop other references to this component, so it holds itself
    // until the end.
    gannet::GNRetained<AbstractAttackable> self(this);
    if (!attacker || !target) {
        releaseCombatUnits();
        // Without this, later triggered attacks would be queued behind an exchange that is already
        // gone.
        mTriggeredAttackRunning = false;
        return;
    }
    Context* game = getGameContext();
    const bool areaCounter = mCounterAttack && isAreaAttackOf(attacker, target);
    // In a counter attack mAttacker is the one answering. When A attacks B and B answers, this
    // runs with B as mAttacker and A as mTarget, so A is the aggressor and B the defender.
    gannet::GNRetained<Unit> aggressor = mCounterAttack ? target : attacker;
    gannet::GNRetained<Unit> defender = mCounterAttack ? attacker : target;
    if (areaCounter) {
        // An area counter can hit units other than the one that began, so mTarget may not be the
        // aggressor and the context is asked instead. The result may be null, hence the checks on
        // x below.
        aggressor = contextUnit("aoe.initial.attacker");
    }
    gannet::GNRetained<Unit> x = aggressor;
    gannet::GNRetained<Unit> y = defender;
    if (mAreaExchange) {
        // A missing initial attacker means the one who attacked here.
        Unit* initial = contextUnit("aoe.initial.attacker");
        x = initial ? initial : attacker.get();
        if (Unit* counter = contextUnit("aoe.counter.unit")) {
            y = counter;
        }
    }
    for (Unit* unit : {x.get(), y.get()}) {
        if (unit) {
            unit->setForcedVisible(false, 0.3f * animationSpeedOf(unit));
        }
    }
    // first takes the targets of the opening area attack, or of the counter in a plain area
    // counter; second takes those of the answering area attack in an area exchange. They are
    // retained because the attacks keep bare pointers.
    std::vector<gannet::GNRetained<Unit>> first;
    std::vector<gannet::GNRetained<Unit>> second;
    bool multiKill = false;
    AbstractAttack* xAttack = x ? x->getAttackFor(y) : nullptr;
    const auto takeTargets = [](AbstractAttack* attack, std::vector<gannet::GNRetained<Unit>>& list) {
        if (attack) {
            for (Unit* unit : attack->getAreaTargets()) {
                list.emplace_back(unit);
            }
            // Emptied once taken, so a later resolution does not tell the same units again.
            attack->clearAreaTargets();
        }
    };
    const auto plain = [](const std::vector<gannet::GNRetained<Unit>>& list) {
        return std::vector<Unit*>(list.begin(), list.end());
    };
    if (!mAreaExchange && areaCounter) {
        takeTargets(attacker->getAttackFor(target), first);
        for (const auto& unit : first) {
            sendCombatTask(unit, kCombatOverTask, x, unit, mCounterAttack);
        }
        sendCombatTask(x, kCombatOverTask, x, y, mCounterAttack);
        sendCombatTask(y, kCombatOverTask, x, y, mCounterAttack);
        multiKill = countDead(plain(first)) > 1;
    } else if (!mAreaExchange) {
        sendCombatTask(y, kCombatOverTask, x, y, mCounterAttack);
        sendCombatTask(x, kCombatOverTask, x, y, mCounterAttack);
    } else {
        takeTargets(xAttack, first);
        AbstractAttack* yAttack = y ? y->getAttackFor(x) : nullptr;
        if (yAttack && yAttack->isAreaAttack()) {
            takeTargets(yAttack, second);
        }
        for (const auto& unit : first) {
            sendCombatTask(unit, kCombatOverTask, x, unit, mCounterAttack);
        }
        sendCombatTask(x, kCombatOverTask, x, y, mCounterAttack);
        for (const auto& unit : second) {
            // x has just had its own task and would otherwise get a second one as a target of y.
            if (unit != x) {
                sendCombatTask(unit, kCombatOverTask, y, unit, true);
            }
        }
        // Each side is counted by itself: two dead in one list make a multiple kill, one dead in
        // each list do not.
        multiKill = countDead(plain(first)) > 1 || countDead(plain(second)) > 1;
    }
    AttackOutcome over;
    over.stage = AttackOutcome::Stage::kExchangeOver;
    over.areaTargets = static_cast<int32_t>(first.size());
    over.multiKill = multiKill;
    dispatchOutcome(x, y, over);
    // The pair and the context entries are cleared once x and y are settled and before the end
    // events, so that a combat started from here on finds no trace of this one.
    releaseCombatUnits();
    game->setObject("aoe.initial.attacker", nullptr);
    game->setObject("aoe.counter.unit", nullptr);

    // One of two end events is sent. The area event carries the list of units hit and is sent only
    // for an area exchange not yet reported; the other cases send the plain event.
    if (!mAreaExchange) {
        dispatchInteraction(kAttackEndsEvent, x, y, 1, mReplayed);
    } else if (xAttack && (xAttack->isAreaCombatReported() || !xAttack->isAreaAttack())) {
        dispatchInteraction(kAttackEndsEvent, x, y, 1, mReplayed);
        xAttack->setAreaCombatReported(true);
    } else {
        // With the value no longer 1, later steps take the plain resolution instead of the area
        // one.
        game->setObject("aoe.combat", Integer::create(-1));
        const std::vector<Unit*> hit = plain(first);
        AbstractAttack* current = x ? x->getAttackFor(nullptr) : nullptr;
        AoeCombatMessage over(kAreaAttackEndsEvent, x, hit,
                              current ? current->getAreaCounterUnit() : nullptr);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&over.setReplayed(mReplayed));
        if (xAttack) {
            xAttack->setAreaCombatReported(true);
        }
    }
    clearImpactEffects();

    const bool automatic = isAutomaticPlay();
    AbstractAttack* xCurrent = x ? x->getAttackFor(nullptr) : nullptr;
    // Nothing answers for the area counter unit once its exchange is resolved here: the area combat ends too.
    const bool counterResolved = mAreaExchange && xCurrent && xCurrent->getAreaCounterUnit() == mUnit;
    // The area combat of x ends here after a counter attack, when its counter unit was this one,
    // or when nobody is to answer and play is not automatic.
    if (xCurrent && xCurrent->isAreaAttack() &&
        (mCounterAttack || counterResolved || (!xCurrent->getAreaCounterUnit() && !automatic))) {
        xCurrent->setAreaCombatReported(true);
        xCurrent->finishAreaCombat();
    }
    AbstractAttack* yCurrent = y ? y->getAttackFor(nullptr) : nullptr;
    if (yCurrent && yCurrent->isAreaAttack() && !automatic && (mCounterAttack || !yCurrent->getAreaCounterUnit())) {
        yCurrent->setAreaCombatReported(true);
        yCurrent->finishAreaCombat();
    }
    for (const auto* list : {&first, &second}) {
        for (const auto& unit : *list) {
            // This unit is left out because it gets its closing task after the loop.
            if (unit.get() != mUnit) {
                sendTaskTo(unit, kCombatClosingTask);
            }
        }
    }
    sendTaskTo(mUnit, kCombatClosingTask);

    mTriggeredAttackRunning = false;
    // Starts the first attacker that is accepted and drops refused ones. With M1 refused and M2
    // accepted, M3 waits until the exchange with M2 is resolved. The unit is tested anew each
    // round, since a start may kill it or clean it up.
    while (!mQueuedAttackers.empty() && mUnit && !mUnit->isDead()) {
        // Copied before the erase, so the attacker stays retained while it starts.
        const QueuedAttacker next = mQueuedAttackers.front();
        mQueuedAttackers.erase(mQueuedAttackers.begin());
        if (startTriggeredAttack(next.attacker.get(), next.replayed)) {
            break;
        }
    }
}

bool AbstractAttackable::startTriggeredAttack(Unit* attacker, bool replayed) {
    // Raised before the task is sent, so that a trigger arriving during the start is queued and
    // not started inside it.
    mTriggeredAttackRunning = true;
    // A mine springs under a move; a move played again from a recording springs it as recorded.
    CombatTaskData start(kStartCombatTask, attacker, mUnit, false, false);
    attacker->sendTask(&start.setReplayed(replayed));
    // A start the rules or a replay refuse leaves no exchange behind; waiting for its end would hold every
    // later triggered attack on this unit for good.
    if (!AbstractAttack::isAnyExchangeRunning()) {
        mTriggeredAttackRunning = false;
    }
    return mTriggeredAttackRunning;
}

// The event reaches each registered attackable; only the one whose unit is the target goes on.
// Returns with the attacker queued if a triggered attack is still running.
void AbstractAttackable::onAttackTriggered(Unit* attacker, Unit* target, bool replayed) {
    if (!mUnit || target != mUnit) {
        return;
    }
    if (mTriggeredAttackRunning) {
        if (attacker) {
            mQueuedAttackers.push_back({gannet::GNRetained<Unit>(attacker), replayed});
        }
        return;
    }
    if (!attacker) {
        return;
    }
    // Keeps the attacker alive until the finish task below, even if its own attack removes it.
    gannet::GNRetained<Unit> held(attacker);
    if (!startTriggeredAttack(attacker, replayed)) {
        return;
    }
    const IBattleScript* scripts = IBattleScript::current();
    const bool cutscene = getGameContext()->getInt("cutscene.mode") == 1 && scripts && scripts->isScriptRunning();
    const Player* owner = mUnit->getPlayer();
    // The exchange is finished without waiting during a scripted cutscene, or when a computer
    // player's unit is hit while that player is active.
    if (cutscene || (owner && owner->isComputer() && mUnit->isOwnedByActivePlayer())) {
        sendTaskTo(attacker, kFinishNowTask);
    }
}

} // namespace kestrelmoor
