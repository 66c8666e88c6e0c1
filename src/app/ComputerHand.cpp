/*
 * Events set flags and step() acts on them frame by frame: the start of a turn marks it as
 * pending, step() turns it into a list of unit ids once game.state is 1, and act() then gives at
 * most one order per call. After an order mAwaited holds the id of the event that ends it, and no
 * further order follows until that event comes or kActionTimeout passes. When the list runs out,
 * the end-turn button's handler is called. The two choosers are static and read just the map and
 * the unit registry.
 */
#include "src/app/ComputerHand.h"

#include "gannet/base/GNDirector.h"
#include "src/combat/CombatRules.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/NotificationManager.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/AiEvaluation.h"
#include "src/players/Player.h"
#include "src/rules/GameSetup.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

#include <climits>

namespace kestrelmoor {

namespace {

// A step costs at least this: no tile farther away can be reached with the unit's action points.
constexpr int32_t kLeastStepCost = 1;
// Closing in counts for more than the ground.
constexpr int32_t kDistanceWeight = 100;

GameScene* runningBattle() {
    return dynamic_cast<GameScene*>(gannet::GNDirector::sharedDirector()->getRunningScene());
}

// A unit without a player counts as nobody's enemy, and one without a tile has no place to measure
// to or attack.
bool isLiveEnemyOf(const Unit* unit, const Unit* other) {
    return other && other->getPlayer() && other->getPlayer() != unit->getPlayer() && !other->isDead() &&
           other->getTile();
}

// Hex steps to the nearest live enemy from the place; INT_MAX without one.
int32_t distanceToEnemy(const Unit* unit, int32_t column, int32_t row) {
    int32_t nearest = INT_MAX;
    for (const auto& [id, other] : Unit::getUnitRegistry()) {
        if (isLiveEnemyOf(unit, other)) {
            nearest = std::min(nearest, getHexDistance(column, row, other->getColumn(), other->getRow()));
        }
    }
    return nearest;
}

} // namespace

ComputerHand* ComputerHand::create() {
    return gannet::gnCreateAutoreleased<ComputerHand>([](ComputerHand* hand) { return hand->init(); });
}

// The destructor takes the receiver off again, so the dispatcher keeps no pointer to a hand that
// is gone.
bool ComputerHand::init() {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t id : {kTurnBeginsEvent, kMoveStartsEvent, kMoveEndsEvent, kAttackEndsEvent, kBattleOverEvent}) {
        dispatcher->addReceiver(this, id, 0);
    }
    return true;
}

ComputerHand::~ComputerHand() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

// Only flags change here; the orders themselves come from step(), outside the dispatch.
void ComputerHand::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    switch (message->getId()) {
    case kTurnBeginsEvent: {
        auto* turn = dynamic_cast<PlayerMessage*>(message);
        GameScene* battle = runningBattle();
        const bool online = getGameContext()->getInt("game.mode") == GameSetup::kOnlineMatch;
        if (turn && online && turn->getPlayer() && turn->getPlayer() == getLocalPlayer() &&
            !ActionRecorder::isReplaying() && !(battle && battle->isOnlineMatchEnded())) {
            // Clearing mPlaying keeps act() off the old unit list until startTurn() has built the
            // new one.
            mTurnPending = true;
            mPlaying = false;
        }
        break;
    }
    case kMoveStartsEvent:
        mStarted = true;
        break;
    case kMoveEndsEvent:
    case kAttackEndsEvent:
        // With no wait open mAwaited is -1, and an end event changes nothing.
        if (message->getId() == mAwaited) {
            mAwaited = -1;
        }
        break;
    case kBattleOverEvent:
        mTurnPending = false;
        mPlaying = false;
        break;
    default:
        break;
    }
}

// A pending turn waits here, over as many frames as it takes, until the battle runs and its state
// is 1. The wait for an action comes before the checks for popups and blocked input, so its clock
// runs on while a popup is up: at 0.05 seconds a frame the 20 seconds are over after about 400
// frames.
void ComputerHand::step(float dt) {
    GameScene* battle = runningBattle();
    if (mTurnPending && battle && getGameContext()->getInt("game.state") == 1) {
        mTurnPending = false;
        startTurn(getLocalPlayer());
    }
    if (!mPlaying || !battle) {
        return;
    }
    if (mAwaited >= 0) {
        mWaited += dt;
        if (mWaited < kActionTimeout) {
            return;
        }
        mAwaited = -1;
    }
    NotificationManager* notifications = NotificationManager::peekSharedInstance();
    // The next order is held back while a tap would not count either, while a recorded turn is
    // replayed and while a popup waits for its answer.
    if (isInputBlocked() || ActionRecorder::isReplaying() || (notifications && notifications->hasNotifications())) {
        return;
    }
    act();
}

void ComputerHand::startTurn(Player* player) {
    mPlayer = player;
    mUnitIds.clear();
    mNext = 0;
    mMoved = false;
    mAwaited = -1;
    if (!player) {
        return;
    }
    GameScene* battle = runningBattle();
    // At round 30 or later the turn is not played: the surrender goes out first, naming the
    // player, then the end of the battle. The return leaves mPlaying false, so act() never runs
    // for this turn.
    if (battle && battle->getTurnHandler() && battle->getTurnHandler()->getCurrentRound() >= kMostRounds) {
        // As the pause popup gives up a battle.
        PlayerMessage surrender(kSurrenderEvent, 0, 0, player);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&surrender);
        Message over(kBattleOverEvent, 0, 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
        return;
    }
    // Ids are kept instead of pointers because a unit can die before its place in the list comes
    // up; act() looks each one up again.
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        if (unit && unit->getPlayer() == player && !unit->isDead() && unit->getTile()) {
            mUnitIds.push_back(id);
        }
    }
    mPlaying = true;
}

// Call this before sending the task: an end event that fires during the sending then finds
// mAwaited set and clears it. Set afterwards, it would miss that event and the turn would stand
// still until the timeout.
void ComputerHand::await(int32_t eventId) {
    mAwaited = eventId;
    mWaited = 0.0f;
}

// Units with nothing to do are passed over within one call; the first order given ends the call. A
// unit with no enemy in reach takes two calls: the first walks it and leaves mNext on it with
// mMoved set, the second attacks from the new tile or passes on to the next unit.
void ComputerHand::act() {
    while (mNext < mUnitIds.size()) {
        Unit* unit = Unit::getUnitById(mUnitIds[mNext]);
        // An earlier order of this turn may have changed things since the list was made, so each
        // entry is checked anew.
        if (!unit || unit->isDead() || !unit->getTile() || unit->getPlayer() != mPlayer) {
            ++mNext;
            mMoved = false;
            continue;
        }
        // An attack is tried before a walk and finishes the unit's turn, so mNext moves on before
        // the task is sent.
        if (Unit* target = chooseTarget(unit)) {
            ++mNext;
            mMoved = false;
            await(kAttackEndsEvent);
            CombatTaskData attack(kStartCombatTask, unit, target, false, false);
            unit->sendTask(&attack);
            return;
        }
        // A unit that has walked gets no second destination; without this it could keep walking as
        // long as points are left.
        HexTile* destination = mMoved ? nullptr : chooseDestination(unit);
        if (!destination) {
            ++mNext;
            mMoved = false;
            continue;
        }
        mMoved = true;
        // As a tap on a tile of the shown range, and a second tap on it, move the unit.
        unit->getContext()->setObject(
            "unit.path", Path::create(unit, destination->getMapPositionX(), destination->getMapPositionY(), true,
                                      true, false, 1, false));
        await(kMoveEndsEvent);
        // Cleared right before the task, so that only a move starting during the send sets it. If
        // it is still false afterwards the wait is dropped, but mMoved stays true and the same
        // walk is not asked for again.
        mStarted = false;
        ActionTaskData::send(unit, kMoveTask, 0, 0, false);
        if (!mStarted) {
            // Refused: nothing to wait for.
            mAwaited = -1;
        }
        return;
    }
    endTurn();
}

void ComputerHand::endTurn() {
    // Cleared before the button's handler runs, so that step() gives no more orders for a turn
    // that is ending.
    mPlaying = false;
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->onEndTurnPressed(nullptr);
    }
}

// Every tile in reach is scored as minus 100 times its distance to the nearest enemy, plus the
// ground's score. Walking from 5 steps away to 3 raises the first part from -500 to -300, so worse
// ground outweighs it only by more than 200 points.
HexTile* ComputerHand::chooseDestination(Unit* unit) {
    HexMap* map = HexMap::currentMap;
    const int32_t points = unit->getActionPoints();
    if (!map || points < kLeastStepCost || (unit->usesFuel() && unit->getFuel() <= 0)) {
        return nullptr;
    }
    const int32_t column = unit->getColumn();
    const int32_t row = unit->getRow();
    const int32_t here = distanceToEnemy(unit, column, row);
    // Without an enemy there is nothing to walk towards, and INT_MAX times the weight would
    // overflow below.
    if (here == INT_MAX) {
        return nullptr;
    }
    HexTile* best = nullptr;
    // Staying put sets the score to beat; a tile that only equals it is not worth the walk.
    int32_t bestScore = -here * kDistanceWeight + scoreTileSimple(unit->getTile(), unit);
    for (int32_t y = 0; y < map->getHeight(); ++y) {
        for (int32_t x = 0; x < map->getWidth(); ++x) {
            const int32_t steps = getHexDistance(column, row, x, y);
            HexTile* tile = map->getTileAt(x, y);
            // These cheap tests spare the path search: with 4 action points a tile 5 steps away is
            // out at once. The unit's own tile, at 0 steps, is left out too.
            if (steps < 1 || steps * kLeastStepCost > points || !tile || !canStandOn(tile, unit, nullptr) ||
                isTileBlockedFor(unit, tile)) {
                continue;
            }
            const int32_t score = -distanceToEnemy(unit, x, y) * kDistanceWeight + scoreTileSimple(tile, unit);
            // Comparing scores first means a path is searched only for a tile that would become
            // the best.
            if (score <= bestScore) {
                continue;
            }
            // The path is built with the same options as in act(), so the route judged here is the
            // kind the unit is then given.
            const Path* path = Path::create(unit, x, y, true, true, false, 1, false);
            // A tile refused here leaves bestScore alone, so a lower-scoring tile that can be
            // reached may still win. For units that use fuel the cost must fit both the points and
            // the fuel.
            if (!path || !path->isFound() || path->getCost() > points ||
                (unit->usesFuel() && path->getCost() > unit->getFuel())) {
                continue;
            }
            best = tile;
            bestScore = score;
        }
    }
    return best;
}

// Among equals the first in the registry stays: with healths of 7, 4 and 4 the first unit with 4
// is taken.
Unit* ComputerHand::chooseTarget(Unit* unit) {
    Unit* weakest = nullptr;
    for (const auto& [id, other] : Unit::getUnitRegistry()) {
        if (isLiveEnemyOf(unit, other) && canAttackUnit(unit, other, true, false, nullptr) &&
            (!weakest || other->getHealth() < weakest->getHealth())) {
            weakest = other;
        }
    }
    return weakest;
}

} // namespace kestrelmoor
