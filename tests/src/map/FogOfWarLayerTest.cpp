/*
 * Pins down how the fog of war is computed, faded and drawn on hex maps of several sizes. A change
 * in a tile's viewers, or a call that sets its seeing or explored flag, raises the global
 * fogChanged. The layer's next visit then spreads distances from the seen tiles, gives each shared
 * vertex a level and starts fades toward that level's colour. Updates advance the fades and write
 * the vertex records the mesh is drawn from. A test that expects new colours therefore changes a
 * flag, visits, and then lets time run, in that order.
 */
#include "src/map/FogOfWarLayer.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNClipBounds.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/FogVertex.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/MapBorder.h"
#include "src/rules/HexGrid.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/ReferenceImage.h"
#include "support/ScopedMatrices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gannet::gnColor4B;
using kestrelmoor::FogOfWarLayer;
using kestrelmoor::FogOfWarTile;
using kestrelmoor::FogVertex;
using kestrelmoor::FogVertexRecord;

namespace {

// Compares the four channels exactly, so the expectations also pin how fractions are cut: opacity
// 153 halfway to 0 has to be 76, not 77.
bool sameColor(const gnColor4B& a, const gnColor4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string text(const gnColor4B& color) {
    return "(" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) +
           ", " + std::to_string(color.a) + ")";
}

gnColor4B recordColor(const FogVertexRecord& record) {
    return gnColor4B{record.r, record.g, record.b, record.a};
}

// SetUp loads levels but builds no map. A test has to call makeMap, with a level number or without
// one for the 10 x 8 map, before it uses fog(), which follows the map pointer.
class FogOfWarTest : public kmtest::MapFixture {
protected:
    static constexpr int32_t kOpenMap = 1;

    void SetUp() override {
        MapFixture::SetUp();
        loadLevels({{kOpenMap, uniformRows(10, 8)},
                    {2, uniformRows(3, 3)},
                    {3, uniformRows(1, 1)},
                    {4, uniformRows(3, 5)},
                    {5, uniformRows(4, 3)},
                    {6, uniformRows(1, 6)},
                    {7, uniformRows(6, 1)}});
        me = kmtest::TestPlayer::create(0);
        setPlayers({me});
    }

    // Takes a map down in the middle of a test. The scene leaves and the map cleans up while both
    // are still held. Then the references go, and popping the autorelease pool releases what it
    // still keeps, so nothing lingers into the next lines. The push gives the rest of the test a
    // pool again.
    void dropMap() {
        scene->onExit();
        map->cleanup();
        scene.reset();
        map.reset();
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }

    FogOfWarLayer* fog() const { return map->getFogLayer(); }
    FogOfWarTile* fogTile(int32_t column, int32_t row) const { return fog()->getFogTile(column, row); }
    // Kinds run from 0 to 12, with 12 as the centre and the others around the rim. The position
    // has to be on the map: fogTile returns null outside it and this call follows the pointer.
    FogVertex* vertex(int32_t column, int32_t row, int32_t kind) const {
        return fogTile(column, row)->getVertex(kind);
    }
    // One unit of the active player starts seeing the tile, as a unit's sight does it.
    void see(int32_t column, int32_t row) const { map->getTileAt(column, row)->changeViewers(false, false); }
    // The layer's visit: recomputes when a flag was set, then draws.
    void visitFog() const { fog()->visit(); }

    kmtest::TestPlayer* me = nullptr;
};

// The count for w x h tiles works out as 6wh + 4w + 4h - 1: 13 for one tile, 77 for 3 x 3 and 551
// for 10 x 8. Without sharing, 3 x 3 would need 9 * 13 = 117 records.
TEST_F(FogOfWarTest, EveryCornerAndMidpointIsOneVertexOfEveryTileThatMeetsThere) {
    struct Case {
        int32_t level, width, height;
    };
    // 3 x 3 and its neighbours need more than eight records a tile; one tile needs 13.
    for (const Case& c : {Case{3, 1, 1}, Case{2, 3, 3}, Case{4, 3, 5}, Case{5, 4, 3}, Case{6, 1, 6},
                          Case{7, 6, 1}, Case{kOpenMap, 10, 8}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_NE(makeMap(c.level), nullptr);
        const std::vector<FogVertexRecord>& records = fog()->getVertexRecords();
        ASSERT_EQ(records.size(), fog()->getVertices().size());
        EXPECT_EQ(static_cast<int64_t>(records.size()), FogOfWarLayer::countMeshVertices(c.width, c.height));
        std::set<std::pair<float, float>> places;
        for (const FogVertexRecord& record : records) {
            places.insert({record.x, record.y});
            // The noise coordinate: map space over the window's shorter side (320), times 2.
            EXPECT_FLOAT_EQ(record.u, record.x / 160.0f);
            EXPECT_FLOAT_EQ(record.v, record.y / 160.0f);
        }
        EXPECT_EQ(places.size(), records.size()) << "two vertices at one point";

        for (int32_t column = 0; column < c.width; ++column) {
            for (int32_t row = 0; row < c.height; ++row) {
                FogOfWarTile* tile = fogTile(column, row);
                EXPECT_EQ(map->getTileAt(column, row)->getFogTile(), tile);
                for (int32_t kind = 0; kind < FogOfWarTile::kVertexKinds; ++kind) {
                    const FogVertex* shared = tile->getVertex(kind);
                    ASSERT_NE(shared, nullptr);
                    // The position is worked out again from this tile's column and row and must
                    // equal the stored floats exactly, whichever tile the vertex was created for.
                    // Lookups by coordinates in the drawing test depend on that.
                    const gannet::GNPoint place = fog()->getVertexPosition(column, row, kind);
                    EXPECT_EQ(records[shared->getIndex()].x, place.x)
                        << column << ", " << row << " kind " << kind;
                    EXPECT_EQ(records[shared->getIndex()].y, place.y)
                        << column << ", " << row << " kind " << kind;
                    const std::vector<FogOfWarTile*> adjacent = shared->getAdjacentTiles();
                    EXPECT_NE(std::find(adjacent.begin(), adjacent.end(), tile), adjacent.end());
                    EXPECT_LE(adjacent.size(), kind == 12 ? 1u : 3u);
                }
            }
        }
        const std::vector<uint16_t>& indices = fog()->getIndices();
        // Twelve triangles fan out from a tile's centre, one for each stretch between neighbouring
        // rim points, which makes 12 * 3 = 36 indices a tile.
        EXPECT_EQ(indices.size(), static_cast<size_t>(36 * c.width * c.height));
        EXPECT_TRUE(
            std::all_of(indices.begin(), indices.end(), [&](uint16_t i) { return i < records.size(); }));
        dropMap();
    }
}

TEST_F(FogOfWarTest, TheMapAddsItsFogOnLayer14BelowTheBorderAndTilesKeptPastTheMapLetItGo) {
    makeMap();
    EXPECT_EQ(fog()->getLayer(), 14);
    EXPECT_EQ(fog()->getZOrder(), map->getMapBorder()->getZOrder());
    gannet::GNArray* children = map->getChildren();
    // Both children have the same z order, so their place in the child array decides which is
    // drawn first. The fog has to come earlier to lie under the border.
    EXPECT_LT(children->indexOfObject(fog()), children->indexOfObject(map->getMapBorder()));
    EXPECT_EQ(fogTile(-1, 0), nullptr);
    EXPECT_EQ(fogTile(10, 0), nullptr);
    EXPECT_EQ(fogTile(0, 8), nullptr);

    // The retained tile outlives its map and the fog tile it pointed to. That link has to be
    // cleared, because changeViewers below would otherwise follow a dangling pointer.
    gannet::GNRetained<kestrelmoor::HexTile> kept = map->getTileAt(4, 4);
    dropMap();
    EXPECT_EQ(kept->getFogTile(), nullptr);
    kept->changeViewers(false, false);
}

TEST_F(FogOfWarTest, TheWholeMapShowsTheDarkOverlayUntilTheFirstFlagChange) {
    makeMap();
    runFor(1.0f);
    visitFog();
    for (const FogVertexRecord& record : fog()->getVertexRecords()) {
        ASSERT_TRUE(sameColor(recordColor(record), gnColor4B{0, 0, 0, 153})) << text(recordColor(record));
    }

    see(4, 4);
    visitFog();
    EXPECT_TRUE(vertex(0, 0, 12)->isFading());
    // A recompute during the fade starts it again from the colour reached, though the target stays.
    runFor(0.3f);
    const gnColor4B reached = vertex(0, 0, 12)->getColor();
    fogTile(9, 7)->setSeeing(false);
    visitFog();
    EXPECT_TRUE(sameColor(vertex(0, 0, 12)->getColor(), reached));
    // A fade lasts 0.5 s, so without the restart it would be over by now. Starting again at 0.3 s
    // moves its end to 0.8 s, which the next 0.6 s passes.
    runFor(0.3f);
    EXPECT_TRUE(vertex(0, 0, 12)->isFading()) << "0.6 s after the first start, 0.3 s after the second";
    runFor(0.6f);
    for (const FogVertex* each : fog()->getVertices()) {
        ASSERT_FALSE(each->isFading());
        ASSERT_TRUE(sameColor(each->getColor(), each->getTargetColor()));
    }
    EXPECT_TRUE(sameColor(vertex(4, 4, 12)->getColor(), gnColor4B{0, 0, 0, 0}));
    EXPECT_TRUE(sameColor(vertex(0, 0, 12)->getColor(), gnColor4B{255, 255, 255, 153}));
}

TEST_F(FogOfWarTest, DistancesGrowByOneARingAwayFromASeenTile) {
    makeMap();
    see(4, 4);
    visitFog();
    for (int32_t column = 0; column < 10; ++column) {
        for (int32_t row = 0; row < 8; ++row) {
            EXPECT_EQ(fogTile(column, row)->getDistance(), kestrelmoor::getHexDistance(4, 4, column, row))
                << column << ", " << row;
        }
    }
}

TEST_F(FogOfWarTest, ASeenTileBesideAnOffMapTileItReachesFirstKeepsDistanceTwo) {
    struct Expected {
        int32_t column, row, distance;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> seen;
        std::vector<Expected> expected;
    };
    // (5, 4) has no map tile in every case.
    const Case cases[] = {
        {"reached first from the seen tile",
         {{4, 4}},
         {{4, 4, 2}, {3, 4, 1}, {5, 4, 1}, {4, 5, 1}, {3, 3, 1}, {2, 4, 2}}},
        {"already reached from an earlier seen tile",
         {{4, 4}, {6, 4}},
         {{4, 4, 2}, {6, 4, 0}, {7, 4, 1}, {5, 4, 1}}},
        {"no seen tile", {}, {{4, 4, FogOfWarTile::kUnreached}, {5, 4, FogOfWarTile::kUnreached}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap();
        fogTile(5, 4)->setOffMap(true);
        for (const auto& [column, row] : c.seen) {
            see(column, row);
        }
        // A flag set to the value it has still asks for a recompute.
        fogTile(0, 0)->setSeeing(false);
        visitFog();
        for (const Expected& e : c.expected) {
            EXPECT_EQ(fogTile(e.column, e.row)->getDistance(), e.distance) << e.column << ", " << e.row;
        }
        dropMap();
    }
}

// A vertex's level is the largest distance among the tiles that meet there, held to 1 when those
// tiles are all explored. A single unexplored tile at the vertex lifts that limit.
TEST_F(FogOfWarTest, AVertexTakesTheLevelOfItsFarthestTileAtMostOneAmongExploredTiles) {
    makeMap();
    // Columns 0 and 1 explored, (9, 7) without a map tile.
    for (int32_t row = 0; row < 8; ++row) {
        fogTile(0, row)->setExplored(true);
        fogTile(1, row)->setExplored(true);
    }
    fogTile(9, 7)->setOffMap(true);

    visitFog();
    EXPECT_EQ(vertex(0, 0, 12)->getLevel(), 1) << "explored, seen nowhere";
    EXPECT_EQ(vertex(5, 5, 12)->getLevel(), FogOfWarTile::kUnreached);
    EXPECT_TRUE(sameColor(vertex(0, 0, 12)->getTargetColor(), gnColor4B{127, 127, 127, 153}));
    EXPECT_TRUE(sameColor(vertex(5, 5, 12)->getTargetColor(), gnColor4B{255, 255, 255, 153}));

    see(6, 4);
    visitFog();
    const auto distance = [](int32_t column, int32_t row) {
        return kestrelmoor::getHexDistance(6, 4, column, row);
    };
    struct Case {
        const char* place;
        int32_t column, row, kind, level;
    };
    // The centre of (1, 4) is five steps from (6, 4) but explored, so its level is 1. The corner
    // of (2, 4) also touches unexplored column 2, so there the full 5 of (1, 4) counts. The
    // position without a map tile gives level 10, although (9, 7) is nearer than ten steps, and
    // passes it on to a vertex it shares.
    const Case cases[] = {
        {"centre of the seen tile", 6, 4, 12, 0},
        {"corner of the seen tile and two at distance 1", 6, 4, 0, 1},
        {"far corner: the farthest of three", 3, 4, 0,
         std::max({distance(3, 4), distance(2, 4), distance(2, 3)})},
        {"among explored tiles", 1, 4, 12, 1},
        {"between explored and unexplored tiles", 2, 4, 0,
         std::max({distance(2, 4), distance(1, 4), distance(1, 3)})},
        {"bottom corner at the map's edge: one tile", 9, 0, 10, distance(9, 0)},
        {"left edge midpoint among explored tiles", 0, 3, 1, 1},
        {"centre of the position without a map tile", 9, 7, 12, 10},
        {"shared with the position without a map tile", 8, 7, 7, 10},
    };
    for (const Case& c : cases) {
        const FogVertex* checked = vertex(c.column, c.row, c.kind);
        EXPECT_EQ(checked->getLevel(), c.level) << c.place;
        EXPECT_TRUE(sameColor(checked->getTargetColor(), fog()->getLevelColour(c.level))) << c.place;
    }
    EXPECT_EQ(vertex(0, 0, 10)->getAdjacentTiles().size(), 1u);
    EXPECT_EQ(vertex(9, 7, 12)->getAdjacentTiles().size(), 1u) << "the test's gap still has its map tile";
}

// Levels below 1 are clear. From level 1 to 4 a channel rises from 127 to 255 in thirds, cut to
// whole numbers: 127 + 128 / 3 = 169.67 gives 169, and 127 + 256 / 3 = 212.33 gives 212. Beyond 4
// the colour stays the same, which also covers kUnreached.
TEST_F(FogOfWarTest, LevelColoursBlendTheMapsTwoColoursByThirds) {
    makeMap();
    struct Case {
        int32_t level;
        gnColor4B colour;
    };
    const Case cases[] = {
        {-3, {0, 0, 0, 0}},         {0, {0, 0, 0, 0}},
        {1, {127, 127, 127, 153}},  {2, {169, 169, 169, 153}},
        {3, {212, 212, 212, 153}},  {4, {255, 255, 255, 153}},
        {10, {255, 255, 255, 153}}, {FogOfWarTile::kUnreached, {255, 255, 255, 153}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameColor(fog()->getLevelColour(c.level), c.colour))
            << c.level << ": " << text(fog()->getLevelColour(c.level));
    }
}

TEST_F(FogOfWarTest, FadesEndExactlyOnTheirTargetAndAnInterruptedFadeGoesOnFromTheColourReached) {
    makeMap(3);
    FogVertex* fading = vertex(0, 0, 4);
    // The vertex starts at (0, 0, 0, 153). Half of the 0.5 s fade brings it to (100, 50, 25) with
    // opacity 76.5, cut to 76.
    fading->fadeToColor(gnColor4B{200, 100, 50, 0});
    fading->update(0.25f);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{100, 50, 25, 76})) << text(fading->getColor());

    // The call with three channels leaves the opacity's target at 0. The new fade gets a fresh 0.5
    // s from the colour reached, so after 0.25 s red is (100 + 10) / 2 = 55, blue is 27.5 cut to
    // 27, and opacity is 38.
    fading->fadeToColor(10, 20, 30);
    fading->update(0.0f);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{100, 50, 25, 76}))
        << "no jump: " << text(fading->getColor());
    fading->update(0.25f);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{55, 35, 27, 38})) << text(fading->getColor());
    fading->update(0.25f);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{10, 20, 30, 0})) << text(fading->getColor());
    fading->update(0.01f);
    EXPECT_FALSE(fading->isFading());
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{10, 20, 30, 0}));

    // The layer advances the fade a frame at a time, in the same steps.
    fading->fadeToOpacity(200);
    runFor(0.2f);
    EXPECT_TRUE(fading->isFading());
    runFor(0.4f);
    EXPECT_FALSE(fading->isFading());
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{10, 20, 30, 200}));

    // The immediate setters change the target of a running fade too: it ends on the new colour.
    fading->fadeToColor(gnColor4B{110, 120, 130, 0});
    fading->update(0.25f);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{60, 70, 80, 100})) << text(fading->getColor());
    fading->setColor(0, 0, 0);
    fading->setOpacity(50);
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{0, 0, 0, 50})) << text(fading->getColor());
    fading->update(0.26f);
    EXPECT_FALSE(fading->isFading());
    EXPECT_TRUE(sameColor(fading->getColor(), gnColor4B{0, 0, 0, 50})) << text(fading->getColor());
}

TEST_F(FogOfWarTest, FlagChangesOfOneFrameLeadToOneRecomputeInTheNextVisit) {
    makeMap();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"two tiles seen",
         [this] {
             see(2, 2);
             see(7, 5);
         }},
        {"seeing set to its own value", [this] { fogTile(1, 1)->setSeeing(false); }},
        {"explored set to its own value", [this] { fogTile(1, 1)->setExplored(false); }},
    };
    // A recompute writes every distance, so the marker distance 77 shows whether one ran.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears a flag left from building the map or from the previous round, so that the
        // recompute seen below can only come from this case's change.
        visitFog();
        fogTile(0, 0)->setDistance(77);
        c.change();
        c.change();
        EXPECT_TRUE(kestrelmoor::fogChanged);
        // An update leaves the distances alone even with the flag up. The recompute waits for the
        // visit, so changes made later in the same frame are still covered by it.
        runFor(1.0f / 60.0f);
        EXPECT_EQ(fogTile(0, 0)->getDistance(), 77) << "not in the update";
        visitFog();
        EXPECT_FALSE(kestrelmoor::fogChanged);
        EXPECT_NE(fogTile(0, 0)->getDistance(), 77);
        fogTile(0, 0)->setDistance(77);
        visitFog();
        EXPECT_EQ(fogTile(0, 0)->getDistance(), 77) << "a second visit without a change";
    }
    EXPECT_EQ(fogTile(2, 2)->getDistance(), 0);
    EXPECT_EQ(fogTile(7, 5)->getDistance(), 0);
}

// With drawing switched off, drawScene still has to recompute the fog if the layer would have been
// visited. A hidden map or a layer outside the scene would not be, so there the flag stays up and
// the marker 77 stays in place for a later visit.
TEST_F(FogOfWarTest, AFrameLeftUndrawnRecomputesWhereItsVisitWouldHave) {
    makeMap();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    struct Case {
        const char* name;
        bool mapShown;
        bool layerInScene;
        bool recomputes;
    };
    const Case cases[] = {
        {"the map shows", true, true, true},
        {"the map is hidden", false, true, false},
        {"the layer has left the scene", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visitFog();
        map->setVisible(c.mapShown);
        if (!c.layerInScene) {
            fog()->onExit();
        }
        fogTile(0, 0)->setDistance(77);
        fogTile(1, 1)->setSeeing(false);
        director->setDrawsFrames(false);
        director->drawScene();
        // The director is shared, so drawing is switched on again at once. The layer's place in
        // the scene and the map's visibility are restored below for the next case.
        director->setDrawsFrames(true);
        EXPECT_EQ(fogTile(0, 0)->getDistance() != 77, c.recomputes);
        EXPECT_EQ(kestrelmoor::fogChanged, !c.recomputes);
        if (!c.layerInScene) {
            fog()->onEnter();
        }
        map->setVisible(true);
    }
}

TEST_F(FogOfWarTest, NoiseOffsetsStayInTheUnitIntervalAfterAMillionSeconds) {
    makeMap(3);
    struct Steps {
        float dt;
        int count;
    };
    // Frames, long pauses adding up to a million seconds, and steps too small to move a float far.
    for (const Steps& steps :
         {Steps{1.0f / 60.0f, 20000}, Steps{997.3f, 1003}, Steps{1.0e-9f, 100}, Steps{1.0f / 30.0f, 20000}}) {
        for (int i = 0; i < steps.count; ++i) {
            fog()->update(steps.dt);
            for (const float offset : fog()->getNoiseShift()) {
                ASSERT_GE(offset, 0.0f) << steps.dt;
                // The upper bound is exclusive, so an offset that rounds up to exactly 1.0 fails.
                // Checking after each step catches a value that leaves the interval for a single
                // frame. The long pauses add up to 1003 * 997.3, about 1,000,292 s.
                ASSERT_LT(offset, 1.0f) << steps.dt;
            }
        }
    }
}

// The pending range is one half-open span of record indices, so equal ends mean that nothing waits
// for upload.
TEST_F(FogOfWarTest, OnlyTheChangedRecordsWaitForUploadAndAStillFrameSendsNothing) {
    makeMap();
    visitFog();
    EXPECT_EQ(fog()->getPendingRecordRange().first, fog()->getPendingRecordRange().second);

    see(4, 4);
    visitFog();
    // This has to be a copy: the next frame changes the records in place, and a reference would
    // compare them with themselves.
    const std::vector<FogVertexRecord> before = fog()->getVertexRecords();
    runFor(1.0f / 60.0f);
    const std::vector<FogVertexRecord>& after = fog()->getVertexRecords();
    size_t first = after.size();
    size_t last = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (!sameColor(recordColor(before[i]), recordColor(after[i]))) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, after.size());
    // The span runs from the first changed record to one past the last and includes unchanged ones
    // in between. Changes at 3 and 9 would give the pair (3, 10).
    EXPECT_EQ(fog()->getPendingRecordRange(), std::make_pair(first, last + 1));

    runFor(0.6f);
    visitFog();
    runFor(1.0f / 60.0f);
    EXPECT_EQ(fog()->getPendingRecordRange().first, fog()->getPendingRecordRange().second);
}

TEST_F(FogOfWarTest, DrawsTheTilesThatCanShowLessTrianglesClearAtEveryCorner) {
    makeMap();
    std::map<std::pair<float, float>, std::pair<int32_t, int32_t>> tileAtCentre;
    for (int32_t column = 0; column < 10; ++column) {
        for (int32_t row = 0; row < 8; ++row) {
            const gannet::GNPoint centre = fog()->getVertexPosition(column, row, 12);
            tileAtCentre[{centre.x, centre.y}] = {column, row};
        }
    }
    // Drawn triangles by tile: every triangle of a tile's fan ends at the tile's centre.
    const auto drawnTriangles = [&] {
        // The fog's own space in a 480 x 320 window moved 300 points left: x from 300 to 780 shows.
        const kmtest::ScopedMatrices matrices(kmtest::ScopedMatrices::window(480, 320),
                                              kmtest::ScopedMatrices::moved(-300, 0));
        const std::vector<FogVertexRecord>& records = fog()->getVertexRecords();
        const std::vector<uint16_t>& indices = fog()->getIndices();
        std::map<std::pair<int32_t, int32_t>, int> triangles;
        // A run's start and count are in indices, three to a triangle. The third index names the
        // centre, and at() throws if it names another point.
        for (const FogOfWarLayer::IndexRun& run : fog()->collectShownRuns(gannet::GNClipBounds())) {
            for (size_t first = run.start; first < run.start + run.count; first += 3) {
                const FogVertexRecord& centre = records[indices[first + 2]];
                ++triangles[tileAtCentre.at({centre.x, centre.y})];
            }
        }
        return triangles;
    };

    // A tile is expected, with its full 12 triangles, when its width reaches into 300 to 780,
    // since nothing is seen yet and no corner is clear. Only x is compared, so the eight rows all
    // have to reach into the window's height.
    std::map<std::pair<int32_t, int32_t>, int> onScreen;
    const float halfWidth = map->getColumnWidth() / 2;
    for (const auto& [centre, tile] : tileAtCentre) {
        if (centre.first + halfWidth >= 300 && centre.first - halfWidth <= 780) {
            onScreen[tile] = 12;
        }
    }
    ASSERT_GT(onScreen.size(), 8u);
    ASSERT_LT(onScreen.size(), 80u);
    EXPECT_EQ(drawnTriangles(), onScreen);

    // Seen with all its neighbours, a tile's fog fades to clear at all its corners.
    for (kestrelmoor::HexTile* tile : map->getTilesInRange(map->getTileAt(7, 4), 1, true)) {
        see(tile->getMapPositionX(), tile->getMapPositionY());
    }
    visitFog();
    runFor(0.6f);
    onScreen.erase({7, 4});
    const std::map<std::pair<int32_t, int32_t>, int> drawn = drawnTriangles();
    EXPECT_EQ(drawn.count({7, 4}), 0u);
    for (const auto& [tile, count] : onScreen) {
        // Neighbours share clear corners with (7, 4) and may lose some triangles, so one drawn
        // triangle is enough here instead of 12.
        EXPECT_GT(drawn.count(tile), 0u) << tile.first << ", " << tile.second;
    }
}

// A 16-bit index can name 65536 vertices. A 10 x 1023 map needs 61380 + 40 + 4092 - 1 = 65511 and
// fits; one more row adds 64 and gives 65575, which does not. A map without columns counts as 0,
// outside that formula.
TEST_F(FogOfWarTest, AMapBeyondSixteenBitIndicesGetsFogTilesButNoMesh) {
    EXPECT_EQ(FogOfWarLayer::countMeshVertices(64, 64), 25087);
    EXPECT_EQ(FogOfWarLayer::countMeshVertices(0, 5), 0);

    EXPECT_EQ(FogOfWarLayer::countMeshVertices(10, 1023), 65511);
    EXPECT_EQ(FogOfWarLayer::countMeshVertices(10, 1024), 65575);

    loadLevels({{8, uniformRows(10, 1024)}});
    kmtest::LogCapture log;
    ASSERT_NE(makeMap(8), nullptr);
    EXPECT_THAT(log.take(), testing::HasSubstr("FogOfWarLayer: a 10 x 1024 map needs 65575 fog vertices"));
    EXPECT_TRUE(fog()->getVertices().empty());
    EXPECT_TRUE(fog()->getIndices().empty());
    // Distances live in the fog tiles, not in the mesh, so sight still spreads on this map: three
    // rows on from (5, 100) is distance 3.
    see(5, 100);
    visitFog();
    EXPECT_EQ(fogTile(5, 103)->getDistance(), 3);
}

// Runs the layer with a GL context over a drawn ground map and with the kit's resources, so that
// the shaders and the noise take part in the result.
class FogOfWarPictureTest : public FogOfWarTest {
protected:
    // The fog is drawn from the start.
    bool needsGLContext() const override { return true; }
    static constexpr int32_t kGroundMap = 9;

    void SetUp() override {
        FogOfWarTest::SetUp();
        // Grass with a lake, drawn by a ground layer (rows top first).
        const std::vector<std::string> tiles = {
            "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0",
            "0 0 0 1 1 0 0 0 0 0", "0 0 1 1 1 1 0 0 0 0", "0 0 0 1 1 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"};
        loadLevels({{kGroundMap, tiles}}, groundLayer(tiles), kGroundSheets);
        // The kit's noise and shaders.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    }
};

TEST_F(FogOfWarPictureTest, OneSeenTileOnAnExploredStripLooksAsStored) {
    makeMap(kGroundMap);
    ASSERT_NE(fog()->getFogProgram(), nullptr);
    ASSERT_NE(fog()->getNoiseTexture(), nullptr);
    // Column 8 was seen once: explored, fogged again.
    for (int32_t row = 0; row < 8; ++row) {
        kestrelmoor::HexTile* tile = map->getTileAt(8, row);
        tile->setExploredBy(me, true);
        // The first call adds a viewer and the second, with true, takes it away again. Column 8
        // ends explored but unseen, so its centres get level 1 although they are five or more
        // steps from the seen tile.
        tile->changeViewers(false, false);
        tile->changeViewers(true, false);
    }
    see(3, 4);
    visitFog();
    // Lets the 0.5 s fades finish, so the picture shows end colours, and moves the noise by a
    // fixed time.
    runFor(0.6f);
    map->setScale(0.55f);
    map->setPosition(95, 70);
    const std::vector<uint8_t> pixels = drawn(scene);
    EXPECT_TRUE(kmtest::matchesReference("fog_of_war", pixels, 480, 320, 2));
}

} // namespace
