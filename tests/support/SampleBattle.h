#pragma once

// The resource kit's sample level with the computer on both sides: the kit's tables and sheets, a
// stand-in for a mission script that keeps every squad busy, and a turn played through to the next.

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/util/Random.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/UnitPathSearch.h"
#include "src/menus/EndScene.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/AiPlayer.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/script/ScriptManager.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"
#include "support/ReplayChecker.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace kmtest {

constexpr int32_t kSampleLevelId = 101;

// A living unit of the side that stands on the map.
inline bool fightsFor(const kestrelmoor::Unit* unit, const kestrelmoor::Player* side) {
    return unit && unit->getPlayer() == side && !unit->isDead() && unit->getTile() && !unit->getTransporter();
}

// The squad's leader first, then its members.
inline std::vector<kestrelmoor::Unit*> squadOf(kestrelmoor::SquadLeaderComponent* leading) {
    std::vector<kestrelmoor::Unit*> units{leading->getLeader()};
    for (kestrelmoor::Unit* member : leading->getMembers()) {
        if (member != leading->getLeader()) {
            units.push_back(member);
        }
    }
    return units;
}

// The mission script's stand-in: before an idle squad of the side whose turn it is acts, it orders an attack
// on the nearest enemy unit that every member can close in on (a squad sent where one member cannot go
// would wait for it for ever); at the end of a turn whose side left its enemy no unit, that side has won.
// The battle's end itself is the test's to send.
class SquadOrderScript : public kestrelmoor::IGameEventReceiver {
public:
    static constexpr int32_t kAttackRadius = 3;

    SquadOrderScript() {
        kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, kestrelmoor::kBeforeSquadActsEvent, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, kestrelmoor::kTurnEndedEvent, kFirstToHear);
    }
    ~SquadOrderScript() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }

    void onGameEvent(kestrelmoor::Message* message) override {
        auto* active = dynamic_cast<kestrelmoor::AiPlayer*>(kestrelmoor::getGameContext()->getObject("active.player"));
        if (!active) {
            return;
        }
        if (auto* callback = dynamic_cast<kestrelmoor::AiCallbackMessage*>(message)) {
            if (beforeSquad) {
                beforeSquad();
            }
            orderIdleSquad(active, callback->getKind());
        } else if (!winner && kestrelmoor::getGameContext()->getInt("game.state") == 1) {
            kestrelmoor::Player* enemy = active->getOpponent();
            if (enemy && enemy->noUnitsLeft()) {
                winner = active;
            }
        }
    }

    kestrelmoor::Player* winner = nullptr;
    // Runs each time a squad is about to act.
    std::function<void()> beforeSquad;

private:
    // Whether the unit has a way, over any number of turns, to some tile within the order's radius of the
    // target.
    static bool canCloseIn(const kestrelmoor::Unit* unit, const kestrelmoor::Unit* target) {
        const kestrelmoor::HexMap* map = kestrelmoor::HexMap::currentMap;
        for (int32_t column = 0; map && column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                if (kestrelmoor::getHexDistance(column, row, target->getColumn(), target->getRow()) > kAttackRadius) {
                    continue;
                }
                if (column == unit->getColumn() && row == unit->getRow()) {
                    return true;
                }
                const kestrelmoor::PathSearchResult path = kestrelmoor::findPath(
                    unit, unit->getColumn(), unit->getRow(), column, row, true, INT_MAX / 2, false, true, nullptr, 0);
                if (path.result == kestrelmoor::kPathFound) {
                    return true;
                }
            }
        }
        return false;
    }

    static void orderIdleSquad(kestrelmoor::AiPlayer* side, int32_t squadId) {
        kestrelmoor::Unit* leader = side->getSquadLeader(squadId);
        kestrelmoor::SquadLeaderComponent* leading = leader ? leader->getSquadLeaderComponent() : nullptr;
        if (!leading || !leader->getTile() || kestrelmoor::ScriptManager::getSquadOrderCount(squadId) != 0) {
            return;
        }
        const std::vector<kestrelmoor::Unit*> squad = squadOf(leading);
        kestrelmoor::Unit* nearest = nullptr;
        int32_t distance = INT_MAX;
        for (const auto& [unitId, unit] : kestrelmoor::Unit::getUnitRegistry()) {
            if (!fightsFor(unit, side->getOpponent())) {
                continue;
            }
            const int32_t away =
                kestrelmoor::getHexDistance(leader->getColumn(), leader->getRow(), unit->getColumn(), unit->getRow());
            if (away >= distance) {
                continue;
            }
            bool reachable = true;
            for (const kestrelmoor::Unit* member : squad) {
                reachable = reachable && (!member->getTile() || canCloseIn(member, unit));
            }
            if (reachable) {
                distance = away;
                nearest = unit;
            }
        }
        if (nearest) {
            kestrelmoor::ScriptManager::addOrder(squadId, nearest->getColumn(), nearest->getRow(), -1, kAttackRadius,
                                                 kestrelmoor::Order::kAttack);
        }
    }
};

// A battle fixture on the kit's tables and battle sheets.
class SampleBattleFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        loadKit();
    }

    // The kit's files, battle sheets and tables; again after nextBattle, which drops them.
    void loadKit() {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        mvutil::setRandomSeed(kestrelmoor::cosmeticRandom(), 1);
        for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getBattleSpriteSheets(0)) {
            ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(sheet)) << sheet.name;
        }
        kestrelmoor::LevelData::resetAllTablesForTesting();
        kestrelmoor::LevelData::loadTileFile();
        kestrelmoor::LevelData::loadUnitFile();
        kestrelmoor::LevelData::loadLevelFile();
    }

    // The sample level with both sides computers, the game's random state seeded; null when it cannot be
    // built.
    kestrelmoor::GameScene* newComputerBattle(uint64_t seed) {
        // The level's own mission would order the squads and end the battle; the stand-in does both here.
        withoutLevelScript = true;
        kestrelmoor::GameSetup setup = setupOf(kestrelmoor::GameSetup::kSinglePlayer);
        setup.computerOnBothSides = true;
        if (!newBattle(kSampleLevelId, setup)) {
            return nullptr;
        }
        mvutil::setRandomSeed(mvutil::defaultRandom(), seed);
        runBattle();
        return battle.get();
    }

    // The active computer plays its turn and the turn screen after it is played through, until the next
    // turn begins or the turn just ended was a winning one.
    void playTurn(const SquadOrderScript& script) {
        playTurn([&script] { return script.winner != nullptr; });
    }

    // The same, until the next turn begins or the battle is decided.
    void playTurn(const std::function<bool()>& decided) {
        kestrelmoor::Player* ending = activePlayer();
        MessageLog started({kestrelmoor::kTurnBeginsEvent});
        kestrelmoor::dispatchMessageNow(kestrelmoor::kTurnMayProceedEvent);
        kestrelmoor::TurnHandler* turns = battle->getTurnHandler();
        for (int frame = 0; frame < 60 * 60; ++frame) {
            runFrames(1);
            if (decided()) {
                return;
            }
            if (turns->isPlayButtonShown()) {
                turns->getOverlay()->performTap();
            }
            if (!started.entries.empty() && activePlayer() != ending) {
                return;
            }
        }
        ADD_FAILURE() << "the next turn did not begin";
    }

    // The winning turn again from its snapshot, in fast playback for the loser: the units and the random
    // state must be those the turn left.
    void expectWinningTurnReplaysAsPlayed(const SquadOrderScript& script) {
        const std::string scratch = folders->writablePath("replay-check.bin");
        const TurnOutcome played = outcomeOf(battle.get(), scratch);
        ASSERT_TRUE(kestrelmoor::ActionRecorder::sharedInstance()->hasRecordedActions()) << "the winning turn was kept";
        TurnOutcome again;
        ASSERT_TRUE(replayRecordedTurn(*stepper, script.winner->getOpponent(),
                                       [&] { again = outcomeOf(battle.get(), scratch); }));
        expectSameOutcome(played, again);
    }

    // After the battle's end: the end scene takes over once its transition has run (a transition left
    // pending would keep the battle, and its receivers, into the next test).
    void expectEndSceneShown() {
        for (int frame = 0; frame < 240 && !dynamic_cast<kestrelmoor::EndScene*>(runningScene()); ++frame) {
            runFrames(1);
        }
        EXPECT_NE(dynamic_cast<kestrelmoor::EndScene*>(runningScene()), nullptr);
    }

    static gannet::GNScene* runningScene() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }
};

} // namespace kmtest
