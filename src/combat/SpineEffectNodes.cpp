/*
 * Puts effect skeletons on the bones of a unit's socket skeleton, keeps hold of them, and takes
 * them off again together. A fire goes through the bone check, the choice of a bone the skeleton
 * really has, and attach, which records the node; detachAll later empties that record. The static
 * helpers look up skeleton data, animations, event times and bone names without touching the
 * record. Missing sockets or data lead to null, a fallback time or the "root" bone.
 */
#include "src/combat/SpineEffectNodes.h"

#include "gannet/base/GNAssert.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Animation.h"
#include "service/skeleton/EventTimeline.h"
#include "service/skeleton/SkeletonData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/Unit.h"
#include "src/util/ResourceManager.h"
#include "src/util/FileNames.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kMultiTileFootprint = 2;

// The bone number, after the facing for a unit covering more than two tiles.
std::string boneRest(const Unit* unit, int32_t boneNumber) {
    const std::string number = std::to_string(boneNumber);
    // With facing 2 and bone number 1, a unit of three tiles gives "3_1" and a unit of two tiles
    // gives "1".
    return unit->getFootprintSize() > kMultiTileFootprint ? SpineEffectNodes::facingSuffix(unit) + "_" + number
                                                          : number;
}

bool socketHasBone(const Unit* unit, const std::string& bone) {
    const SpineSocketComponent* socket = unit->getSpineSocketComponent();
    return socket && socket->hasBone(bone);
}

} // namespace

SpineEffectNodes::~SpineEffectNodes() = default;

spine::GNSpineSkeletonNode* SpineEffectNodes::checkBoneStep(const Unit* unit, int32_t boneNumber) {
    if (boneNumber < 1 || boneNumber > 3) {
        gannet::gnReportAssert("Invalid bone number range!");
    }
    SpineSocketComponent* socket = unit ? unit->getSpineSocketComponent() : nullptr;
    // Only a missing socket ends the check early. A bone number out of range is reported and the
    // step goes on, as fireBone falls back to "root" for a bone the skeleton lacks.
    if (!socket) {
        gannet::gnReportAssert("No Spine Socket Component?!");
        return nullptr;
    }
    if (!socket->getSkeletonNode()) {
        gannet::gnReportAssert("Invalid state!?");
    }
    return socket->getSkeletonNode();
}

spine::GNSpineSkeletonNode* SpineEffectNodes::attach(spine::GNSpineSkeletonNode* socketSkeleton,
                                                     spine::GNSpineSkeletonData* data, const std::string& bone,
                                                     int32_t order, float timeScale, const std::string& animation) {
    // Let go of before the new node is made, so that a failed attach leaves no older effect behind
    // as the last node.
    mLastNode.reset();
    spine::GNSpineSkeletonNode* node = data ? spine::GNSpineSkeletonNode::create(data) : nullptr;
    if (!node) {
        gannet::gnReportAssert("fireAnimationNode must not be NULL here!");
        return nullptr;
    }
    mLastNode = node;
    // Without a socket skeleton the node is held by mLastNode alone: it plays nothing, and since
    // it is not in mNodes, detachAll does not count it as attached.
    if (!socketSkeleton) {
        return node;
    }
    mNodes.emplace_back(node);
    socketSkeleton->attachNodeToBone(bone, node, order);
    node->setTimeScale(timeScale);
    node->setAnimation(animation, false);
    return node;
}

spine::GNSpineSkeletonNode* SpineEffectNodes::attachFire(const Unit* unit, const Unit* target, int32_t boneNumber,
                                                         int32_t order, spine::GNSpineSkeletonData* data,
                                                         const std::string& animation, bool perDirection,
                                                         float timeScale) {
    spine::GNSpineSkeletonNode* skeleton = checkBoneStep(unit, boneNumber);
    // The null unit has been reported above; fireBone and facingSuffix both read the unit, so the
    // step must stop here.
    if (!unit) {
        return nullptr;
    }
    // For a per-direction fire "shot" and a unit with facing 0, the animation played is "shot1".
    return attach(skeleton, data, fireBone(unit, target, boneNumber), order, timeScale,
                  perDirection ? animation + facingSuffix(unit) : animation);
}

spine::GNSpineSkeletonData* SpineEffectNodes::loadFire(const std::string& fileName, std::string* name,
                                                       bool* perDirection) {
    *name = fileBaseName(fileName);
    spine::GNSpineSkeletonData* data = loadSkeleton(fileName);
    // A failed load still fills both outputs: the name is the file's base name and perDirection is
    // false, so nobody appends a facing for data that are not there.
    if (!data) {
        gannet::gnReportAssert("Failed to load Spine Fire Animation Skeleton Data!");
    }
    *perDirection = data && !hasAnimation(data, *name);
    return data;
}

bool SpineEffectNodes::detachAll(const Unit* unit, bool holdStill) {
    mLastNode.reset();
    if (mNodes.empty()) {
        return false;
    }
    // Moved out first: detaching may let go of the last outside reference to a node.
    const std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>> nodes = std::move(mNodes);
    mNodes.clear();
    // A null unit is allowed: the nodes are then released without being detached from a skeleton,
    // which cleanup relies on once the unit is gone.
    spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(unit);
    for (const auto& node : nodes) {
        if (holdStill) {
            node->setTimeScale(0.0f);
        }
        if (skeleton) {
            skeleton->detachNode(node.get());
        }
    }
    return true;
}

spine::GNSpineSkeletonNode* SpineEffectNodes::socketSkeletonOf(const Unit* unit) {
    const SpineSocketComponent* socket = unit ? unit->getSpineSocketComponent() : nullptr;
    return socket ? socket->getSkeletonNode() : nullptr;
}

bool SpineEffectNodes::releaseSkeletonListeners(const GameObject* owner, Unit*& unit, bool& listening) {
    // While an object is being destroyed its dynamic type shrinks to the base under destruction,
    // so this cast fails once the Unit part is gone. The pointer is cleared before anything can
    // read through it.
    if (!dynamic_cast<const Unit*>(owner)) {
        unit = nullptr;
    }
    spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(unit);
    // The flag limits this to listeners the caller set itself; without it, cleanup could remove
    // those of another component.
    if (skeleton && listening) {
        skeleton->setEventListener(nullptr);
        skeleton->setEndListener(nullptr);
    }
    listening = false;
    return unit != nullptr;
}

spine::GNSpineSkeletonData* SpineEffectNodes::loadSkeleton(const std::string& fileName) {
    return ResourceManager::sharedInstance()->getSkeletonData(fileName, "");
}

bool SpineEffectNodes::hasAnimation(const spine::GNSpineSkeletonData* data, const std::string& name) {
    return data && data->getSkeletonData() && data->getSkeletonData()->findAnimation(name);
}

float SpineEffectNodes::eventTime(const Unit* unit, const std::string& animation, const std::string& value,
                                  float fallback) {
    const spine::GNSpineSkeletonNode* skeleton = socketSkeletonOf(unit);
    const spine::GNSpineSkeletonData* data = skeleton ? skeleton->getSkeletonData() : nullptr;
    const mvskeleton::Animation* found =
        data && data->getSkeletonData() ? data->getSkeletonData()->findAnimation(animation) : nullptr;
    const mvskeleton::EventTimeline* events = found ? found->getEventTimeline() : nullptr;
    if (!events) {
        return fallback;
    }
    // The first match in list order wins. The time is the one stored in the animation, with no
    // time scale applied, so callers divide by the scale where they need to.
    for (const mvskeleton::Event& event : events->events) {
        if (event.stringValue == value) {
            return event.time;
        }
    }
    return fallback;
}

std::string SpineEffectNodes::fireBone(const Unit* unit, const Unit* target, int32_t boneNumber) {
    // A missing target is looked up as layer -1.
    const int32_t layer = target ? target->getLayer() : -1;
    const char* prefix = layer == kSubmergedLayer ? "UW_"
                         : layer == kGroundLayer ? "GW_"
                         : layer == kFlyingLayer  ? "AA_"
                                                  : "";
    const std::string rest = boneRest(unit, boneNumber);
    // For a flying target, facing 2, bone number 1 and a unit of three tiles, "AA_3_1" is tried
    // first, then "DF_3_1", then "root".
    if (socketHasBone(unit, prefix + rest)) {
        return prefix + rest;
    }
    return socketHasBone(unit, "DF_" + rest) ? "DF_" + rest : "root";
}

std::string SpineEffectNodes::impactBone(const Unit* unit, int32_t boneNumber) {
    const std::string bone = "IP_" + boneRest(unit, boneNumber);
    return socketHasBone(unit, bone) ? bone : "root";
}

std::string SpineEffectNodes::facingSuffix(const Unit* unit) {
    return std::to_string(unit->getFacing() + 1);
}

} // namespace kestrelmoor
