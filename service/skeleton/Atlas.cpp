/*
 * Builds an atlas from parsed text: each page gets its image from the host, then its regions get
 * texture coordinates from the size of that image. The atlas owns the pages, its regions point to
 * them, and the destructor gives each page back to the host, which therefore has to outlive the
 * atlas.
 */
#include "service/skeleton/Atlas.h"

namespace mvskeleton {

namespace {

void setTextureCoordinates(AtlasRegion& region) {
    const AtlasPage& page = *region.page;
    // Without an image size there is nothing to divide by, and the coordinates stay 0.
    if (page.width <= 0 || page.height <= 0) {
        return;
    }
    const auto width = static_cast<float>(page.width);
    const auto height = static_cast<float>(page.height);
    // A rotated region of 100 by 40 takes up 40 by 100 on the page. At x 20 of a page 200 wide, u
    // is 0.1 and u2 is 0.3.
    const float packedWidth = region.rotate ? region.height : region.width;
    const float packedHeight = region.rotate ? region.width : region.height;
    region.u = region.x / width;
    region.v = region.y / height;
    region.u2 = (region.x + packedWidth) / width;
    region.v2 = (region.y + packedHeight) / height;
}

} // namespace

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path, AtlasHost& host, std::string* error) {
    std::string contents;
    if (!host.readFile(path, contents)) {
        if (error) {
            *error = "cannot read " + path;
        }
        return nullptr;
    }
    return createFromText(contents, path, &host, error);
}

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& atlasPath, AtlasHost* host,
                                             std::string* error) {
    std::vector<mvutil::TextAtlasPage> pages;
    if (!mvutil::readTextAtlas(text, mvutil::TextAtlasLayout::BlankLineSeparatedPages, pages, error)) {
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Atlas> atlas(new Atlas());
    atlas->mHost = host;
    for (mvutil::TextAtlasPage& read : pages) {
        auto page = std::make_unique<AtlasPage>();
        page->name = read.imageName;
        page->format = read.format;
        if (host) {
            // Has to come before the regions, whose coordinates need the page's width and height.
            host->loadPageTexture(*page, atlasPath);
        }
        for (const mvutil::TextAtlasRegion& readRegion : read.regions) {
            AtlasRegion region;
            region.name = readRegion.name;
            // Stays valid when the page moves into mPages below, since only the owning pointer
            // moves, not the page.
            region.page = page.get();
            region.x = readRegion.x;
            region.y = readRegion.y;
            region.width = readRegion.width;
            region.height = readRegion.height;
            region.rotate = readRegion.rotate;
            region.offsetX = readRegion.offsetX;
            region.offsetY = readRegion.offsetY;
            region.originalWidth = readRegion.originalWidth;
            region.originalHeight = readRegion.originalHeight;
            region.index = readRegion.index;
            setTextureCoordinates(region);
            atlas->mRegions.push_back(std::move(region));
        }
        atlas->mPages.push_back(std::move(page));
    }
    return atlas;
}

Atlas::~Atlas() {
    if (mHost) {
        for (const std::unique_ptr<AtlasPage>& page : mPages) {
            // Pages whose image could not be had come here too, with a null texture.
            mHost->releasePageTexture(*page);
        }
    }
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : mRegions) {
        if (region.name == name) {
            return &region;
        }
    }
    return nullptr;
}

} // namespace mvskeleton
