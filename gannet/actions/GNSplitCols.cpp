/*
 * Slides the columns of a one-row tiled grid apart, each as a rigid piece. The column count
 * becomes the grid width at init, the start step stores the window height, and each update shifts
 * the columns by a share of it. Every update begins again from the original quads, so shifts do
 * not add up from frame to frame.
 */
#include "gannet/actions/GNSplitCols.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNSplitCols::GNSplitCols() = default;

GNSplitCols::~GNSplitCols() = default;

GNSplitCols* GNSplitCols::create(float duration, uint32_t columns) {
    return gnCreateAutoreleased<GNSplitCols>(
        [&](GNSplitCols* action) { return action->initWithDuration(duration, columns); });
}

bool GNSplitCols::initWithDuration(float duration, uint32_t columns) {
    // A size the base refuses leaves mCols as it was.
    if (!GNTiledGrid3DAction::initWithDuration(duration, GNSize(static_cast<float>(columns), 1.0f))) {
        return false;
    }
    mCols = columns;
    return true;
}

GNObject* GNSplitCols::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSplitCols>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mCols);
    return copy;
}

void GNSplitCols::startWithTarget(GNNode* target) {
    GNTiledGrid3DAction::startWithTarget(target);
    mWinSize = GNDirector::sharedDirector()->getWinSizeInPixels();
}

void GNSplitCols::update(float t) {
    const uint32_t lines = static_cast<uint32_t>(mGridSize.width);
    for (uint32_t line = 0; line < lines; ++line) {
        const GNPoint tile = GNPoint(static_cast<float>(line), 0.0f);
        gnQuad3 quad = originalTile(tile);
        const float direction = line % 2 == 0 ? -1.0f : 1.0f;
        // With a window height of 640 and t = 0.5, column 0 moves by -320 and column 1 by +320.
        const float shift = direction * mWinSize.height * t;
        for (gnVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            corner->y += shift;
        }
        setTile(tile, quad);
    }
}

} // namespace gannet
