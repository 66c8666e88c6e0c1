#pragma once

#include "gannet/actions/GNEaseElastic.h"

namespace gannet {

// Elastic in over the first half and out over the second.
class GNEaseElasticInOut : public GNEaseElastic {
public:
    GNEaseElasticInOut();
    ~GNEaseElasticInOut() override;

    // Autoreleased; null without an inner action. The period defaults to 0.3.
    static GNEaseElasticInOut* create(GNActionInterval* action);
    static GNEaseElasticInOut* create(GNActionInterval* action, float period);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseElasticInOut* reverse() override;
};

} // namespace gannet
