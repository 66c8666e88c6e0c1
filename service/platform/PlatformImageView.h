#pragma once

// A platform view that shows a picture. Main thread only.

#include "service/platform/PlatformImage.h"
#include "service/platform/PlatformView.h"

namespace mvinternal {

class PlatformImageView : public PlatformView {
public:
    // Takes the picture's size, at (0, 0).
    explicit PlatformImageView(const PlatformImage& image)
        : PlatformView(gannet::GNRect(0.0f, 0.0f, image.getSize().width, image.getSize().height)), mImage(image) {}

    const PlatformImage& getImage() const { return mImage; }
    // The frame stays as it is.
    void setImage(const PlatformImage& image) { mImage = image; }

private:
    PlatformImage mImage;
};

} // namespace mvinternal
