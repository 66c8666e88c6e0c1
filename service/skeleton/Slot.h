/*
 * Pairs a slot's fixed data and its bone with the colour and attachment that can change while the
 * skeleton is posed.
 */
#pragma once

#include "service/skeleton/SkeletonData.h"

namespace mvskeleton {

class Attachment;
class Bone;

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : mData(data), mBone(bone) {}

    const SlotData& getData() const { return mData; }
    Bone& getBone() const { return mBone; }

    Color color;
    // Null when the slot shows nothing.
    const Attachment* attachment = nullptr;

private:
    // Held by reference, so the data and the bone must outlive the slot, and a slot cannot be
    // assigned to.
    const SlotData& mData;
    Bone& mBone;
};

} // namespace mvskeleton
