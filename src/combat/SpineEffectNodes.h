#pragma once

#include "gannet/base/GNRetained.h"
#include "service/graphics/GNSpineSkeletonNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spine {
class GNSpineSkeletonData;
} // namespace spine

namespace kestrelmoor {

class GameObject;
class Unit;

// Effect skeletons (fire or hits) attached to bones of a unit's socket skeleton, and the reading of the
// effect files and event times the combat steps wait for. Skeleton names go only through the resource
// manager. Main thread only.
class SpineEffectNodes {
public:
    // The length the combat counts for an effect whose skeleton lacks its animation or event.
    static constexpr float kDefaultLength = 1.4f;

    SpineEffectNodes() = default;
    SpineEffectNodes(const SpineEffectNodes&) = delete;
    SpineEffectNodes& operator=(const SpineEffectNodes&) = delete;
    ~SpineEffectNodes();

    // The three reports of a bone step (bone number outside 1 to 3, no socket, a socket without node); the
    // socket's skeleton node, null without one.
    static spine::GNSpineSkeletonNode* checkBoneStep(const Unit* unit, int32_t boneNumber);
    // A new node of the data attached to the bone of the socket skeleton, at the time scale, playing the
    // animation once; it becomes the last node. Null (reported) when no node can be made of the data.
    spine::GNSpineSkeletonNode* attach(spine::GNSpineSkeletonNode* socketSkeleton, spine::GNSpineSkeletonData* data,
                                       const std::string& bone, int32_t order, float timeScale,
                                       const std::string& animation);
    // A fire effect of the data on bone n of the unit's skeleton (the fire bone for the target) playing the
    // animation once, the facing appended for a per-direction fire; after the bone step's reports.
    spine::GNSpineSkeletonNode* attachFire(const Unit* unit, const Unit* target, int32_t boneNumber, int32_t order,
                                           spine::GNSpineSkeletonData* data, const std::string& animation,
                                           bool perDirection, float timeScale);
    // The skeleton data of a fire file, with its base name and whether the data lack an animation of that
    // name (their animations then carry the facing); reported when the file cannot be read.
    static spine::GNSpineSkeletonData* loadFire(const std::string& fileName, std::string* name, bool* perDirection);
    // Every attached node leaves the socket skeleton (each held still first when asked); whether any was
    // attached. The last node is let go of too.
    bool detachAll(const Unit* unit, bool holdStill = false);
    void releaseLast() { mLastNode.reset(); }
    bool isEmpty() const { return mNodes.empty(); }
    const std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>>& getNodes() const { return mNodes; }
    spine::GNSpineSkeletonNode* getLastNode() const { return mLastNode.get(); }

    // The unit's socket skeleton node, or null.
    static spine::GNSpineSkeletonNode* socketSkeletonOf(const Unit* unit);
    // A component's cleanup also runs from its owner's teardown, when the unit part is already gone: then
    // `unit` becomes null. Otherwise the listeners it set on the unit's skeleton are taken off. Returns
    // whether the unit is still there.
    static bool releaseSkeletonListeners(const GameObject* owner, Unit*& unit, bool& listening);
    // The skeleton data of a ".json" file (its atlas named after it), null when it cannot be read.
    static spine::GNSpineSkeletonData* loadSkeleton(const std::string& fileName);
    static bool hasAnimation(const spine::GNSpineSkeletonData* data, const std::string& name);
    // The time of the first event whose string value is the given one in the animation of the unit's
    // socket skeleton; the fallback without socket, animation, event keys or such an event.
    static float eventTime(const Unit* unit, const std::string& animation, const std::string& value, float fallback);
    // The fire bone for bone number n: by the target's layer "UW_", "GW_" or "AA_" (none else), the facing + 1
    // and "_" for a unit covering more than 2 tiles, then n; else "DF_" with the same rest; else "root".
    static std::string fireBone(const Unit* unit, const Unit* target, int32_t boneNumber);
    // The impact bone: "IP_" with the same rest as a fire bone, else "root".
    static std::string impactBone(const Unit* unit, int32_t boneNumber);
    // The facing + 1 in decimal.
    static std::string facingSuffix(const Unit* unit);

private:
    std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>> mNodes;
    gannet::GNRetained<spine::GNSpineSkeletonNode> mLastNode;
};

} // namespace kestrelmoor
