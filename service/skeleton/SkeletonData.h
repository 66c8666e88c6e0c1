#pragma once

// What a skeleton file describes, shared by every skeleton made from it: bones, slots, skins of
// attachments, events and animations. Read once (SkeletonJson), never changed after. Plain data, any
// thread; the skeletons and animation states that use it must not outlive it.

#include "service/skeleton/Animation.h"
#include "service/skeleton/Skin.h"

#include <memory>
#include <string>
#include <vector>

namespace mvskeleton {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// Bones are listed parents first, so a bone's index is above its parent's.
struct BoneData {
    std::string name;
    int parentIndex = -1;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // Degrees, counter-clockwise.
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int boneIndex = 0;
    Color color;
    // The attachment shown in the setup pose; empty for none.
    std::string attachmentName;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// An event as a key of an animation fires it: the values of the key, else of the event's data.
struct Event {
    const EventData* data = nullptr;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;

    const std::string& name() const { return data->name; }
};

class SkeletonData {
public:
    // Indices, or -1.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    // Null when absent.
    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    // The skin named "default", or null.
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
};

} // namespace mvskeleton
