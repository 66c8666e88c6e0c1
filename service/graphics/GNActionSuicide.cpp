/*
 * Removes the node it runs on as soon as it starts, first clearing an outside pointer to that node
 * so that its holder is not left with a dangling one.
 */
#include "service/graphics/GNActionSuicide.h"

#include "gannet/base_nodes/GNNode.h"

namespace mvutil {

GNActionSuicide* GNActionSuicide::create(gannet::GNNode** storedPointer) {
    auto* action = new GNActionSuicide();
    action->mStoredPointer = storedPointer;
    action->autorelease();
    return action;
}

gannet::GNObject* GNActionSuicide::copyWithZone(gannet::GNZone* zone) {
    std::unique_ptr<gannet::GNZone> temporaryZone;
    auto* copy = gannet::gnCopyObjectFor<GNActionSuicide>(zone, temporaryZone);
    gannet::GNActionInstant::copyWithZone(zone);
    // The copy shares the caller's pointer, which must therefore outlive the copy too.
    copy->mStoredPointer = mStoredPointer;
    return copy;
}

void GNActionSuicide::startWithTarget(gannet::GNNode* target) {
    gannet::GNActionInstant::startWithTarget(target);
    // If the caller has stored another node there meanwhile, that pointer is left alone.
    if (mStoredPointer && *mStoredPointer == target) {
        *mStoredPointer = nullptr;
    }
    if (target) {
        // The target may hold the last reference to this action's sequence: keep it until we return.
        target->retain();
        target->removeFromParentAndCleanup(true);
        target->autorelease();
    }
}

} // namespace mvutil
