/*
 * Checks where a minelayer may lay mines, what a tap on a neighbouring tile does, and how laying
 * is paid for, reported and offered as a button. The fixture puts an armed layer on tile (4, 4),
 * attaches the component and collects the tiles around it. The tests occupy some of those tiles,
 * switch the mode on with a task or a button press, and then send a tap. Outcomes are read from
 * the component, the tile, the ammunition and the recorders for unit events, analytics and quests.
 */
#include "src/units/MinelayerComponent.h"

#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/rules/HexGrid.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "support/CombatFixture.h"
#include "support/GameAnalyticsHits.h"
#include "support/QuestEventNames.h"
#include "support/UnitEventLog.h"

#include "src/util/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::MinelayerComponent;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

class MinelayerComponentTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        kestrelmoor::UnitFactory::sharedInstance();
        layer = armedUnit(kLayerType, me, 4, 4);
        layer->getContext()->setParent(kestrelmoor::getGameContext());
        component = MinelayerComponent::create(layer, 0, "minelayer");
        layer->addComponent(component);
        layer->setMinelayerComponent(component);
        const std::vector<int> ring = kestrelmoor::getTileRing(4, 4, 1, 0);
        // The first three ints are skipped and the rest are read as x, y pairs: indexes 3 and 4
        // give around[0], 13 and 14 give around[5]. Testing i + 1 keeps the second read inside the
        // vector.
        for (size_t i = 3; i + 1 < ring.size(); i += 2) {
            around.emplace_back(ring[i], ring[i + 1]);
        }
    }
    void TearDown() override {
        // The button tests store the layer in the game context, so the entry is cleared before the
        // base fixture tears down.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        CombatFixture::TearDown();
    }

    // The mine gets its map position and is also added to the tile, so it can be found from either
    // side. With revealed left at false it stands for a mine its opponent has not discovered.
    TestUnit* mineAt(kestrelmoor::Player* owner, std::pair<int32_t, int32_t> place, bool revealed = false) {
        TestUnit* mine = TestUnit::create(kMineType, owner, 5);
        kmtest::TestMine::addTo(mine, revealed);
        mine->setMapPosition(place.first, place.second);
        tile(place.first, place.second)->addUnit(mine);
        return mine;
    }
    // Returns plain pointers taken from the component's own holders. Call it again after a task or
    // a tap, because the list changes with them.
    std::vector<HexTile*> candidates() const {
        std::vector<HexTile*> tiles;
        for (const auto& held : component->getCandidateTiles()) {
            tiles.push_back(held.get());
        }
        return tiles;
    }
    // Compares tile pointers, so a place counts as offered only if the component holds the very
    // tile object of the map.
    bool offered(std::pair<int32_t, int32_t> place) const {
        const std::vector<HexTile*> tiles = candidates();
        return std::find(tiles.begin(), tiles.end(), tile(place.first, place.second)) != tiles.end();
    }
    // The handled flag is cleared first, so a value of 1 read afterwards was set by this tap and
    // not by an earlier one.
    void tap(std::pair<int32_t, int32_t> place) {
        layer->getContext()->setObject("selection.handled", nullptr);
        kestrelmoor::TaskData tapped(33, place.first, place.second);
        layer->sendTask(&tapped);
    }

    TestUnit* layer = nullptr;
    MinelayerComponent* component = nullptr;
    // Neighbours of (4, 4) in ring order; the tests address them by index and use different ones
    // to keep their set-ups apart.
    std::vector<std::pair<int32_t, int32_t>> around;
};

TEST_F(MinelayerComponentTest, OnlyFreeNeighboursWithoutAKnownMineAreOffered) {
    ASSERT_EQ(around.size(), 6u);
    placeUnit(kTankType, enemy, around[0].first, around[0].second, kGroundLayer);
    placeUnit(kTankType, enemy, around[1].first, around[1].second, kAircraftLayer);
    TestUnit* ownSub = placeUnit(kSubType, me, around[2].first, around[2].second, kSubmergedLayer);
    TestUnit* hiddenSub = placeUnit(kSubType, enemy, around[3].first, around[3].second, kSubmergedLayer);
    hiddenSub->setHiddenByFog(true, 0.0f);
    mineAt(me, around[4]);
    mineAt(enemy, around[5], true);
    // Asked after all six neighbours are set up, so the candidates read below reflect them. Only
    // around[1] and around[3] remain.
    ASSERT_TRUE(component->canLayMine());
    EXPECT_FALSE(offered(around[0])) << "a ground unit blocks";
    EXPECT_TRUE(offered(around[1])) << "a flying aircraft does not";
    EXPECT_FALSE(offered(around[2])) << "an own submarine blocks";
    EXPECT_TRUE(offered(around[3])) << "an invisible enemy submarine gives nothing away";
    EXPECT_FALSE(offered(around[4])) << "an own mine";
    EXPECT_FALSE(offered(around[5])) << "a revealed mine";
    EXPECT_FALSE(offered({4, 4}));
    (void)ownSub;
}

TEST_F(MinelayerComponentTest, ATapOnAHiddenEnemyMineRevealsItAndLaysNothing) {
    TestUnit* hidden = mineAt(enemy, around[0]);
    UnitEventLog log({124, 125, 131});
    kestrelmoor::TaskData on(111, MinelayerComponent::kMode, 0);
    layer->sendTask(&on);
    // The undiscovered enemy mine does not remove its tile from the offer; otherwise the missing
    // candidate would betray it.
    ASSERT_TRUE(offered(around[0]));
    tap(around[0]);
    EXPECT_TRUE(hidden->getMineComponent()->isRevealed());
    EXPECT_EQ(log.count('M', 124), 1u);
    EXPECT_EQ(log.count('M', 125), 1u);
    EXPECT_EQ(log.count('M', 131), 0u) << "nothing laid";
    EXPECT_TRUE(component->isTargeting()) << "the mode stays on";
    EXPECT_FALSE(component->acceptsNextTap());
    EXPECT_FALSE(offered(around[0])) << "revealed now";
}

TEST_F(MinelayerComponentTest, ATapOnACandidateLaysAnOwnMinePaidWithAmmunition) {
    UnitEventLog log({131, 132, 24});
    kestrelmoor::TaskData on(111, MinelayerComponent::kMode, 0);
    layer->sendTask(&on);
    // Read before the tap so that the price, 2, shows as a difference whatever amount the fixture
    // hands out.
    const int32_t ammo = handlerOf(layer)->getAmmo();
    tap(around[2]);
    kestrelmoor::Unit* mine = tile(around[2].first, around[2].second)->getMine();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getPlayer(), me);
    EXPECT_EQ(handlerOf(layer)->getAmmo(), ammo - 2);
    EXPECT_EQ(log.count('M', 131), 1u);
    EXPECT_EQ(log.count('M', 132), 1u);
    EXPECT_TRUE(component->getCandidateTiles().empty());
    EXPECT_EQ(layer->getContext()->getInt("selection.handled"), 1) << "the tap is no move order";
}

TEST_F(MinelayerComponentTest, ALaidMineIsAPurchaseOfItsTemplateAndALocalSidesQuest) {
    kmtest::GameAnalyticsHits hits;
    const kmtest::ScopedQuestEventNames questNames;
    struct Case {
        std::string name;
        bool enemyLays;
        std::vector<std::string> quests;
    };
    const std::vector<Case> cases = {
        {"local side", false, {"QUEST_EVENT_ABILITIES_LAY_MINES"}},
        {"other side", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both recorders start afresh for each case, so the lists compared below hold this case's
        // entries alone.
        hits.restartWithProfile();
        kmtest::ScopedQuestEventNames::clear();
        layer->setPlayer(c.enemyLays ? enemy : me);
        kestrelmoor::TaskData on(111, MinelayerComponent::kMode, 0);
        layer->sendTask(&on);
        // Each side gets its own tile. The first case's mine is still on around[2] and would
        // satisfy the getMine() check even if nothing had been laid.
        const std::pair<int32_t, int32_t> place = around[c.enemyLays ? 3 : 2];
        tap(place);
        ASSERT_NE(tile(place.first, place.second)->getMine(), nullptr);
        const std::string name = kestrelmoor::UnitTemplate::getById(kMineType)->analyticsName;
        // The purchase is expected for both sides; only the quest list differs between the cases.
        EXPECT_EQ(hits.withAchievements(),
                  std::vector<std::string>{"UNIT|PURCHASED|" + name + "|2"});
        EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(), c.quests);
    }
}

TEST_F(MinelayerComponentTest, TheHandlerRefusesAtTwentyMinesOrWithoutPayment) {
    kestrelmoor::getGameContext()->setObject("active.selection", layer);
    kestrelmoor::InteractionButtonHandler* handler = kestrelmoor::InteractionButtonHandler::sharedInstance();
    kestrelmoor::MenuButtonToggleSprite* button = component->getButton();
    ASSERT_NE(button, nullptr);

    // One round is less than the price of 2, so the press is refused. The button must also fall
    // back to untoggled, or it would show a mode that is not on.
    handlerOf(layer)->setAmmo(1);
    button->activate();
    EXPECT_EQ(handler->getShownSubtitles().back(), "T_INSUFFICIENT_AMMO");
    EXPECT_FALSE(button->isToggled());
    EXPECT_FALSE(component->isTargeting());

    handlerOf(layer)->setAmmo(9);
    button->activate();
    EXPECT_TRUE(component->isTargeting());
    // A second press leaves the mode again, which also gives the limit check below a clean start.
    button->activate();
    EXPECT_FALSE(component->isTargeting());

    // These mines are added to the player only and never put on a tile, so the limit has to be
    // counted from the player's units. Ammunition is still 9, which rules out payment as the
    // reason for the refusal.
    for (int32_t i = 0; i < MinelayerComponent::kMineLimit; ++i) {
        TestUnit* mine = TestUnit::create(kMineType, me, 5);
        kmtest::TestMine::addTo(mine, false);
        me->addUnit(mine);
    }
    button->activate();
    EXPECT_EQ(handler->getShownSubtitles().back(), "T_MULTIPLAYER_LIMIT_REACHED");
    EXPECT_FALSE(button->isToggled());
    EXPECT_FALSE(component->isTargeting());
}

TEST_F(MinelayerComponentTest, AMinelayerWithoutWhatPaysIsNotOfferedTheButton) {
    kestrelmoor::getGameContext()->setObject("active.selection", layer);
    EXPECT_EQ(MinelayerComponent::getActiveSelectionButton(), component->getButton());
    // The button was found just before with the same selection, so the missing attack handler
    // alone makes the lookup return null.
    layer->setAttackHandler(nullptr);
    EXPECT_EQ(MinelayerComponent::getActiveSelectionButton(), nullptr);
}

} // namespace
