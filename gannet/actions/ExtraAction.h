#pragma once

#include "gannet/actions/GNFiniteTimeAction.h"

namespace gannet {

// A zero-length filler: the partner of a single action in a sequence or spawn. Done at once.
class ExtraAction : public GNFiniteTimeAction {
public:
    ExtraAction();
    ~ExtraAction() override;

    // Autoreleased.
    static ExtraAction* create();

    // Always a new filler owned by the caller; the zone is not used.
    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    void step(float dt) override;
    ExtraAction* reverse() override;
};

} // namespace gannet
