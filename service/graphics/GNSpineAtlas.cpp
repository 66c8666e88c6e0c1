/*
 * Connects the skeleton runtime's atlas loader to the engine's files and textures. Creating an
 * atlas resolves its path and hands the loader a shared host, which it calls back for the file's
 * text and for the texture of each page. The host takes a reference on each texture it stores in a
 * page, and its release function gives that reference back, so the two calls must stay paired.
 */
#include "service/graphics/GNSpineAtlas.h"

#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/skeleton/Atlas.h"
#include "service/util/StringUtils.h"

#include <string>

using namespace gannet;

namespace spine {

namespace {

// The image path without ".png", ".gif", ".jpg" or ".jpeg"; empty for other images.
std::string baseNameOf(const std::string& path) {
    // "hero/body.png" has 13 characters and loses 4, leaving "hero/body".
    for (const char* extension : {".png", ".gif", ".jpg", ".jpeg"}) {
        if (mvutil::StringUtils::endsWith(path, extension)) {
            return path.substr(0, path.size() - std::char_traits<char>::length(extension));
        }
    }
    return std::string();
}

bool fileExists(const std::string& name) {
    GNFileUtils* files = GNFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(name.c_str()));
}

// The texture for a page image: a cached or existing ".pvr.gz" of the same base name first (whose alpha is
// premultiplied), then ".pkm", then the image itself.
GNTexture2D* pageTexture(const std::string& imagePath) {
    // The cache is asked before the disk for each compressed variant. A variant that exists but
    // fails to load also falls through to the next one, and the plain image comes last.
    GNTextureCache* cache = GNTextureCache::sharedTextureCache();
    const std::string base = baseNameOf(imagePath);
    GNTexture2D* texture = nullptr;
    if (!base.empty()) {
        const std::string pvr = base + ".pvr.gz";
        texture = cache->textureForKey(pvr.c_str());
        if (!texture && fileExists(pvr)) {
            // The setting belongs to the texture class, not to one texture, so it has to be made
            // before the load.
            GNTexture2D::PVRImagesHavePremultipliedAlpha(true);
            texture = cache->addPVRImage(GNFileUtils::sharedFileUtils()->fullPathForFilename(pvr.c_str()).c_str());
        }
        if (!texture) {
            const std::string etc = base + ".pkm";
            texture = cache->textureForKey(etc.c_str());
            if (!texture && fileExists(etc)) {
                texture = cache->addETCImage(GNFileUtils::sharedFileUtils()->fullPathForFilename(etc.c_str()).c_str());
            }
        }
    }
    return texture ? texture : cache->addImage(imagePath.c_str());
}

class EngineAtlasHost : public mvskeleton::AtlasHost {
public:
    void loadPageTexture(mvskeleton::AtlasPage& page, const std::string& atlasPath) override {
        // Page names come from the file: they must stay inside the resource folders.
        const std::string imagePath =
            GNFileUtils::sharedFileUtils()->fullPathFromRelativeFile(page.name.c_str(), atlasPath.c_str());
        GNTexture2D* texture = imagePath.empty() ? nullptr : pageTexture(imagePath);
        if (!texture) {
            return;
        }
        // The page holds a bare pointer, so it needs its own reference; without it, the texture
        // could vanish when the cache lets go of it.
        texture->retain();
        page.texture = texture;
        // The size is that of the texture really loaded, which may be a compressed variant.
        page.width = static_cast<int>(texture->getPixelsWide());
        page.height = static_cast<int>(texture->getPixelsHigh());
    }

    void releasePageTexture(mvskeleton::AtlasPage& page) override {
        if (page.texture) {
            static_cast<GNTexture2D*>(page.texture)->release();
            // Cleared so that a second call does not release the texture twice.
            page.texture = nullptr;
        }
    }

    bool readFile(const std::string& path, std::string& contents) override {
        GNFileUtils* files = GNFileUtils::sharedFileUtils();
        unsigned long size = 0;
        unsigned char* bytes = files->getFileData(files->fullPathForFilename(path.c_str()).c_str(), "r", &size);
        if (!bytes) {
            return false;
        }
        // The length is passed explicitly, so a zero byte does not cut the text short; an
        // unreadable file leaves the contents untouched.
        contents.assign(reinterpret_cast<const char*>(bytes), size);
        delete[] bytes;
        return true;
    }
};

} // namespace

// Made on first use and kept until the program ends, so references to it stay valid.
mvskeleton::AtlasHost& engineAtlasHost() {
    static EngineAtlasHost host;
    return host;
}

GNSpineAtlas::GNSpineAtlas() = default;

// Defined here, where the atlas type is complete; the header only declares it, and the owning
// pointer needs the full type to delete it.
GNSpineAtlas::~GNSpineAtlas() = default;

GNSpineAtlas* GNSpineAtlas::create(const char* atlasFile) {
    if (!atlasFile) {
        return nullptr;
    }
    const std::string path = GNFileUtils::sharedFileUtils()->fullPathForFilename(atlasFile);
    std::string error;
    std::unique_ptr<mvskeleton::Atlas> atlas = mvskeleton::Atlas::createFromFile(path, engineAtlasHost(), &error);
    if (!atlas) {
        return nullptr;
    }
    // Captured by reference because ownership moves into the new object.
    return gnCreateAutoreleased<GNSpineAtlas>([&atlas](GNSpineAtlas* made) {
        made->mAtlas = std::move(atlas);
        return true;
    });
}

} // namespace spine
