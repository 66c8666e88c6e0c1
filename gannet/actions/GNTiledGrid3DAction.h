#pragma once

#include "gannet/actions/GNGridAction.h"
#include "gannet/effects/GNTiledGrid3D.h"

#include <cstdint>
#include <vector>

namespace gannet {

// Base of the effects that move the separate tiles of a GNTiledGrid3D.
class GNTiledGrid3DAction : public GNGridAction {
public:
    GNTiledGrid3DAction();
    ~GNTiledGrid3DAction() override;

    // Autoreleased; null for a grid size a GNTiledGrid3D cannot have.
    static GNTiledGrid3DAction* create(float duration, const GNSize& gridSize);

    // A new autoreleased GNTiledGrid3D of the action's size.
    GNGridBase* getGrid() override;
    GNObject* copyWithZone(GNZone* zone) override;

    // The tiles of the grid this action deforms; zeros (and nothing written) when it has none.
    gnQuad3 tile(const GNPoint& position) const;
    gnQuad3 originalTile(const GNPoint& position) const;
    void setTile(const GNPoint& position, const gnQuad3& coords);
    // Shows the tile as it was before the effect.
    void turnOnTile(const GNPoint& position);
    // Collapses the tile to the origin, where it disappears.
    void turnOffTile(const GNPoint& position);

    // Shuffles in place from the last entry down, one rand call an entry.
    static void shuffle(uint32_t* array, uint32_t length);

protected:
    bool isGridOfThisKind(GNGridBase* grid) const override;
    bool fitsGridSize(const GNSize& gridSize) const override;
    GNTiledGrid3D* tiledGrid() const;
    // The tile numbers 0 ... width * height - 1 shuffled; the generator is reseeded first unless seed is -1.
    std::vector<uint32_t> shuffledTileOrder(int seed) const;
    // The tile a tile number names: (n / height, n mod height), the storage order.
    GNPoint tileOfNumber(uint32_t number) const;

    // Hands every tile (x, y) of the grid, x outer, its original quad to change; writes the result.
    template <typename Change> void deformTiles(Change&& change) {
        GNTiledGrid3D* grid = tiledGrid();
        if (!grid) {
            return;
        }
        const std::vector<gnQuad3>& from = grid->getOriginalVertices();
        std::vector<gnQuad3>& to = grid->getVertices();
        const uint32_t across = static_cast<uint32_t>(mGridSize.width);
        const uint32_t up = static_cast<uint32_t>(mGridSize.height);
        size_t index = 0;
        for (uint32_t x = 0; x < across; ++x) {
            for (uint32_t y = 0; y < up; ++y, ++index) {
                gnQuad3 quad = from[index];
                change(x, y, quad);
                to[index] = quad;
            }
        }
    }
};

} // namespace gannet
