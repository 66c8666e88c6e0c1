#include "src/players/TurnHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNRetained.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include <vector>

namespace kestrelmoor {

namespace {


} // namespace

TurnHandler::~TurnHandler() {
    detach();
}

TurnHandler* TurnHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<TurnHandler>([&](TurnHandler* handler) {
        handler->mScene = scene;
        handler->mPlayers = players;
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        dispatcher->addReceiver(handler, kGameStartedEvent, 0);
        dispatcher->addReceiver(handler, kTurnEndedEvent, 0);
        return true;
    });
}

void TurnHandler::detach() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

Player* TurnHandler::getActivePlayer() const {
    if (!mPlayers || mActiveIndex < 0 || static_cast<uint32_t>(mActiveIndex) >= mPlayers->count()) {
        return nullptr;
    }
    return dynamic_cast<Player*>(mPlayers->objectAtIndex(static_cast<uint32_t>(mActiveIndex)));
}

void TurnHandler::onGameEvent(Message* message) {
    if (!message || !mPlayers || mPlayers->count() == 0) {
        return;
    }
    if (message->getId() == kGameStartedEvent) {
        // An online match that has ended is only shown, never played on.
        if (!(mScene && mScene->isOnlineMatchEnded())) {
            startTurn(message->getParam1());
        }
        return;
    }
    auto* handedOn = dynamic_cast<PlayerMessage*>(message);
    if (message->getId() != kTurnEndedEvent || !handedOn || handedOn->getPlayer() != getActivePlayer()) {
        return;
    }
    ++mTurn;
    if (static_cast<uint32_t>(++mActiveIndex) >= mPlayers->count()) {
        mActiveIndex = 0;
        ++mRound;
    }
    startTurn(0);
}

void TurnHandler::startTurn(int32_t firstParameter) {
    Player* player = getActivePlayer();
    getGameContext()->updateObject("active.player", player);
    // Every unit learns of the new turn before message 6: its sight then counts for the new side, so the
    // fog that message 6 applies is the new side's. A copy: a unit's task may change the registry.
    std::vector<gannet::GNRetained<Unit>> units;
    for (const auto& entry : Unit::getUnitRegistry()) {
        if (entry.second) {
            units.emplace_back(entry.second);
        }
    }
    for (const gannet::GNRetained<Unit>& unit : units) {
        TaskData turn(kTurnBeginsTask, 0, 0);
        unit->sendTask(&turn);
    }
    GameEventDispatcher::sharedInstance()->queueEvent(
        new PlayerMessage(kTurnBeginsEvent, firstParameter, mRound, player));
}

void TurnHandler::save(DataOutputStream* stream) const {
    writeSaveRecord<TurnSaveRecord>(*this, stream, kSaveVersion);
}

bool TurnHandler::load(DataInputStream* stream) {
    TurnSaveRecord record;
    return record.read(stream, kSaveVersion) && applySaveData(record);
}

void TurnHandler::getSaveData(TurnSaveRecord* record) const {
    record->activeIndex = mActiveIndex;
    record->turn = mTurn;
    record->round = mRound;
}

bool TurnHandler::applySaveData(const TurnSaveRecord& record) {
    const uint32_t playerCount = mPlayers ? mPlayers->count() : 0;
    if (record.activeIndex < 0 || static_cast<uint32_t>(record.activeIndex) >= playerCount ||
        record.turn < 0 || record.round < 0) {
        return false;
    }
    mActiveIndex = record.activeIndex;
    mTurn = record.turn;
    mRound = record.round;
    return true;
}

} // namespace kestrelmoor
