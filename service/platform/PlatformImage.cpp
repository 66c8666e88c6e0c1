/*
 * Resolves a picture name to a file and decodes it just to learn its size; the pixels are released
 * again before returning.
 */
#include "service/platform/PlatformImage.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"

namespace mvinternal {

PlatformImage PlatformImage::imageNamed(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot counts only after the last slash: "icons.v2/star" has its dot at 5 and slash at 8, so
    // it becomes "icons.v2/star.png".
    const bool hasType = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string fileName = hasType ? name : name + ".png";
    if (!gannet::GNFileUtils::sharedFileUtils()->isFileExist(
            gannet::GNFileUtils::sharedFileUtils()->fullPathForFilename(fileName.c_str()))) {
        return PlatformImage();
    }
    auto* image = new gannet::GNImage();
    PlatformImage result;
    if (image->initWithImageFile(fileName.c_str())) {
        // Keeps the name as the caller gave it, without the added ".png".
        result = PlatformImage(name, gannet::GNSize(image->getWidth(), image->getHeight()));
    }
    image->release();
    return result;
}

} // namespace mvinternal
