/*
 * Finds which description file a sheet has and hands texture and cache to the reader for that
 * format. The shorter overloads fill in what their caller left out and end in the last one, which
 * does the work. Readers run one after another until one reports the sheet as read, so a reader's
 * true means "look no further", not "all frames were registered".
 */
#include "service/graphics/SpriteSheetLoader.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/graphics/SpriteSheetParser_LibGDX.h"
#include "service/graphics/SpriteSheetParser_SimpleXml.h"

using namespace gannet;

namespace mvutil {

namespace {

// Formats are probed by their file first, so a format the sheet does not come in costs no warning.
bool hasDescription(GNFileUtils* files, const std::string& name) {
    return files->isFileExist(files->fullPathForFilename(name.c_str()));
}

} // namespace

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
    // Probing for absent files is normal here, so the notice is off until the end; a return added
    // in between would have to restore it.
    files->setPopupNotify(false);
    if (!cache) {
        cache = GNSpriteFrameCache::sharedSpriteFrameCache();
    }
    bool read = hasDescription(files, baseName + ".atlas") &&
                SpriteSheetParser_LibGDX::parse(baseName, texture, cache, flags);
    read = read || (hasDescription(files, baseName + ".xml") &&
                    SpriteSheetParser_SimpleXml::parse(baseName, texture, cache, flags));
    // Reached also when an earlier description exists but its reader returned false.
    if (!read && hasDescription(files, baseName + ".plist")) {
        cache->addSpriteFramesWithFile((baseName + ".plist").c_str(), texture);
        read = true;
    }
    if (!read) {
        gnLogError("Sprite sheet %s: no description found (.atlas, .xml or .plist)", baseName.c_str());
    }
    files->setPopupNotify(notify);
    return true;
}

} // namespace mvutil
