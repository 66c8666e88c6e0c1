#pragma once

#include "gannet/actions/GNEaseElastic.h"

namespace gannet {

// Oscillates with growing swings before it reaches the end.
class GNEaseElasticIn : public GNEaseElastic {
public:
    GNEaseElasticIn();
    ~GNEaseElasticIn() override;

    // Autoreleased; null without an inner action. The period defaults to 0.3.
    static GNEaseElasticIn* create(GNActionInterval* action);
    static GNEaseElasticIn* create(GNActionInterval* action, float period);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseElastic* reverse() override;
};

} // namespace gannet
