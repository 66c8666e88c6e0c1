#pragma once

#include "gannet/actions/GNSkewTo.h"

namespace gannet {

// Skews its target by angles in degrees from wherever it is at start.
class GNSkewBy : public GNSkewTo {
public:
    GNSkewBy();
    ~GNSkewBy() override;

    // Autoreleased.
    static GNSkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

    // A copy skews by the same deltas, also when this action has started already.
    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    GNSkewBy* reverse() override;
    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY) override;
};

} // namespace gannet
