/*
 * Bends a grid with sine waves along x, y or both, as two flags select. Each update derives one
 * phase and one strength for the whole grid, and the position of a vertex then sets where on the
 * wave it lies. With both flags off the vertices are not changed.
 */
#include "gannet/actions/GNWaves.h"

#include <cmath>

namespace gannet {

GNWaves::GNWaves() = default;

GNWaves::~GNWaves() = default;

GNWaves* GNWaves::create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude,
                         bool horizontal, bool vertical) {
    return gnCreateAutoreleased<GNWaves>([&](GNWaves* action) {
        return action->initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical);
    });
}

bool GNWaves::initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude,
                               bool horizontal, bool vertical) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mWaves = waves;
    mAmplitude = amplitude;
    mHorizontal = horizontal;
    mVertical = vertical;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNWaves::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNWaves>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    // The init call sets the copy's amplitude rate to 1, whatever rate this action has reached.
    copy->initWithDuration(mDuration, mGridSize, mWaves, mAmplitude, mHorizontal, mVertical);
    return copy;
}

void GNWaves::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        if (mVertical) {
            // The factor 0.01 makes a full wave about 628 units long. At phase 0, a vertex with y
            // = 157 is near the crest and moves by almost the whole amount.
            v.x += std::sin(v.y * 0.01f + phase) * amount;
        }
        // This must stay after the x step: swapping the two would change the picture when both
        // flags are set.
        if (mHorizontal) {
            v.y += std::sin(v.x * 0.01f + phase) * amount;
        }
    });
}

} // namespace gannet
