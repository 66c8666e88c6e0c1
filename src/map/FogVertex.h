#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNTypes.h"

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

// A corner, edge midpoint or centre of the fog mesh, shared by the up to three fog tiles that meet there.
// It turns the fog distances of the map tiles around it into a fog level and a colour, and fades its
// record in the layer's vertex array to that colour over half a second. The record is found by index, as
// the array may still grow while vertices are made. Main thread only.
class FogVertex : public gannet::GNObject {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int32_t kForcedLevel = 10;

    // Autoreleased; appends the vertex's record (colour (0, 0, 0, 255)) to the layer's array and the
    // vertex to the layer's vertex list.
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

    // A fog tile with a map tile that meets at this vertex.
    void addAdjacentTile(FogOfWarTile* tile) { mAdjacentTiles.push_back(tile); }
    const std::vector<FogOfWarTile*>& getAdjacentTiles() const { return mAdjacentTiles; }
    void setForced(bool forced) { mForced = forced; }
    bool isForced() const { return mForced; }
    void setDirty() { mDirty = true; }
    uint16_t getIndex() const { return mIndex; }

    // The level the tiles around the vertex give it now: 10 when forced, 0 without adjacent tiles, else the
    // largest of their distances, at most 1 when all of them are explored.
    int32_t getLevel() const;
    // When dirty: fades to the colour of the current level, restarting the fade from the colour reached.
    void refreshLevel();

private:
    // The layer keeps the list of running fades.
    friend class FogOfWarLayer;

    FogVertex(FogOfWarLayer* layer, uint16_t index);
    FogVertexRecord& record() const;
    // Begins a fade from the colour shown now to the target.
    void startFade();
    void writeColor(const gannet::gnColor4B& color);

    FogOfWarLayer* mLayer;
    gannet::gnColor4B mTarget{0, 0, 0, 255};
    gannet::gnColor4B mStart{0, 0, 0, 255};
    uint16_t mIndex;
    float mElapsed = 0.0f;
    bool mFading = false;
    // In the layer's list of running fades.
    bool mListed = false;
    std::vector<FogOfWarTile*> mAdjacentTiles;
    bool mForced = false;
    bool mDirty = true;
};

} // namespace kestrelmoor
