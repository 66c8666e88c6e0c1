/*
 * Both update and step are empty, so running the filler leaves its target untouched.
 */
#include "gannet/actions/ExtraAction.h"

namespace gannet {

ExtraAction::ExtraAction() = default;

ExtraAction::~ExtraAction() = default;

ExtraAction* ExtraAction::create() {
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

GNObject* ExtraAction::copyWithZone(GNZone* zone) {
    (void)zone;
    return new ExtraAction();
}

void ExtraAction::update(float t) {
    (void)t;
}

void ExtraAction::step(float dt) {
    (void)dt;
}

ExtraAction* ExtraAction::reverse() {
    // Nothing is carried over: a tag set on this filler is absent from its reverse.
    return create();
}

} // namespace gannet
