/*
 * Keeps the process-wide toast settings and makes the separate copies that toasts alter; images
 * sit in a dictionary made on first need, under their type's number as text.
 */
#include "service/graphics/GNToastSettings.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNString.h"
#include "gannet/textures/GNTexture2D.h"

#include <string>

namespace mvutil {

GNToastSettings* GNToastSettings::getSharedSettings() {
    static GNToastSettings* shared = new GNToastSettings();
    return shared;
}

gannet::GNObject* GNToastSettings::copyWithZone(gannet::GNZone* /*zone*/) {
    auto* copy = new GNToastSettings();
    copy->mGravity = mGravity;
    copy->mDuration = mDuration;
    copy->mPostition = mPostition;
    if (gannet::GNArray* keys = mImages ? mImages->allKeys() : nullptr) {
        for (gannet::GNObject* key : *keys) {
            const auto* type = static_cast<gannet::GNString*>(key);
            // The key is turned back into its number, so "2" is stored again as type 2; the images
            // themselves are shared, not duplicated.
            copy->setImage(static_cast<gannet::GNTexture2D*>(mImages->objectForKey(type->getCString())),
                           type->intValue());
        }
    }
    // Must follow the loop, because the two-argument setImage() sets the location to left for each
    // image.
    copy->mImageLocation = mImageLocation;
    return copy;
}

void GNToastSettings::setImage(gannet::GNTexture2D* image, int location, int type) {
    // Returns before the location is touched, so a plain type changes nothing.
    if (type == kTypePlain) {
        return;
    }
    if (!mImages) {
        auto* images = new gannet::GNDictionary();
        mImages = images;
        images->release();
    }
    if (image) {
        mImages->setObject(image, std::to_string(type));
    }
    mImageLocation = location;
}

gannet::GNTexture2D* GNToastSettings::imageForType(int type) const {
    return mImages ? dynamic_cast<gannet::GNTexture2D*>(mImages->objectForKey(std::to_string(type))) : nullptr;
}

} // namespace mvutil
