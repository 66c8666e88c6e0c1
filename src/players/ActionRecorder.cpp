/*
 * Records the actions of a turn and plays them back to a viewer. While recording, start events
 * become records in mActions, and mAwaitedId shuts out events nested in an action until its
 * closing event arrives. A replay first rewinds units and random seed to the snapshot of the
 * turn's start, then takes records from the front and sends them to the units as tasks. Closing
 * events, pauses or a timeout lead to the next step, and kReplayFinishedEvent announces the end.
 * Snapshot, seed, transforms, spawn count and records belong together and are saved as one.
 */
#include "src/players/ActionRecorder.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexTile.h"
#include "src/object/ActionTaskData.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/BuildMessage.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TargetedUnitInteractionMessage.h"
#include "src/object/TransformMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/Order.h"
#include "src/players/Player.h"
#include "src/players/RecordedActionTypes.h"
#include "src/players/ReplayVisibility.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/units/GameQueries.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/SaveRecordStream.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/support/GNLog.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/Path.h"
#include "src/map/UnitRemains.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData4.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/BuilderComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/IBattleScript.h"

#include <algorithm>
#include <map>
#include <set>

#include <utility>

namespace kestrelmoor {

namespace {

// Stands for a missing unit, a missing player and an empty wait alike, so no real id may be -1.
constexpr int32_t kNone = -1;

// Seconds of the replay's pauses.
constexpr float kReplayStartDelay = 0.5f;
constexpr float kAttackPause = 0.85f;
// A base only: onFollowUp adds the length of a death animation that has started.
constexpr float kDeathPause = 0.6f;
// The least pause after an area attack; a dying target can lengthen it.
constexpr float kAreaAttackPause = 0.225f;
// Base for a dying area attacker, whose animation is added; the targets are not looked at then.
constexpr float kAreaAttackerDeathPause = 0.725f;
constexpr float kResupplyPause = 1.5f;
// Serves both as the fade time of a spawned unit and as the pause after a spawn, build or removal,
// so the fade is over when the next record starts.
constexpr float kFadeIn = 0.5f;

// (id, priority): a lower priority is served first.
constexpr std::pair<int32_t, int32_t> kReceivedIds[] = {
    {kGameStartedEvent, 0},      {kLeaveBattleEvent, 0},       {kReplayStartsEvent, -100},
    {kTurnBeginsEvent, 50},      {kTurnEndedEvent, 0},         {kSquadChangedEvent, 0},
    {kMoveStepEvent, 0},         {kMoveEndsEvent, 0},          {kTurnStartsEvent, 0},
    {kTurnedEvent, 0},           {kAttackStartsEvent, 0},      {kAreaAttackStartsEvent, 0},
    {kAttackEndsEvent, 0},       {kAreaAttackEndsEvent, 0},    {kSupplyStartsEvent, 0},
    {kSupplyEndsEvent, 0},       {kCarrierResupplyEvent, 0},   {kCaptureStartsEvent, 0},
    {kCaptureEndsEvent, 0},      {kLoadingStartsEvent, 0},     {kLoadingEndsEvent, 0},
    {kUnloadingStartsEvent, 0},  {kUnloadingEndsEvent, 0},     {kFortifyStartsEvent, 0},
    {kFortifiedEvent, 0},        {kUnfortifyStartsEvent, 0},   {kUnfortifiedEvent, 0},
    {kCamouflageStartsEvent, 0}, {kCamouflageStartedEvent, 0}, {kCamouflageEndsEvent, 0},
    {kCamouflageEndedEvent, 0},  {kDeathStartsEvent, 0},       {kDeathEndsEvent, -100},
    {kFullRefillEvent, 0},       {kPaidResupplyEvent, 0},      {kSurrenderEvent, 0},
    {kUnitPlacedEvent, 0},       {kUnitLoadedEvent, 0}, {kUnitsPlacedEvent, 0},
    {kUnitRemovedEvent, -50},    {kSonarPingStartsEvent, 0},   {kSonarPingEndsEvent, 0},
    {kHiddenMineFoundEvent, 0},  {kMineRevealedEvent, 0},      {kBuildStartsEvent, 0},
    {kUnitBuiltEvent, 0},        {kTransformStartsEvent, 0},   {kTransformedEvent, 0},
};

// Ids listed here go to onFollowUp instead of record, in both modes. An id that append is told to
// await has to be listed, or the wait would not end and later events would be dropped.
// kUnitBuiltEvent is awaited by a build yet absent, because record makes the build's record out of
// it.
bool isFollowUp(int32_t id) {
    switch (id) {
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
    case kDeathEndsEvent:
    case kMoveEndsEvent:
    case kSupplyEndsEvent:
    case kCaptureEndsEvent:
    case kLoadingEndsEvent:
    case kUnloadingEndsEvent:
    case kFortifiedEvent:
    case kUnfortifiedEvent:
    case kCamouflageStartedEvent:
    case kCamouflageEndedEvent:
    case kTurnedEvent:
    case kSonarPingEndsEvent:
    case kTransformedEvent:
        return true;
    default:
        return false;
    }
}

// A null unit and a unit without a player both give kNone.
int32_t ownerIdOf(const Unit* unit) {
    return unit && unit->getPlayer() ? unit->getPlayer()->getId() : kNone;
}

// The cast yields null for a null pointer as well as for an object that is no unit, so both end up
// as kNone.
int32_t idOf(const GameObject* object) {
    const auto* unit = dynamic_cast<const Unit*>(object);
    return unit ? unit->getId() : kNone;
}

} // namespace

// Registers for the ids of the table. An event newly handled in onGameEvent or record needs a row
// there too, or it does not arrive.
void ActionRecorder::onCreated() {
    init();
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const auto& [id, priority] : kReceivedIds) {
        dispatcher->addReceiver(this, id, priority);
    }
}

ActionRecorder::~ActionRecorder() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// Deals with battle and turn events itself and routes the rest. Follow-ups are passed on in both
// modes, since both wait for them; other events are recorded only outside a replay, so that what
// the replayed tasks raise is not appended to the list being played.
void ActionRecorder::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    switch (message->getId()) {
    case kGameStartedEvent:
        // Zero starts with an empty list and no player; any other value keeps both. Recording is
        // switched on either way.
        if (message->getParam1() == 0) {
            mRecordingPlayer = nullptr;
            mActions.clear();
        }
        mRecording = true;
        return;
    case kLeaveBattleEvent:
        // The flag gates just the records of placed units and of transporters placed with cargo;
        // other actions are recorded without looking at it.
        mRecording = false;
        return;
    case kTurnBeginsEvent:
        if (auto* turn = dynamic_cast<PlayerMessage*>(message)) {
            mRecordingPlayer = turn->getPlayer();
            // The first turn of a loaded battle keeps the list and snapshot of the file.
            if (turn->getParam1() != 1) {
                // Records and snapshot are renewed together, because the records can only be
                // replayed from the state the snapshot holds.
                mActions.clear();
                takeTurnSnapshot();
            }
        }
        return;
    case kSquadChangedEvent:
        if (auto* changed = dynamic_cast<UnitMessage*>(message)) {
            const int32_t unitId = idOf(changed->getUnit());
            // A squad change makes no record. It is written into the unit's snapshot entry
            // instead, so that a rewind puts the unit into its new squad at once. Entries with
            // health -1 are passed over.
            for (UnitSaveData& entry : mSnapshot) {
                if (entry.health != -1 && entry.unitId == unitId) {
                    entry.squadId = message->getParam1();
                    break;
                }
            }
        }
        return;
    case kReplayStartsEvent:
        if (auto* replay = dynamic_cast<TwoPlayerMessage*>(message)) {
            startReplay(replay->getFirstPlayer());
        }
        return;
    case kTurnEndedEvent:
    case kHiddenMineFoundEvent:
        return;
    default:
        break;
    }
    if (isFollowUp(message->getId())) {
        onFollowUp(message);
    } else if (!mReplayMode) {
        record(message);
    }
}

// Adds a record and sets the event that closes it. Until that event comes, record drops what
// happens inside the action; kNone leaves the way open for the next event at once.
void ActionRecorder::append(const RecordedAction& action, int32_t followUp) {
    mActions.push_back(action);
    mAwaitedId = followUp;
}

// Turns one event into at most one record. A message of an unexpected class, or one without the
// unit that its case needs, records nothing and sets no wait.
void ActionRecorder::record(Message* message) {
    const int32_t id = message->getId();
    // These pass while a follow-up is awaited: the transporter's cargo is placed inside the action that
    // placed the transporter, and the built unit ends the build.
    const bool passesAwaited = id == kUnitLoadedEvent || id == kUnitsPlacedEvent || id == kUnitBuiltEvent;
    // What happens inside an unfinished action is left to the replay of that action. For example,
    // a death that starts while kAttackEndsEvent is awaited gets no record of its own; the attack,
    // replayed with the same random seed, has to bring it about again.
    if (mAwaitedId != kNone && !passesAwaited) {
        return;
    }
    auto* unitMessage = dynamic_cast<UnitMessage*>(message);
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    // A UnitMessage supplies just the acting unit, an interaction also the second one. With
    // neither, both stay null and the cases below that need a unit skip the event.
    Unit* unit = unitMessage ? unitMessage->getUnit() : interaction ? interaction->getUnit() : nullptr;
    Unit* other = interaction ? interaction->getTargetUnit() : nullptr;
    switch (id) {
    case kMoveStepEvent:
        if (unitMessage && unit) {
            RecordedAction action = recordOf(kMoveStep, unit);
            placeAt(&action, unit);
            // Camouflage hides the step when its mode is active, or when the unit is already
            // camouflaged with type 2 or above. A camouflaged unit of type 1 with the mode off
            // therefore still counts as visible on a tile the opponent sees.
            const UnitCamouflage* camouflage = unit->getCamouflageComponent();
            const bool camouflageHides =
                camouflage && (camouflage->isCamouflageModeActive() ||
                               (unit->isCamouflaged() && camouflage->getCamouflageType() >= 2));
            action.visible = opponentSeesTileOf(unit, action.column, action.row) && !camouflageHides;
            // Each step is a record of its own and awaits nothing, so the next step of the walk
            // can follow; playMove joins them again.
            append(action, kNone);
        }
        return;
    case kTurnStartsEvent:
        // The second parameter is the new facing. A turn to the facing the unit already has makes
        // no record and sets no wait.
        if (unitMessage && unit && message->getParam2() != unit->getFacing()) {
            RecordedAction action = recordOf(kRotation, unit);
            action.value = message->getParam2();
            append(action, kTurnedEvent);
        }
        return;
    case kAttackStartsEvent:
        if (interaction && unit) {
            RecordedAction action = recordOf(kAttack, unit);
            action.otherId = idOf(other);
            action.playerId = ownerIdOf(other);
            append(action, kAttackEndsEvent);
        }
        return;
    case kAreaAttackStartsEvent:
        if (auto* area = dynamic_cast<AoeCombatMessage*>(message)) {
            if (auto* attacker = area->getAttacker()) {
                RecordedAction action = recordOf(kAreaAttack, attacker);
                // An area attack has no single target, so the record names the attacker's opponent
                // instead of a target's owner.
                Player* opponent = attacker->getPlayer() ? attacker->getPlayer()->getOpponent() : nullptr;
                action.playerId = opponent ? opponent->getId() : kNone;
                const AttackHandlerComponent* handler = attacker->getAttackHandler();
                const AbstractAttack* attack = handler ? handler->getCurrentAttack() : nullptr;
                // The target tile is read from the attack in progress, as the message is not asked
                // for it. Without handler, attack or tile, column and row stay as recordOf left
                // them, and isPlayable checks them before the replay uses them.
                if (const HexTile* target = attack ? attack->getTargetTile() : nullptr) {
                    action.column = target->getMapPositionX();
                    action.row = target->getMapPositionY();
                }
                append(action, kAreaAttackEndsEvent);
            }
        }
        return;
    case kSupplyStartsEvent:
    case kCaptureStartsEvent:
    case kCarrierResupplyEvent:
        if (interaction && unit) {
            const int32_t type = id == kSupplyStartsEvent ? kSupply : id == kCaptureStartsEvent ? kCapture : kCarrierResupply;
            RecordedAction action = recordOf(type, unit);
            action.otherId = idOf(other);
            // A capture keeps the squad from recordOf; both kinds of supply store the squad of the
            // unit supplied.
            if (type != kCapture && other) {
                action.squadId = other->getSquadId();
            }
            // A carrier's resupply awaits nothing, because play carries it out with a direct call
            // instead of a task that ends later.
            append(action, type == kSupply ? kSupplyEndsEvent : type == kCapture ? kCaptureEndsEvent : kNone);
        }
        return;
    case kLoadingStartsEvent:
        // The message names the transporter first; the record's acting unit is the one that boards.
        if (interaction && unit && other) {
            RecordedAction action = recordOf(kLoad, other);
            action.otherId = unit->getId();
            placeAt(&action, other);
            append(action, kLoadingEndsEvent);
        }
        return;
    case kUnloadingStartsEvent:
        // The tile is kept because the unload task of the replay names it again, next to the
        // cargo.
        if (auto* unloading = dynamic_cast<TargetedUnitInteractionMessage*>(message); unloading && unit) {
            RecordedAction action = recordOf(kUnload, unit);
            action.otherId = idOf(other);
            action.column = unloading->getColumn();
            action.row = unloading->getRow();
            append(action, kUnloadingEndsEvent);
        }
        return;
    case kFortifyStartsEvent:
    case kUnfortifyStartsEvent:
    case kCamouflageStartsEvent:
    case kCamouflageEndsEvent:
    case kFullRefillEvent:
    case kPaidResupplyEvent:
    case kMineRevealedEvent:
        if (unitMessage && unit) {
            struct Row {
                int32_t id, type, followUp;
            };
            // These actions differ just in record type and follow-up. The case labels above and
            // the rows must list the same ids; an id without a row would be dropped silently.
            static constexpr Row kRows[] = {
                {kFortifyStartsEvent, kFortify, kFortifiedEvent},
                {kUnfortifyStartsEvent, kUnfortify, kUnfortifiedEvent},
                {kCamouflageStartsEvent, kCamouflage, kCamouflageStartedEvent},
                {kCamouflageEndsEvent, kUncamouflage, kCamouflageEndedEvent},
                {kFullRefillEvent, kRefill, kNone},
                {kPaidResupplyEvent, kSingleResupply, kNone},
                {kMineRevealedEvent, kMineRevealed, kNone},
            };
            for (const Row& row : kRows) {
                if (row.id == id) {
                    // A paid resupply comes in two kinds: a first parameter of 0 gives
                    // kSingleResupply, replayed with supplyOnce, and any other value gives
                    // kFullResupply, replayed with supplyFully.
                    const int32_t type = id == kPaidResupplyEvent && message->getParam1() != 0 ? kFullResupply : row.type;
                    append(recordOf(type, unit), row.followUp);
                }
            }
        }
        return;
    case kDeathStartsEvent:
        // Reached just for a death outside another action, since one within an attack is stopped
        // by the check for an awaited event.
        if (unitMessage && unit) {
            RecordedAction action = recordOf(kDeath, unit);
            placeAt(&action, unit);
            append(action, kDeathEndsEvent);
        }
        return;
    case kUnitPlacedEvent:
        // Units placed while recording is off, as after kLeaveBattleEvent, make no record and are
        // not counted as spawned.
        if (mRecording && unitMessage && unit) {
            RecordedAction action = recordOf(kSpawn, unit);
            action.otherId = unit->getCreatorId();
            action.playerId = ownerIdOf(unit);
            placeAt(&action, unit);
            action.visible = placedVisibly(unit);
            append(action, kNone);
            // Rewinding counts back from the last unit id by this number to find the units to
            // destroy, so each recorded new unit has to add exactly one.
            ++mSpawnCount;
        }
        return;
    case kUnitLoadedEvent:
        if (interaction && unit) {
            RecordedAction action = recordOf(kSpawnIntoTransporter, unit);
            action.otherId = idOf(other);
            action.playerId = ownerIdOf(unit);
            placeAt(&action, unit);
            append(action, kNone);
            ++mSpawnCount;
        }
        return;
    case kUnitsPlacedEvent:
        // While a build is awaited nothing is recorded here, because the record of the built unit
        // follows and stands for the whole action.
        if (auto* placed = dynamic_cast<UnitsMessage*>(message); placed && mRecording && mAwaitedId != kUnitBuiltEvent) {
            if (auto* transporter = placed->getUnit()) {
                RecordedAction action = recordOf(kSpawnWithCargo, transporter);
                action.playerId = ownerIdOf(transporter);
                placeAt(&action, transporter);
                for (Unit* cargo : placed->getUnits()) {
                    if (cargo) {
                        // The list is flat, two values for each cargo unit: its id, then its
                        // template. The factory gets it in this form when the transporter is
                        // spawned again.
                        action.values.push_back(cargo->getId());
                        action.values.push_back(cargo->getTemplateId());
                    }
                }
                // Two values make one cargo unit, and the transporter itself adds one: three cargo
                // units give six values, so 6 / 2 + 1 = 4 spawns. Null entries were left out above
                // and do not count.
                mSpawnCount += static_cast<int32_t>(action.values.size() / 2) + 1;
                append(action, kNone);
            }
        }
        return;
    case kBuildStartsEvent:
        // The new unit is not known yet, so there is no record, only the wait. It keeps out the
        // built unit's own placement event, which would otherwise be recorded as a second spawn.
        mAwaitedId = kUnitBuiltEvent;
        return;
    case kUnitBuiltEvent:
        // Counts just as the end of a build whose start was seen; without that wait the event is
        // ignored.
        if (auto* build = dynamic_cast<BuildMessage*>(message); build && mAwaitedId == kUnitBuiltEvent) {
            if (auto* built = build->getBuilt()) {
                RecordedAction action = recordOf(kBuild, built);
                action.otherId = idOf(build->getBuilder());
                action.playerId = ownerIdOf(built);
                placeAt(&action, built);
                // Flag and amount are what chargeBuilder needs in the replay, where the builder is
                // charged again after the rewind.
                action.flag = build->getFlag();
                action.amount = build->getValue();
                append(action, kNone);
                ++mSpawnCount;
            }
        }
        return;
    case kUnitRemovedEvent:
        if (unitMessage && unit) {
            RecordedAction action = recordOf(kRemoval, unit);
            action.playerId = ownerIdOf(unit);
            placeAt(&action, unit);
            append(action, kNone);
        }
        return;
    case kSurrenderEvent:
        if (auto* surrender = dynamic_cast<PlayerMessage*>(message); surrender && surrender->getPlayer()) {
            // A surrender has no acting unit, so the record is filled by hand instead of with
            // recordOf. isPlayable exempts this type from the need for a unit.
            RecordedAction action;
            action.type = kSurrender;
            action.playerId = surrender->getPlayer()->getId();
            action.squadId = kNone;
            action.secondReserved = -1;
            append(action, kNone);
        }
        return;
    case kSonarPingStartsEvent:
        if (interaction && unit) {
            RecordedAction action = recordOf(kSonar, unit);
            action.otherId = idOf(other);
            append(action, kSonarPingEndsEvent);
        }
        return;
    case kTransformStartsEvent:
        if (auto* transform = dynamic_cast<TransformMessage*>(message); transform && unit) {
            RecordedAction action = recordOf(kTransformation, unit);
            // For a transformation the fields carry other things than usual: templateId holds the
            // old template and otherId the id of the resulting unit.
            action.templateId = transform->getParam1();
            action.otherId = transform->getValue(3);
            action.column = transform->getValue(1);
            action.row = transform->getValue(2);
            // This is the index of the transformation, not a squad; play hands it to the task as
            // such.
            action.squadId = transform->getValue(0);
            action.secondReserved = -1;
            // Kept apart from the record, because the rewind needs the old template and the
            // resulting unit, and it runs before any record is played.
            RecordedTransform change;
            change.unitId = unit->getId();
            change.oldTemplateId = transform->getParam1();
            change.newTemplateId = transform->getParam2();
            change.transformationIndex = transform->getValue(0);
            change.resultingUnitId = transform->getValue(3);
            // Tells a change in place from one that puts a unit on another tile. A unit on (4, 7)
            // with target (4, 7) gives false, with target (5, 7) true; the rewind undoes the two
            // in different ways.
            change.needsTargetTile = action.column != unit->getColumn() || action.row != unit->getRow();
            mTransforms.push_back(change);
            append(action, kTransformedEvent);
        }
        return;
    default:
        return;
    }
}

// Captures the random seed and the units at the same moment, so that a replay starts both from one
// point. Transforms recorded against the former snapshot would be undone wrongly against the new
// one and are dropped.
void ActionRecorder::takeTurnSnapshot() {
    mRandomState = getRandomSeed();
    mTransforms.clear();
    mSnapshot.clear();
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        if (unit) {
            mSnapshot.push_back(unit->getSaveData());
        } else {
            // A registered id without a unit is stored as gone: the rewind skips such an entry
            // instead of spawning a unit from it.
            UnitSaveData entry;
            entry.unitId = id;
            entry.health = UnitSaveData::kGoneHealth;
            mSnapshot.push_back(entry);
        }
    }
}

// The shared compaction works on a vector, while mActions is consumed from the front, so the list
// is copied out and back.
void ActionRecorder::compactRotations() {
    std::vector<RecordedAction> actions(mActions.begin(), mActions.end());
    RecorderSaveRecord::compactRotations(&actions);
    mActions.assign(actions.begin(), actions.end());
}

void ActionRecorder::save(const SaveWriteContext& context) {
    // Changes the live list as well, not just what is written.
    compactRotations();
    writeSaveRecord<RecorderSaveRecord>(*this, context);
}

bool ActionRecorder::load(const SaveReadContext& context) {
    return loadSaveRecord<RecorderSaveRecord>(*this, context);
}

void ActionRecorder::getSaveData(RecorderSaveRecord* record) const {
    // Only the id is stored; applySaveData finds the player again by it.
    record->recordingPlayerId = mRecordingPlayer ? mRecordingPlayer->getId() : kNone;
    record->actions.assign(mActions.begin(), mActions.end());
    record->randomState = mRandomState;
    record->spawnCount = mSpawnCount;
    record->transforms = mTransforms;
    record->snapshot = mSnapshot;
}

void ActionRecorder::applySaveData(const RecorderSaveRecord& record) {
    // The player list must be filled before a load. Without the list, or when no player has the
    // saved id, mRecordingPlayer keeps the value it had.
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (player && player->getId() == record.recordingPlayerId) {
            mRecordingPlayer = player;
            break;
        }
    }
    mActions.assign(record.actions.begin(), record.actions.end());
    mRandomState = record.randomState;
    mSpawnCount = record.spawnCount;
    mTransforms = record.transforms;
    mSnapshot = record.snapshot;
}

// The replay: the turn's records played again as tasks to the same units.

void ActionRecorder::tellScript(bool playingBack) {
    if (IBattleScript* script = IBattleScript::current()) {
        script->setPlayingBack(playingBack);
    }
}

// Sets up a replay for the viewer: state first, then the rewind, then the timer of the first step.
// Everything after that is driven by replayNextAction.
void ActionRecorder::startReplay(Player* viewer) {
    mViewer = viewer;
    // Set before the rewind, which places and removes units: events raised by that must not be
    // recorded.
    mReplayMode = true;
    tellScript(true);
    // An empty list counts as shown, so that finishReplay does not report a turn without records
    // as one whose actions stayed hidden.
    mSomethingShown = mActions.empty();
    rewindToTurnStart();
    // Has to come after the rewind, which reads the count. The replay's own spawns do not raise
    // it, since record is not called in this mode.
    mSpawnCount = 0;
    runStepAfter(kReplayStartDelay);
    // The camera jumps, with a duration of 0, to the first record the viewer can see.
    // hasVisibleAction makes sure that the search below finds one and the iterator may be
    // dereferenced.
    if (HexMap* map = HexMap::currentMap; map && hasVisibleAction(viewer)) {
        const auto first = std::find_if(mActions.begin(), mActions.end(), [&](const RecordedAction& action) {
            return isActionVisibleTo(viewer, action);
        });
        panReplayCameraTo(*first, 0.0f);
    }
}

// Brings the units back to the snapshot in a fixed order: undo transforms, lift old units off
// their tiles, restore them one by one, destroy what the turn created, reload cargo, renew
// camouflage, and at last work out visibility. Later stages rely on the earlier ones.
void ActionRecorder::rewindToTurnStart() {
    // Restored even when there is no snapshot, so that replayed actions draw the same random
    // numbers as the recorded ones.
    setRandomSeed(mRandomState);
    if (mSnapshot.empty()) {
        return;
    }
    UnitFactory* factory = UnitFactory::sharedInstance();
    int32_t countedTransforms = 0;
    for (const RecordedTransform& change : mTransforms) {
        // A change in place kept the unit's id. The unit is replaced by one of the old template
        // under the same id, which the snapshot entry then finds.
        if (!change.needsTargetTile) {
            Unit* unit = Unit::getUnitById(change.unitId);
            if (HexTile* tile = unit ? unit->getTile() : nullptr) {
                // Read before destroyUnit, as the unit must not be touched after it.
                const int32_t owner = ownerIdOf(unit);
                const int32_t column = unit->getColumn();
                const int32_t row = unit->getRow();
                const int32_t squad = unit->getSquadId();
                tile->removeUnit(unit);
                tile->hideOccupiedSprite();
                factory->destroyUnit(unit);
                factory->spawnUnitOrLoad(change.unitId, change.oldTemplateId, owner, column, row, squad, kNone, kNone);
            }
        } else {
            // The resulting unit used up an id of its own, which has to enter the sum below even
            // if that unit no longer exists.
            ++countedTransforms;
            Unit* unit = Unit::getUnitById(change.resultingUnitId);
            if (HexTile* tile = unit ? unit->getTile() : nullptr) {
                tile->removeUnit(unit);
                tile->hideOccupiedSprite();
                factory->destroyUnit(unit);
            }
        }
    }
    // The first id handed out in the turn; a file from another device may state any spawn count.
    const int32_t last = Unit::getUnitIdCounter();
    // With 57 as the last id, one counted transform and three spawns, 57 + 1 - 1 - 3 = 54, so ids
    // 54 to 57 are taken as new. A count of 100 would give a negative id and is held at 0; the
    // upper bound of 58 means that no unit is new.
    const int32_t firstNew = std::clamp(last + 1 - countedTransforms - mSpawnCount, 0, last + 1);
    // Old units leave their tiles before any is restored, because one may return to a tile that
    // another holds now.
    for (const auto& [id, unit] : std::map<int32_t, Unit*>(Unit::getUnitRegistry())) {
        if (id < firstNew && unit) {
            if (HexTile* tile = unit->getTile()) {
                tile->removeUnit(unit);
            }
        }
    }
    std::vector<std::pair<int32_t, int32_t>> loaded;
    for (const UnitSaveData& entry : mSnapshot) {
        if (entry.isGone()) {
            continue;
        }
        Unit* unit = Unit::getUnitById(entry.unitId);
        // The unit was lost during the turn. It is spawned again under its old id, so that records
        // naming it find it, and its remains are taken off the map.
        if (!unit) {
            if (HexMap* map = HexMap::currentMap) {
                for (const UnitRemains& remains : map->getUnitRemains()) {
                    if (remains.unitId == entry.unitId) {
                        map->removeUnitRemains(remains);
                    }
                }
            }
            unit = factory->spawnUnit(entry.unitId, entry.templateId, entry.playerId, entry.column, entry.row,
                                      entry.squadId, nullptr);
        }
        if (unit) {
            unit->applySaveData(entry);
            // Just noted here: the transporter may come later in the snapshot and not exist yet.
            if (entry.transporterId != kNone) {
                loaded.emplace_back(entry.unitId, entry.transporterId);
            }
        }
    }
    std::set<int32_t> handledSquads;
    for (int32_t id = firstNew; id <= last; ++id) {
        // A unit of the snapshot was there when the turn began, whatever spawn count the file states.
        const bool inSnapshot = std::any_of(mSnapshot.begin(), mSnapshot.end(), [id](const UnitSaveData& entry) {
            return entry.unitId == id && !entry.isGone();
        });
        if (Unit* unit = inSnapshot ? nullptr : Unit::getUnitById(id)) {
            // Cargo of a transporter does not stand on the map itself, so there is no tile to
            // clear for it.
            if (HexTile* tile = unit->getTransporter() ? nullptr : unit->getTile()) {
                tile->removeUnit(unit);
            }
            // Must come before destroyUnit, while the leader and its orders can still be read.
            keepSquadOrders(unit, &handledSquads);
            factory->destroyUnit(unit);
        }
    }
    // Runs when the snapshot is fully restored, so a missing unit or transporter here is really
    // missing and the pair is skipped. Both directions of the link are set, the hold's list and
    // the unit's own pointer.
    for (const auto& [unitId, transporterId] : loaded) {
        Unit* unit = Unit::getUnitById(unitId);
        Unit* transporter = Unit::getUnitById(transporterId);
        if (unit && transporter && transporter->getTransportComponent()) {
            transporter->getTransportComponent()->addUnit(unit);
            unit->setTransporter(transporter);
            TaskData placed(kUnitPlacedTask, 0, 0);
            unit->sendTask(&placed);
        }
    }
    // Comes after the reloading above, because units inside a transporter are to be left out. The
    // loop runs over a copy, so the tasks cannot disturb it by changing the registry.
    for (const auto& [id, unit] : std::map<int32_t, Unit*>(Unit::getUnitRegistry())) {
        if (unit && unit->isCamouflaged() && !unit->getTransporter()) {
            TaskData camouflage(kCamouflageTask, 0, 1);
            unit->sendTask(&camouflage);
        }
    }
    if (HexMap* map = HexMap::currentMap) {
        // Last, since what is seen depends on where the units stand now.
        map->resetVisibility();
    }
}

// Saves the open orders of a squad whose leader is about to be destroyed: they are marked with the
// squad's id and put among the pending orders. Completed orders and those with a parent are left
// out.
void ActionRecorder::keepSquadOrders(Unit* leader, std::set<int32_t>* handledSquads) {
    SquadLeaderComponent* leading = leader->getSquadLeaderComponent();
    const int32_t squadId = leader->getSquadId();
    // The insertion comes second on purpose of order: a unit that leads nothing does not mark its
    // squad as handled, and a second leader of the same squad finds it marked and returns.
    if (!leading || !handledSquads->insert(squadId).second) {
        return;
    }
    for (Order* order : leading->getOrders()) {
        if (!order->isCompleted() && !order->hasParent()) {
            order->setPendingSquadId(squadId);
            Order::addPendingOrder(order);
        }
    }
}

// Steps are started by a timer on this object, so stopAllActions cancels a step that is still due;
// onFollowUp and startPlayback depend on that.
void ActionRecorder::runStepAfter(float seconds) {
    runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(seconds),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&ActionRecorder::replayNextAction))));
}

// Decides whether a record can be played at all, as the list may come from a file. play uses the
// unit without a null check for the types that need one, so it must not be called with a record
// refused here.
bool ActionRecorder::isPlayable(const RecordedAction& action, const Unit* unit) const {
    if (action.type < kMoveStep || action.type > kTransformation) {
        return false;
    }
    // Relies on the spawning types lying side by side from kSpawn to kBuild; their unit does not
    // exist yet, so they need a known template instead.
    const bool spawns = action.type >= kSpawn && action.type <= kBuild;
    if (action.type != kSurrender && !spawns && !unit) {
        return false;
    }
    if (spawns && !UnitTemplate::getById(action.templateId)) {
        return false;
    }
    // These types use the record's tile, so it has to exist on the map. Spawning into a
    // transporter is exempt, because play looks for the transporter instead.
    const bool onTile = action.type == kMoveStep || action.type == kAreaAttack || action.type == kUnload ||
                        (spawns && action.type != kSpawnIntoTransporter);
    HexMap* map = HexMap::currentMap;
    return !onTile || (map && map->getTileAt(action.column, action.row));
}

// Plays records from the front until one needs time, then returns and leaves a timer or a closing
// event to call it again. Hidden and instant records are played within the same loop, without a
// pause between them. An empty list ends the replay.
void ActionRecorder::replayNextAction() {
    mWaitingForFollowUp = false;
    while (mReplayMode) {
        if (mActions.empty()) {
            finishReplay();
            return;
        }
        // Set before the task goes out, so that its animation already runs at the right speed;
        // fast playback uses 0.
        setAnimationSpeed(mFastPlayback ? 0.0f : 1.0f);
        const RecordedAction& first = mActions.front();
        Unit* unit = Unit::getUnitById(first.unitId);
        if (!isPlayable(first, unit)) {
            // Logged before the pop, because first refers into the list.
            gannet::GNLog("Replay: record of type %d for unit %d skipped", first.type, first.unitId);
            mActions.pop_front();
            continue;
        }
        Unit* other = first.otherId != kNone ? Unit::getUnitById(first.otherId) : nullptr;
        if (mFastPlayback) {
            // Played back at once, a pan the record asks for is dropped by the pass that would follow it.
            mCameraPanPending = false;
        } else if (flipsReplayCameraPan(first, unit, other, mCameraPanPending)) {
            // Works in two passes: one sets the flag and pans, and the pass after the pan has to
            // clear it, or the same record would pan again instead of being played.
            mCameraPanPending = !mCameraPanPending;
        }
        // Remembered beyond this call, so that the timeout and startPlayback can finish what these
        // units are still doing.
        mCurrentUnit = unit;
        mCurrentOtherUnit = other;
        if (mCameraPanPending) {
            // The record stays first: the next step, once the camera is there, plays it.
            panReplayCameraTo(first, kCameraPanSeconds);
            runStepAfter(kCameraPanSeconds);
            return;
        }
        // Moved out before play, because playMove removes further records from the front. After
        // the pop, first must not be used.
        const RecordedAction action = std::move(mActions.front());
        mActions.pop_front();
        mCurrentActionVisible = isRecordVisibleTo(mViewer, action, unit);
        if (mCurrentActionVisible) {
            mSomethingShown = true;
        }
        const Continuation next = play(action, unit, other);
        // Read after play: playMove turns the visibility on when a later step of the walk can be
        // seen.
        const bool shown = mCurrentActionVisible && !mFastPlayback;
        if (next.followUp != kNone) {
            // Nobody sees this action, so its closing event is not waited for: the wait is
            // dropped, the units are finished at once and the loop goes on.
            if (!shown) {
                mAwaitedId = kNone;
                finishCurrentUnits();
                continue;
            }
            if (mAwaitedId == kNone) {
                // The follow-up came within the task: its pause is already running.
                return;
            }
            // A closing event that does not come would halt the replay, so a timeout runs beside
            // the wait. onFollowUp stops it when the event arrives.
            mWaitingForFollowUp = true;
            runAction(gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(kFollowUpTimeout),
                gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&ActionRecorder::onFollowUpTimeout))));
            return;
        }
        // A negative pause means none. A pause of 0, as after a mine, still goes through the
        // timer, while hidden records and fast playback skip both.
        if (next.pause >= 0.0f && shown) {
            runStepAfter(next.pause);
            return;
        }
        // These two have neither follow-up nor pause, so their units are finished here before the
        // next record.
        if (action.type == kCarrierResupply || action.type == kMineRevealed) {
            finishCurrentUnits();
        }
    }
}

// Goes on when the closing event did not come in time. The wait is cleared first, so that the
// event is ignored if it still arrives later.
void ActionRecorder::onFollowUpTimeout() {
    if (!mReplayMode || !mWaitingForFollowUp) {
        return;
    }
    gannet::GNLog("Replay: follow-up %d did not come; going on", mAwaitedId);
    mAwaitedId = kNone;
    finishCurrentUnits();
    replayNextAction();
}

// While recording, this just ends the wait, and record takes events again. In a replay at normal
// speed it also picks a pause to suit what happened and starts the timer for the next step.
void ActionRecorder::onFollowUp(Message* message) {
    const int32_t id = message->getId();
    if (id != mAwaitedId) {
        return;
    }
    // Cleared before anything else: replayNextAction takes kNone after play as the sign that the
    // event came within the task.
    mAwaitedId = kNone;
    // In fast playback the loop of replayNextAction goes on by itself, and a timer would start a
    // second run of steps.
    if (!mReplayMode || mFastPlayback) {
        return;
    }
    // Removes the timeout. It has to come before runStepAfter, whose timer it would stop as well.
    stopAllActions();
    mWaitingForFollowUp = false;
    float pause = 0.1f;
    const auto dying = [](const GameObject* object) {
        const auto* unit = dynamic_cast<const Unit*>(object);
        return unit && unit->getHealth() < 1;
    };
    // A dying unit's pause lasts until its death animation, when it has one ready, has played.
    const auto deathPause = [](const GameObject* object, float base) {
        const auto* unit = dynamic_cast<const Unit*>(object);
        const DeathAnimation* death = unit ? unit->getDeathAnimation() : nullptr;
        // With an animation of 1.2 seconds and a base of 0.6 the pause is 1.8 seconds; without a
        // started animation it is the base alone.
        return base + (death && death->hasStarted() ? death->getDuration() : 0.0f);
    };
    if (id == kAttackEndsEvent) {
        auto* attack = dynamic_cast<UnitInteractionMessage*>(message);
        // The attacker is looked at first, so when both units die, its animation alone sets the
        // pause.
        if (attack && dying(attack->getUnit())) {
            pause = deathPause(attack->getUnit(), kDeathPause);
        } else if (attack && dying(attack->getTargetUnit())) {
            pause = deathPause(attack->getTargetUnit(), kDeathPause);
        } else {
            pause = kAttackPause;
        }
    } else if (id == kAreaAttackEndsEvent) {
        pause = kAreaAttackPause;
        if (auto* area = dynamic_cast<AoeCombatMessage*>(message)) {
            if (dying(area->getAttacker())) {
                pause = deathPause(area->getAttacker(), kAreaAttackerDeathPause);
            } else {
                // The longest pause wins: dying targets with animations of 1.0 and 1.4 seconds
                // give max(0.225, 1.6, 2.0) = 2.0 seconds.
                for (GameObject* target : area->getTargets()) {
                    pause = dying(target) ? std::max(pause, deathPause(target, kDeathPause)) : pause;
                }
            }
        }
    }
    runStepAfter(pause);
}

// Used wherever the replay does not wait for an action to run out: hidden records, the timeout and
// the change to fast playback. Either unit may be null and is skipped then.
void ActionRecorder::finishCurrentUnits() {
    for (Unit* unit : {mCurrentUnit.get(), mCurrentOtherUnit.get()}) {
        if (unit) {
            TaskData finish(kFinishNowTask, 0, 0);
            unit->sendTask(&finish);
        }
    }
}

// Switches a running replay to fast playback, which plays the remaining records without pauses.
// Outside a replay, or when already fast, it does nothing.
void ActionRecorder::startPlayback() {
    if (!mReplayMode || mFastPlayback) {
        return;
    }
    setAnimationSpeed(0.0f);
    // Set before the units are finished: a closing event raised by that reaches onFollowUp, which
    // returns early in this mode instead of starting a timer.
    mFastPlayback = true;
    finishCurrentUnits();
    // Cancels a due step or timeout, as the direct call below takes over the replay.
    stopAllActions();
    mAwaitedId = kNone;
    replayNextAction();
}

void ActionRecorder::finishReplay() {
    // The finished event carries 0 when something was shown and the replay ended at normal speed,
    // and 1 after fast playback or when no record was visible.
    const int32_t value = !mFastPlayback && mSomethingShown ? 0 : 1;
    mReplayMode = false;
    tellScript(false);
    mFastPlayback = false;
    mCameraPanPending = false;
    mCurrentActionVisible = false;
    mWaitingForFollowUp = false;
    mCurrentUnit = nullptr;
    mCurrentOtherUnit = nullptr;
    // Gives back the player's own speed. The profile's scale runs the other way: 0.25 there
    // becomes 0.75 here, and 1 becomes 0, the value of fast playback.
    setAnimationSpeed(1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
    // Sent when the state is already reset, so that events its receivers raise are recorded again.
    PlayerMessage finished(kReplayFinishedEvent, value, 0, mViewer);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&finished);
}

void ActionRecorder::setAnimationSpeed(float speed) {
    // Every step sets it: a value already there is kept rather than made again.
    Context* game = getGameContext();
    if (const auto* current = dynamic_cast<const Float*>(game->getObject("animation.speed"));
        current && current->getValue() == speed) {
        return;
    }
    game->setObject("animation.speed", Float::create(speed));
}

// Creates a unit under its recorded id, because later records and the cargo of a transporter refer
// to that id. Returns null when the factory makes none.
Unit* ActionRecorder::spawnRecorded(const RecordedAction& action, int32_t creator) {
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* unit = action.type == kSpawnWithCargo
                     ? factory->spawnUnitWithCargo(action.values, action.unitId, action.templateId, action.playerId,
                                                   action.column, action.row, action.squadId)
                     : factory->spawnUnitOrLoad(action.unitId, action.templateId, action.playerId, action.column,
                                                action.row, action.squadId, kNone, action.playerId);
    if (!unit) {
        return nullptr;
    }
    unit->setCreatorId(creator);
    // The unit starts hidden and fades in just when its tile is not unseen, at once during fast
    // playback. Without a tile it stays hidden.
    unit->setHiddenByFog(true, 0.0f);
    HexTile* tile = unit->getTile();
    if (tile && !tile->isUnseen(unit)) {
        unit->setHiddenByFog(false, mFastPlayback ? 0.0f : kFadeIn);
    }
    TaskData placed(kUnitPlacedTask, 0, 0);
    unit->sendTask(&placed);
    return unit;
}

// Joins the run of step records at the front into one path, so that the unit walks through instead
// of stopping on each tile. With the first step given and two more in the list, the path gets
// three tiles and both records are removed.
void ActionRecorder::playMove(const RecordedAction& action, Unit* unit) {
    Path* path = Path::createEmpty(unit);
    path->appendTile(action.column, action.row);
    if (mCurrentActionVisible) {
        unit->setHiddenByCamouflage(false, 0.0f);
    }
    while (!mActions.empty() && mActions.front().type == kMoveStep && mActions.front().unitId == unit->getId()) {
        const RecordedAction step = mActions.front();
        path->appendTile(step.column, step.row);
        if (isActionVisibleTo(mViewer, step)) {
            // One visible step makes the whole walk visible; replayNextAction reads the flag
            // afterwards and then waits for the end of the move.
            mCurrentActionVisible = true;
            mSomethingShown = true;
            if (unit->isHiddenByCamouflage()) {
                TaskData reveal(kRevealTask, 0, 0);
                unit->sendTask(&reveal);
            }
        }
        mActions.pop_front();
        // A turn between two steps is the walk's own.
        if (mActions.size() >= 2 && mActions[0].type == kRotation && mActions[0].unitId == unit->getId() &&
            mActions[1].type == kMoveStep && mActions[1].unitId == unit->getId()) {
            // Dropped only between two steps of the same unit; a turn after the last step stays in
            // the list and is played as its own record.
            mActions.pop_front();
        }
    }
    // The move task does not carry the tiles itself, so the path has to be in the context before
    // the task is sent.
    unit->getContext()->setObject("unit.path", path);
    ActionTaskData move(kMoveTask, 0, 1);
    unit->sendTask(&move.setReplayed(mReplayMode));
}

// Carries out one record and tells replayNextAction how to go on: with an event to await, a pause
// in seconds, or neither. The record must have passed isPlayable.
ActionRecorder::Continuation ActionRecorder::play(const RecordedAction& action, Unit* unit, Unit* other) {
    // The follow-up is awaited before the task goes out: a component may finish within it.
    const auto await = [&](int32_t followUp) {
        mAwaitedId = followUp;
        return Continuation{followUp, -1.0f};
    };
    const auto send = [&](auto&& task, int32_t followUp) {
        Continuation next = await(followUp);
        unit->sendTask(&task);
        return next;
    };
    switch (action.type) {
    case kMoveStep: {
        Continuation next = await(kMoveEndsEvent);
        playMove(action, unit);
        return next;
    }
    case kRotation:
        return send(TaskData(kTurnTask, 0, action.value), kTurnedEvent);
    case kAttack:
        // The target no longer exists: no task is sent and nothing is awaited, so the replay goes
        // on with the next record.
        if (!other) {
            return {};
        }
        return send(CombatTaskData(kStartCombatTask, unit, other, false, false, 0, 0).setReplayed(mReplayMode),
                    kAttackEndsEvent);
    case kAreaAttack:
        // Without a target unit the combat task is given the recorded tile instead.
        return send(CombatTaskData(kStartCombatTask, unit, nullptr, false, false, action.column, action.row)
                        .setReplayed(mReplayMode),
                    kAreaAttackEndsEvent);
    case kSupply:
        return send(UnitInteractionTaskData(kSupplyTask, unit, other).setReplayed(mReplayMode), kSupplyEndsEvent);
    case kCarrierResupply:
        if (CarrierComponent* carrier = unit->getCarrierComponent(); carrier && other) {
            carrier->resupplyAirplane(other);
        }
        return {};
    case kCapture:
        return send(UnitInteractionTaskData(kCaptureTask, unit, other).setReplayed(mReplayMode), kCaptureEndsEvent);
    case kLoad:
        return send(UnitInteractionTaskData(kLoadTask, unit, other).setReplayed(mReplayMode), kLoadingEndsEvent);
    case kUnload: {
        Unit* cargo = other;
        if (TransportComponent* hold = unit->getTransportComponent()) {
            const std::vector<Unit*> loaded = hold->getLoadedUnits();
            // If the recorded cargo is not in the hold, the first loaded unit is unloaded in its
            // place, or null is passed when the hold is empty.
            if (std::find(loaded.begin(), loaded.end(), other) == loaded.end()) {
                cargo = loaded.empty() ? nullptr : loaded.front();
            }
        }
        TargetedUnitInteractionTaskData unload(kUnloadTask, unit, cargo, action.column, action.row);
        return send(unload.setReplayed(mReplayMode), kUnloadingEndsEvent);
    }
    case kFortify:
        return send(TaskData(kFortifyTask, 0, 0), kFortifiedEvent);
    case kUnfortify:
        return send(TaskData(kUnfortifyTask, 0, 0), kUnfortifiedEvent);
    case kCamouflage:
        // A camouflage out of the viewer's sight is sent with other parameters and not awaited,
        // while a visible one runs until its closing event.
        if (!mCurrentActionVisible) {
            TaskData camouflage(kCamouflageTask, 0, 0);
            unit->sendTask(&camouflage);
            return {};
        }
        return send(TaskData(kCamouflageTask, 1, 0), kCamouflageStartedEvent);
    case kUncamouflage:
        return send(TaskData(kRevealTask, 0, 0), kCamouflageEndedEvent);
    case kDeath:
        return send(TaskData(kTimedDeathTask, 0, 0), kDeathEndsEvent);
    case kRefill:
    case kSingleResupply:
    case kFullResupply: {
        if (action.type == kSingleResupply) {
            unit->supplyOnce();
        } else {
            unit->supplyFully();
        }
        UnitInteractionTaskData resupplied(kResuppliedTask, unit, nullptr);
        unit->sendTask(&resupplied);
        TaskData changed(kUnitPlacedTask, 0, 0);
        unit->sendTask(&changed);
        // No event closes a resupply, so a fixed pause leaves time to see it.
        return {kNone, kResupplyPause};
    }
    case kSpawn:
    case kSpawnWithCargo: {
        Unit* spawned = spawnRecorded(action, action.otherId);
        // A mine gets no time for a fade, and a failed spawn takes the normal pause.
        return {kNone, spawned && spawned->getMineComponent() ? 0.0f : kFadeIn};
    }
    case kSpawnIntoTransporter:
        // Without its transporter the unit is not created at all. Otherwise it stays hidden by the
        // fog setting, since it is carried and not on the map.
        if (Unit::getUnitById(action.otherId)) {
            if (Unit* spawned = UnitFactory::sharedInstance()->spawnUnitOrLoad(
                    action.unitId, action.templateId, action.playerId, action.column, action.row, action.squadId,
                    action.otherId, action.playerId)) {
                spawned->setHiddenByFog(true, 0.0f);
                TaskData placed(kUnitPlacedTask, 0, 0);
                spawned->sendTask(&placed);
            }
        }
        return {};
    case kBuild: {
        Unit* built = spawnRecorded(action, action.otherId);
        // The builder is charged only for a unit that was really created, with the amount and flag
        // stored at recording.
        if (built) {
            BuilderComponent::chargeBuilder(Unit::getUnitById(action.otherId), action.amount, action.flag);
        }
        return {kNone, built && built->getMineComponent() ? 0.0f : kFadeIn};
    }
    case kRemoval:
        UnitFactory::sharedInstance()->removeUnit(unit);
        return {kNone, kFadeIn};
    case kSurrender:
        // A peer's file could name the viewer and hand the peer the win: only the recording side gives up.
        if (mRecordingPlayer && action.playerId == mRecordingPlayer->getId()) {
            mRecordingPlayer->setSurrendered(true);
        } else {
            gannet::GNLog("Replay: surrender of player %d, who did not record the turn, ignored", action.playerId);
        }
        return {};
    case kSonar:
        return send(ActionTaskData(kSonarTask, 0, 0).setReplayed(mReplayMode), kSonarPingEndsEvent);
    case kMineRevealed:
        if (UnitMine* mine = unit->getMineComponent()) {
            mine->reveal();
        }
        return {};
    case kTransformation:
        // Reads the fields as they were filled at recording: squadId is the index of the
        // transformation, and otherId is the id for the resulting unit, by which later records
        // find it.
        return send(TaskData4(kTransformTask, action.column, action.row, action.squadId, action.otherId),
                    kTransformedEvent);
    default:
        return {};
    }
}

// Gives false for an empty list, and startReplay then leaves the camera where it is.
bool ActionRecorder::hasVisibleAction(Player* viewer) const {
    return std::any_of(mActions.begin(), mActions.end(),
                       [&](const RecordedAction& action) { return isActionVisibleTo(viewer, action); });
}

bool ActionRecorder::isActionVisibleTo(Player* viewer, const RecordedAction& action) const {
    // The unit is looked up at the moment of the call. A record whose unit is spawned later in the
    // replay is therefore judged without a unit when startReplay asks.
    return isRecordVisibleTo(viewer, action, action.unitId != kNone ? Unit::getUnitById(action.unitId) : nullptr);
}

} // namespace kestrelmoor
