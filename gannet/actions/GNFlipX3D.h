#pragma once

#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

// Turns the picture half round its vertical axis on a 1 x 1 grid: at the end it shows mirrored.
class GNFlipX3D : public GNGrid3DAction {
public:
    GNFlipX3D();
    ~GNFlipX3D() override;

    // Autoreleased.
    static GNFlipX3D* create(float duration);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration);
    // Only the grid size (1, 1) is accepted ("Grid size must be (1,1)" otherwise).
    virtual bool initWithSize(const GNSize& gridSize, float duration);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    // Turns the 1 x 1 grid half round at time t: along x or y, with the corners a, b (set to the turned
    // place) and c, d (moved back by it) of a normal grid, or of a mirrored one after an earlier flip.
    void flip(float t, bool alongX, const GNPoint normalCorners[4], const GNPoint mirroredCorners[4]);
};

} // namespace gannet
