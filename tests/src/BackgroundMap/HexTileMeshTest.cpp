#include "src/BackgroundMap/HexTileMesh.h"

#include "gannet/actions/GNFiniteTimeAction.h"
#include "gannet/base/GNArray.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::HexTileMesh;

constexpr uint32_t kOutline = 0x96001afau; // (250, 26, 0, 150), red in the lowest byte
constexpr uint32_t kInner = 0x00ffffffu;   // white, alpha 0

class HexTileMeshTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        loadLevels({{1, uniformRows(10, 8)}});
        makeMap();
    }

    // The tiles as the callers pass them: highlighted while the mesh is made, then not.
    HexTileMesh* outlineOf(const std::vector<std::pair<int, int>>& positions, uint32_t outline = kOutline,
                           uint32_t inner = kInner) {
        gannet::GNArray* tiles = gannet::GNArray::create();
        for (const auto& [column, row] : positions) {
            HexTile* tile = map->getTileAt(column, row);
            tile->addMarker(9);
            tiles->addObject(tile);
        }
        HexTileMesh* mesh = HexTileMesh::createOutline(tiles, outline, inner, 15);
        for (const auto& [column, row] : positions) {
            map->getTileAt(column, row)->removeMarker(9);
        }
        return mesh;
    }
};

TEST_F(HexTileMeshTest, TwoNeighboursGiveTenEdgesInATwentyTwoVertexStrip) {
    HexTileMesh* mesh = outlineOf({{3, 3}, {4, 3}});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getEdgeCount(), 10u);
    const std::vector<kestrelmoor::ColorVertex>& vertices = mesh->getVertices();
    ASSERT_EQ(vertices.size(), 22u);
    // It starts on the lower-left corner of the first tile's box, and the strip closes on its start.
    const gannet::GNPoint start = map->getTileAt(3, 3)->getPosition();
    EXPECT_EQ(vertices[0].position.x, start.x);
    EXPECT_EQ(vertices[0].position.y, start.y + 16);
    EXPECT_EQ(vertices[20].position.x, vertices[0].position.x);
    EXPECT_EQ(vertices[21].position.y, vertices[1].position.y);
    // The inner side lies inside: right of the west edge.
    EXPECT_GT(vertices[1].position.x, vertices[0].position.x);
    EXPECT_NEAR(vertices[1].position.x - vertices[0].position.x, 15, 4);
    // Premultiplied outline colour, and an inner side that stays clear.
    EXPECT_EQ(vertices[0].color.r, 250 * 150 / 255);
    EXPECT_EQ(vertices[0].color.a, 150);
    EXPECT_EQ(vertices[1].color.a, 0);
    EXPECT_EQ(mesh->getOpacity(), 150);
    EXPECT_EQ(mesh->getContentSize().width, 62);
    EXPECT_EQ(mesh->getAnchorPoint().x, 0.5f);

    mesh->setOpacity(51);
    EXPECT_EQ(mesh->getVertices()[2].color.a, 51);
    EXPECT_EQ(mesh->getVertices()[2].color.r, 250 * 51 / 255);
    EXPECT_EQ(mesh->getVertices()[3].color.a, 0) << "an inner alpha below the outline's stays clear";
    EXPECT_EQ(mesh->getColor().r, 0);
}

TEST_F(HexTileMeshTest, GroupsThatAreNotOneLoopFromTheWestGiveNoMesh) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tiles;
    };
    const Case cases[] = {
        {"one tile", {{3, 3}}},
        {"two separate groups", {{1, 1}, {6, 6}}},
        {"a ring around a hole", {{2, 4}, {2, 5}, {3, 5}, {4, 4}, {3, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outlineOf(c.tiles), nullptr) << c.name;
    }
    EXPECT_EQ(HexTileMesh::createOutline(nullptr, kOutline, kInner, 15), nullptr);

    // Every listed tile has a highlighted western neighbour that is not in the list: no edge to start on.
    map->getTileAt(2, 3)->addMarker(9);
    map->getTileAt(3, 3)->addMarker(9);
    EXPECT_EQ(outlineOf({{4, 3}, {3, 3}}), nullptr);
}

TEST_F(HexTileMeshTest, LargerGroupsWalkTheirWholeBoundary) {
    // A tile and its six neighbours: 18 boundary edges.
    HexTileMesh* mesh = outlineOf({{4, 4}, {3, 4}, {5, 4}, {3, 5}, {4, 5}, {3, 3}, {4, 3}});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getEdgeCount(), 18u);
    // Groups on the map's edge are outlined as well.
    ASSERT_NE(outlineOf({{0, 0}, {1, 0}, {0, 1}}), nullptr);
}

TEST_F(HexTileMeshTest, FadesInToTheOutlineAlphaAndOutOfTheMap) {
    HexTileMesh* mesh = outlineOf({{3, 3}, {4, 3}}, kOutline, 0xffffffffu);
    ASSERT_NE(mesh, nullptr);
    map->addChild(mesh);
    mesh->setOpacity(0);
    mesh->runAction(HexTileMesh::createFadeIn(mesh, 0.2f));
    runFor(0.25f);
    EXPECT_EQ(mesh->getOpacity(), 150);
    EXPECT_EQ(mesh->getVertices()[1].color.a, 150)
        << "an inner alpha above the outline's keeps its whole share";
    mesh->runAction(HexTileMesh::createFadeOutAndRemove(mesh, 0.2f));
    runFor(0.25f);
    EXPECT_EQ(mesh->getParent(), nullptr);
}

} // namespace
