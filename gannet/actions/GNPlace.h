#pragma once

#include "gannet/actions/GNActionInstant.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// Puts its target at a position; its reverse puts it there again.
class GNPlace : public GNActionInstant {
public:
    GNPlace();
    ~GNPlace() override;

    // Autoreleased.
    static GNPlace* create(const GNPoint& position);

    bool initWithPosition(const GNPoint& position);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

protected:
    GNPoint mPosition;
};

} // namespace gannet
