#pragma once

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "src/map/ColorStrip.h"

#include <cstdint>
#include <vector>

namespace gannet {
class GNArray;
class GNFiniteTimeAction;
} // namespace gannet

namespace kestrelmoor {

class HexMap;

// A coloured band along the outline of a group of highlighted tiles (marker 9), fading from the outline
// colour at the edge to the inner colour a width further in; the detection ranges of mine detectors and
// sonars are shown this way. Added to the map at its origin; fades act on the whole band. Main thread only.
class HexTileMesh : public gannet::GNNodeRGBA {
public:
    // Colours packed with red in the lowest byte and alpha in the highest. Autoreleased; null for fewer
    // than two tiles or an outline that is not one closed loop starting on a western edge.
    static HexTileMesh* createOutline(gannet::GNArray* tiles, uint32_t outlineColor, uint32_t innerColor,
                                      float width);
    // A fade to the outline's alpha.
    static gannet::GNFiniteTimeAction* createFadeIn(HexTileMesh* mesh, float duration);
    // A fade to 0, then the mesh leaves its parent.
    static gannet::GNFiniteTimeAction* createFadeOutAndRemove(HexTileMesh* mesh, float duration);

    uint8_t getOpacity() const override { return mOpacity; }
    // The outline takes the opacity, the inner side its share of it.
    void setOpacity(uint8_t opacity) override;
    const gannet::gnColor3B& getColor() const override;
    void setColor(const gannet::gnColor3B& color) override { (void)color; }
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() const override { return false; }
    void draw() override;

    // A triangle strip: even vertices on the outline, odd ones on the inner side.
    const std::vector<ColorVertex>& getVertices() const { return mVertices; }
    // The boundary edges the outline walks.
    size_t getEdgeCount() const { return mVertices.size() / 2 - 1; }

private:
    bool initOutline(gannet::GNArray* tiles, uint32_t outlineColor, uint32_t innerColor, float width);

    std::vector<ColorVertex> mVertices;
    gannet::gnColor4B mOutlineColor{};
    gannet::gnColor4B mInnerColor{};
    uint8_t mOutlineAlpha = 0;
    int32_t mInnerOpacity = 0;
    uint8_t mOpacity = 0;
    float mInnerRatio = 0.0f;
    HexMap* mMap = nullptr;
};

} // namespace kestrelmoor
