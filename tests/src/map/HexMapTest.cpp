/*
 * Tests HexMap against small levels that a fixture loads before each test. A test sets its players
 * if it needs any, builds the map with makeMap, then acts on it directly, through messages sent by
 * the shared dispatcher, or through tasks sent to the map itself. Results are read back from
 * tiles, child nodes and scale or position, while task logs attached to units record what the map
 * told them. Fades, focus moves and glides need time, so those tests call runFor before they
 * check. HexMap::currentMap, the sprite frame cache and the unit registry are shared state, which
 * is why some tests take a map down or clear an entry by hand.
 */
#include "src/map/HexMap.h"

#include "gannet/actions/GNAction.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/graphics/PolygonBatchNode.h"
#include "src/map/MapBorder.h"
#include "src/map/HexTile.h"
#include "src/map/MapControlComponent.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/object/ZoomTaskData.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/ComponentTaskLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using kestrelmoor::HexMap;
using kestrelmoor::HexTile;
using testing::HasSubstr;

namespace {

using TaskLog = kmtest::ComponentTaskLog;

// A unit's sprites: a main sprite and a ground sprite from the placeholder frames.
class TestVisual : public kestrelmoor::BaseVisualComponent {
public:
    // Gives the owner a drawable whose main sprite is its child, while the ground sprite gets no
    // parent. The reference from new is released at the end, so the returned pointer is good only
    // as long as the owner keeps the component.
    static TestVisual* addTo(kestrelmoor::GameObject* owner, float rotation) {
        auto* visual = new TestVisual();
        visual->init(owner, -1, "drawable", 0);
        visual->mRotation = rotation;
        visual->mMain = gannet::GNSprite::createWithSpriteFrameName("Occupied");
        visual->mGround = gannet::GNSprite::createWithSpriteFrameName("TankWreck");
        owner->addChild(visual->mMain);
        owner->addComponent(visual);
        owner->setDrawable(visual);
        visual->release();
        return visual;
    }
    gannet::GNSprite* getSprite() override { return mMain; }
    gannet::GNSprite* getHighlightSprite() override { return nullptr; }
    // The remains test expects the record to carry this sprite's frame name, "TankWreck".
    gannet::GNSprite* getGroundSprite() override { return mGround; }
    float getRotation() const override { return mRotation; }

private:
    // Both sprites are held by retaining pointers. The ground sprite depends on this, because it
    // is not added to a parent here and would otherwise go with the autorelease pool.
    gannet::GNRetained<gannet::GNSprite> mMain;
    gannet::GNRetained<gannet::GNSprite> mGround;
    float mRotation = 0.0f;
};

// Offers four levels of uniform tiles, with sizes given as columns, then rows: level 1 is 10 by 8
// and is what makeMap builds without an argument; levels 2 to 4 are a single tile, a single column
// and a single row.
class HexMapTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        loadLevels({{1, uniformRows(10, 8)},
                    {2, uniformRows(1, 1)},
                    {3, uniformRows(1, 6)},
                    {4, uniformRows(6, 1)}});
    }
};

// Covers the finished map and then its end. The second half destroys the map while a tile is still
// retained, to prove that the tile's links to its map and neighbours are cut rather than left
// dangling.
TEST_F(HexMapTest, BuildsTheLevelsTilesInItsGridAndBecomesTheCurrentMap) {
    HexMap* built = makeMap();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(HexMap::currentMap, built);
    EXPECT_EQ(built->getWidth(), 10);
    EXPECT_EQ(built->getHeight(), 8);
    EXPECT_EQ(built->getMapSize().width, 10);
    EXPECT_EQ(built->getColumnWidth(), 62);
    EXPECT_EQ(built->getRowSpacing(), 48);
    EXPECT_EQ(built->getRotation(), 10);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 10; ++column) {
            HexTile* tile = built->getTileAt(column, row);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getMapPositionX(), column);
            EXPECT_EQ(tile->getMapPositionY(), row);
            EXPECT_EQ(tile->getMap(), built);
            EXPECT_TRUE(gannet::gnpFuzzyEqual(tile->getPosition(), built->getTilePosition(column, row), 0));
        }
    }
    // One step past each of the four sides gives null, so callers can probe positions without
    // checking the bounds first.
    EXPECT_EQ(built->getTileAt(-1, 0), nullptr);
    EXPECT_EQ(built->getTileAt(0, -1), nullptr);
    EXPECT_EQ(built->getTileAt(10, 0), nullptr);
    EXPECT_EQ(built->getTileAt(0, 8), nullptr);
    EXPECT_EQ(built->getZOrderAtMapPosition(0, 0, 14), 1107);
    ASSERT_NE(built->getMapBorder(), nullptr);
    // The border shares the z-order that layer 14 has at position (0, 0).
    EXPECT_EQ(built->getMapBorder()->getZOrder(), 1107);
    EXPECT_NE(built->getMapControlComponent(), nullptr);
    ASSERT_NE(built->getTouchInputComponent(), nullptr);
    EXPECT_TRUE(built->getTouchInputComponent()->isRegistered());
    EXPECT_EQ(built->getTouchInputComponent()->getTouchPriority(), 10);

    // A tile kept elsewhere (a unit's ranges) outlives its map without reaching it.
    gannet::GNRetained<HexTile> kept = built->getTileAt(4, 4);
    // The scene is left and the actions are cleaned up before the references go, as a running node
    // can be kept alive by the scheduler or its actions.
    scene->onExit();
    map->cleanup();
    map.reset();
    scene.reset();
    // Popping the pool drops references that still wait for autorelease; until then the map could
    // live on and the checks below would fail. The push puts a fresh pool in place for whatever
    // runs later.
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(HexMap::currentMap, nullptr);
    EXPECT_EQ(kept->getMap(), nullptr);
    EXPECT_EQ(kept->getNeighbor(0), nullptr);
}

// Each case must yield null, a log line that names the cause, and no current map. A frame of one
// point by one point is refused just like a missing one.
TEST_F(HexMapTest, CreationFailsWithALogLineWithoutAUsableGrassFrameOrLevel) {
    struct Case {
        const char* name;
        int32_t levelId;
        gannet::GNSize grass;
        const char* log;
    };
    const Case cases[] = {
        {"no level", 99, gannet::GNSize(64, 64), "no level with id 99"},
        {"no frame", 1, gannet::GNSize(0, 0), "\"Grass1\""},
        {"zero-sized frame", 1, gannet::GNSize(0, 0), "\"Grass1\""},
        {"one-point frame", 1, gannet::GNSize(1, 1), "\"Grass1\""},
    };
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    // Retained because the loop takes the frame out of the cache, and its texture is needed to
    // build the replacement frames.
    gannet::GNRetained<gannet::GNSpriteFrame> grass = cache->spriteFrameByName("Grass1");
    for (const Case& c : cases) {
        // Each pass starts without the frame, so a replacement from the previous case cannot leak
        // into this one.
        cache->removeSpriteFrameByName("Grass1");
        // "no frame" and "zero-sized frame" both have size 0 by 0, so the name decides: the first
        // leaves the cache without Grass1, the second adds an empty frame under that name.
        if (c.grass.width > 0 || std::string(c.name) == "zero-sized frame") {
            gannet::GNSpriteFrame* frame = gannet::GNSpriteFrame::createWithTexture(
                grass->getTexture(), gannet::GNRect(0, 0, c.grass.width, c.grass.height));
            cache->addSpriteFrame(frame, "Grass1");
        }
        kmtest::LogCapture log;
        EXPECT_EQ(HexMap::create(c.levelId, kestrelmoor::getGameContext()), nullptr) << c.name;
        EXPECT_THAT(log.take(), HasSubstr(c.log)) << c.name;
        EXPECT_EQ(HexMap::currentMap, nullptr) << c.name;
    }
}

// Maps this narrow have tiles that lack most neighbours, and the 1 by 1 map has none, so every
// walk over neighbours, lines and ranges meets the edge at once.
TEST_F(HexMapTest, MapsOfOneColumnOrOneRowHaveTheirTilesAndEdges) {
    struct Case {
        int32_t levelId, width, height;
    };
    for (const Case& c : {Case{2, 1, 1}, Case{3, 1, 6}, Case{4, 6, 1}}) {
        HexMap* built = makeMap(c.levelId);
        ASSERT_NE(built, nullptr);
        for (int row = 0; row < c.height; ++row) {
            for (int column = 0; column < c.width; ++column) {
                HexTile* tile = built->getTileAt(column, row);
                ASSERT_NE(tile, nullptr);
                for (int direction = 0; direction < 6; ++direction) {
                    HexTile* neighbor = tile->getNeighbor(direction);
                    // A neighbour is either absent or belongs to this map; one from the map of the
                    // previous pass would fail here.
                    EXPECT_TRUE(neighbor == nullptr || neighbor->getMap() == built);
                }
                // With the start tile included, neither list can be empty, even on the single tile
                // of level 2.
                EXPECT_FALSE(built->getLineTiles(tile, 3, 0, true).empty());
                EXPECT_FALSE(built->getTilesInRange(tile, 2, true).empty());
            }
        }
        // These calls have no result to compare. They must simply cope with a small map: the
        // reveal of radius 3 around (0, 0) reaches past the edge of each of the three levels.
        built->clearAllTileMarkers(true, true, false);
        built->revealFogOfWar(0, 0, 3, false, false);
        built->resetVisibility();
        EXPECT_EQ(built->getTileAt(c.width, 0), nullptr);
        // Each pass takes its scene and map down, so that the next makeMap does not build beside
        // the old one.
        scene->onExit();
        map->cleanup();
        scene.reset();
        map.reset();
    }
}

// A line runs both ways from its start, up to n tiles on each side, and lists them by distance:
// both tiles at distance 1, then both at distance 2. A side that leaves the map adds nothing more.
TEST_F(HexMapTest, LinesFollowTheFacingsAxisAndStopAtTheEdge) {
    HexMap* built = makeMap();
    struct Case {
        int column, row, n, facing;
        bool includeStart;
        std::vector<std::pair<int, int>> tiles;
    };
    // Odd rows sit half a column further right, so a diagonal changes its column only on every
    // second step. From (4, 4) to the north-west that gives (3, 5), then (3, 6); to the south-east
    // (4, 3), then (5, 2). Facings 1 and 4 name the same axis, and -3 gives that axis too.
    const Case cases[] = {
        // Facing 0 lies along directions 1 and 4: north-west and south-east, alternating.
        {4, 4, 2, 0, true, {{4, 4}, {3, 5}, {4, 3}, {3, 6}, {5, 2}}},
        {4, 4, 2, 0, false, {{3, 5}, {4, 3}, {3, 6}, {5, 2}}},
        {4, 4, 1, 1, false, {{3, 4}, {5, 4}}},
        {4, 4, 1, 4, false, {{3, 4}, {5, 4}}},
        {4, 4, 1, 2, false, {{4, 5}, {3, 3}}},
        {4, 4, 1, -3, false, {{3, 4}, {5, 4}}},
        // At the west edge the western side stops, the eastern goes on.
        {0, 4, 2, 1, true, {{0, 4}, {1, 4}, {2, 4}}},
        {4, 0, 2, 0, false, {{3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<HexTile*> line =
            built->getLineTiles(built->getTileAt(c.column, c.row), c.n, c.facing, c.includeStart);
        std::vector<std::pair<int, int>> positions;
        for (const HexTile* tile : line) {
            positions.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
        }
        // Comparing whole vectors checks the order as well as the set of tiles.
        EXPECT_EQ(positions, c.tiles) << c.column << "," << c.row << " facing " << c.facing;
    }
    // Without a start tile the result is empty, even though the start was asked for.
    EXPECT_TRUE(built->getLineTiles(nullptr, 2, 0, true).empty());
}

// Radius 1 inside the map gives the centre and six neighbours, seven tiles with the centre first.
// At the corner (0, 0) only (1, 0) and (0, 1) lie on the map, so three tiles remain.
TEST_F(HexMapTest, RangesWalkTheRingListAndDropTheCentreOnRequest) {
    HexMap* built = makeMap();
    HexTile* centre = built->getTileAt(5, 4);
    // Radius 0 holds nothing but the centre, so leaving the centre out gives an empty list.
    EXPECT_TRUE(built->getTilesInRange(centre, 0, false).empty());
    EXPECT_EQ(built->getTilesInRange(centre, 0, true), std::vector<HexTile*>{centre});
    const std::vector<HexTile*> ring = built->getTilesInRange(centre, 1, true);
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(ring[0], centre);
    EXPECT_EQ(ring[1], built->getTileAt(4, 4));
    EXPECT_EQ(ring[6], built->getTileAt(5, 3));
    EXPECT_EQ(built->getTilesInRange(centre, 1, false).size(), 6u);
    // In a corner the positions off the map are skipped.
    EXPECT_EQ(built->getTilesInRange(built->getTileAt(0, 0), 1, true).size(), 3u);
    EXPECT_TRUE(built->getTilesInRange(nullptr, 3, true).empty());
    // A null unit is accepted. A position off the map costs 0, which differs from the 1 of a real
    // tile.
    EXPECT_EQ(built->getStepCostAt(5, 4, nullptr), 1);
    EXPECT_EQ(built->getStepCostAt(-1, 4, nullptr), 0);
}

// Clearing the highlight from all tiles visits only the tiles that took it, however often they took and
// lost it one by one in between.
TEST_F(HexMapTest, ClearingTheHighlightFromAllTilesReachesEveryHighlightedTile) {
    HexMap* built = makeMap();
    std::vector<HexTile*> tiles;
    for (int32_t column = 0; column < 4; ++column) {
        tiles.push_back(built->getTileAt(column, 2));
        tiles.back()->addMarker(9);
    }
    // Lost and taken again, more times than the map has tiles.
    for (int32_t round = 0; round < 200; ++round) {
        // The 200 rounds exceed the map's 80 tiles, so bookkeeping that gained an entry with each
        // new highlight would outgrow the map.
        tiles[1]->removeMarker(9);
        tiles[1]->addMarker(9);
    }
    // Highlighted after all the rounds: a late tile must still be reached by the clear, whatever
    // the repeated changes did to the record of highlighted tiles.
    built->getTileAt(7, 7)->addMarker(9);
    tiles.push_back(built->getTileAt(7, 7));
    built->removeMarkerFromAllTiles(9);
    for (const HexTile* tile : tiles) {
        EXPECT_FALSE(tile->isHighlighted()) << tile->getMapPositionX() << ", " << tile->getMapPositionY();
    }
    built->getTileAt(3, 3)->addMarker(9);
    built->removeMarkerFromAllTiles(9);
    EXPECT_FALSE(built->getTileAt(3, 3)->isHighlighted()) << "after a clear the map keeps listing";
}

// The scale is held between 0.45 and 1.5, and the map moves so that the point under the given
// window position stays there.
TEST_F(HexMapTest, ZoomKeepsTheScaleBetweenTheLimitsAndThePointUnderTheFingers) {
    HexMap* built = makeMap();
    struct Case {
        float asked, scale;
    };
    for (const Case& c : {Case{0.2f, 0.45f}, Case{3.0f, 1.5f}, Case{0.8f, 0.8f}}) {
        // The position is set anew in each pass because the previous zoom has moved the map. The
        // scale is not reset, so 0.8 from the last case is still in force after the loop.
        built->setPosition(-100, -50);
        // Takes the map point under (240, 160) before the zoom; converted back afterwards, it must
        // land on the same window point to within 0.01.
        const gannet::GNPoint under = built->convertToNodeSpace(gannet::GNPoint(240, 160));
        built->setZoom(c.asked, 240, 160);
        EXPECT_FLOAT_EQ(built->getScaleX(), c.scale) << c.asked;
        const gannet::GNPoint after = built->convertToWorldSpace(under);
        EXPECT_NEAR(after.x, 240, 0.01) << c.asked;
        EXPECT_NEAR(after.y, 160, 0.01) << c.asked;
    }
    // A centre far beyond any screen leaves the map where it was instead of past the float range.
    built->setPosition(-100, -50);
    built->setZoom(1.2f, 258, 3.0e38f);
    // Still the 0.8 of the last case: the zoom is refused as a whole, so neither the scale nor the
    // position takes a part of it.
    EXPECT_FLOAT_EQ(built->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(built->getPositionX(), -100);
    EXPECT_FLOAT_EQ(built->getPositionY(), -50);
}

TEST_F(HexMapTest, ClampingKeepsTheMapAcrossTheWindow) {
    HexMap* built = makeMap();
    // Ten columns of 62 make 620, so the lower limit for x is 380 - 620 = -240 and the upper limit
    // is 50. Thus 1000 becomes 50, -5000 becomes -240, and -20 stays as it is.
    const int mapWidth = static_cast<int>(10 * 62.0f);
    struct Case {
        float x, expectedX;
    };
    for (const Case& c : {Case{1000, 50}, Case{-5000, static_cast<float>(380 - mapWidth)}, Case{-20, -20}}) {
        gannet::GNPoint position(c.x, 0);
        // The point is changed in place; the map itself does not move in this call.
        built->clampMapPosition(position, 1.0f);
        EXPECT_FLOAT_EQ(position.x, c.expectedX) << c.x;
    }
    // The per-frame update clamps the map's own position.
    built->setScale(1.0f);
    built->setPosition(5000, 0);
    runFor(1.0f / 60.0f);
    // The bound is 52, slightly above the limit of 50, so the check leaves the per-frame update
    // some slack while still proving that 5000 was pulled back.
    EXPECT_LE(built->getPositionX(), 50.0f + 0.2f * 10);
}

// Making a focus action already affects the map: it stops the running focus, which carries tag 1,
// before the new action is run. Two focus moves therefore do not pull at the map together.
TEST_F(HexMapTest, FocusActionsReplaceEachOtherAndEndWithTheTargetCentred) {
    HexMap* built = makeMap();
    built->setPosition(0, 0);
    HexTile* target = built->getTileAt(4, 3);
    built->runAction(built->createFocusActionWithScale(target, 0.5f, 1.0f));
    gannet::GNAction* second = built->createFocusAction(target, 0.5f);
    EXPECT_EQ(built->getActionByTag(1), nullptr) << "the first focus stops when a second is made";
    built->runAction(second);
    // Slightly longer than the action's 0.5 seconds, so it has ended when the tile is compared
    // with the window centre (240, 160).
    runFor(0.6f);
    const gannet::GNPoint onScreen = built->convertToWorldSpace(target->getPosition());
    EXPECT_NEAR(onScreen.x, 240, 1);
    EXPECT_NEAR(onScreen.y, 160, 1);
}

// Sends three messages: a unit with a valid tile, a unit at (-1, -1), and a unit in a UnitsMessage
// with its own position. The first and the last must end up on their tiles; the second gets no
// parent but still receives its task.
TEST_F(HexMapTest, SpawnedUnitsArePlacedOnTheirTileAndToldSo) {
    auto* owner = kmtest::TestPlayer::create(0);
    setPlayers({owner});
    HexMap* built = makeMap();
    auto* spawned = kmtest::TestUnit::create(kTank, owner, kGroundLayer, 7);
    // The log must be attached before the message goes out, because the task arrives during the
    // dispatch.
    TaskLog* tasks = TaskLog::addTo(spawned, {22});
    auto* offMap = kmtest::TestUnit::create(kTank, owner, kGroundLayer, 8);
    TaskLog* offMapTasks = TaskLog::addTo(offMap, {22});
    auto* carried = kmtest::TestUnit::create(kTank, owner, kGroundLayer, 9);

    kestrelmoor::UnitMessage placed(24, 3, 2, spawned);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
    kestrelmoor::UnitMessage nowhere(24, -1, -1, offMap);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&nowhere);
    kestrelmoor::UnitsMessage loaded(25, carried, {}, 4, 2);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&loaded);

    // No time is run between the dispatch and these checks, so the placement must be complete when
    // dispatchEvent returns.
    EXPECT_EQ(spawned->getParent(), built);
    EXPECT_EQ(spawned->getZOrder(), built->getZOrderAtMapPosition(3, 2, kGroundLayer));
    EXPECT_TRUE(built->getTileAt(3, 2)->containsUnit(spawned));
    ASSERT_EQ(tasks->received.size(), 1u);
    EXPECT_EQ(tasks->received[0].param1, 0);
    EXPECT_EQ(offMap->getParent(), nullptr);
    EXPECT_EQ(offMapTasks->received.size(), 1u) << "told even when nothing was placed";
    EXPECT_TRUE(built->getTileAt(4, 2)->containsUnit(carried));
}

// Runs the same message twice, first with no selected unit and then with one. Clearing the markers
// must not depend on a selection being there.
TEST_F(HexMapTest, NextPlayerClearsMarkersAndDeselectsTheSelection) {
    auto* owner = kmtest::TestPlayer::create(0);
    setPlayers({owner});
    HexMap* built = makeMap();
    HexTile* tile = built->getTileAt(2, 2);
    tile->addMarker(0);
    kestrelmoor::Message nextPlayer(9, 0, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&nextPlayer);
    // The marker is checked after 0.4 seconds, as its sprite need not be hidden at the moment of
    // the message.
    runFor(0.4f);
    EXPECT_FALSE(tile->getMarkerSprite(HexTile::Marker::Path)->isVisible()) << "without a selection";

    auto* selected = kmtest::TestUnit::create(kTank, owner, kGroundLayer);
    TaskLog* tasks = TaskLog::addTo(selected, {6});
    // The map finds the selection in the game context under this key, so it has to be set before
    // the second dispatch.
    kestrelmoor::getGameContext()->setObject("active.selection", selected);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&nextPlayer);
    ASSERT_EQ(tasks->received.size(), 1u);
    EXPECT_EQ(tasks->received[0].param1, 1);
    EXPECT_EQ(tasks->received[0].param2, 0);
}

// Two players with ids 0 and 3 make a list of two entries. Using the id as an index would read
// past its end, so a triangle has to be looked up by the player's id; ids 1 and 4 give null.
TEST_F(HexMapTest, CostTrianglesAreFoundByPlayerIdEvenWhenIdsSkipASide) {
    // Ids skip the neutral side: the second player's id is past the list's end.
    auto* first = kmtest::TestPlayer::create(0);
    auto* second = kmtest::TestPlayer::create(3);
    setPlayers({first, second});
    HexMap* built = makeMap();
    EXPECT_NE(built->getCostTriangle(0), nullptr);
    EXPECT_EQ(built->getCostTriangle(1), nullptr);
    ASSERT_NE(built->getCostTriangle(3), nullptr);
    EXPECT_EQ(built->getCostTriangle(4), nullptr);
    ASSERT_NE(built->getCostLabel(), nullptr);

    built->showMovementCost(2, 3, second, "12");
    gannet::GNSprite* triangle = built->getCostTriangle(3);
    EXPECT_TRUE(triangle->isVisible());
    // Showing the cost puts the triangle on the map at the z-order of its tile, and the cost label
    // becomes the triangle's child, so it moves and hides with it.
    EXPECT_EQ(triangle->getParent(), built);
    EXPECT_EQ(triangle->getZOrder(), built->getZOrderAtMapPosition(2, 3, 15));
    EXPECT_EQ(built->getCostLabel()->getParent(), triangle);
    EXPECT_STREQ(built->getCostLabel()->getString(), "12");
    EXPECT_EQ(triangle->getOpacity(), 255);
    // A player without a triangle shows nothing and changes nothing.
    built->showMovementCost(2, 3, kmtest::TestPlayer::create(1), "5");
    EXPECT_STREQ(built->getCostLabel()->getString(), "12");

    // hideMovementCost takes no player, so the active player is set first to make it act on the
    // triangle of id 3.
    setActivePlayer(second);
    built->hideMovementCost();
    runFor(0.4f);
    EXPECT_FALSE(triangle->isVisible());
    EXPECT_EQ(triangle->getOpacity(), 0);
}

// A batch draws with one texture, and the first frame of each layer decides which. Frames from
// another texture are dropped instead of being drawn with the wrong image.
TEST_F(HexMapTest, LayerFramesOfASecondTextureAreLeftOut) {
    // Of the five named grid cells, the two Rock2 cells fall out and three quads of four vertices
    // remain. The "-" marks an empty cell, and the first text row is the upper one, row 1 of the
    // map.
    loadLevels({{5, uniformRows(3, 2)}},
               R"({"name": "gfx/tileset", "rows": ["Grass1 Rock2 Water1", "-  Grass1 Rock2"]},
                  {"name": "gfx/decor", "sprites": [{"frameId": "Rock2", "x": 1, "y": 2},
                                                      {"frameId": "Grass1", "x": 10, "y": 20}]})",
               R"([{"sheet": "gfx/tileset", "frames": ["Grass1", "Rock2", "Water1"]},
                   {"sheet": "gfx/decor", "frames": ["Rock2", "Grass1"]}])");
    HexMap* built = makeMap(5);
    ASSERT_NE(built, nullptr);
    std::vector<mvutil::PolygonBatchNode*> batches;
    for (uint32_t i = 0; i < built->getChildren()->count(); ++i) {
        // The batches are picked out of the map's children by type and kept in child order, so
        // index 0 is the grid layer and index 1 the sprite layer.
        if (auto* batch = dynamic_cast<mvutil::PolygonBatchNode*>(built->getChildren()->objectAtIndex(i))) {
            batches.push_back(batch);
        }
    }
    ASSERT_EQ(batches.size(), 2u);
    // Grid: the first drawn frame, Grass1 at (0, 0), picks the texture; both Grass1 and the Water1 stay.
    EXPECT_EQ(batches[0]->getVertexCount(), 3u * 4u);
    // Sprites: Rock2 comes first and picks its own texture; Grass1 is left out.
    EXPECT_EQ(batches[1]->getChildrenCount(), 1u);
    // A grid frame is centred on its tile: Grass1 on (0, 1), whose centre is (31, 48).
    float left = 1000;
    float bottom = 1000;
    // The first four vertices are the first quad, so their minimum is its lower left corner: 31 -
    // 32 = -1 and 48 - 32 = 16, half a frame of 64 away from the centre.
    for (size_t i = 0; i < 4; ++i) {
        left = std::min(left, batches[0]->getVertices()[i].vertices.x);
        bottom = std::min(bottom, batches[0]->getVertices()[i].vertices.y);
    }
    EXPECT_EQ(left, 31 - 32);
    EXPECT_EQ(bottom, 48 - 32);
}

// Follows the records through their life: placing a unit lays its remains, restoring adds a record
// only if no unit is registered under the id, and removing takes away one record.
TEST_F(HexMapTest, RemainsAreLaidOnceAndRestoredOnlyForUnitsThatAreGone) {
    auto* owner = kmtest::TestPlayer::create(0);
    setPlayers({owner});
    HexMap* built = makeMap();
    auto* unit = kmtest::TestUnit::create(kTank, owner, kGroundLayer, 5);
    unit->setFacing(2);
    // The visual has to be in place before the message below, since the remains are made from its
    // ground sprite.
    TestVisual::addTo(unit, 30);
    kestrelmoor::Unit::registerUnit(unit, 5);
    kestrelmoor::UnitMessage placed(24, 3, 2, unit);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);

    std::vector<kestrelmoor::UnitRemains> remains = built->getUnitRemains();
    ASSERT_EQ(remains.size(), 1u);
    // A copy, so it stays usable while the map's own list grows and shrinks below.
    const kestrelmoor::UnitRemains record = remains[0];
    EXPECT_EQ(record.frameName, "TankWreck");
    EXPECT_EQ(record.unitId, 5);
    EXPECT_EQ(record.templateId, kTank);
    EXPECT_EQ(record.direction, 2);
    // Equals the visual's rotation of 30 less the 10 by which the map itself is rotated.
    EXPECT_FLOAT_EQ(record.rotation, 20);
    ASSERT_NE(record.sprite, nullptr);
    EXPECT_EQ(record.sprite->getParent(), built->getRemainsLayer());
    // The main sprite sits on the unit's centre, and the template's offset moves the remains from there.
    const gannet::GNPoint centre = unit->convertToWorldSpace(unit->getDrawable()->getSprite()->getPosition());
    // The centre goes through window coordinates into the remains layer, the space in which the
    // record's x and y are kept. The template's offset then adds 3 to x and takes 2 from y.
    const gannet::GNPoint laid = built->getRemainsLayer()->convertToNodeSpace(centre);
    EXPECT_NEAR(record.x, laid.x + 3, 0.01);
    EXPECT_NEAR(record.y, laid.y - 2, 0.01);

    built->restoreUnitRemains(record);
    EXPECT_EQ(built->getUnitRemains().size(), 1u) << "the unit still exists";
    // Registering null frees the id, which is what counts as the unit being gone; the unit object
    // itself still exists.
    kestrelmoor::Unit::registerUnit(nullptr, 5);
    built->restoreUnitRemains(record);
    ASSERT_EQ(built->getUnitRemains().size(), 2u);
    EXPECT_EQ(built->getUnitRemains()[1].sprite->getParent(), built->getRemainsLayer());

    // Units of three or more tiles leave the frame of their facing.
    kestrelmoor::UnitRemains ship = record;
    // No unit is registered here under id 6, so this record is not held back the way the first one
    // was.
    ship.unitId = 6;
    ship.templateId = kShip;
    ship.frameName = "ShipWreck1";
    built->restoreUnitRemains(ship);
    ASSERT_EQ(built->getUnitRemains().size(), 3u);
    // The copied record had facing 2, whose frame exists. With facing 0 the lookup finds no frame,
    // and the list must stay at three.
    ship.direction = 0;
    built->restoreUnitRemains(ship);
    EXPECT_EQ(built->getUnitRemains().size(), 3u) << "no frame \"ShipWreck1\" for facing 0 is loaded";

    // The list holds units 5, 5 and 6. Removing by the record of unit 5 takes the first match only
    // and leaves 5 and 6.
    built->removeUnitRemains(record);
    remains = built->getUnitRemains();
    ASSERT_EQ(remains.size(), 2u);
    EXPECT_EQ(remains[0].unitId, 5) << "only the first record of the unit goes";
    EXPECT_EQ(remains[1].unitId, 6);
}

TEST_F(HexMapTest, ResetVisibilityFogsEveryTileAndAsksEveryUnitForItsSight) {
    auto* owner = kmtest::TestPlayer::create(0);
    setPlayers({owner});
    HexMap* built = makeMap();
    // Radius 1 gives one viewer each to (5, 4) and its neighbour (5, 5), while (5, 6) is two steps
    // away and keeps 0. This leaves the reset something to undo.
    built->revealFogOfWar(5, 4, 1, false, false);
    EXPECT_EQ(built->getTileAt(5, 4)->getViewerCount(), 1);
    EXPECT_EQ(built->getTileAt(5, 5)->getViewerCount(), 1);
    EXPECT_EQ(built->getTileAt(5, 6)->getViewerCount(), 0);
    auto* unit = kmtest::TestUnit::create(kTank, owner, kGroundLayer, 3);
    TaskLog* tasks = TaskLog::addTo(unit, {118});
    kestrelmoor::Unit::registerUnit(unit, 3);
    // An id registered with null: the walk over the units has to pass over it without sending it a
    // task.
    kestrelmoor::Unit::registerUnit(nullptr, 4);
    built->resetVisibility();
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 10; ++column) {
            EXPECT_TRUE(built->getTileAt(column, row)->isFogged());
            EXPECT_EQ(built->getTileAt(column, row)->getViewerCount(), 0);
        }
    }
    // Exactly one request: a second would make a unit that answers it count its sight twice.
    EXPECT_EQ(tasks->received.size(), 1u);
}

TEST_F(HexMapTest, TheTileAtTheWindowCentreFollowsTheMap) {
    HexMap* built = makeMap();
    built->setScale(1.0f);
    const gannet::GNPoint tile = built->getTilePosition(4, 3);
    const gannet::GNPoint onScreen = built->convertToWorldSpace(tile);
    // Shifts the map by the distance from the tile's place on screen to the window centre, which
    // puts the tile right under (240, 160).
    built->setPosition(built->getPositionX() + 240 - onScreen.x, built->getPositionY() + 160 - onScreen.y);
    EXPECT_EQ(built->getTileAtScreenCentre(), built->getTileAt(4, 3));
    // The map now lies far outside the window, so there is no tile at its centre and callers must
    // expect null.
    built->setPosition(5000, 5000);
    EXPECT_EQ(built->getTileAtScreenCentre(), nullptr);
}

TEST_F(HexMapTest, PausingReachesEveryDescendant) {
    HexMap* built = makeMap();
    HexTile* tile = built->getTileAt(1, 1);
    // The area sprite fades in, and its opacity shows whether actions run. It hangs below a tile,
    // which is below the map, so pausing only the scene's direct children would not stop it.
    tile->addMarker(1);
    gannet::GNSprite* area = tile->getMarkerSprite(HexTile::Marker::Area);
    HexMap::pauseRecursive(scene);
    runFor(0.5f);
    EXPECT_EQ(area->getOpacity(), 0) << "paused actions do not run";
    HexMap::resumeRecursive(scene);
    runFor(0.5f);
    // The fade reaches full opacity after resuming, so pausing held the action back and did not
    // discard it.
    EXPECT_EQ(area->getOpacity(), 255);
}

// Tasks sent to the map drive its control component: a pinch scales, a scroll moves the map by its
// two values, and the release lets it glide on.
TEST_F(HexMapTest, MapControlZoomsScrollsAndGlides) {
    HexMap* built = makeMap();
    built->setScale(1.0f);
    kestrelmoor::MapControlComponent* control = built->getMapControlComponent();
    ASSERT_NE(control, nullptr);
    // A pinch factor of 2 multiplies the scale by 1.75, never above 1.5.
    kestrelmoor::ZoomTaskData pinch(15, kestrelmoor::taskParamFromFloat(240),
                                    kestrelmoor::taskParamFromFloat(160), 2.0f);
    built->sendTask(&pinch);
    EXPECT_FLOAT_EQ(built->getScaleX(), 1.5f);

    built->setScale(1.0f);
    built->setPosition(-100, -40);
    kestrelmoor::TaskData scroll(16, kestrelmoor::taskParamFromFloat(5), kestrelmoor::taskParamFromFloat(-3));
    // Moves the map by (5, -3) at once, from (-100, -40) to (-95, -43). This last step also sets
    // the direction and length of the glide.
    built->sendTask(&scroll);
    EXPECT_FLOAT_EQ(built->getPositionX(), -95);
    EXPECT_FLOAT_EQ(built->getPositionY(), -43);
    kestrelmoor::TaskData released(17);
    built->sendTask(&released);
    // The glide covers ten times the last scroll step: 5 gives 50 and -3 gives -30. The goal is
    // clamped as well, because a glide may not end outside the map's limits.
    gannet::GNPoint goal(-95 + 50, -43 - 30);
    built->clampMapPosition(goal, 1.0f);
    // Stops the map's per-frame update, which clamps the position too, so that the movement
    // measured here is the glide's alone.
    built->unscheduleUpdate();
    runFor(0.35f);
    EXPECT_NEAR(built->getPositionX(), goal.x, 0.01);
    EXPECT_NEAR(built->getPositionY(), goal.y, 0.01);
}

} // namespace
