#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// Splits the picture into rows that slide out sideways, even rows to the left and odd rows to the right, by
// the window width in pixels.
class GNSplitRows : public GNTiledGrid3DAction {
public:
    GNSplitRows();
    ~GNSplitRows() override;

    // Autoreleased; null for no rows or more than a tiled grid can have.
    static GNSplitRows* create(float duration, uint32_t rows);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, uint32_t rows);

    GNObject* copyWithZone(GNZone* zone) override;
    // Reads the window size in pixels.
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

protected:
    uint32_t mRows = 0;
    GNSize mWinSize;
};

} // namespace gannet
