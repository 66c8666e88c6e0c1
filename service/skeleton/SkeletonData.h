#pragma once

// What a skeleton file describes, shared by every skeleton made from it: bones, slots, skins of
// attachments, events and animations. Read once (SkeletonJson), never changed after. Plain data, any
// thread; the skeletons and animation states that use it must not outlive it.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mvskeleton {

struct AtlasRegion;
class Bone;
class Skeleton;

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

enum class AttachmentType { Region, BoundingBox };

class Attachment {
public:
    virtual ~Attachment() = default;
    virtual AttachmentType type() const = 0;
    // The name it is found by in its skin.
    std::string name;
};

// An image of the atlas placed in its bone's space.
class RegionAttachment : public Attachment {
public:
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    enum { kBottomLeft = 0, kBottomRight = 1, kTopLeft = 2, kTopRight = 3 };

    AttachmentType type() const override { return AttachmentType::Region; }

    // Places the region's trimmed corners in the bone's space; call after setting the values below.
    void updateCorners();
    // Corner i at (worldVertices[2i], worldVertices[2i + 1]).
    void computeWorldVertices(const Bone& bone, float worldVertices[8]) const;

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 32.0f;
    float height = 32.0f;
    Color color;
    const AtlasRegion* region = nullptr;
    // In bone space, and the texture coordinates of the same corners.
    float corners[8] = {};
    float textureCoordinates[8] = {};
};

// A polygon in its bone's space, for hit tests.
class BoundingBoxAttachment : public Attachment {
public:
    AttachmentType type() const override { return AttachmentType::BoundingBox; }
    // x, y pairs.
    void computeWorldVertices(const Bone& bone, std::vector<float>& worldVertices) const;

    std::vector<float> vertices;
};

class Skin {
public:
    explicit Skin(std::string name) : mName(std::move(name)) {}

    const std::string& getName() const { return mName; }
    // Replaces an attachment of that slot and name.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;

private:
    std::string mName;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> mAttachments;
};

// How a key's value moves towards the next key's.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    // The two inner control points of a cubic curve from (0, 0) to (1, 1); x kept within 0..1.
    float cx1 = 0.0f;
    float cy1 = 0.0f;
    float cx2 = 1.0f;
    float cy2 = 1.0f;

    // The eased fraction for a fraction of the time between two keys.
    float apply(float fraction) const;
};

// One animated property; keys in ascending time.
class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at the time, blended with its current pose by alpha (1 replaces it). Events keyed
    // after lastTime and up to time are appended to events when given.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
                       float alpha) const = 0;
    virtual float getDuration() const = 0;
};

// The keys of a timeline, in ascending time; the last one's time is its duration.
template <typename Key> class KeyedTimeline : public Timeline {
public:
    float getDuration() const override { return keys.empty() ? 0.0f : keys.back().time; }

    std::vector<Key> keys;
};

template <size_t Values> struct CurveKey {
    float time = 0.0f;
    float values[Values] = {};
    Curve curve;
};

// Timelines with a value (or values) per key and a curve from each key to the next.
template <size_t Values> class CurveTimeline : public KeyedTimeline<CurveKey<Values>> {
public:
    using Key = CurveKey<Values>;
    // False before the first key; else the values at the time.
    bool valuesAt(float time, float values[Values], bool angles) const;
};

class RotateTimeline : public CurveTimeline<1> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int boneIndex = 0;
};

class TranslateTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int boneIndex = 0;
};

class ScaleTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int boneIndex = 0;
};

class ColorTimeline : public CurveTimeline<4> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int slotIndex = 0;
};

struct AttachmentKey {
    float time = 0.0f;
    // Empty hides the slot's attachment.
    std::string attachmentName;
};

class AttachmentTimeline : public KeyedTimeline<AttachmentKey> {
public:
    using Key = AttachmentKey;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;

    int slotIndex = 0;
};

struct DrawOrderKey {
    float time = 0.0f;
    // Slot indices in drawing order; empty for the setup order.
    std::vector<int> drawOrder;
};

class DrawOrderTimeline : public KeyedTimeline<DrawOrderKey> {
public:
    using Key = DrawOrderKey;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
};

class EventTimeline : public Timeline {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    float getDuration() const override { return events.empty() ? 0.0f : events.back().time; }

    // In ascending time.
    std::vector<Event> events;
};

class Animation {
public:
    // Poses the skeleton at the time; a looping animation wraps the times round its duration, so the
    // events keyed between the two times fire also across the wrap.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
               float alpha) const;
    // Null when the animation has no event keys.
    const EventTimeline* getEventTimeline() const;

    std::string name;
    float duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> timelines;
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
