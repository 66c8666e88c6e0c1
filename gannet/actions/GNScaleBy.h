#pragma once

#include "gannet/actions/GNScaleTo.h"

namespace gannet {

// Multiplies its target's scale on each axis by a factor.
class GNScaleBy : public GNScaleTo {
public:
    GNScaleBy();
    ~GNScaleBy() override;

    // Autoreleased; the factor for both axes.
    static GNScaleBy* create(float duration, float scale);
    static GNScaleBy* create(float duration, float scaleX, float scaleY);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    GNScaleBy* reverse() override;
};

} // namespace gannet
