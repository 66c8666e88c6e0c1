/*
 * Gives actions their default behaviour: done from the start, with a step that does nothing, so a
 * subclass that runs over time has to override both.
 */
#include "gannet/actions/GNAction.h"

#include "gannet/base/GNString.h"

namespace gannet {

GNAction::GNAction() = default;

GNAction::~GNAction() = default;

GNAction* GNAction::create() {
    auto* action = new GNAction();
    action->autorelease();
    return action;
}

const char* GNAction::description() {
    return GNString::createWithFormat("<GNAction | Tag = %d>", mTag)->getCString();
}

GNObject* GNAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    GNAction* copy = gnCopyObjectFor<GNAction>(zone, temporaryZone);
    // Only the tag is copied here; a new copy has no target until it is started.
    copy->mTag = mTag;
    return copy;
}

bool GNAction::isDone() {
    return true;
}

void GNAction::startWithTarget(GNNode* target) {
    mOriginalTarget = target;
    mTarget = target;
}

void GNAction::stop() {
    mTarget = nullptr;
}

void GNAction::step(float dt) {
    (void)dt;
}

} // namespace gannet
