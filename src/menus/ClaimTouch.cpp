/*
 * Cancels the touch through the whole dispatcher, then puts it back among the owner's claimed
 * touches if cancelling took it out.
 */
#include "src/menus/ClaimTouch.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"

namespace kestrelmoor {

void claimTouchFor(gannet::GNTouchDelegate* owner, gannet::GNTouch* touch, gannet::GNEvent* event) {
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    // Keeps the touch alive through the cancel, because it is used again afterwards.
    gannet::GNRetained<gannet::GNTouch> kept(touch);
    gannet::GNSet* touches = gannet::GNSet::create();
    touches->addObject(touch);
    dispatcher->touchesCancelled(touches, event);
    // An owner without a targeted handler is left without the touch.
    auto* own = dynamic_cast<gannet::GNTargetedTouchHandler*>(dispatcher->findHandler(owner));
    if (own && !own->getClaimedTouches()->containsObject(touch)) {
        own->getClaimedTouches()->addObject(touch);
    }
}

} // namespace kestrelmoor
