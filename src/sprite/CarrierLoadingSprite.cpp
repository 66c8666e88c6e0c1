/*
 * Shows a carrier's cargo as small plane skeletons sitting on bones of the carrier's own skeleton.
 * The planes are created once, one per transport slot, and are then attached, posed and faded
 * again whenever the carrier's direction or load changes. Slots fill from the front: a plane
 * counts as loaded when its index is below the number of units aboard. placePlanes() and
 * detachPlanes() form a pair around a move or turn, and the detaching also rewinds the animation
 * that the next pose is measured from. After removeAllPlanes() the list is empty and the other
 * calls find nothing to do.
 */
#include "src/sprite/CarrierLoadingSprite.h"

#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/support/GNLog.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/util/ResourceManager.h"

namespace kestrelmoor {

namespace {

constexpr const char* kTurning = "PlaneRotationCCW";
// Seconds of the turning animation per direction.
constexpr float kSecondsPerDirection = 0.1333f;
// Attachment order used at creation; placePlanes() attaches with 0 instead.
constexpr int kFirstAttachOrder = 95;
constexpr float kPlaneScale = 1.25f;

} // namespace

CarrierLoadingSprite* CarrierLoadingSprite::create(Unit* carrier) {
    return gannet::gnCreateAutoreleased<CarrierLoadingSprite>(
        [carrier](CarrierLoadingSprite* sprite) { return sprite->init(carrier); });
}

bool CarrierLoadingSprite::init(Unit* carrier) {
    if (!carrier || !GNNodeRGBA::init()) {
        return false;
    }
    mCarrier = carrier;
    const std::string faction = getFactionNameOfPlayer(carrier->getPlayer());
    spine::GNSpineSkeletonData* data =
        ResourceManager::sharedInstance()->getSkeletonData(faction + "_PlaneRotation.json", faction + "_PlaneRotation.txt");
    if (!data) {
        // Reported, not fatal: the carrier just shows no parked aircraft.
        gannet::gnLogError("Failed to load Spine Carrier Plane Animation Skeleton Data!");
        return true;
    }
    const TransportComponent* hold = carrier->getTransportComponent();
    // A carrier without a transport component gets no planes.
    const int32_t slots = hold ? hold->getCapacity() : 0;
    for (int32_t slot = 0; slot < slots; ++slot) {
        spine::GNSpineSkeletonNode* plane = spine::GNSpineSkeletonNode::create(data);
        plane->setAnimation(kTurning, true);
        // Created transparent, since nothing is shown until one of the placing or fading calls
        // asks for it.
        plane->setOpacity(0);
        pose(plane);
        mPlanes.emplace_back(plane);
        attachPlane(plane, mPlanes.size() - 1, kFirstAttachOrder);
        plane->setScale(kPlaneScale);
    }
    return true;
}

std::string CarrierLoadingSprite::boneName(int32_t facing, size_t slot) {
    // Facing and slot both count from 0 while the bone names count from 1: facing 2 with slot 0
    // gives "field31".
    return "field" + std::to_string(facing + 1) + std::to_string(slot + 1);
}

spine::GNSpineSkeletonNode* CarrierLoadingSprite::socketSkeleton() const {
    SpineSocketComponent* socket = mCarrier ? mCarrier->getSpineSocketComponent() : nullptr;
    return socket ? socket->getSkeletonNode() : nullptr;
}

bool CarrierLoadingSprite::planesShow() const {
    // The active player's own carrier shows its planes even under fog; any other carrier only
    // while fog does not hide it.
    return mCarrier && (mCarrier->isOwnedByActivePlayer() || !mCarrier->isHiddenByFog());
}

int32_t CarrierLoadingSprite::loadedCount() const {
    const TransportComponent* hold = mCarrier ? mCarrier->getTransportComponent() : nullptr;
    return hold ? static_cast<int32_t>(hold->getLoadedCount()) : 0;
}

void CarrierLoadingSprite::attachPlane(spine::GNSpineSkeletonNode* plane, size_t slot, int zOrder) {
    // Without a socket skeleton the plane simply stays unattached.
    if (spine::GNSpineSkeletonNode* skeleton = socketSkeleton()) {
        skeleton->attachNodeToBone(boneName(mCarrier->getFacing(), slot), plane, zOrder);
    }
}

void CarrierLoadingSprite::pose(spine::GNSpineSkeletonNode* plane) const {
    // The previous pose left the time scale at 0, which would swallow the update, so it is raised
    // first and then set back to 0 to hold the pose. Facing 3 advances 3 * 0.1333 = 0.3999
    // seconds. The step adds to the current time, so the animation has to be at its start
    // beforehand.
    plane->setTimeScale(1.0f);
    plane->update(static_cast<float>(mCarrier->getFacing()) * kSecondsPerDirection);
    plane->setTimeScale(0.0f);
}

void CarrierLoadingSprite::placePlanes(float seconds) {
    mPlaced = true;
    // Planes are attached and detached together, so the first one speaks for the rest. The
    // detaching rewinds them for pose() and clears the flag, which is why it is set again.
    if (!mPlanes.empty() && mPlanes.front()->getParent()) {
        detachPlanes();
        mPlaced = true;
    }
    const int32_t loaded = loadedCount();
    const bool show = planesShow();
    for (size_t i = 0; i < mPlanes.size(); ++i) {
        spine::GNSpineSkeletonNode* plane = mPlanes[i].get();
        attachPlane(plane, i, 0);
        pose(plane);
        plane->stopAllActions();
        if (show && static_cast<int32_t>(i) < loaded) {
            plane->runAction(gannet::GNFadeIn::create(seconds));
        } else {
            plane->setOpacity(0);
        }
    }
}

void CarrierLoadingSprite::detachPlanes() {
    mPlaced = false;
    spine::GNSpineSkeletonNode* skeleton = socketSkeleton();
    for (const gannet::GNRetained<spine::GNSpineSkeletonNode>& plane : mPlanes) {
        // Restarts the animation so that the next pose() counts from the beginning rather than
        // from the old direction.
        plane->setAnimation(kTurning, true);
        if (skeleton) {
            skeleton->detachNode(plane.get());
        }
        if (plane->getParent()) {
            // Fallback for a plane that still has a parent after the skeleton let go of it or was
            // missing. The planes remain in the list for the next placement.
            plane->removeFromParentAndCleanup(false);
        }
    }
}

void CarrierLoadingSprite::showLoadedPlanes(float seconds) {
    const int32_t loaded = loadedCount();
    const bool show = planesShow();
    for (size_t i = 0; i < mPlanes.size(); ++i) {
        spine::GNSpineSkeletonNode* plane = mPlanes[i].get();
        if (show && static_cast<int32_t>(i) < loaded) {
            // Only a fully transparent plane fades in; one already showing, or partway through its
            // fade, is left undisturbed.
            if (plane->getOpacity() == 0) {
                plane->stopAllActions();
                plane->runAction(gannet::GNFadeIn::create(seconds));
            }
        } else {
            plane->setOpacity(0);
        }
    }
}

void CarrierLoadingSprite::hidePlanes(float seconds) {
    // Signed: with nothing aboard every slot is at or above it and empties at once.
    const int32_t staying = loadedCount() - 1;
    const bool show = planesShow();
    for (size_t i = 0; i < mPlanes.size(); ++i) {
        spine::GNSpineSkeletonNode* plane = mPlanes[i].get();
        // The count still includes the unit that is leaving: with 2 aboard, staying is 1, so slot
        // 0 is kept and slot 1 is cleared at once. A staying plane fades out only if the carrier
        // itself may not be shown.
        if (static_cast<int32_t>(i) < staying) {
            if (!show) {
                plane->stopAllActions();
                plane->runAction(gannet::GNFadeOut::create(seconds));
            }
        } else {
            plane->stopAllActions();
            plane->setOpacity(0);
        }
    }
}

// Does not consult planesShow(), so the caller decides whether the planes may be seen.
void CarrierLoadingSprite::fadeInLoadedPlanes(float seconds) {
    const int32_t loaded = loadedCount();
    for (size_t i = 0; i < mPlanes.size() && static_cast<int32_t>(i) < loaded; ++i) {
        mPlanes[i]->stopAllActions();
        mPlanes[i]->runAction(gannet::GNFadeIn::create(seconds));
    }
}

// Touches only the loaded slots and leaves the planes attached and posed, so they can be faded in
// again without a new placement.
void CarrierLoadingSprite::fadeOutLoadedPlanes(float seconds) {
    const int32_t loaded = loadedCount();
    for (size_t i = 0; i < mPlanes.size() && static_cast<int32_t>(i) < loaded; ++i) {
        mPlanes[i]->stopAllActions();
        mPlanes[i]->runAction(gannet::GNFadeOut::create(seconds));
    }
}

void CarrierLoadingSprite::removeAllPlanes() {
    spine::GNSpineSkeletonNode* skeleton = socketSkeleton();
    for (const gannet::GNRetained<spine::GNSpineSkeletonNode>& plane : mPlanes) {
        if (skeleton) {
            skeleton->detachNode(plane.get());
        }
        // Also a plane already off its bone: a fade it still holds would keep it alive.
        plane->stopAllActions();
        if (plane->getParent()) {
            plane->removeFromParentAndCleanup(true);
        }
    }
    // The list holds a reference to each plane through the loop, so none can disappear halfway
    // through its removal; those references end here.
    mPlanes.clear();
    mPlaced = false;
}

} // namespace kestrelmoor
