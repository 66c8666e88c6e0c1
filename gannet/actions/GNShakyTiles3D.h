#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Shakes the tiles apart by random whole offsets in [-range, range - 1], new every frame; a range of 0 or
// less shakes nothing.
class GNShakyTiles3D : public GNTiledGrid3DAction {
public:
    GNShakyTiles3D();
    ~GNShakyTiles3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNShakyTiles3D* create(float duration, const GNSize& gridSize, int range, bool shakeZ);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, int range, bool shakeZ);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

    // Adds a random offset to the x of the four corners, then to their y, then (when asked) to their z.
    static void shakeQuad(gnQuad3& quad, int range, bool withZ);

protected:
    int mRange{};
    bool mShakeZ{};
};

} // namespace gannet
