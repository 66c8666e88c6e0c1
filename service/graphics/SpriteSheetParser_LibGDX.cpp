/*
 * Turns a one-page text atlas into sprite frames in the given cache. The file's bytes go to
 * readTextAtlas, and each region that comes back is converted by frameOf and added under its name.
 * A caller's texture takes precedence over the image named in the file.
 */
#include "service/graphics/SpriteSheetParser_LibGDX.h"

#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/graphics/SpriteSheetPageTexture.h"
#include "service/graphics/TextAtlasReader.h"

#include <string_view>
#include <vector>

using namespace gannet;

namespace {

GNSpriteFrame* frameOf(const mvutil::TextAtlasRegion& region, GNTexture2D* texture) {
    const GNRect rect(region.x, region.y, region.width, region.height);
    // Distance from the centre of the untrimmed image to the centre of the trimmed one, with y
    // negated. Offset 2, 4 and size 20 x 10 in an original of 32 x 32 give (2 + 10 - 16, -(4 + 5 -
    // 16)) = (-4, 7).
    const GNPoint offset(region.offsetX + region.width / 2 - region.originalWidth / 2,
                         -(region.offsetY + region.height / 2 - region.originalHeight / 2));
    return GNSpriteFrame::createWithTexture(texture, rect, region.rotate, offset,
                                            GNSize(region.originalWidth, region.originalHeight));
}

} // namespace

bool SpriteSheetParser_LibGDX::parse(const std::string& baseName, GNTexture2D* texture, GNSpriteFrameCache* cache,
                                     unsigned int flags) {
    (void)flags;
    if (!cache) {
        return false;
    }
    const std::string path = baseName + ".atlas";
    unsigned long size = 0;
    unsigned char* bytes = GNFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return false;
    }
    std::vector<mvutil::TextAtlasPage> pages;
    std::string error;
    const bool read = mvutil::readTextAtlas(std::string_view(reinterpret_cast<const char*>(bytes), size),
                                            mvutil::TextAtlasLayout::SinglePage, pages, &error);
    // The pages hold their own copies of the names, so the bytes can go before the result is
    // looked at.
    delete[] bytes;
    if (!read) {
        gnLogError("%s: %s", path.c_str(), error.c_str());
        return false;
    }
    // There is a first page, because the reader returns true only after adding one.
    const mvutil::TextAtlasPage& page = pages.front();
    if (!texture) {
        texture = mvutil::loadSheetPageTexture(page.imageName, path, page.format);
        if (!texture) {
            gnLogError("%s: the page image %s cannot be loaded", path.c_str(), page.imageName.c_str());
            return true;
        }
    }
    for (const mvutil::TextAtlasRegion& region : page.regions) {
        cache->addSpriteFrame(frameOf(region, texture), region.name.c_str());
    }
    return true;
}
