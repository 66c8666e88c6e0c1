/*
 * Resolves a page image against its sheet file and loads it through the shared texture cache. The
 * pixel format travels by way of a default held by the texture class, which is swapped just around
 * the load.
 */
#include "service/graphics/SpriteSheetPageTexture.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

using namespace gannet;

namespace mvutil {

namespace {

GNTexture2DPixelFormat pixelFormatOf(TextAtlasFormat format) {
    switch (format) {
    case TextAtlasFormat::RGBA4444:
        return kGNTexture2DPixelFormat_RGBA4444;
    case TextAtlasFormat::RGB888:
        return kGNTexture2DPixelFormat_RGB888;
    case TextAtlasFormat::RGB565:
        return kGNTexture2DPixelFormat_RGB565;
    // Leaves the switch for the shared return below, which also serves a value outside the listed
    // ones.
    case TextAtlasFormat::RGBA8888:
        break;
    }
    return kGNTexture2DPixelFormat_RGBA8888;
}

} // namespace

GNTexture2D* loadSheetPageTexture(const std::string& imageName, const std::string& sheetPath,
                                  TextAtlasFormat format) {
    const std::string path =
        GNFileUtils::sharedFileUtils()->fullPathFromRelativeFile(imageName.c_str(), sheetPath.c_str());
    // Leaving here, before the default format is touched, means there is nothing to restore.
    if (path.empty()) {
        return nullptr;
    }
    const GNTexture2DPixelFormat previous = GNTexture2D::defaultAlphaPixelFormat();
    GNTexture2D::setDefaultAlphaPixelFormat(pixelFormatOf(format));
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(path.c_str());
    GNTexture2D::setDefaultAlphaPixelFormat(previous);
    return texture;
}

} // namespace mvutil
