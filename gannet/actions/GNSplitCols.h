#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Splits the picture into columns that slide out vertically, even columns down and odd columns up, by the
// window height in pixels.
class GNSplitCols : public GNTiledGrid3DAction {
public:
    GNSplitCols();
    ~GNSplitCols() override;

    // Autoreleased; null for no columns or more than a tiled grid can have.
    static GNSplitCols* create(float duration, uint32_t columns);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, uint32_t columns);

    GNObject* copyWithZone(GNZone* zone) override;
    // Reads the window size in pixels.
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    uint32_t mCols = 0;
    GNSize mWinSize;
};

} // namespace gannet
