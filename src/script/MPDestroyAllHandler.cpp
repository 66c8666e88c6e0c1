/*
 * Watches the battle for events that can cost a side its last unit or its means to fight, and ends
 * the game when the rule is met. onGameEvent filters the messages and works out which player each
 * one concerns; checkPlayer then looks at that player's state and passes the winner to endGame, or
 * null for a draw. init subscribes to the dispatcher and the destructor unsubscribes, so the two
 * must stay paired.
 */
#include "src/script/MPDestroyAllHandler.h"

#include "gannet/base/GNArray.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// Each id here has a case in onGameEvent; a new id needs both, since the switch ignores what it
// does not name.
constexpr int32_t kWatchedEvents[] = {kCamouflageStartedEvent, kCaptureEndsEvent, kFortifiedEvent,
                                      kPaidResupplyEvent,      kUnitKilledEvent,  kOutOfAmmoEvent,
                                      kOutOfFuelEvent,         kTurnBeginsEvent,  kReplayFinishedEvent};

// Null for a null message, a message of another type, a message without a unit and a unit without
// a player, so callers need one test only.
Player* ownerOfUnitIn(Message* message) {
    auto* unitMessage = dynamic_cast<UnitMessage*>(message);
    return unitMessage && unitMessage->getUnit() ? unitMessage->getUnit()->getPlayer() : nullptr;
}

} // namespace

MPDestroyAllHandler::~MPDestroyAllHandler() {
    // The dispatcher must not be left with a pointer to a destroyed handler. This also runs after
    // a failed init, when nothing was registered yet.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

MPDestroyAllHandler* MPDestroyAllHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<MPDestroyAllHandler>(
        [&](MPDestroyAllHandler* handler) { return handler->init(scene, players); });
}

bool MPDestroyAllHandler::init(GameScene* scene, gannet::GNArray* players) {
    if (!AbstractRuleHandler::init(scene)) {
        return false;
    }
    mPlayerList = players;
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t id : kWatchedEvents) {
        dispatcher->addReceiver(this, id, kReceiverPriority);
    }
    return true;
}

void MPDestroyAllHandler::onGameEvent(Message* message) {
    if (!message || getGameContext()->getInt("game.state") != 1 || ActionRecorder::isReplaying()) {
        return;
    }
    switch (message->getId()) {
    case kUnitKilledEvent:
    case kFortifiedEvent:
    case kCamouflageStartedEvent:
    case kOutOfAmmoEvent:
    case kOutOfFuelEvent:
    case kPaidResupplyEvent:
        if (Player* owner = ownerOfUnitIn(message)) {
            checkPlayer(owner);
        }
        break;
    case kCaptureEndsEvent: {
        auto* capture = dynamic_cast<UnitInteractionMessage*>(message);
        Player* captorOwner = capture && capture->getUnit() ? capture->getUnit()->getPlayer() : nullptr;
        if (captorOwner) {
            // The captor gains by the capture, so it is the other side that is checked.
            checkPlayer(captorOwner->getOpponent());
        }
        break;
    }
    case kReplayFinishedEvent:
    case kTurnBeginsEvent: {
        auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
        Player* player = playerMessage ? playerMessage->getPlayer() : nullptr;
        if (!player) {
            break;
        }
        Player* opponent = player->getOpponent();
        // At a turn's start in an online match the check goes on only when the opponent has
        // surrendered.
        if (message->getId() == kTurnBeginsEvent && getScene() &&
            getScene()->getGameMode() == GameSetup::kOnlineMatch && !(opponent && opponent->hasSurrendered())) {
            break;
        }
        // The opponent goes first and a true result skips the player: if neither side has a unit
        // left, the player named by the message wins.
        if (!checkPlayer(opponent)) {
            checkPlayer(player);
        }
        break;
    }
    default:
        break;
    }
}

bool MPDestroyAllHandler::checkPlayer(Player* player) {
    if (!player) {
        return false;
    }
    if (player->allUnitsLost()) {
        endGame(player->getOpponent());
        return true;
    }
    if (player->hasSurrendered()) {
        endGame(player->getOpponent());
    }
    if (!getScene() || getScene()->getGameMode() != GameSetup::kLocalMultiplayer) {
        return false;
    }
    Player* opponent = player->getOpponent();
    // One stalled side is not enough for a draw, as the other can still fight on.
    if (player->isStalled() && opponent && opponent->isStalled()) {
        endGame(nullptr);
        return true;
    }
    return false;
}

} // namespace kestrelmoor
