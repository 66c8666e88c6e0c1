#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

#include <vector>

namespace gannet {

// Switches the tiles off one after another in a shuffled order; the same order on every run for a given seed
// (0 when none is given).
class GNTurnOffTiles : public GNTiledGrid3DAction {
public:
    GNTurnOffTiles();
    ~GNTurnOffTiles() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNTurnOffTiles* create(float duration, const GNSize& gridSize, int seed);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, int seed);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

    // Seed 0: the tiles go out in the same order on every run.
    static GNTurnOffTiles* create(float duration, const GNSize& gridSize);
    const std::vector<uint32_t>& getTileOrder() const { return mTileOrder; }

protected:
    int mSeed{};
    uint32_t mTileCount = 0;
    std::vector<uint32_t> mTileOrder;
};

} // namespace gannet
