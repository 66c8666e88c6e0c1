#include "service/skeleton/SkeletonData.h"

#include "service/skeleton/Atlas.h"
#include "service/skeleton/Skeleton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace mvskeleton {

namespace {

constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

// The shorter way round, within -180..180 degrees.
float shortestTurn(float degrees) {
    return std::remainder(degrees, 360.0f);
}

// The key at or before the time; null before the first key.
template <typename Key> const Key* keyAtOrBefore(const std::vector<Key>& keys, float time) {
    if (keys.empty() || time < keys.front().time) {
        return nullptr;
    }
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& key) { return t < key.time; });
    return &*(after - 1);
}

} // namespace

void RegionAttachment::updateCorners() {
    if (!region) {
        return;
    }
    const float originalWidth = region->originalWidth > 0 ? region->originalWidth : region->width;
    const float originalHeight = region->originalHeight > 0 ? region->originalHeight : region->height;
    const float regionScaleX = originalWidth > 0 ? width / originalWidth * scaleX : 0.0f;
    const float regionScaleY = originalHeight > 0 ? height / originalHeight * scaleY : 0.0f;
    const float left = -width / 2 * scaleX + region->offsetX * regionScaleX;
    const float bottom = -height / 2 * scaleY + region->offsetY * regionScaleY;
    const float right = left + region->width * regionScaleX;
    const float top = bottom + region->height * regionScaleY;
    const float radians = rotation * kRadiansPerDegree;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const float local[8] = {left, bottom, right, bottom, left, top, right, top};
    for (int i = 0; i < 4; ++i) {
        const float px = local[2 * i];
        const float py = local[2 * i + 1];
        corners[2 * i] = px * cosine - py * sine + x;
        corners[2 * i + 1] = px * sine + py * cosine + y;
    }
    // A rotated region is packed turned clockwise: its left edge runs along the packed top.
    const float u = region->u;
    const float v = region->v;
    const float u2 = region->u2;
    const float v2 = region->v2;
    const float plain[8] = {u, v2, u2, v2, u, v, u2, v};
    const float turned[8] = {u, v, u, v2, u2, v, u2, v2};
    std::copy(region->rotate ? turned : plain, (region->rotate ? turned : plain) + 8, textureCoordinates);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float worldVertices[8]) const {
    for (int i = 0; i < 4; ++i) {
        const float px = corners[2 * i];
        const float py = corners[2 * i + 1];
        worldVertices[2 * i] = bone.a * px + bone.b * py + bone.worldX;
        worldVertices[2 * i + 1] = bone.c * px + bone.d * py + bone.worldY;
    }
}

void BoundingBoxAttachment::computeWorldVertices(const Bone& bone, std::vector<float>& worldVertices) const {
    worldVertices.resize(vertices.size() & ~size_t{1});
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        worldVertices[i] = bone.a * vertices[i] + bone.b * vertices[i + 1] + bone.worldX;
        worldVertices[i + 1] = bone.c * vertices[i] + bone.d * vertices[i + 1] + bone.worldY;
    }
}

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    mAttachments[{slotIndex, name}] = std::move(attachment);
}

const Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto found = mAttachments.find({slotIndex, name});
    return found == mAttachments.end() ? nullptr : found->second.get();
}

float Curve::apply(float fraction) const {
    switch (kind) {
    case Kind::Linear:
        return fraction;
    case Kind::Stepped:
        return 0.0f;
    case Kind::Bezier:
        break;
    }
    // x(s) rises from 0 to 1 with the control x values inside 0..1: halve towards the s that gives the
    // fraction, then read y there.
    auto at = [](float s, float p1, float p2) {
        const float inverse = 1.0f - s;
        return 3 * inverse * inverse * s * p1 + 3 * inverse * s * s * p2 + s * s * s;
    };
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < 20; ++i) {
        const float middle = (low + high) / 2;
        if (at(middle, cx1, cx2) < fraction) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return at((low + high) / 2, cy1, cy2);
}

template <size_t Values>
bool CurveTimeline<Values>::valuesAt(float time, float values[Values], bool angles) const {
    const Key* key = keyAtOrBefore(this->keys, time);
    if (!key) {
        return false;
    }
    const Key* next = key + 1;
    if (next == this->keys.data() + this->keys.size()) {
        std::copy(key->values, key->values + Values, values);
        return true;
    }
    const float span = next->time - key->time;
    const float fraction = span > 0 ? std::clamp((time - key->time) / span, 0.0f, 1.0f) : 1.0f;
    const float eased = key->curve.apply(fraction);
    for (size_t i = 0; i < Values; ++i) {
        float delta = next->values[i] - key->values[i];
        if (angles) {
            delta = shortestTurn(delta);
        }
        values[i] = key->values[i] + delta * eased;
    }
    return true;
}

template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;

void RotateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float angle[1];
    if (!valuesAt(time, angle, true)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    bone.rotation += shortestTurn(bone.getData().rotation + angle[0] - bone.rotation) * alpha;
}

void TranslateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float offset[2];
    if (!valuesAt(time, offset, false)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    bone.x += (bone.getData().x + offset[0] - bone.x) * alpha;
    bone.y += (bone.getData().y + offset[1] - bone.y) * alpha;
}

void ScaleTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float scale[2];
    if (!valuesAt(time, scale, false)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    bone.scaleX += (bone.getData().scaleX * scale[0] - bone.scaleX) * alpha;
    bone.scaleY += (bone.getData().scaleY * scale[1] - bone.scaleY) * alpha;
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float rgba[4];
    if (!valuesAt(time, rgba, false)) {
        return;
    }
    Color& color = skeleton.getSlots()[static_cast<size_t>(slotIndex)].color;
    color.r += (rgba[0] - color.r) * alpha;
    color.g += (rgba[1] - color.g) * alpha;
    color.b += (rgba[2] - color.b) * alpha;
    color.a += (rgba[3] - color.a) * alpha;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float) const {
    const Key* key = keyAtOrBefore(keys, time);
    if (!key) {
        return;
    }
    skeleton.getSlots()[static_cast<size_t>(slotIndex)].attachment =
        key->attachmentName.empty() ? nullptr : skeleton.getAttachment(slotIndex, key->attachmentName);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float) const {
    const Key* key = keyAtOrBefore(keys, time);
    if (!key) {
        return;
    }
    std::vector<Slot>& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    for (size_t i = 0; i < drawOrder.size(); ++i) {
        drawOrder[i] = &slots[key->drawOrder.empty() ? i : static_cast<size_t>(key->drawOrder[i])];
    }
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event>* fired, float) const {
    if (!fired || events.empty()) {
        return;
    }
    auto fireAfter = [this, fired](float after, float upTo) {
        for (const Event& event : events) {
            if (event.time > after && event.time <= upTo) {
                fired->push_back(event);
            }
        }
    };
    if (lastTime > time) {
        // Wrapped round the end of a looping animation.
        fireAfter(lastTime, FLT_MAX);
        lastTime = -1.0f;
    }
    fireAfter(lastTime, time);
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha) const {
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
        if (lastTime > 0) {
            lastTime = std::fmod(lastTime, duration);
        }
    }
    for (const std::unique_ptr<Timeline>& timeline : timelines) {
        timeline->apply(skeleton, lastTime, time, events, alpha);
    }
}

const EventTimeline* Animation::getEventTimeline() const {
    for (const std::unique_ptr<Timeline>& timeline : timelines) {
        if (auto* events = dynamic_cast<const EventTimeline*>(timeline.get())) {
            return events;
        }
    }
    return nullptr;
}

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
    return index < 0 ? nullptr : &bones[static_cast<size_t>(index)];
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    const int index = findSlotIndex(name);
    return index < 0 ? nullptr : &slots[static_cast<size_t>(index)];
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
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
