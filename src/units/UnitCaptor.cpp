/*
 * Lets a unit take over other units: it marks those within reach, turns two taps on one of them
 * into a capture task and carries that out in steps. The first tap chooses the target and shows
 * the path, the second sends kCaptureTask. startCapture then moves the captor if needed,
 * beginCaptureAnimation runs from the scheduler, and completeCapture changes the owner after a
 * delay. The marks (mTargets, mChosenTarget) and the capture under way (mCaptor, mTarget) are
 * separate, so clearing the marks when a move starts leaves the capture running.
 */
#include "src/units/UnitCaptor.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "src/audio/SoundSystem.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/object/ActionTaskData.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Integer.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/CaptureUnit.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"

#include <algorithm>
#include <cfloat>

namespace kestrelmoor {

namespace {

// Tags the delayed completion on the captor, so that kFinishNowTask can stop it and complete the
// capture itself.
constexpr int32_t kStepTag = 3;
constexpr int32_t kValuesChangedTask = 22;

const int32_t kSubscribedTasks[] = {kFinishNowTask,  kCaptureTask,     kUnitTappedTask, kCombatOverTask,
                                    kMoveEndedTask,  kMoveStartedTask, kSelectedTask,   kUnselectedTask,
                                    kButtonOnTask,   kButtonOffTask,   kCancelInteractionTask};

// For messages on the caller's stack: they end with the calling function, so they cannot go
// through queueEvent, which takes heap messages here.
void dispatchNow(Message* message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

float animationSpeed() {
    // A battle-wide setting: unit contexts hold no copy.
    return getGameContext()->getFloat("animation.speed");
}

gannet::GNScheduler* scheduler() {
    return gannet::GNDirector::sharedDirector()->getScheduler();
}

// Without a current map or a known level the answer is false.
bool isTutorialLevel() {
    const HexMap* map = HexMap::currentMap;
    const LevelData* level = map ? LevelData::getLevelById(map->getLevelId()) : nullptr;
    return level && level->isTutorial();
}

// The records of the two units: a capture changes nothing else.
BattleState pairState(const Unit* captor, const Unit* target) {
    BattleState state;
    state.addUnit(captor->getState());
    state.addUnit(target->getState());
    return state;
}

// Single player needs an active player and a human owner outside the tutorial; an online match
// needs the local player as owner. Captures in other modes do not count.
bool capturesCountAsAchievement(const Unit* captor) {
    const Player* owner = captor->getPlayer();
    Context* context = getGameContext();
    switch (context->getInt("game.mode")) {
    case kSinglePlayer:
        return context->getObject("active.player") && owner && !owner->isComputer() && !isTutorialLevel();
    case kOnlineMatch:
        return owner && owner == getLocalPlayer();
    default:
        return false;
    }
}

} // namespace

UnitCaptor::UnitCaptor() {
    mTypeId = kUnitCaptorTypeId;
}

UnitCaptor::~UnitCaptor() {
    cleanup();
}

bool UnitCaptor::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    // canCapture is asked only after the base init has succeeded. On failure mUnit is set to null,
    // which handleTask and findTargets test before they do anything for the unit.
    if (!UnitAbilityComponent::init(owner, priority, name, id) || !mUnit->canCapture()) {
        mUnit = nullptr;
        return false;
    }
    setAbilityTasks(kSubscribedTasks);
    enable();
    return true;
}

void UnitCaptor::cleanup() {
    // Unscheduled first, so that the animation step cannot fire on a component that has let go of
    // its units.
    if (gannet::GNScheduler* running = scheduler()) {
        running->unscheduleSelector(gannet::gnScheduleSelector(&UnitCaptor::beginCaptureAnimation), this);
    }
    clearTargets();
    mCaptor.reset();
    mTarget.reset();
    if (mSound) {
        // The listener points at this object, so it is detached before the sound is let go.
        mSound->setCompletionListener(nullptr, nullptr);
        mSound.reset();
    }
    mMap.reset();
}

bool UnitCaptor::isTarget(const Unit* unit) const {
    return std::any_of(mTargets.begin(), mTargets.end(),
                       [unit](const gannet::GNRetained<Unit>& held) { return held.get() == unit; });
}

// Plain pointers without a reference of their own: mTargets keeps the units alive, so the list
// should not be held past the next clearTargets.
std::vector<Unit*> UnitCaptor::getTargets() const {
    std::vector<Unit*> units;
    for (const auto& unit : mTargets) {
        units.push_back(unit.get());
    }
    return units;
}

Path* UnitCaptor::pathTowards(Unit* from, Unit* to) {
    return Path::createTowards(from, to);
}

bool UnitCaptor::canTake(Unit* candidate) const {
    const BattleState state = pairState(mUnit, candidate);
    // Passed as a callable, so the path search and the guard test run only if checkCapture asks
    // for them. Without a path, found, cost and length keep their defaults.
    const auto reach = [this, candidate] {
        CaptureReach way;
        if (const Path* path = pathTowards(mUnit, candidate)) {
            way.found = path->isFound();
            way.cost = path->getCost();
            way.length = path->getRemainingLength();
        }
        way.usesFuel = mUnit->usesFuel();
        // A guard: a ground unit, or a landed aircraft, of the target's own side that is not capturable itself.
        way.guarded = candidate->hasAdjacentUnit(true, true, true);
        return way;
    };
    return checkCapture(state, {mUnit->getId(), candidate->getId()}, candidate->canBeCaptured(), reach) ==
           CaptureCheck::Allowed;
}

// Appends to mTargets without emptying it, so callers run clearTargets first; otherwise units
// would be listed twice. Returns whether this search marked a unit.
bool UnitCaptor::findTargets() {
    HexTile* centre = mUnit ? mUnit->getTile() : nullptr;
    if (!centre || !mMap || !mUnit->isOwnedByActivePlayer()) {
        return false;
    }
    bool marked = false;
    // One more than the action points, because the captor acts from beside the target: with 3
    // points the search radius is 4. canTake then decides on the real path.
    for (HexTile* tile : mMap->getTilesInRange(centre, mUnit->getActionPoints() + 1, true)) {
        Unit* candidate = tile ? tile->getUnit() : nullptr;
        if (!candidate || !canTake(candidate)) {
            continue;
        }
        mTargets.emplace_back(candidate);
        TaskData::send(candidate, kMarkInteractionTargetTask, 0, 0);
        marked = true;
    }
    return marked;
}

// The flag is 1 when the unit stays a possible target in mTargets, as after a cancel, and 0 when
// the whole list is being cleared.
void UnitCaptor::dropChosenTarget(int32_t unmarkFlag) {
    if (!mChosenTarget) {
        return;
    }
    // Keeps the unit alive for the task and the message, since the field's reference is given up
    // first. Handlers that call back already find no chosen target.
    gannet::GNRetained<Unit> dropped(mChosenTarget.get());
    mChosenTarget.reset();
    TaskData::send(dropped.get(), kUnmarkInteractionTargetTask, unmarkFlag, 0);
    UnitMessage message(kTargetDroppedEvent, 0, 0, dropped.get());
    dispatchNow(&message);
}

void UnitCaptor::clearTargets() {
    dropChosenTarget(0);
    mChosenPath.reset();
    std::vector<gannet::GNRetained<Unit>> targets;
    // The list is emptied before the tasks go out, so a handler that changes mTargets cannot
    // disturb this loop. A chosen target is also in the list and so gets a second unmark task.
    targets.swap(mTargets);
    for (const auto& target : targets) {
        TaskData::send(target.get(), kUnmarkInteractionTargetTask, 0, 0);
    }
}

// The first tap on a target chooses it and a second tap on the same one starts the capture. A tap
// on another target moves the choice there.
void UnitCaptor::chooseTarget(Unit* unit) {
    if (!unit || !isTarget(unit)) {
        return;
    }
    // clearTargets below drops the references in mTargets and mChosenTarget, while the unit is
    // still needed for the capture task.
    gannet::GNRetained<Unit> tapped(unit);
    if (unit == mChosenTarget.get()) {
        clearTargets();
        UnitInteractionTaskData start(kCaptureTask, mUnit, unit);
        mUnit->sendTask(&start);
    } else {
        if (mChosenTarget) {
            TaskData::send(mChosenTarget.get(), kUnmarkInteractionTargetTask, 1, 0);
            mChosenTarget.reset();
        }
        mChosenPath.reset();
        Path* path = pathTowards(mUnit, unit);
        // A cost equal to the action points is still allowed: with 4 points a path of cost 4
        // passes and one of cost 5 leaves nothing chosen.
        if (path && path->isFound() && path->getCost() <= mUnit->getActionPoints()) {
            mChosenTarget = unit;
            mChosenPath = path;
            mUnit->getContext()->setObject("unit.path", path);
            TaskData::send(unit, kMarkInteractionTargetTask, 1, 0);
            path->showMarkers();
            UnitMessage message(kTargetChosenEvent, 0, 0, unit);
            dispatchNow(&message);
        }
    }
    // Set even if no path was found, so the tap counts as used. A tap on a unit outside mTargets
    // returned earlier and leaves it unset.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

// Works from mCaptor and mTarget and searches the path anew instead of using mChosenPath, so a
// replayed task needs no earlier taps.
void UnitCaptor::startCapture() {
    Unit* captor = mCaptor.get();
    Path* path = captor && mTarget ? pathTowards(captor, mTarget.get()) : nullptr;
    if (!path || !path->isFound() || path->getCost() > captor->getActionPoints()) {
        // Must come before releaseCapture, because the event takes its units from the fields that
        // call empties.
        failCapture();
        releaseCapture();
        return;
    }
    // Cost 0 means the captor already stands where it can capture, so no move is sent and no
    // kMoveEndedTask is awaited.
    if (path->getCost() <= 0) {
        scheduleAnimation();
        return;
    }
    captor->getContext()->setObject("unit.path", path);
    // Set before the task is sent, so that onMoveFinished recognises the move even if it ends
    // during the send.
    mMovingToTarget = true;
    ActionTaskData::send(captor, kMoveTask, -1, 0, mReplayed);
}

// Moves that startCapture did not order are ignored. An arrival goes on to the animation; a move
// that ended otherwise fails the capture and releases both units.
void UnitCaptor::onMoveFinished(bool arrived) {
    if (!mMovingToTarget) {
        return;
    }
    mMovingToTarget = false;
    if (arrived) {
        scheduleAnimation();
        return;
    }
    failCapture();
    clearTargets();
    releaseCapture();
}

// Puts the start off to the scheduler, so the handling of kMoveEndedTask, with its new target
// search, finishes first.
void UnitCaptor::scheduleAnimation() {
    scheduler()->scheduleSelector(gannet::gnScheduleSelector(&UnitCaptor::beginCaptureAnimation), this, 0.0f, false);
}

void UnitCaptor::beginCaptureAnimation(float /*dt*/) {
    // The selector was scheduled with interval 0 and would run again on each update, so it removes
    // itself before anything else.
    scheduler()->unscheduleSelector(gannet::gnScheduleSelector(&UnitCaptor::beginCaptureAnimation), this);
    if (!mCaptor || !mTarget) {
        return;
    }
    UnitInteractionMessage begins(kCaptureStartsEvent, mCaptor.get(), mTarget.get(), 1);
    dispatchNow(&begins);
    // If just one of the two is invisible, it is revealed for the capture; if both are, they stay
    // hidden. At speed 1 the fade takes 0.3.
    if (mCaptor->isInvisible() != mTarget->isInvisible()) {
        (mCaptor->isInvisible() ? mCaptor : mTarget)->setForcedVisible(true, animationSpeed() * 0.3f);
    }
    playCaptureAnimation();
}

void UnitCaptor::playCaptureAnimation() {
    Unit* captor = mCaptor.get();
    BattleState state = pairState(captor, mTarget.get());
    beginCapture(state, {captor->getId(), mTarget->getId()});
    TaskData::send(captor, kValuesChangedTask);
    const bool bothInvisible = captor->isInvisible() && mTarget->isInvisible();
    const float speed = animationSpeed();
    // At speed 1 the owner changes after 0.5, just as the sprite below reaches opacity 128 on its
    // way back to 255. The sprite's fades have fixed lengths and do not follow the speed.
    const float delay = bothInvisible ? 0.0f : speed * 0.5f;
    gannet::GNAction* finish = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay > 0.0f ? delay : FLT_MIN),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitCaptor::completeCapture)));
    finish->setTag(kStepTag);
    captor->runAction(finish);
    // A replayed capture is not added to the player's count.
    if (!mReplayed && captor->getPlayer()) {
        captor->getPlayer()->incrementBuildingsCaptured();
    }
    // Only sound and fade are skipped here: the completion is already running on the captor with
    // the shortest delay, FLT_MIN.
    if (speed <= 0.0f || bothInvisible) {
        return;
    }
    SoundSystem::playKept("sfx_capture_base", mSound, this,
                          mvutil::AudioPlayer::completionSelector(&UnitCaptor::onSoundFinished));
    BaseVisualComponent* drawable = mTarget->getDrawable();
    if (gannet::GNNodeRGBA* sprite = drawable ? drawable->getMainNode() : nullptr) {
        sprite->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.5f, 128)),
            gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.5f, 255))));
    }
}

// Reached from the delayed action or from kFinishNowTask. Once releaseCapture has emptied the
// fields, another call returns without effect.
void UnitCaptor::completeCapture() {
    gannet::GNRetained<Unit> captor(mCaptor.get());
    gannet::GNRetained<Unit> target(mTarget.get());
    if (!captor || !target) {
        return;
    }
    BattleState state = pairState(captor.get(), target.get());
    captureUnit(state, {captor->getId(), target->getId()});
    // The node keeps its side as a player, which the record names.
    Player* previous = target->getPlayer();
    // The old owner had to be read before this call replaces it.
    target->setPlayer(captor->getPlayer());
    target->setPreviousPlayer(previous);
    applyCaptureEffects();
    UnitInteractionTaskData toTarget(kCapturedTask, captor.get(), target.get());
    target->sendTask(&toTarget);
    UnitInteractionTaskData toCaptor(kCapturedTask, captor.get(), target.get());
    captor->sendTask(&toCaptor);
    // Comes last, since applyCaptureEffects reads mCaptor and mTarget; the local references keep
    // both units alive to the end.
    releaseCapture();
}

void UnitCaptor::applyCaptureEffects() {
    Unit* captor = mCaptor.get();
    Unit* target = mTarget.get();
    const float fade = animationSpeed() * 0.3f;
    captor->setForcedVisible(false, fade);
    target->setForcedVisible(false, fade);
    UnitMessage refreshed(kSelectionChangedEvent, 0, 0, captor);
    dispatchNow(&refreshed);
    // Queued, unlike the message above, and therefore created on the heap. The last argument is 1
    // for a completed capture and 0 in failCapture.
    GameEventDispatcher::sharedInstance()->queueEvent(new UnitInteractionMessage(kCaptureEndsEvent, captor, target, 1));
    if (capturesCountAsAchievement(captor)) {
        reportCaptureAchievement(captor, target);
    }
    QuestEvents::reportCapture(captor, target);
    // The old marks no longer fit after the change of owner, so they are rebuilt, except in attack
    // mode, where no capture targets are shown.
    clearTargets();
    if (mUnit->getContext()->getInt("unit.interactionmode") != kAttackMode) {
        findTargets();
    }
}

void UnitCaptor::onSoundFinished(mvutil::AudioPlayer* player) {
    SoundSystem::releaseKept(player, mSound);
}

void UnitCaptor::failCapture() {
    GameEventDispatcher::sharedInstance()->queueEvent(
        new UnitInteractionMessage(kCaptureEndsEvent, mCaptor.get(), mTarget.get(), 0));
}

void UnitCaptor::releaseCapture() {
    mTarget.reset();
    mCaptor.reset();
}

void UnitCaptor::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // The tasks and events sent below may release the unit, so it is held until this call ends.
    gannet::GNRetained<Unit> keep(mUnit);
    switch (task->getId()) {
    case kSelectedTask:
    case kCombatOverTask:
    case kButtonOffTask:
        clearTargets();
        // A unit with health below 1 loses its marks but gets no new ones.
        if (mUnit->getHealth() >= 1) {
            findTargets();
        }
        break;
    case kUnselectedTask:
    case kMoveStartedTask:
        clearTargets();
        break;
    case kUnitTappedTask:
        // Skips a tap that has already been handled. A task of another type passes null, which
        // chooseTarget ignores.
        if (!mUnit->getContext()->getObject("selection.handled")) {
            auto* tapped = dynamic_cast<ObjectTaskData*>(task);
            chooseTarget(tapped ? tapped->getObject() : nullptr);
        }
        break;
    case kCancelInteractionTask:
        if (mChosenTarget) {
            dropChosenTarget(1);
        }
        break;
    case kMoveEndedTask:
        // Runs before the marks are rebuilt. A first parameter of -1 counts as arrival, the same
        // value startCapture sends with kMoveTask.
        onMoveFinished(task->getParam1() == -1);
        clearTargets();
        if (mUnit->getContext()->getInt("unit.interactionmode") != kAttackMode) {
            findTargets();
        }
        break;
    case kCaptureTask:
        if (auto* start = dynamic_cast<UnitInteractionTaskData*>(task)) {
            mCaptor = start->getUnit();
            mTarget = start->getTargetUnit();
            mReplayed = start->isReplayed();
            startCapture();
        }
        break;
    case kFinishNowTask:
        if (mCaptor && mTarget) {
            // Both the waiting start and the delayed completion are removed, so the capture is not
            // completed twice. With mMovingToTarget cleared, a later kMoveEndedTask does not start
            // the animation again.
            scheduler()->unscheduleSelector(gannet::gnScheduleSelector(&UnitCaptor::beginCaptureAnimation), this);
            mCaptor->stopActionByTag(kStepTag);
            mMovingToTarget = false;
            completeCapture();
        }
        break;
    case kButtonOnTask:
        // Values 0 and 1 leave the marks in place; from 2 on they are cleared until a later task,
        // such as kButtonOffTask, searches again.
        if (task->getParam1() >= 2) {
            clearTargets();
        }
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
