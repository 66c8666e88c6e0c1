#include "src/players/ActionRecorder.h"

#include "gannet/base/GNArray.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexTile.h"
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
#include "src/players/Player.h"
#include "src/scenes/GameQueries.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/util/SaveRecordStream.h"

#include <utility>

namespace kestrelmoor {

namespace {

enum ActionType : int32_t {
    kMoveStep = 0,
    kRotation = 1,
    kAttack = 2,
    kAreaAttack = 3,
    kSupply = 4,
    kCarrierResupply = 5,
    kCapture = 6,
    kLoad = 7,
    kUnload = 8,
    kFortify = 9,
    kUnfortify = 10,
    kCamouflage = 11,
    kUncamouflage = 12,
    kDeath = 13,
    kRefill = 14,
    kSingleResupply = 15,
    kFullResupply = 16,
    kSpawn = 17,
    kSpawnIntoTransporter = 18,
    kSpawnWithCargo = 19,
    kBuild = 20,
    kRemoval = 21,
    kSurrender = 22,
    kSonar = 23,
    kMineRevealed = 24,
    kTransformation = 25,
};

constexpr int32_t kNone = -1;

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
    {kUnitPlacedEvent, 0},       {kUnitPlacedInTransporterEvent, 0}, {kUnitsPlacedEvent, 0},
    {kUnitRemovedEvent, -50},    {kSonarPingStartsEvent, 0},   {kSonarPingEndsEvent, 0},
    {kHiddenMineFoundEvent, 0},  {kMineRevealedEvent, 0},      {kBuildStartsEvent, 0},
    {kUnitBuiltEvent, 0},        {kTransformStartsEvent, 0},   {kTransformedEvent, 0},
};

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

int32_t ownerIdOf(const Unit* unit) {
    return unit && unit->getPlayer() ? unit->getPlayer()->getId() : kNone;
}

int32_t idOf(const GameObject* object) {
    const auto* unit = dynamic_cast<const Unit*>(object);
    return unit ? unit->getId() : kNone;
}

// The acting unit's fields that most records carry.
RecordedAction recordOf(int32_t type, const Unit* unit) {
    RecordedAction action;
    action.type = type;
    action.unitId = unit->getId();
    action.templateId = unit->getTemplateId();
    action.squadId = unit->getSquadId();
    return action;
}

void placeAt(RecordedAction* action, const Unit* unit) {
    action->column = unit->getColumn();
    action->row = unit->getRow();
}

bool opponentSeesTileOf(const Unit* unit, int32_t column, int32_t row) {
    Player* opponent = unit->getPlayer() ? unit->getPlayer()->getOpponent() : nullptr;
    return opponent && opponent->seesTile(column, row);
}

// A unit placed camouflaged is hidden from the other players when it appears.
bool placedVisibly(const Unit* unit) {
    if (unit->isCamouflaged()) {
        return false;
    }
    const UnitCamouflage* camouflage = unit->getCamouflageComponent();
    return !camouflage || camouflage->getCamouflageType() != 3;
}

} // namespace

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

void ActionRecorder::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    switch (message->getId()) {
    case kGameStartedEvent:
        if (message->getParam1() == 0) {
            mRecordingPlayer = nullptr;
            mActions.clear();
        }
        mRecording = true;
        return;
    case kLeaveBattleEvent:
        mRecording = false;
        return;
    case kTurnBeginsEvent:
        if (auto* turn = dynamic_cast<PlayerMessage*>(message)) {
            mRecordingPlayer = turn->getPlayer();
            // The first turn of a loaded battle keeps the list and snapshot of the file.
            if (turn->getParam1() != 1) {
                mActions.clear();
                takeTurnSnapshot();
            }
        }
        return;
    case kSquadChangedEvent:
        if (auto* changed = dynamic_cast<UnitMessage*>(message)) {
            const int32_t unitId = idOf(changed->getUnit());
            for (UnitSaveRecord& entry : mSnapshot) {
                if (entry.health != -1 && entry.unitId == unitId) {
                    entry.squadId = message->getParam1();
                    break;
                }
            }
        }
        return;
    case kTurnEndedEvent:
    case kHiddenMineFoundEvent:
    case kReplayStartsEvent:
        return;
    default:
        break;
    }
    if (isFollowUp(message->getId())) {
        onFollowUp(message->getId());
    } else if (!mReplayMode) {
        record(message);
    }
}

void ActionRecorder::onFollowUp(int32_t id) {
    if (id == mAwaitedId) {
        mAwaitedId = kNone;
    }
}

void ActionRecorder::append(const RecordedAction& action, int32_t followUp) {
    mActions.push_back(action);
    mAwaitedId = followUp;
}

void ActionRecorder::record(Message* message) {
    const int32_t id = message->getId();
    // These pass while a follow-up is awaited: the transporter's cargo is placed inside the action that
    // placed the transporter, and the built unit ends the build.
    const bool passesAwaited = id == kUnitPlacedInTransporterEvent || id == kUnitsPlacedEvent || id == kUnitBuiltEvent;
    if (mAwaitedId != kNone && !passesAwaited) {
        return;
    }
    auto* unitMessage = dynamic_cast<UnitMessage*>(message);
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    Unit* unit = unitMessage ? dynamic_cast<Unit*>(unitMessage->getUnit())
                             : interaction ? dynamic_cast<Unit*>(interaction->getUnit()) : nullptr;
    Unit* other = interaction ? dynamic_cast<Unit*>(interaction->getTargetUnit()) : nullptr;
    switch (id) {
    case kMoveStepEvent:
        if (unitMessage && unit) {
            RecordedAction action = recordOf(kMoveStep, unit);
            placeAt(&action, unit);
            const UnitCamouflage* camouflage = unit->getCamouflageComponent();
            const bool camouflageHides =
                camouflage && (camouflage->isCamouflageModeActive() ||
                               (unit->isCamouflaged() && camouflage->getCamouflageType() >= 2));
            action.visible = opponentSeesTileOf(unit, action.column, action.row) && !camouflageHides;
            append(action, kNone);
        }
        return;
    case kTurnStartsEvent:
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
            if (auto* attacker = dynamic_cast<Unit*>(area->getAttacker())) {
                RecordedAction action = recordOf(kAreaAttack, attacker);
                Player* opponent = attacker->getPlayer() ? attacker->getPlayer()->getOpponent() : nullptr;
                action.playerId = opponent ? opponent->getId() : kNone;
                const AttackHandlerComponent* handler = attacker->getAttackHandler();
                const AbstractAttack* attack = handler ? handler->getCurrentAttack() : nullptr;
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
            if (type != kCapture && other) {
                action.squadId = other->getSquadId();
            }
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
                    const int32_t type = id == kPaidResupplyEvent && message->getParam1() != 0 ? kFullResupply : row.type;
                    append(recordOf(type, unit), row.followUp);
                }
            }
        }
        return;
    case kDeathStartsEvent:
        if (unitMessage && unit) {
            RecordedAction action = recordOf(kDeath, unit);
            placeAt(&action, unit);
            append(action, kDeathEndsEvent);
        }
        return;
    case kUnitPlacedEvent:
        if (mRecording && unitMessage && unit) {
            RecordedAction action = recordOf(kSpawn, unit);
            action.otherId = unit->getCreatorId();
            action.playerId = ownerIdOf(unit);
            placeAt(&action, unit);
            action.visible = placedVisibly(unit);
            append(action, kNone);
            ++mSpawnCount;
        }
        return;
    case kUnitPlacedInTransporterEvent:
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
        if (auto* placed = dynamic_cast<UnitsMessage*>(message); placed && mRecording && mAwaitedId != kUnitBuiltEvent) {
            if (auto* transporter = dynamic_cast<Unit*>(placed->getUnit())) {
                RecordedAction action = recordOf(kSpawnWithCargo, transporter);
                action.playerId = ownerIdOf(transporter);
                placeAt(&action, transporter);
                for (GameObject* object : placed->getUnits()) {
                    if (auto* cargo = dynamic_cast<Unit*>(object)) {
                        action.values.push_back(cargo->getId());
                        action.values.push_back(cargo->getTemplateId());
                    }
                }
                mSpawnCount += static_cast<int32_t>(action.values.size() / 2) + 1;
                append(action, kNone);
            }
        }
        return;
    case kBuildStartsEvent:
        mAwaitedId = kUnitBuiltEvent;
        return;
    case kUnitBuiltEvent:
        if (auto* build = dynamic_cast<BuildMessage*>(message); build && mAwaitedId == kUnitBuiltEvent) {
            if (auto* built = dynamic_cast<Unit*>(build->getBuilt())) {
                RecordedAction action = recordOf(kBuild, built);
                action.otherId = idOf(build->getBuilder());
                action.playerId = ownerIdOf(built);
                placeAt(&action, built);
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
            action.templateId = transform->getParam1();
            action.otherId = transform->getValue(3);
            action.column = transform->getValue(1);
            action.row = transform->getValue(2);
            action.squadId = transform->getValue(0);
            action.secondReserved = -1;
            RecordedTransform change;
            change.unitId = unit->getId();
            change.oldTemplateId = transform->getParam1();
            change.newTemplateId = transform->getParam2();
            change.transformationIndex = transform->getValue(0);
            change.resultingUnitId = transform->getValue(3);
            change.needsTargetTile = action.column != unit->getColumn() || action.row != unit->getRow();
            mTransforms.push_back(change);
            append(action, kTransformedEvent);
        }
        return;
    default:
        return;
    }
}

void ActionRecorder::takeTurnSnapshot() {
    mRandomState = getRandomSeed();
    mTransforms.clear();
    mSnapshot.clear();
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        UnitSaveRecord entry;
        if (unit) {
            unit->getSaveData(&entry);
        } else {
            entry.unitId = id;
            entry.occupied = -1;
            entry.health = -1;
        }
        mSnapshot.push_back(entry);
    }
}

void ActionRecorder::compactRotations() {
    RecorderSaveRecord::compactRotations(&mActions);
}

void ActionRecorder::save(DataOutputStream* stream, int32_t version) {
    compactRotations();
    writeSaveRecord<RecorderSaveRecord>(*this, stream, version);
}

bool ActionRecorder::load(DataInputStream* stream, int32_t version) {
    RecorderSaveRecord record;
    if (!record.read(stream, version)) {
        return false;
    }
    applySaveData(record);
    return true;
}

void ActionRecorder::getSaveData(RecorderSaveRecord* record) const {
    record->recordingPlayerId = mRecordingPlayer ? mRecordingPlayer->getId() : kNone;
    record->actions = mActions;
    record->randomState = mRandomState;
    record->spawnCount = mSpawnCount;
    record->transforms = mTransforms;
    record->snapshot = mSnapshot;
}

void ActionRecorder::applySaveData(const RecorderSaveRecord& record) {
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (player && player->getId() == record.recordingPlayerId) {
            mRecordingPlayer = player;
            break;
        }
    }
    mActions = record.actions;
    mRandomState = record.randomState;
    mSpawnCount = record.spawnCount;
    mTransforms = record.transforms;
    mSnapshot = record.snapshot;
}

void ActionRecorder::startPlayback() {
    mReplayMode = true;
}

} // namespace kestrelmoor
