#include "src/players/TurnHandler.h"

#include "gannet/base/GNArray.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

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
    GameEventDispatcher::sharedInstance()->queueEvent(
        new PlayerMessage(kTurnBeginsEvent, firstParameter, mRound, player));
}

void TurnHandler::save(DataOutputStream* stream) const {
    stream->writeInt(mActiveIndex);
    stream->writeInt(mTurn);
    stream->writeInt(mRound);
}

bool TurnHandler::load(DataInputStream* stream) {
    const int32_t activeIndex = stream->readInt();
    const int32_t turn = stream->readInt();
    const int32_t round = stream->readInt();
    const uint32_t playerCount = mPlayers ? mPlayers->count() : 0;
    if (stream->hasFailed() || activeIndex < 0 || static_cast<uint32_t>(activeIndex) >= playerCount || turn < 0 ||
        round < 0) {
        return false;
    }
    mActiveIndex = activeIndex;
    mTurn = turn;
    mRound = round;
    return true;
}

} // namespace kestrelmoor
