/*
 * Frames the current map with four black layers outside its rectangle and four shaded bands inside
 * it. All geometry is computed once in initWithContext from HexMap::currentMap, so a map must be
 * current before create is called, and later changes to it are not followed. The black layers
 * become child nodes, while the bands are kept as vertices that draw submits itself.
 */
#include "src/map/MapBorder.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/shaders/GNShaderCache.h"
#include "src/map/HexMap.h"
#include "src/object/Component.h"

#include <cmath>

namespace kestrelmoor {

namespace {

// How far the shading reaches into the map, and how far the black areas reach beyond it.
constexpr float kShade = 40.0f;
constexpr float kOutside = 200.0f;
// The outer edge of a band is about 80 percent opaque, 205 of 255, and fades to the fully
// transparent kClear at its inner edge.
constexpr gannet::gnColor4B kDark{0, 0, 0, 205};
constexpr gannet::gnColor4B kClear{0, 0, 0, 0};

ColorVertex vertex(float x, float y, gannet::gnColor4B color) {
    return ColorVertex{{x, y}, premultiplied(color, color.a)};
}

} // namespace

MapBorder* MapBorder::create(Context* parentContext) {
    return gannet::gnCreateAutoreleased<MapBorder>(
        [parentContext](MapBorder* border) { return border->initWithContext(parentContext); });
}

bool MapBorder::initWithContext(Context* parentContext) {
    const HexMap* map = HexMap::currentMap;
    if (!GameObject::initWithContext(parentContext) || !map) {
        return false;
    }
    const float cw = map->getColumnWidth();
    const float rs = map->getRowSpacing();
    const float th = map->getTriangleHeight();
    const int32_t width = map->getWidth();
    const int32_t height = map->getHeight();
    // With 10 columns of 50 points this is 9 * 50 + 25 = 475. The height works alike: 11 rows
    // spaced 40 apart with a triangle height of 25 give 400 + 50 = 450.
    const float wp = std::ceil(static_cast<float>(width - 1) * cw + 0.5f * cw);
    const float hp = std::ceil(static_cast<float>(height - 1) * rs + (th + th));
    mPixelWidth = wp;
    mPixelHeight = hp;

    struct Area {
        float x, y, width, height;
    };
    // Added right, top, left, bottom.
    const Area areas[] = {
        {wp, -th - kShade, kOutside, hp + 2 * kOutside},
        {-kOutside, hp - th, wp + 2 * kOutside, kOutside},
        {-kOutside, -th - kOutside, kOutside, hp + 2 * kOutside},
        {-kOutside, -th - kOutside, wp + 2 * kOutside, kOutside},
    };
    const int32_t z = getHexZOrder(width, height, 0, 0, kFogLayer);
    for (const Area& area : areas) {
        gannet::GNLayerColor* black =
            gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 255}, area.width, area.height);
        if (!black) {
            return false;
        }
        black->setPosition(area.x, area.y);
        addChild(black, z);
    }

    const float left = 0.0f;
    const float bottom = -th;
    const float right = wp;
    const float top = hp - th;
    // Six points describe two triangles, with the shared corners repeated. Neighbouring bands meet
    // along the diagonal from the frame's corner to the point 40 points further in, so they do not
    // overlap and the corners are not darkened twice. Each pair of outer points is dark and each
    // pair of inner points clear.
    mBands[Bottom] = {vertex(kShade, bottom + kShade, kClear),
                      vertex(right - kShade, bottom + kShade, kClear),
                      vertex(left, bottom, kDark),
                      vertex(left, bottom, kDark),
                      vertex(right - kShade, bottom + kShade, kClear),
                      vertex(right, bottom, kDark)};
    mBands[Left] = {vertex(left, bottom, kDark),
                    vertex(left, top, kDark),
                    vertex(kShade, bottom + kShade, kClear),
                    vertex(kShade, bottom + kShade, kClear),
                    vertex(left, top, kDark),
                    vertex(kShade, top - kShade, kClear)};
    mBands[Top] = {vertex(kShade, top - kShade, kClear),
                   vertex(left, top, kDark),
                   vertex(right, top, kDark),
                   vertex(right, top, kDark),
                   vertex(right - kShade, top - kShade, kClear),
                   vertex(kShade, top - kShade, kClear)};
    mBands[Right] = {vertex(right, top, kDark),
                     vertex(right, bottom, kDark),
                     vertex(right - kShade, top - kShade, kClear),
                     vertex(right - kShade, top - kShade, kClear),
                     vertex(right - kShade, bottom + kShade, kClear),
                     vertex(right, bottom, kDark)};

    setShaderProgram(
        gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionColor));
    return true;
}

void MapBorder::draw() {
    // The node's drawing state is prepared again before each band, and a refusal ends the drawing.
    for (const BandVertices& band : mBands) {
        if (!beginNodeDraw()) {
            return;
        }
        drawColorStrip(band.data(), band.size());
    }
}

} // namespace kestrelmoor
