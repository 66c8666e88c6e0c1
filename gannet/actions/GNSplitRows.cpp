/*
 * Slides the rows of a one-column tiled grid apart, each as a rigid piece. The row count becomes
 * the grid height at init, and the start step stores the window width that update scales by t.
 * Since update works from the original quads, its result depends on t alone and not on earlier
 * frames.
 */
#include "gannet/actions/GNSplitRows.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNSplitRows::GNSplitRows() = default;

GNSplitRows::~GNSplitRows() = default;

GNSplitRows* GNSplitRows::create(float duration, uint32_t rows) {
    return gnCreateAutoreleased<GNSplitRows>(
        [&](GNSplitRows* action) { return action->initWithDuration(duration, rows); });
}

bool GNSplitRows::initWithDuration(float duration, uint32_t rows) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, GNSize(1.0f, static_cast<float>(rows)))) {
        return false;
    }
    mRows = rows;
    return true;
}

GNObject* GNSplitRows::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSplitRows>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mRows);
    return copy;
}

void GNSplitRows::startWithTarget(GNNode* target) {
    GNTiledGrid3DAction::startWithTarget(target);
    // Read at the start and not in update, so the travel distance stays fixed while the action
    // runs.
    mWinSize = GNDirector::sharedDirector()->getWinSizeInPixels();
}

void GNSplitRows::update(float t) {
    const uint32_t lines = static_cast<uint32_t>(mGridSize.height);
    for (uint32_t line = 0; line < lines; ++line) {
        const GNPoint tile = GNPoint(0.0f, static_cast<float>(line));
        gnQuad3 quad = originalTile(tile);
        const float direction = line % 2 == 0 ? -1.0f : 1.0f;
        // With a window width of 960 and t = 0.25, row 0 moves by -240 and row 1 by +240.
        const float shift = direction * mWinSize.width * t;
        for (gnVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            corner->x += shift;
        }
        setTile(tile, quad);
    }
}

} // namespace gannet
