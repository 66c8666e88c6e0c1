#pragma once

#include "gannet/actions/GNEaseElastic.h"

namespace gannet {

// Overshoots the end and settles on it with shrinking swings.
class GNEaseElasticOut : public GNEaseElastic {
public:
    GNEaseElasticOut();
    ~GNEaseElasticOut() override;

    // Autoreleased; null without an inner action. The period defaults to 0.3.
    static GNEaseElasticOut* create(GNActionInterval* action);
    static GNEaseElasticOut* create(GNActionInterval* action, float period);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseElastic* reverse() override;
};

} // namespace gannet
