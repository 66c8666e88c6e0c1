/*
 * Looks up the parts of a skeleton description by name. The searches are linear, compare names
 * exactly and return the first match, so a later duplicate is hidden. Bones and slots are found by
 * index because other data refers to them that way, and the pointer versions build on the index
 * versions.
 */
#include "service/skeleton/SkeletonData.h"

#include <cstddef>

namespace mvskeleton {

namespace {

template <typename Item> int indexByName(const std::vector<Item>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <typename Item> const Item* findByName(const std::vector<std::unique_ptr<Item>>& items, const std::string& name) {
    for (const std::unique_ptr<Item>& item : items) {
        if (item->name == name) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace

int SkeletonData::findBoneIndex(const std::string& name) const {
    return indexByName(bones, name);
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    return indexByName(slots, name);
}

const BoneData* SkeletonData::findBone(const std::string& name) const {
    const int index = findBoneIndex(name);
    // Points into the vector itself, so it holds only until bones grows; skins, events and
    // animations are held by unique_ptr and keep their addresses.
    return index < 0 ? nullptr : &bones[static_cast<size_t>(index)];
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    const int index = findSlotIndex(name);
    return index < 0 ? nullptr : &slots[static_cast<size_t>(index)];
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    // Skin gives its name through getName, so findByName, which reads a name field, does not fit
    // here.
    for (const std::unique_ptr<Skin>& skin : skins) {
        if (skin->getName() == name) {
            return skin.get();
        }
    }
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    return findByName(events, name);
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    return findByName(animations, name);
}

} // namespace mvskeleton
