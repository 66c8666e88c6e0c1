#include "service/graphics/SpriteSheetLoader.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/graphics/SpriteSheetParser_LibGDX.h"
#include "service/graphics/SpriteSheetParser_SimpleXml.h"

using namespace gannet;

namespace mvutil {

bool loadSpriteSheet(const std::string& baseName, unsigned int flags) {
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage((baseName + ".png").c_str());
    if (!texture) {
        return false;
    }
    return loadSpriteSheet(baseName, texture, flags);
}

bool loadSpriteSheet(const std::string& baseName, GNTexture2D* texture, unsigned int flags) {
    return loadSpriteSheet(baseName, texture, nullptr, flags);
}

bool loadSpriteSheet(const std::string& baseName, GNTexture2D* texture, GNSpriteFrameCache* cache,
                     unsigned int flags) {
    GNFileUtils* files = GNFileUtils::sharedFileUtils();
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    if (!cache) {
        cache = GNSpriteFrameCache::sharedSpriteFrameCache();
    }
    if (!SpriteSheetParser_LibGDX::parse(baseName, texture, cache, flags) &&
        !SpriteSheetParser_SimpleXml::parse(baseName, texture, cache, flags)) {
        cache->addSpriteFramesWithFile((baseName + ".plist").c_str(), texture);
    }
    files->setPopupNotify(notify);
    return true;
}

} // namespace mvutil
