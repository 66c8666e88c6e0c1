#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <string>

namespace spine {
class GNSpineSkeletonNode;
}

namespace kestrelmoor {

// A unit's one skeleton, drawn over its sprite: its bones are where other components attach effect nodes,
// its animations carry the motion of units drawn as skeletons. Only makes, places and owns the node; the
// users play animations and attach nodes on it themselves. Main thread only.
class SpineSocketComponent : public Component {
public:
    SpineSocketComponent() = default;

    // Autoreleased; null when the skeleton cannot be made.
    static SpineSocketComponent* create(GameObject* owner, int32_t priority, const char* name,
                                        const std::string& skeletonFileName);
    // The skeleton of the file (its atlas named after it) centred on the owner at half scale, a child of
    // the owner. False for an empty name or a skeleton that cannot be read.
    virtual bool init(GameObject* owner, int32_t priority, const char* name, const std::string& skeletonFileName);
    using Component::init;

    // Clears the unit's socket reference and lets go of the node (it stays with the owner until the owner
    // goes).
    void cleanup() override;

    spine::GNSpineSkeletonNode* getSkeletonNode() const { return mSkeletonNode.get(); }
    // The exact (case-sensitive) bone name.
    bool hasBone(const std::string& boneName) const;
    // Re-adds the node to the owner at z; its running actions stop.
    void setSkeletonZOrder(int z);

private:
    gannet::GNRetained<spine::GNSpineSkeletonNode> mSkeletonNode;
};

} // namespace kestrelmoor
