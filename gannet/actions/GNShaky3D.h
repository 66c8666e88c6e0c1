#pragma once

#include "gannet/actions/GNGrid3DAction.h"

namespace gannet {

// Shakes every vertex by a random whole offset in [-range, range - 1] each frame; a range of 0 or less
// shakes nothing.
class GNShaky3D : public GNGrid3DAction {
public:
    GNShaky3D();
    ~GNShaky3D() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNShaky3D* create(float duration, const GNSize& gridSize, int range, bool shakeZ);

    using GNGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, int range, bool shakeZ);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;

protected:
    int mRange{};
    bool mShakeZ{};
};

} // namespace gannet
