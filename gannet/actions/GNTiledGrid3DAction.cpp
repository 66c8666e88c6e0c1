/*
 * Gives tile effects access to the quads of the working grid, along with a shuffled tile order for
 * effects that need one. The tile helpers all reach the grid through tiledGrid and tolerate its
 * absence. Tile numbers follow the grid's storage order, so shuffledTileOrder and tileOfNumber
 * belong together: one yields numbers, the other turns them into positions.
 */
#include "gannet/actions/GNTiledGrid3DAction.h"

#include <cstdlib>
#include <numeric>
#include <utility>

namespace gannet {

GNTiledGrid3DAction::GNTiledGrid3DAction() = default;

GNTiledGrid3DAction::~GNTiledGrid3DAction() = default;

GNTiledGrid3DAction* GNTiledGrid3DAction::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNTiledGrid3DAction>(
        [&](GNTiledGrid3DAction* action) { return action->initWithDuration(duration, gridSize); });
}

GNGridBase* GNTiledGrid3DAction::getGrid() {
    return GNTiledGrid3D::create(mGridSize);
}

GNObject* GNTiledGrid3DAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTiledGrid3DAction>(zone, temporaryZone);
    GNGridAction::copyWithZone(zone);
    return copy;
}

bool GNTiledGrid3DAction::isGridOfThisKind(GNGridBase* grid) const {
    // A null grid gives false as well, because dynamic_cast of a null pointer yields null.
    return dynamic_cast<GNTiledGrid3D*>(grid) != nullptr;
}

bool GNTiledGrid3DAction::fitsGridSize(const GNSize& gridSize) const {
    return gnGridSizeFits(gridSize, true);
}

GNTiledGrid3D* GNTiledGrid3DAction::tiledGrid() const {
    // Only grids of this kind are ever installed or taken over.
    return static_cast<GNTiledGrid3D*>(workingGrid());
}

gnQuad3 GNTiledGrid3DAction::tile(const GNPoint& position) const {
    GNTiledGrid3D* grid = tiledGrid();
    return grid ? grid->tile(position) : gnQuad3{};
}

gnQuad3 GNTiledGrid3DAction::originalTile(const GNPoint& position) const {
    GNTiledGrid3D* grid = tiledGrid();
    return grid ? grid->originalTile(position) : gnQuad3{};
}

void GNTiledGrid3DAction::setTile(const GNPoint& position, const gnQuad3& coords) {
    if (GNTiledGrid3D* grid = tiledGrid()) {
        grid->setTile(position, coords);
    }
}

void GNTiledGrid3DAction::turnOnTile(const GNPoint& position) {
    setTile(position, originalTile(position));
}

void GNTiledGrid3DAction::turnOffTile(const GNPoint& position) {
    // Four equal corners enclose no area, so nothing of the tile is drawn.
    setTile(position, gnQuad3{});
}

void GNTiledGrid3DAction::shuffle(uint32_t* array, uint32_t length) {
    // Entry i - 1 is swapped with one picked from 0 to i - 1 and is then final. The last round, i
    // = 1, can only swap entry 0 with itself but still uses up a rand call; dropping it would
    // change later random numbers. A length of 0 does nothing.
    for (uint32_t i = length; i > 0; --i) {
        const uint32_t j = static_cast<uint32_t>(std::rand()) % i;
        std::swap(array[i - 1], array[j]);
    }
}

std::vector<uint32_t> GNTiledGrid3DAction::shuffledTileOrder(int seed) const {
    if (seed != -1) {
        // This reseeds the generator of the whole process, so other users of std::rand are
        // affected too.
        std::srand(static_cast<unsigned int>(seed));
    }
    std::vector<uint32_t> order(static_cast<size_t>(mGridSize.width * mGridSize.height));
    std::iota(order.begin(), order.end(), 0u);
    shuffle(order.data(), static_cast<uint32_t>(order.size()));
    return order;
}

GNPoint GNTiledGrid3DAction::tileOfNumber(uint32_t number) const {
    // The height is the divisor because tiles are stored column by column. With a height of 3,
    // number 7 is tile (2, 1).
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    return GNPoint(static_cast<float>(number / up), static_cast<float>(number % up));
}

} // namespace gannet
