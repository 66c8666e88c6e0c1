#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class FogOfWarLayer;
class FogOfWarTile;

// One vertex of the fog mesh as the GL reads it: map-space position, colour, noise texture coordinate.
struct FogVertexRecord {
    float x;
    float y;
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
    float u;
    float v;
};
static_assert(sizeof(FogVertexRecord) == 20, "the fog's vertex buffer has a stride of 20 bytes");

// What a vertex's fog level is made of. The layer keeps these side by side, by vertex index, so that a
// recompute reads one small array instead of every vertex.
struct FogVertexLevelInputs {
    // A vertex lies on at most three hexagons.
    static constexpr size_t kMostTiles = 3;
    // Places in the layer's fog tile array of the tiles with a map tile that meet at the vertex.
    std::array<uint32_t, kMostTiles> tiles{};
    uint8_t tileCount = 0;
    bool forced = false;
    bool dirty = true;
};

// A corner, edge midpoint or centre of the fog mesh, shared by the up to three fog tiles that meet there.
// It turns the fog distances of the map tiles around it into a fog level and a colour, and fades its
// record in the layer's vertex array to that colour over half a second. The record and the level inputs
// are found by index, as the arrays may still grow while vertices are made. Main thread only.
class FogVertex final : public gannet::GNObject {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int32_t kForcedLevel = 10;

    // Autoreleased; appends the vertex's record (colour (0, 0, 0, 255)) and level inputs to the layer's
    // arrays and the vertex to the layer's vertex list.
    static FogVertex* create(FogOfWarLayer* layer, const gannet::GNPoint& position);

    // Advances a running fade.
    void update(float dt) override;

    virtual uint8_t getOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    virtual void fadeToOpacity(uint8_t opacity);
    virtual void fadeToColor(const gannet::gnColor4B& color);
    virtual void fadeToColor(uint8_t red, uint8_t green, uint8_t blue);

    // At once, without a fade.
    void setColor(uint8_t red, uint8_t green, uint8_t blue);
    // The colour shown now.
    gannet::gnColor4B getColor() const;
    gannet::gnColor4B getTargetColor() const { return mTarget; }
    bool isFading() const { return mFading; }

    // A fog tile of the layer, with a map tile, that meets at this vertex; more than three are ignored.
    void addAdjacentTile(FogOfWarTile* tile);
    std::vector<FogOfWarTile*> getAdjacentTiles() const;
    void setForced(bool forced);
    bool isForced() const;
    void setDirty();
    uint16_t getIndex() const { return mIndex; }

    // The level the tiles around the vertex give it now: 10 when forced, 0 without adjacent tiles, else the
    // largest of their distances, at most 1 when all of them are explored.
    int32_t getLevel() const;
    // When dirty: fades to the colour of the current level, restarting the fade from the colour reached.
    void refreshLevel();

private:
    // The layer keeps the list of running fades and refreshes its vertices in bulk.
    friend class FogOfWarLayer;

    FogVertex(FogOfWarLayer* layer, uint16_t index);
    FogVertexRecord& record() const;
    FogVertexLevelInputs& levelInputs() const;
    // Sets the target and begins a fade to it from the colour shown now.
    void fadeFrom(const FogVertexRecord& shown, const gannet::gnColor4B& target);
    void writeColor(const gannet::gnColor4B& color);
    // A running fade heads for the target as it is now, also after an immediate setter changed it.
    void retargetRunningFade();
    // One step of the running fade on the vertex's record; true when the record changed.
    bool advanceFade(float dt, FogVertexRecord& shown);

    FogOfWarLayer* mLayer;
    uint16_t mIndex;
    bool mFading = false;
    // In the layer's list of running fades.
    bool mListed = false;
    gannet::gnColor4B mTarget{0, 0, 0, 255};
    gannet::gnColor4B mStart{0, 0, 0, 255};
    float mElapsed = 0.0f;
    // The running fade's start and target - start per channel, as floats, taken when it begins.
    std::array<float, 4> mFadeFrom{};
    std::array<float, 4> mFadeBy{};
};

} // namespace kestrelmoor
