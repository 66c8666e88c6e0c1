#pragma once

// One posable instance of skeleton data: the bones' local values and world transforms, the slots' colours
// and attachments, the drawing order and the skin. Plain data, used from one thread at a time.

#include "service/skeleton/Bone.h"
#include "service/skeleton/SkeletonData.h"
#include "service/skeleton/Slot.h"

#include <string>
#include <vector>

namespace mvskeleton {

class Skeleton {
public:
    // In the setup pose, with world transforms computed.
    explicit Skeleton(const SkeletonData& data);

    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments and the setup drawing order.
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // False when the data has no skin of that name. Slots keep showing attachments of the same names
    // from the new skin; with no skin before, the setup attachments are taken from it.
    bool setSkin(const std::string& name);
    void setSkin(const Skin* skin);
    const Skin* getSkin() const { return mSkin; }
    // From the skin, else from the default skin; null when neither has it.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;

    const SkeletonData& getData() const { return mData; }
    std::vector<Bone>& getBones() { return mBones; }
    const std::vector<Bone>& getBones() const { return mBones; }
    std::vector<Slot>& getSlots() { return mSlots; }
    const std::vector<Slot>& getSlots() const { return mSlots; }
    // Slots in the order they are drawn.
    std::vector<Slot*>& getDrawOrder() { return mDrawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return mDrawOrder; }

    Color color;
    float x = 0.0f;
    float y = 0.0f;

private:
    const SkeletonData& mData;
    std::vector<Bone> mBones;
    std::vector<Slot> mSlots;
    std::vector<Slot*> mDrawOrder;
    const Skin* mSkin = nullptr;
};

} // namespace mvskeleton
