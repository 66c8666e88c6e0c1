#pragma once

// How a toast shows: for how long, where, and which image goes with which kind of toast. Main thread only.

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>

namespace gannet {
class GNTexture2D;
}

namespace mvutil {

class GNToastSettings : public gannet::GNObject {
public:
    enum Gravity { kGravityTop = 1000001, kGravityBottom = 1000002, kGravityCenter = 1000003 };
    enum ImageLocation { kImageLocationTop = 0, kImageLocationLeft = 1 };
    // The kind of toast a plain show is; no image can go with it.
    static constexpr int kTypePlain = -100000;

    // Made on first use: centred, 3000 ms. Lives as long as the process.
    static GNToastSettings* getSharedSettings();
    // The caller owns the copy.
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;

    int64_t getDuration() const { return mDuration; }
    void setDuration(int64_t milliseconds) { mDuration = milliseconds; }
    int getGravity() const { return mGravity; }
    void setGravity(int gravity) { mGravity = gravity; }
    // Where the toast stands for a gravity that is none of the three, in window points from the top left.
    const gannet::GNPoint& getPostition() const { return mPostition; }
    void setPostition(const gannet::GNPoint& position) { mPostition = position; }
    int getImageLocation() const { return mImageLocation; }
    void setImageLocation(int location) { mImageLocation = location; }

    // Ignored for kTypePlain; a null image is not stored. The location holds for every type: the last
    // call sets it.
    void setImage(gannet::GNTexture2D* image, int location, int type);
    void setImage(gannet::GNTexture2D* image, int type) { setImage(image, kImageLocationLeft, type); }
    // Null when the type has none.
    gannet::GNTexture2D* imageForType(int type) const;
    // Images under the decimal text of their type; null before the first one.
    gannet::GNDictionary* getImages() const { return mImages; }

private:
    int64_t mDuration = 3000;
    int mGravity = kGravityCenter;
    gannet::GNPoint mPostition;
    gannet::GNRetained<gannet::GNDictionary> mImages;
    int mImageLocation = kImageLocationTop;
};

} // namespace mvutil
