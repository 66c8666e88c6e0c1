/*
 * Reduces running to a single call of update, where a subclass puts its work; the version here is
 * empty.
 */
#include "gannet/actions/GNActionInstant.h"

namespace gannet {

GNActionInstant::GNActionInstant() = default;

GNActionInstant::~GNActionInstant() = default;

GNObject* GNActionInstant::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNActionInstant>(zone, temporaryZone);
    GNFiniteTimeAction::copyWithZone(zone);
    return copy;
}

bool GNActionInstant::isDone() {
    return true;
}

void GNActionInstant::step(float dt) {
    (void)dt;
    update(1.0f);
}

void GNActionInstant::update(float t) {
    (void)t;
}

GNFiniteTimeAction* GNActionInstant::reverse() {
    // The default reverse repeats the same effect, so a subclass with a real opposite has to
    // override this.
    return gnAutoreleasedCopy<GNFiniteTimeAction>(this);
}

} // namespace gannet
