#pragma once

// The process-wide registry of sprite frames by name: reads sprite-sheet property lists (formats 0 to 3),
// remembers which sheets it has read, keeps alias names, and lets frames go by name, sheet or texture, or
// when nothing else uses them.

#include "gannet/base/GNObject.h"

#include <set>
#include <string>

namespace gannet {

class GNDictionary;
class GNSpriteFrame;
class GNTexture2D;

class GNSpriteFrameCache : public GNObject {
public:
    GNSpriteFrameCache();
    ~GNSpriteFrameCache() override;

    static GNSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // A sheet already read changes nothing. The image is the sheet's "textureFileName" (relative to the
    // sheet) or the sheet's own name with ".png". A sheet whose texture cannot be had is not recorded, so a
    // later call tries again.
    void addSpriteFramesWithFile(const char* plist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* plist, GNTexture2D* texture);
    // The frame already stored under a name wins over a sheet's frame of that name.
    void addSpriteFramesWithDictionary(GNDictionary* dictionary, GNTexture2D* texture);
    // Replaces any frame of that name.
    void addSpriteFrame(GNSpriteFrame* frame, const char* frameName);

    // By frame name or alias; null when unknown.
    GNSpriteFrame* spriteFrameByName(const char* name);

    // Every frame, alias and sheet name goes.
    void removeSpriteFrames();
    // The frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(GNDictionary* dictionary);
    void removeSpriteFramesFromTexture(GNTexture2D* texture);

protected:
    GNDictionary* mSpriteFrames;
    // Alias name to a GNString holding a frame name.
    GNDictionary* mSpriteFramesAliases;
    // Sheet names as they were passed in.
    std::set<std::string> mLoadedFileNames;
};

} // namespace gannet
