/*
 * Builds a coloured band along the border of a highlighted tile group and lets it fade.
 * createOutline runs initOutline, where walkOutline gathers and chains the border edges; the chain
 * becomes corner points, and each corner gives one vertex on the outline and one shifted into the
 * group. Positions are settled there, and setOpacity later rewrites just the colours, which is how
 * the fades act on the band. The tiles' highlight marks must be set before creation, since the
 * border is read from them once.
 */
#include "src/BackgroundMap/HexTileMesh.h"

#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/shaders/GNShaderCache.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"

#include <algorithm>
#include <utility>

namespace kestrelmoor {

namespace {

// One side of a tile. Directions run clockwise from 0, the west side, through 3, the east side, to
// 5, the south-west side.
struct Edge {
    HexTile* tile;
    int32_t direction;
};

// Shifts down one byte at a time, from the lowest: 0x800000FF gives red 255, green and blue 0,
// alpha 128.
gannet::gnColor4B unpacked(uint32_t color) {
    return gannet::gnColor4B{static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                             static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
}

// The corner where the edge in the direction ends when the outline is walked clockwise, with the tile's
// position as the lower-left corner of the hexagon's box.
gannet::GNPoint cornerOf(const HexTile* tile, int32_t direction, const HexMetrics& metrics) {
    const gannet::GNPoint& p = tile->getPosition();
    const float cw = metrics.columnWidth;
    switch (direction) {
    case 0:
        return gannet::GNPoint(p.x, p.y + metrics.rowSpacing);
    case 1:
        return gannet::GNPoint(p.x + 0.5f * cw, p.y + metrics.tileHeight);
    case 2:
        return gannet::GNPoint(p.x + cw, p.y + metrics.rowSpacing);
    case 3:
        return gannet::GNPoint(p.x + cw, p.y + metrics.triangleHeight);
    case 4:
        return gannet::GNPoint(p.x + 0.5f * cw, p.y);
    default:
        return gannet::GNPoint(p.x, p.y + metrics.triangleHeight);
    }
}

// The boundary edges of the group chained into one clockwise loop from its first western edge; empty when
// there is none or the edges do not form a single loop.
std::vector<Edge> walkOutline(gannet::GNArray* tiles) {
    std::vector<Edge> remaining;
    for (uint32_t i = 0; i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<HexTile*>(tiles->objectAtIndex(i));
        if (!tile) {
            continue;
        }
        for (int32_t direction = 0; direction < 6; ++direction) {
            const HexTile* neighbor = tile->getNeighbor(direction);
            // A side lies on the border when the tile beyond it is absent or not highlighted. The
            // mark decides, not the list, so a highlighted tile missing from the list leaves a gap
            // in the border.
            if (!neighbor || !neighbor->isHighlighted()) {
                remaining.push_back(Edge{tile, direction});
            }
        }
    }
    // The chain has to start on a western edge because initOutline takes the lower-left corner of
    // the first tile as its starting point.
    const auto start = std::find_if(remaining.begin(), remaining.end(),
                                    [](const Edge& edge) { return edge.direction == 0; });
    if (start == remaining.end()) {
        return {};
    }
    std::vector<Edge> chain{*start};
    remaining.erase(start);
    while (!remaining.empty()) {
        const Edge last = chain.back();
        // At the end of an edge the outline has two ways on. If the tile beyond the next side is
        // not highlighted, it follows that side of the same tile; otherwise it crosses to that
        // neighbour and takes the side one direction back. After side 0 that means side 1 of the
        // same tile, or side 5 of the north-western neighbour.
        const int32_t turn = (last.direction + 1) % 6;
        const HexTile* across = last.tile->getNeighbor(turn);
        const auto next = std::find_if(remaining.begin(), remaining.end(), [&](const Edge& edge) {
            return (edge.tile == last.tile && edge.direction == turn) ||
                   (across && edge.tile == across && edge.direction == (last.direction + 5) % 6);
        });
        // Edges are left but none follows: the group has a hole or falls into separate pieces. A
        // ring of six tiles has 18 outer and 6 inner edges, and whichever loop is walked first,
        // the other remains.
        if (next == remaining.end()) {
            return {};
        }
        chain.push_back(*next);
        remaining.erase(next);
    }
    return chain;
}

} // namespace

HexTileMesh* HexTileMesh::createOutline(gannet::GNArray* tiles, uint32_t outlineColor, uint32_t innerColor,
                                        float width) {
    return gannet::gnCreateAutoreleased<HexTileMesh>(
        [&](HexTileMesh* mesh) { return mesh->initOutline(tiles, outlineColor, innerColor, width); });
}

bool HexTileMesh::initOutline(gannet::GNArray* tiles, uint32_t outlineColor, uint32_t innerColor,
                              float width) {
    mMap = HexMap::currentMap;
    if (!init() || !tiles || tiles->count() < 2 || !mMap) {
        return false;
    }
    const std::vector<Edge> chain = walkOutline(tiles);
    if (chain.empty()) {
        return false;
    }
    const HexMetrics& metrics = mMap->getMetrics();
    setContentSize(gannet::GNSize(metrics.columnWidth, metrics.tileHeight));
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    setShaderProgram(
        gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionColor));

    mOutlineColor = unpacked(outlineColor);
    mInnerColor = unpacked(innerColor);
    mOutlineAlpha = mOutlineColor.a;
    mInnerOpacity = mInnerColor.a;
    mOpacity = mOutlineAlpha;
    mInnerRatio = mOutlineAlpha == 0 ? 0.0f : static_cast<float>(mInnerColor.a / mOutlineAlpha);

    // Corner k ends edge k - 1; corner 0, where the chain starts, is also where it ends.
    std::vector<gannet::GNPoint> corners;
    corners.reserve(chain.size());
    corners.push_back(cornerOf(chain.front().tile, 5, metrics));
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        corners.push_back(cornerOf(chain[k].tile, chain[k].direction, metrics));
    }
    const size_t count = corners.size();
    // One pair of vertices for each corner and one more that repeats the first pair to close the
    // strip. Two adjacent tiles have 10 border edges, so 22 vertices.
    mVertices.resize(2 * (count + 1));
    const gannet::gnColor4B outline = premultiplied(mOutlineColor, mOutlineColor.a);
    const gannet::gnColor4B inner = premultiplied(mInnerColor, mInnerColor.a);
    for (size_t k = 0; k < count; ++k) {
        const gannet::GNPoint& previous = corners[(k + count - 1) % count];
        const gannet::GNPoint& corner = corners[k];
        const gannet::GNPoint& next = corners[(k + 1) % count];
        // Each vector is an edge turned by a quarter with its x negated, which is why the shift
        // below subtracts x but adds y. A western edge going up from (0, 1) to (0, 2) gives (-1,
        // 0), so the shift goes east, into the tile.
        const gannet::GNPoint u(previous.y - corner.y, previous.x - corner.x);
        const gannet::GNPoint w(corner.y - next.y, corner.x - next.x);
        // Halfway between the two edges' normals: straight into the group.
        const gannet::GNPoint n = gannet::gnpNormalize(gannet::GNPoint((u.x + w.x) / 2, (u.y + w.y) / 2));
        mVertices[2 * k] = ColorVertex{{corner.x, corner.y}, outline};
        // The width is measured along the line that halves the corner, so the band is a little
        // narrower square to the edge: about 0.87 of the width on a regular hexagon.
        mVertices[2 * k + 1] = ColorVertex{{corner.x - width * n.x, corner.y + width * n.y}, inner};
    }
    mVertices[2 * count] = mVertices[0];
    mVertices[2 * count + 1] = mVertices[1];
    return true;
}

// initOutline already leaves the opacity at this alpha, so the fade shows nothing unless the
// opacity was lowered before. Without a mesh the target is 255.
gannet::GNFiniteTimeAction* HexTileMesh::createFadeIn(HexTileMesh* mesh, float duration) {
    return gannet::GNFadeTo::create(duration, mesh ? mesh->mOutlineAlpha : 255);
}

// The sequence removes the node once the fade is through; the actions work on whichever node runs
// them, so the mesh argument is not needed.
gannet::GNFiniteTimeAction* HexTileMesh::createFadeOutAndRemove(HexTileMesh* mesh, float duration) {
    (void)mesh;
    return gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(duration, 0),
                                                    gannet::GNRemoveSelf::create(true));
}

// Colours are worked out anew from the stored, unmultiplied ones, so repeated fades lose no
// precision. The even and odd indexes rely on the vertex order laid down in initOutline.
void HexTileMesh::setOpacity(uint8_t opacity) {
    mOpacity = opacity;
    mInnerOpacity = static_cast<int32_t>(static_cast<float>(opacity) * mInnerRatio);
    const gannet::gnColor4B outline = premultiplied(mOutlineColor, opacity);
    // The cap comes before the narrowing cast: a value of 400 would otherwise wrap to 144 instead
    // of staying at 255.
    const gannet::gnColor4B inner =
        premultiplied(mInnerColor, static_cast<uint8_t>(std::min<int32_t>(mInnerOpacity, 255)));
    for (size_t i = 0; i < mVertices.size(); ++i) {
        mVertices[i].color = i % 2 == 0 ? outline : inner;
    }
}

const gannet::gnColor3B& HexTileMesh::getColor() const {
    // Static, because the caller receives a reference that must outlive the call.
    static constexpr gannet::gnColor3B kBlack{0, 0, 0};
    return kBlack;
}

void HexTileMesh::draw() {
    if (!beginNodeDraw()) {
        return;
    }
    drawColorStrip(mVertices.data(), mVertices.size());
}

} // namespace kestrelmoor
