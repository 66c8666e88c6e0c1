// The script manager's matching of the game's messages against the trigger list, and the trigger records
// the script adds.

#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/hud/NotificationManager.h"
#include "src/level/TriggerData.h"
#include "src/map/HexTile.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/Context.h"
#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Order.h"
#include "src/players/OrderMessageData.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/script/TriggerManager.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <array>
#include <vector>

using gannet::GNArray;

namespace kestrelmoor {

namespace {

// -1 for a unit without a player (neutral units, ownerless mines): only a -1 filter matches it.
int32_t playerIdOf(const Unit* unit) {
    return unit && unit->getPlayer() ? unit->getPlayer()->getPlayerId() : -1;
}

// -1 in a trigger means that the value doesn't matter. A filter of -1 accepts player 4, a filter
// of 4 accepts him too, and a filter of 3 refuses him.
bool matchesValue(int param, int32_t value) {
    return param == -1 || param == value;
}

// Parameters 0 to 2 against (player id, template id, unit id) of the unit.
bool passesUnitFilter(const TriggerData& trigger, const Unit* unit) {
    // A message without a unit passes a trigger that leaves all three open. With (1, -1, 42) set,
    // it takes unit 42 while player 1 owns it.
    if (!unit) {
        return trigger.params[0] == -1 && trigger.params[1] == -1 && trigger.params[2] == -1;
    }
    return matchesValue(trigger.params[0], playerIdOf(unit)) && matchesValue(trigger.params[1], unit->getTemplateId()) &&
           matchesValue(trigger.params[2], unit->getId());
}

// The message class and the interface for unit pairs are separate types, so the cast asks the
// object itself. A message without a second unit gives null.
Unit* otherUnitOf(Message* message) {
    auto* interaction = dynamic_cast<InteractingUnits*>(message);
    return interaction ? interaction->getTargetUnit() : nullptr;
}

void stopUnit(Unit* unit) {
    if (unit) {
        TaskData stop(kStopMoveTask, 0, 0);
        unit->sendTask(&stop);
    }
}

// What a defend-order trigger hands the script of the order; -1 for an order that is not known.
struct OrderValues {
    int32_t firstParameter = -1;
    int32_t column = -1;
    int32_t row = -1;
    int32_t secondParameter = -1;
};

// An order names a unit or a tile. One for unit 12 with radius 3 gives 12, -1, -1, 3. One without
// a unit, for tile (4, 9) with radius 2, gives -1, 4, 9, 2 when its unit id is -1.
OrderValues orderValuesOf(int32_t orderId) {
    OrderValues values;
    const Order* order = Order::findOrder(orderId);
    if (!order) {
        return values;
    }
    values.firstParameter = order->getUnitId();
    values.secondParameter = order->getRadius();
    // The tile counts only when the order names no unit, so a script can tell the two kinds of
    // order apart by the first value.
    if (const HexTile* tile = order->getTargetTile(); tile && values.firstParameter < 0) {
        values.column = tile->getMapPositionX();
        values.row = tile->getMapPositionY();
    }
    return values;
}

} // namespace

// Goes through the trigger list once and calls fire for those that match. Testing and firing take
// turns, so a later trigger's filter sees whatever the earlier callbacks have changed.
// beginMatching() and endMatching() must enclose the whole loop.
template <typename Matches, typename Fire> void ScriptManager::matchTriggers(const Matches& matches, const Fire& fire) {
    TriggerManager* triggers = TriggerManager::sharedInstance();
    // The manager may be purged by a callback; the pass ends on the one it began on.
    const gannet::GNRetained<TriggerManager> keep(triggers);
    triggers->beginMatching();
    for (TriggerData* trigger : triggers->getTriggers()) {
        // Both flags are read again for each trigger, because a callback may have removed a record
        // or changed the replay state since the last one. During a replay no trigger fires.
        if (!trigger->removed && !ActionRecorder::isReplaying() && matches(*trigger)) {
            fire(*trigger);
        }
    }
    triggers->endMatching();
}

template <typename Matches, typename QueueArguments>
void ScriptManager::fireTriggers(int type, const Matches& matches, const QueueArguments& queueArguments) {
    // The type is compared first, since the parameters mean different things from type to type and
    // a filter may read only those of its own.
    matchTriggers([&](const TriggerData& trigger) { return trigger.type == type && matches(trigger); },
                  [&](const TriggerData& trigger) {
                      // Arguments are queued after a match and again for each call, so none are
                      // left over when nothing fires. The order of the pushes is the order in
                      // which the script function receives them.
                      queueArguments();
                      callFunction(trigger.callbackName);
                  });
}

// Needs an engine, which onGameEvent() checks before it hands a message on. The unit may be null,
// for instance when a message without a unit meets a fully open filter.
void ScriptManager::pushUnit(Unit* unit) {
    mEngine->pushObjectParameter(unit, "Unit");
}

// Turns the game's messages into trigger types. Simple cases are matched here, and the larger
// families go to the methods below. A message that has no case is ignored.
void ScriptManager::onGameEvent(Message* message) {
    if (!message || !mEngine) {
        return;
    }
    const auto always = [](const TriggerData&) { return true; };
    const auto none = [] {};
    // What these two numbers mean depends on the message: a tile's coordinates for one, a button
    // or a squad for another.
    const int32_t param1 = message->getParam1();
    const int32_t param2 = message->getParam2();
    switch (message->getId()) {
    case kGameStartedEvent:
        // A start with another value than 1 fires nothing here.
        if (param1 == 1) {
            fireTriggers(kGameResumeTrigger, always, none);
        }
        break;
    case kReplayStartsEvent:
    case kSequenceStartsEvent:
        hideHints();
        break;
    case kTurnBeginsEvent:
        onTurnStart(message);
        break;
    case kTurnEndedEvent:
        // Hints are cleared before the triggers run, so a hint that a turn-end callback puts up is
        // not wiped out by the same message.
        hideHints();
        onTurnMessage(message, kTurnEndTrigger);
        break;
    case kPausedEvent:
        pause();
        break;
    case kResumedEvent:
        resume();
        break;
    case kUnitSelectedEvent:
    case kTargetChosenEvent:
        onUnitMessage(message, kUnitSelectedTrigger);
        break;
    case kUnitDeselectedEvent:
    case kTargetDroppedEvent:
        onUnitMessage(message, kUnitDeselectedTrigger);
        break;
    case kMoveEndsEvent:
        onUnitMessage(message, kUnitMovedTrigger);
        break;
    case kPaidResupplyEvent:
        onUnitMessage(message, kUnitInstantSuppliedTrigger);
        break;
    case kUnitKilledEvent: {
        Unit* unit = unitOf(message);
        // No trigger fires for a unit that is inside a transporter, nor when the first parameter
        // is 1. A message without a unit goes on to the ordinary filter.
        if (param1 != 1 && !(unit && unit->getTransporter())) {
            onUnitMessage(message, kUnitDestroyedTrigger);
        }
        break;
    }
    case kUnitDealtEvent: {
        Unit* unit = unitOf(message);
        fireTriggers(
            kUnitPurchasedTrigger,
            [unit](const TriggerData& trigger) { return trigger.params[0] == -1 || !unit || trigger.params[0] == playerIdOf(unit); },
            [this, unit] { pushUnit(unit); });
        break;
    }
    case kTileChosenEvent:
    case kTileDroppedEvent:
    case kSelectionWheelWantedEvent: {
        // Three messages share one filter and one argument list, and the message's id alone
        // decides which trigger type they fire.
        const int type = message->getId() == kTileChosenEvent   ? kTileSelectedTrigger
                         : message->getId() == kTileDroppedEvent ? kTileDeselectedTrigger
                                                                 : kInteractionTileSelectedTrigger;
        auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
        // -1 when there is no active player, which then satisfies only triggers that leave the
        // player open.
        const int32_t playerId = active ? active->getPlayerId() : -1;
        fireTriggers(
            type,
            [=](const TriggerData& trigger) {
                return matchesValue(trigger.params[0], param1) && matchesValue(trigger.params[1], param2) &&
                       matchesValue(trigger.params[2], playerId);
            },
            [=] {
                mEngine->pushIntParameter(param1);
                mEngine->pushIntParameter(param2);
                mEngine->pushIntParameter(playerId);
            });
        break;
    }
    case kUnitPlacedEvent: {
        Unit* unit = unitOf(message);
        // Filters by owner and template. The unit's id is not looked at, though the callback can
        // ask the unit for it. A message without a unit fires nothing.
        fireTriggers(
            kUnitCreatedTrigger,
            [unit](const TriggerData& trigger) {
                return unit && matchesValue(trigger.params[0], playerIdOf(unit)) &&
                       matchesValue(trigger.params[1], unit->getTemplateId());
            },
            [this, unit] { pushUnit(unit); });
        break;
    }
    case kUnitInteractionEvent:
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
    case kCaptureEndsEvent:
    case kLoadingEndsEvent:
    case kUnloadingEndsEvent:
    case kCargoDestroyedEvent:
        onInteractionMessage(message, 0);
        break;
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
        onAttackMessage(message);
        break;
    case kMoveStepEvent:
    case kUnitLeftTransporterEvent:
        onMoveStep(message);
        break;
    case kTurnedEvent: {
        Unit* unit = unitOf(message);
        // Here the first parameter is a unit id, not a player. The filter refuses a missing unit,
        // which is why the arguments can read its facing without a test.
        fireTriggers(
            kUnitRotatedTrigger,
            [unit](const TriggerData& trigger) { return unit && matchesValue(trigger.params[0], unit->getId()); },
            [this, unit] { mEngine->pushIntParameter(unit->getFacing()); });
        break;
    }
    case kInteractionModeEnteredEvent:
    case kInteractionModeLeftEvent: {
        Unit* unit = unitOf(message);
        const int type = message->getId() == kInteractionModeEnteredEvent ? kInteractionButtonSelectedTrigger
                                                                         : kInteractionButtonDeselectedTrigger;
        // The usual unit filter takes parameters 0 to 2, and the fourth is compared with the
        // message's first number, which the script receives ahead of the unit.
        fireTriggers(
            type,
            [=](const TriggerData& trigger) {
                return !unit || (passesUnitFilter(trigger, unit) && matchesValue(trigger.params[3], param1));
            },
            [=] {
                mEngine->pushIntParameter(param1);
                pushUnit(unit);
            });
        break;
    }
    case kControllerConnectedEvent:
        fireTriggers(kControllerConnectedTrigger, always, none);
        break;
    case kControllerDisconnectedEvent:
        fireTriggers(kControllerDisconnectedTrigger, always, none);
        break;
    case kControllerButtonPressedEvent:
    case kControllerButtonReleasedEvent: {
        const bool pressed = message->getId() == kControllerButtonPressedEvent;
        NotificationManager* notifications = NotificationManager::peekSharedInstance();
        // A press made while notifications are there fires no trigger. A release still does, so a
        // script can hear a release without the press before it.
        if (pressed && notifications && notifications->hasNotifications()) {
            break;
        }
        fireTriggers(
            pressed ? kControllerButtonPressedTrigger : kControllerButtonReleasedTrigger,
            [=](const TriggerData& trigger) { return matchesValue(trigger.params[0], param1); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    }
    case kTileSelectedEvent:
    case kTileDeselectedEvent:
        fireTriggers(
            message->getId() == kTileSelectedEvent ? kControllerSelectedTileTrigger : kControllerDeselectedTileTrigger,
            [=](const TriggerData& trigger) {
                return matchesValue(trigger.params[0], param1) && matchesValue(trigger.params[1], param2);
            },
            [=] {
                mEngine->pushIntParameter(param1);
                mEngine->pushIntParameter(param2);
            });
        break;
    case kSonarContactEvent: {
        Unit* unit = unitOf(message);
        // The filter looks at the unit, but the script gets the message's first number and not the
        // unit.
        fireTriggers(
            kUnitBySonarDetectedTrigger, [unit](const TriggerData& trigger) { return passesUnitFilter(trigger, unit); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    }
    case kMineDisarmedEvent:
    case kMineRevealedEvent:
    case kMineTriggeredEvent:
        onMineMessage(message);
        break;
    case kBeforeSquadActsEvent:
        // The last argument is the phase, 1 before a squad acts and 0 after it. onAiMessage()
        // compares it with the trigger's first parameter.
        onAiMessage(message, 1);
        break;
    case kAfterSquadActsEvent:
        onAiMessage(message, 0);
        break;
    case kDefendRetreatEvent:
        onDefendMessage(message, kOrderDefendRetreatTrigger);
        break;
    case kDefendSupportEvent:
        onDefendMessage(message, kOrderDefendSupportTrigger);
        break;
    case kSquadLostEvent:
        fireTriggers(
            kSquadDestroyedTrigger, [=](const TriggerData& trigger) { return matchesValue(trigger.params[0], param1); },
            [=] { mEngine->pushIntParameter(param1); });
        break;
    case kTransformedEvent: {
        Unit* unit = unitOf(message);
        // The template compared is the one the unit has when the message arrives. The third
        // parameter is set against the message's second number.
        fireTriggers(
            kTransformedTrigger,
            [=](const TriggerData& trigger) {
                return unit && matchesValue(trigger.params[0], playerIdOf(unit)) &&
                       matchesValue(trigger.params[1], unit->getTemplateId()) &&
                       matchesValue(trigger.params[2], param2);
            },
            [this, unit] { pushUnit(unit); });
        break;
    }
    default:
        break;
    }
}

// Runs the turn-start triggers first, then the calls stored for this player, and last the
// fast-forward for a computer player. A message without a player stops after the triggers.
void ScriptManager::onTurnStart(Message* message) {
    onTurnMessage(message, kTurnStartTrigger);
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    Player* player = playerMessage ? playerMessage->getPlayer() : nullptr;
    if (!player) {
        return;
    }
    // The callbacks below run script code, and the player is still asked afterwards whether it is
    // a computer, so it must outlive them.
    const gannet::GNRetained<gannet::GNObject> keep(getPlayerObject(player));
    // Taken first: a call may queue another for this player's next turn.
    const std::vector<std::string> calls = player->getPendingMessages();
    player->clearPendingMessages();
    for (const std::string& name : calls) {
        callFunction(name);
    }
    if (player->isComputer()) {
        // Set before fastForward() is called, so that the flag is already down when the skipping
        // begins.
        mRestoreAnimationSpeed = false;
        fastForward();
    }
}

// Serves both the start and the end of a turn. The filter is (player, turn, round): with (1, -1,
// 3) a trigger fires for player 1 in round 3, whatever the turn number.
void ScriptManager::onTurnMessage(Message* message, int type) {
    auto* playerMessage = dynamic_cast<PlayerMessage*>(message);
    Player* player = playerMessage ? playerMessage->getPlayer() : nullptr;
    const int32_t playerId = player ? player->getPlayerId() : -1;
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    // Without a scene or turn handler, turn and round are -1 and satisfy only triggers that leave
    // them open. They are read once, so a callback that changes the turn doesn't alter what the
    // remaining triggers see.
    const int32_t turn = turns ? turns->getCurrentTurn() : -1;
    const int32_t round = turns ? turns->getCurrentRound() : -1;
    fireTriggers(
        type,
        [=](const TriggerData& trigger) {
            return matchesValue(trigger.params[0], playerId) && matchesValue(trigger.params[1], turn) &&
                   matchesValue(trigger.params[2], round);
        },
        [=] {
            mEngine->pushIntParameter(playerId);
            mEngine->pushIntParameter(turn);
            mEngine->pushIntParameter(round);
        });
}

// For messages about a single unit, with the standard filter of player, template and unit id. The
// callback gets the unit as its one argument.
void ScriptManager::onUnitMessage(Message* message, int type) {
    Unit* unit = unitOf(message);
    fireTriggers(
        type, [unit](const TriggerData& trigger) { return passesUnitFilter(trigger, unit); },
        [this, unit] { pushUnit(unit); });
}

void ScriptManager::onInteractionMessage(Message* message, int) {
    Unit* acting = unitOf(message);
    Unit* other = otherUnitOf(message);
    auto* interaction = dynamic_cast<UnitInteractionMessage*>(message);
    const int32_t value = interaction ? interaction->getValue() : 0;
    // The filter tests the second unit of the pair, not the acting one. Triggers for supplying,
    // capturing and loading therefore describe the unit to which it is done.
    const auto filter = [other](const TriggerData& trigger) { return passesUnitFilter(trigger, other); };
    // The acting unit is handed over first and the other second, in each of the cases below.
    const auto both = [this, acting, other] {
        pushUnit(acting);
        pushUnit(other);
    };
    switch (message->getId()) {
    case kUnitInteractionEvent:
        // Uses matchTriggers() directly, because the firing step needs the trigger itself to see
        // whether it stops the unit.
        matchTriggers(
            [&](const TriggerData& trigger) { return trigger.type == kUnitSightedTrigger && filter(trigger); },
            [&](const TriggerData& trigger) {
                // The stop is sent before the callback, so a move that the callback orders is not
                // cancelled by it.
                if (trigger.stopsUnit) {
                    stopUnit(acting);
                }
                both();
                // The value is cut down to 1 or 0: a 1 stays 1, and anything else, such as 2,
                // reaches the script as 0.
                mEngine->pushIntParameter(value == 1 ? 1 : 0);
                callFunction(trigger.callbackName);
            });
        break;
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
        fireTriggers(kUnitSuppliedTrigger, filter, both);
        break;
    case kCaptureEndsEvent:
        // A capture that ends with another value fires nothing.
        if (value == 1) {
            fireTriggers(kUnitCapturedTrigger, filter, both);
        }
        break;
    case kLoadingEndsEvent:
        fireTriggers(kUnitOccupiedTrigger, filter, both);
        break;
    case kUnloadingEndsEvent:
        fireTriggers(kUnitUnloadedTrigger, filter, both);
        break;
    case kCargoDestroyedEvent:
        fireTriggers(kBunkerClearedTrigger, filter, both);
        break;
    default:
        break;
    }
}

// Brings plain and area attacks into one form: an attacker, a second object for the script and a
// list of units that the filter may name.
void ScriptManager::onAttackMessage(Message* message) {
    const bool area = message->getId() == kAreaAttackEndsEvent;
    auto* aoe = dynamic_cast<AoeCombatMessage*>(message);
    Unit* attacker = area ? (aoe ? aoe->getAttacker() : nullptr) : unitOf(message);
    Unit* second = area ? (aoe ? aoe->getSecondObject() : nullptr) : otherUnitOf(message);
    // The units whose template or id a filter may name besides the attacker's.
    std::vector<Unit*> others;
    if (area && aoe) {
        others = aoe->getTargets();
    } else if (!area && second) {
        others.push_back(second);
    }
    // True if the parameter is open, or if the attacker or one of the others has the value.
    // Template and id are tested apart, so with (1, 50, 42) the attacker may be of template 50
    // while a target is unit 42.
    const auto anyOf = [&](int param, auto valueOf) {
        if (param == -1 || (attacker && valueOf(attacker) == param)) {
            return true;
        }
        for (Unit* unit : others) {
            if (unit && valueOf(unit) == param) {
                return true;
            }
        }
        return false;
    };
    fireTriggers(
        kUnitHasAttackedTrigger,
        [&](const TriggerData& trigger) {
            // The player test concerns the attacker alone. An attacker without a player passes
            // only a trigger that leaves the player open.
            if (trigger.params[0] != -1 && (!attacker || !attacker->getPlayer() ||
                                            attacker->getPlayer()->getPlayerId() != trigger.params[0])) {
                return false;
            }
            return anyOf(trigger.params[1], [](Unit* unit) { return unit->getTemplateId(); }) &&
                   anyOf(trigger.params[2], [](Unit* unit) { return unit->getId(); });
        },
        [&] {
            // The script gets the attacker, 1 for an area attack or 0, the second object, an array
            // of units and its count. A plain attack sends an empty array and 0, as its one target
            // is already the third argument.
            pushUnit(attacker);
            mEngine->pushIntParameter(area ? 1 : 0);
            pushUnit(second);
            GNArray* hit = GNArray::create();
            for (Unit* unit : area ? others : std::vector<Unit*>()) {
                // Null entries are left out, and the count is taken from the finished array, so
                // the two agree.
                if (unit) {
                    hit->addObject(unit);
                }
            }
            mEngine->pushObjectParameter(hit, "GNArray");
            mEngine->pushIntParameter(static_cast<int>(hit->count()));
        });
}

// Tests two trigger types in a single pass, so they fire in the order in which they stand in the
// list and not one type after the other.
void ScriptManager::onMoveStep(Message* message) {
    Unit* unit = unitOf(message);
    if (!unit) {
        return;
    }
    // Tile and player are fixed here for the whole pass. If a callback moves the unit on, the
    // remaining triggers are still compared with the tile of this step.
    const int32_t column = unit->getColumn();
    const int32_t row = unit->getRow();
    const int32_t playerId = playerIdOf(unit);
    // A callback may take the unit out of the game, while later triggers in the same pass still
    // read from it.
    const gannet::GNRetained<gannet::GNObject> keep(unit);
    matchTriggers(
        [](const TriggerData& trigger) {
            return trigger.type == kEnterTileTrigger || trigger.type == kMovedToTileTrigger;
        },
        [&](const TriggerData& trigger) {
            // The first three parameters, column, row and player, are common to both types. The
            // fourth is a template for one and a squad for the other, so the types need separate
            // tests.
            const auto& p = trigger.params;
            const bool positionMatches = matchesValue(p[0], column) && matchesValue(p[1], row) &&
                                         matchesValue(p[2], playerId);
            if (trigger.type == kEnterTileTrigger && positionMatches && matchesValue(p[3], unit->getTemplateId()) &&
                matchesValue(p[4], unit->getId())) {
                if (trigger.stopsUnit) {
                    stopUnit(unit);
                }
                // Five numbers for this type: column, row, player, template and unit id.
                mEngine->pushIntParameter(column);
                mEngine->pushIntParameter(row);
                mEngine->pushIntParameter(playerId);
                mEngine->pushIntParameter(unit->getTemplateId());
                mEngine->pushIntParameter(unit->getId());
                callFunction(trigger.callbackName);
            }
            if (trigger.type == kMovedToTileTrigger && !trigger.removed && positionMatches &&
                matchesValue(p[3], unit->getSquadId())) {
                if (trigger.stopsUnit) {
                    stopUnit(unit);
                }
                // Four numbers here: column, row, squad and unit id. A script function can't serve
                // both types unless it allows for the different lists.
                mEngine->pushIntParameter(column);
                mEngine->pushIntParameter(row);
                mEngine->pushIntParameter(unit->getSquadId());
                mEngine->pushIntParameter(unit->getId());
                callFunction(trigger.callbackName);
            }
        });
}

// Which unit is the mine depends on the message: the target when a mine is cleared, the acting
// unit when it is found or set off. The filters refuse a missing mine, so the arguments can read
// it.
void ScriptManager::onMineMessage(Message* message) {
    Unit* acting = unitOf(message);
    Unit* other = otherUnitOf(message);
    switch (message->getId()) {
    case kMineDisarmedEvent: {
        // The acting unit clears the mine, the other unit.
        Unit* mine = other;
        fireTriggers(
            kMineDisamedTrigger,
            [mine](const TriggerData& trigger) { return mine && matchesValue(trigger.params[0], playerIdOf(mine)); },
            [=] {
                mEngine->pushIntParameter(mine->getColumn());
                mEngine->pushIntParameter(mine->getRow());
                // The clearing unit may be missing, and the script then gets -1 for its id.
                mEngine->pushIntParameter(acting ? acting->getId() : -1);
            });
        break;
    }
    case kMineRevealedEvent: {
        Unit* mine = acting;
        // The filter here is (player, unit id, template). The last two stand the other way round
        // than in passesUnitFilter(), so (2, 17, -1) means mine 17 of player 2.
        fireTriggers(
            kMineDetectedTrigger,
            [mine](const TriggerData& trigger) {
                return mine && matchesValue(trigger.params[0], playerIdOf(mine)) &&
                       matchesValue(trigger.params[1], mine->getId()) &&
                       matchesValue(trigger.params[2], mine->getTemplateId());
            },
            [=] {
                mEngine->pushIntParameter(mine->getColumn());
                mEngine->pushIntParameter(mine->getRow());
                mEngine->pushIntParameter(mine->getId());
            });
        break;
    }
    case kMineTriggeredEvent: {
        Unit* mine = acting;
        fireTriggers(
            kMineTriggeredTrigger,
            [mine, other](const TriggerData& trigger) {
                return mine && other && matchesValue(trigger.params[0], playerIdOf(mine)) &&
                       matchesValue(trigger.params[1], mine->getId()) &&
                       matchesValue(trigger.params[2], mine->getTemplateId());
            },
            [=] {
                // Column and row are those of the unit that set the mine off, followed by its id
                // and then the mine's. The filter tests the mine alone but demands that both units
                // are there.
                mEngine->pushIntParameter(other->getColumn());
                mEngine->pushIntParameter(other->getRow());
                mEngine->pushIntParameter(other->getId());
                mEngine->pushIntParameter(mine->getId());
            });
        break;
    }
    default:
        break;
    }
}

// Fires for the moment before or after a squad acts. The script gets the kind of step, the order
// and an array of the objects involved.
void ScriptManager::onAiMessage(Message* message, int phase) {
    auto* step = dynamic_cast<AiCallbackMessage*>(message);
    if (!step) {
        return;
    }
    auto* order = dynamic_cast<OrderMessageData*>(step->getObject());
    // A step whose order has a negative id fires nothing. A step without an order goes on, and the
    // script receives null in its place.
    if (order && order->getOrderId() < 0) {
        return;
    }
    fireTriggers(
        kAiCalculationTrigger, [phase](const TriggerData& trigger) { return trigger.params[0] == phase; },
        [&] {
            mEngine->pushIntParameter(step->getKind());
            mEngine->pushObjectParameter(order, "OrderMessageData");
            GNArray* objects = GNArray::create();
            for (gannet::GNObject* object : step->getObjects()) {
                if (object) {
                    objects->addObject(object);
                }
            }
            mEngine->pushObjectParameter(objects, "GNArray");
        });
}

// Both defend types fire without a filter, so a script must check the squad id it receives. The
// order's values are copied before the first callback, and an unknown order still fires, with -1
// in all four.
void ScriptManager::onDefendMessage(Message* message, int type) {
    const int32_t squadId = message->getParam1();
    const OrderValues order = orderValuesOf(message->getParam2());
    fireTriggers(
        type, [](const TriggerData&) { return true; },
        [=] {
            mEngine->pushIntParameter(squadId);
            mEngine->pushIntParameter(order.firstParameter);
            mEngine->pushIntParameter(order.column);
            mEngine->pushIntParameter(order.row);
            mEngine->pushIntParameter(order.secondParameter);
        });
}

// Stores a new trigger from a list of any length. The list (1, 50) becomes 1, 50, -1, -1, -1, -1,
// so whatever the script leaves out stays open.
void ScriptManager::addTrigger(int type, const std::vector<int32_t>& params, bool stopsUnit,
                               const std::string& callbackName, const std::string& triggerName) {
    std::array<int32_t, 6> values;
    values.fill(-1);
    // Takes six values at most and ignores the rest. An empty list copies nothing and leaves six
    // times -1.
    std::copy_n(params.begin(), std::min(params.size(), values.size()), values.begin());
    TriggerManager* triggers = TriggerManager::sharedInstance();
    // This type has its own way into the trigger manager, which takes five values. The sixth is
    // dropped.
    if (type == kMovedToTileTrigger) {
        triggers->addMovedToTileTrigger(values[0], values[1], values[2], values[3], values[4], stopsUnit,
                                        callbackName, triggerName);
        return;
    }
    triggers->push(new TriggerData(type, values[0], values[1], values[2], values[3], values[4], values[5],
                                   callbackName, triggerName, stopsUnit));
}

// A callback may call this in the middle of a pass, which is why matchTriggers() looks at the
// removed flag before it tests a record.
void ScriptManager::removeTrigger(const std::string& triggerName) {
    TriggerManager::sharedInstance()->removeTrigger(triggerName);
}

void ScriptManager::removeAllTriggers() {
    TriggerManager::sharedInstance()->removeAllTriggers();
}

} // namespace kestrelmoor
