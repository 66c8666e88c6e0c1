/*
 * Plays an engineer at (3, 3) through a build: a template is chosen, neighbouring tiles are
 * offered, and a tap on one of them places the unit and uses up supply load. The tests send tasks
 * to the engineer or press the builder's buttons, then compare the component's tile list and
 * waiting state with the map, the load and the logged messages. A choice has to come before the
 * tap, which is judged against the tiles offered for the chosen option.
 */
#include "src/units/BuilderComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"

#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/rules/HexGrid.h"
#include "src/units/SupplyComponent.h"
#include "src/units/UnitMine.h"
#include "src/util/AnalyticsEvents.h"
#include "support/BuildTransformFixture.h"
#include "support/GameAnalyticsHits.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::BuilderComponent;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::UnitEventLog;

class BuilderComponentTest : public kmtest::BuildTransformFixture {
protected:
    void SetUp() override {
        BuildTransformFixture::SetUp();
        engineer = spawn(kEngineerType, me, 3, 3);
        ASSERT_NE(engineer, nullptr);
        builder = engineer->getBuilderComponent();
        ASSERT_NE(builder, nullptr);
        // The ring is one flat list of ints: index 0 holds the count, 1 and 2 the centre, so the
        // first neighbour's column and row are at 3 and 4 and the sixth's at 13 and 14.
        const std::vector<int> ring = kestrelmoor::getTileRing(3, 3, 1, 0);
        // The count, then the centre, then the six neighbours.
        for (size_t i = 3; i + 1 < ring.size(); i += 2) {
            around.emplace_back(ring[i], ring[i + 1]);
        }
        // The tests index into this list without checking, so a start position too close to the
        // map edge has to stop them here.
        ASSERT_EQ(around.size(), 6u);
    }

    // Compares tile pointers, so a place counts as offered only if the builder holds the map's own
    // tile object for it.
    bool offered(std::pair<int32_t, int32_t> place) const {
        const HexTile* wanted = tile(place.first, place.second);
        const auto& tiles = builder->getBuildTiles();
        return std::any_of(tiles.begin(), tiles.end(), [wanted](const auto& held) { return held.get() == wanted; });
    }
    // A marker sprite can exist while detached or hidden, so all three conditions are needed
    // before it counts as shown.
    static bool shows(HexTile* at, HexTile::Marker marker) {
        gannet::GNSprite* sprite = at->getMarkerSprite(marker);
        return sprite && sprite->getParent() && sprite->isVisible();
    }
    // Sends the choice straight to the engineer as task 111, without pressing a button. Task 112
    // with the same two parameters takes the choice back.
    void chooseBunker() { send(engineer, 111, BuilderComponent::kModeBase, kBunkerType); }
    // Buttons are told apart by tag, which is the mode base plus the template id. The same sum is
    // the interaction mode while that option is chosen. The pointer stays owned by the builder's
    // list and is null when there is no such button.
    kestrelmoor::MenuButtonToggleSprite* buttonOf(int32_t templateId) const {
        for (const auto& button : builder->getBuildButtons()) {
            if (button->getTag() == BuilderComponent::kModeBase + templateId) {
                return button.get();
            }
        }
        return nullptr;
    }

    Unit* engineer = nullptr;
    BuilderComponent* builder = nullptr;
    std::vector<std::pair<int32_t, int32_t>> around;
};

// Having an option and being able to build it are separate questions. The barrier has a button and
// passes buildsTemplate, yet canBuild refuses it for want of a tile; the tank fails both.
TEST_F(BuilderComponentTest, OneButtonPerOptionAndOnlyOptionsWithATileCanBeBuilt) {
    ASSERT_EQ(builder->getBuildButtons().size(), 2u);
    EXPECT_NE(buttonOf(kBunkerType), nullptr);
    EXPECT_NE(buttonOf(kBarrierType), nullptr);
    EXPECT_EQ(builder->getTypeId(), 14);
    struct Case {
        const char* name;
        int32_t templateId;
        bool buildable;
    };
    const Case cases[] = {
        {"a bunker on grass", kBunkerType, true},
        {"a barrier allows no tile type", kBarrierType, false},
        {"a template the builder has no option for", kTankType, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builder->canBuild(c.templateId), c.buildable) << c.name;
        EXPECT_EQ(builder->buildsTemplate(c.templateId), c.templateId != kTankType) << c.name;
    }
    // The same template passed canBuild in the loop above, so disabling alone explains the
    // refusal.
    builder->disable();
    EXPECT_FALSE(builder->canBuild(kBunkerType)) << "disabled";
}

TEST_F(BuilderComponentTest, ABuilderWithoutSupplyComponentOffersNoBuild) {
    Unit* lonely = spawn(kLonelyEngineerType, me, 6, 1);
    BuilderComponent* component = lonely->getBuilderComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_FALSE(component->canBuild(kBunkerType));
}

TEST_F(BuilderComponentTest, OnlyFreeNeighboursWithoutAKnownMineAreOffered) {
    // The single 1 makes one water tile, which must be among the engineer's neighbours; that is
    // asserted below before the test relies on it.
    makeBuildMap({"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 1 0 0 0", "0 0 0 0 0 0 0 0",
                  "0 0 0 0 0 0 0 0"});
    // The map was replaced, so both pointers from SetUp are set again. The neighbour list stays
    // usable because the engineer returns to (3, 3).
    engineer = spawn(kEngineerType, me, 3, 3);
    builder = engineer->getBuilderComponent();
    ASSERT_NE(builder, nullptr);
    spawn(kTankType, enemy, around[0].first, around[0].second);
    // The last argument is whether the mine is revealed. An own mine blocks its tile even when
    // unrevealed, while an enemy mine blocks it only once revealed.
    mineAt(me, around[1].first, around[1].second, false);
    mineAt(enemy, around[2].first, around[2].second, true);
    mineAt(enemy, around[3].first, around[3].second, false);
    ASSERT_TRUE(builder->canBuild(kBunkerType));
    EXPECT_FALSE(offered(around[0])) << "a unit stands there";
    EXPECT_FALSE(offered(around[1])) << "an own mine";
    EXPECT_FALSE(offered(around[2])) << "a revealed enemy mine";
    EXPECT_TRUE(offered(around[3])) << "a hidden enemy mine gives nothing away";
    EXPECT_FALSE(offered({3, 3})) << "the builder's own tile";
    const bool waterAround = std::any_of(around.begin(), around.end(), [this](auto place) {
        return tile(place.first, place.second)->getTileType() == 1;
    });
    // Without this check the loop below could find no water at all and pass without testing
    // anything.
    ASSERT_TRUE(waterAround);
    for (const auto& place : around) {
        if (tile(place.first, place.second)->getTileType() == 1) {
            EXPECT_FALSE(offered(place)) << "water is not among the option's tile types";
        }
    }
}

// The load of 30 is exactly the bunker's cost: the button test below refuses 29 and accepts 30.
// The comparison therefore has to include equality, and the load ends at 0.
TEST_F(BuilderComponentTest, ALoadEqualToTheCostBuildsAnUnownedUnitOwnedByTheBuildersIndex) {
    kmtest::GameAnalyticsHits hits;
    hits.restartWithProfile();
    // The engineer changes sides before building, so the owner index of 1 checked below has to
    // match its current player and not the one it was spawned for.
    engineer->setPlayer(enemy);
    kestrelmoor::getGameContext()->setObject("active.player", enemy);
    ASSERT_EQ(engineer->getSupplyComponent()->getSupplyLoad(), 30);
    UnitEventLog log({131, 132, 24, 94});
    chooseBunker();
    ASSERT_TRUE(builder->isWaitingForTile());
    ASSERT_TRUE(offered(around[0]));
    EXPECT_TRUE(shows(tile(around[0].first, around[0].second), HexTile::Marker::BunkerIcon));
    tap(engineer, around[0].first, around[0].second);
    Unit* built = tile(around[0].first, around[0].second)->getUnit();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getTemplateId(), kBunkerType);
    // The bunker has no player, and its link to the builder's side is kept only in the owner
    // index.
    EXPECT_EQ(built->getPlayer(), nullptr);
    EXPECT_EQ(built->getOwnerIndex(), 1);
    EXPECT_EQ(engineer->getSupplyComponent()->getSupplyLoad(), 0);
    EXPECT_EQ(log.count('M', 131), 1u);
    EXPECT_EQ(log.count('M', 132), 1u);
    EXPECT_EQ(log.count('M', 24), 1u);
    EXPECT_EQ(log.count('M', 94), 1u);
    EXPECT_TRUE(builder->getBuildTiles().empty());
    // This flag marks the tap as taken. The builder respects it as well: a tap that arrives with
    // the flag already set builds nothing.
    EXPECT_EQ(engineer->getContext()->getInt("selection.handled"), 1);
    EXPECT_EQ(hits.withAchievements().size(), 1u) << "reported as a unit purchase";
}

TEST_F(BuilderComponentTest, ATapOnAHiddenEnemyMineRevealsItAndBuildsNothing) {
    Unit* mine = mineAt(enemy, around[1].first, around[1].second, false);
    UnitEventLog log({124, 125, 131, 132});
    chooseBunker();
    // The mined tile has to be offered first. Otherwise the tap would count as one on a tile that
    // is no build tile, which also builds nothing but for another reason.
    ASSERT_TRUE(offered(around[1]));
    tap(engineer, around[1].first, around[1].second);
    EXPECT_TRUE(mine->getMineComponent()->isRevealed());
    EXPECT_EQ(log.count('M', 124), 1u);
    EXPECT_EQ(log.count('M', 125), 1u);
    EXPECT_EQ(log.count('M', 131), 0u);
    EXPECT_EQ(engineer->getSupplyComponent()->getSupplyLoad(), 30) << "nothing paid";
    EXPECT_TRUE(builder->isWaitingForTile()) << "the option stays chosen";
    // The offer is refreshed after the reveal: the mined tile drops out while its neighbour
    // remains, so the player can tap again without choosing anew.
    EXPECT_FALSE(offered(around[1])) << "revealed now";
    EXPECT_TRUE(offered(around[2]));
}

TEST_F(BuilderComponentTest, LeavingTheModeDropsTheChoiceButATapOnAnotherTileKeepsIt) {
    struct Case {
        const char* name;
        std::function<void()> action;
        bool staysChosen;
    };
    const Case cases[] = {
        {"a tap on a tile that is no build tile", [this] { tap(engineer, 7, 0); }, true},
        {"a tap another component took", [this] {
             // The flag is set before the tap arrives. The tile is one that a bunker could be
             // built on, so the flag alone accounts for the lost choice and the missing unit.
             engineer->getContext()->setObject("selection.handled", kestrelmoor::Integer::create(1));
             kestrelmoor::TaskData tapped(33, around[0].first, around[0].second);
             engineer->sendTask(&tapped);
         }, false},
        {"deselection", [this] { send(engineer, 29); }, false},
        {"a move ended", [this] { send(engineer, 66); }, false},
        {"the button turned off", [this] { send(engineer, 112, BuilderComponent::kModeBase, kBunkerType); }, false},
    };
    // The first case leaves the option chosen, so the second round also covers choosing an option
    // that is already active. No case may build or pay, which is why the load is still 30 after
    // the loop.
    for (const Case& c : cases) {
        chooseBunker();
        ASSERT_TRUE(builder->isWaitingForTile()) << c.name;
        c.action();
        EXPECT_EQ(builder->isWaitingForTile(), c.staysChosen) << c.name;
        EXPECT_EQ(builder->getBuildTiles().empty(), !c.staysChosen) << c.name;
        EXPECT_EQ(tile(around[0].first, around[0].second)->getUnit(), nullptr) << c.name;
    }
    EXPECT_EQ(engineer->getSupplyComponent()->getSupplyLoad(), 30);
}

TEST_F(BuilderComponentTest, TheButtonRefusesWithoutATileOrLoadAndGoesOffAgain) {
    select(engineer);
    kestrelmoor::InteractionButtonHandler* handler = kestrelmoor::InteractionButtonHandler::sharedInstance();
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t load;
        std::string subtitle;
        int32_t mode;
    };
    // The barrier row has a full load, so only the missing tile can refuse it; the bunker rows
    // differ by one unit of load. A mode of -1 means none is active. The successful row must come
    // last because the tap after the loop needs its choice still standing.
    const Case cases[] = {
        {"no tile for a barrier", kBarrierType, 30, "T_SUBTITLE_REINFORCMENT", -1},
        {"a load below the cost", kBunkerType, 29, "T_INSUFFICIENT_RESSOURCE", -1},
        {"enough load", kBunkerType, 30, "", BuilderComponent::kModeBase + kBunkerType},
    };
    for (const Case& c : cases) {
        engineer->getSupplyComponent()->setSupplyLoad(c.load);
        kestrelmoor::MenuButtonToggleSprite* button = buttonOf(c.templateId);
        ASSERT_NE(button, nullptr);
        // Shown subtitles pile up across the cases, so each press is measured against the count
        // just before it.
        const size_t before = handler->getShownSubtitles().size();
        button->activate();
        EXPECT_EQ(engineer->getContext()->getInt("unit.interactionmode"), c.mode) << c.name;
        EXPECT_EQ(button->isToggled(), c.mode != -1) << c.name;
        if (c.subtitle.empty()) {
            EXPECT_EQ(handler->getShownSubtitles().size(), before) << c.name;
            EXPECT_TRUE(builder->isWaitingForTile()) << c.name;
        } else {
            ASSERT_EQ(handler->getShownSubtitles().size(), before + 1) << c.name;
            EXPECT_EQ(handler->getShownSubtitles().back(), c.subtitle) << c.name;
            EXPECT_FALSE(builder->isWaitingForTile()) << c.name;
        }
    }
    // The build turns the button off through its callback.
    tap(engineer, around[0].first, around[0].second);
    EXPECT_FALSE(buttonOf(kBunkerType)->isToggled());
    EXPECT_EQ(engineer->getContext()->getInt("unit.interactionmode"), -1);
}

} // namespace
