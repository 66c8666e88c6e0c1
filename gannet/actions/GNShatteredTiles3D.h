#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Shatters the tiles once, by random whole offsets in [-range, range - 1], in its first update; they stay
// there. A range of 0 or less shatters nothing.
class GNShatteredTiles3D : public GNTiledGrid3DAction {
public:
    GNShatteredTiles3D();
    ~GNShatteredTiles3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNShatteredTiles3D* create(float duration, const GNSize& gridSize, int range, bool shatterZ);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, int range, bool shatterZ);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    int mRange{};
    bool mShatterZ{};
    bool mOnce = false;
};

} // namespace gannet
