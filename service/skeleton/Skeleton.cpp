/*
 * Builds a posable skeleton from shared data and keeps its pose. Construction makes bones, then
 * slots that refer to them, then the drawing order, and ends in the setup pose with world
 * transforms computed. Later changes to local values reach the world transforms when
 * updateWorldTransform runs. Attachments are looked up through the current skin first, so the skin
 * also decides what a reset to the setup pose shows.
 */
#include "service/skeleton/Skeleton.h"

#include <cstddef>

namespace mvskeleton {

Skeleton::Skeleton(const SkeletonData& data) : mData(data) {
    // Bones and slots point at each other: the vectors never grow after this.
    mBones.reserve(data.bones.size());
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const int parent = data.bones[i].parentIndex;
        // Only bones already built can be pointed at, so a parent index that is negative or not
        // below the bone's own makes it a root.
        const bool parentBefore = parent >= 0 && static_cast<size_t>(parent) < i;
        mBones.emplace_back(data.bones[i], parentBefore ? &mBones[static_cast<size_t>(parent)] : nullptr);
    }
    mSlots.reserve(data.slots.size());
    for (const SlotData& slot : data.slots) {
        // The checked at throws std::out_of_range for a slot whose bone index is not in the list.
        mSlots.emplace_back(slot, mBones.at(static_cast<size_t>(slot.boneIndex)));
    }
    mDrawOrder.reserve(mSlots.size());
    for (Slot& slot : mSlots) {
        mDrawOrder.push_back(&slot);
    }
    // The reset writes mDrawOrder by index, so the list must have its full size by now.
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
    // List order puts parents ahead of their children, so a parent's transform is renewed first.
    for (Bone& bone : mBones) {
        bone.updateWorldTransform(x, y);
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : mBones) {
        bone.setToSetupPose();
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < mSlots.size(); ++i) {
        Slot& slot = mSlots[i];
        mDrawOrder[i] = &slot;
        slot.color = slot.getData().color;
        const std::string& name = slot.getData().attachmentName;
        slot.attachment = name.empty() ? nullptr : getAttachment(static_cast<int>(i), name);
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    const int index = mData.findBoneIndex(name);
    return index < 0 ? nullptr : &mBones[static_cast<size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int index = mData.findSlotIndex(name);
    return index < 0 ? nullptr : &mSlots[static_cast<size_t>(index)];
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = mData.findSkin(name);
    if (!skin) {
        return false;
    }
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    if (skin) {
        for (size_t i = 0; i < mSlots.size(); ++i) {
            Slot& slot = mSlots[i];
            // A slot showing something looks for the same name in the new skin. An empty slot
            // stays empty if a skin was set before, else it tries its setup name.
            const std::string& name = slot.attachment ? slot.attachment->name
                                      : mSkin         ? std::string()
                                                      : slot.getData().attachmentName;
            if (name.empty()) {
                continue;
            }
            if (const Attachment* attachment = skin->getAttachment(static_cast<int>(i), name)) {
                // A name the new skin lacks leaves the slot's present attachment in place.
                slot.attachment = attachment;
            }
        }
    }
    // Assigned last because the loop asks whether there was a skin before; null just clears the
    // skin and leaves the slots alone.
    mSkin = skin;
}

const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (mSkin) {
        if (const Attachment* attachment = mSkin->getAttachment(slotIndex, name)) {
            return attachment;
        }
    }
    return mData.defaultSkin ? mData.defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

} // namespace mvskeleton
