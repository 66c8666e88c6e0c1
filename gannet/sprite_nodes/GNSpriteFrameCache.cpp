/*
 * Reads sprite sheets into a dictionary of frames by name and answers lookups by name or alias.
 * Loading by file checks the set of loaded sheet names, reads the sheet, settles on a texture, has
 * addSpriteFramesWithDictionary turn the entries into frames and then records the sheet name.
 * Aliases sit in a second dictionary that maps an alias to a frame name, not to a frame. The set
 * of loaded names has to follow removals: a sheet still listed there is not read again, so its
 * lost frames would stay lost.
 */
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gannet {

namespace {

// Holds the reference that came from new; purgeSharedSpriteFrameCache gives it up.
GNSpriteFrameCache* sharedSpriteFrameCacheInstance = nullptr;

// Sheet files come from outside: a value of the wrong kind reads as missing.
GNDictionary* dictionaryForKey(GNDictionary* dictionary, const char* key) {
    return dynamic_cast<GNDictionary*>(dictionary->objectForKey(key));
}

const char* textForKey(GNDictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->getCString();
}

float floatForKey(GNDictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->floatValue();
}

// Widened first: the absolute value of the lowest int does not fit an int.
float absoluteIntForKey(GNDictionary* dictionary, const char* key) {
    return static_cast<float>(std::llabs(static_cast<long long>(dictionary->valueForKey(key)->intValue())));
}

// The sheet's name with its last extension replaced by ".png", or ".png" added when it has none.
std::string derivedTextureName(const std::string& plist) {
    // "ui/hero.plist" gives "ui/hero.png", "hero.v2.plist" gives "hero.v2.png" and "hero" gives
    // "hero.png".
    const size_t dot = plist.rfind('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

// The sheet's own dictionary, owned by the caller; null, with an error line, when it cannot be read.
GNDictionary* readSheet(const char* plist) {
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    GNDictionary* dictionary = GNDictionary::createWithContentsOfFileThreadSafe(fullPath);
    if (!dictionary) {
        gnLogError("gannet: GNSpriteFrameCache: Couldn't read sprite sheet %s", plist);
    }
    return dictionary;
}

} // namespace

GNSpriteFrameCache::GNSpriteFrameCache()
    : mSpriteFrames(new GNDictionary()), mSpriteFramesAliases(new GNDictionary()) {}

GNSpriteFrameCache::~GNSpriteFrameCache() {
    mSpriteFrames->release();
    mSpriteFramesAliases->release();
    // After a purge, a cache that someone still retains can outlive its role and die when a newer
    // shared one exists. The comparison keeps it from clearing the newer one's pointer.
    if (sharedSpriteFrameCacheInstance == this) {
        sharedSpriteFrameCacheInstance = nullptr;
    }
}

GNSpriteFrameCache* GNSpriteFrameCache::sharedSpriteFrameCache() {
    if (!sharedSpriteFrameCacheInstance) {
        sharedSpriteFrameCacheInstance = new GNSpriteFrameCache();
    }
    return sharedSpriteFrameCacheInstance;
}

void GNSpriteFrameCache::purgeSharedSpriteFrameCache() {
    GNSpriteFrameCache* cache = sharedSpriteFrameCacheInstance;
    // Cleared before the release, so a request made while the old cache is being destroyed does
    // not get the dying object. The next request creates an empty cache.
    sharedSpriteFrameCacheInstance = nullptr;
    if (cache) {
        cache->release();
    }
}

void GNSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    if (!gnCheck(plist != nullptr, "plist filename should not be NULL")) {
        return;
    }
    // Compared by the string as given. The same file under another spelling is read again, but
    // names already defined keep their frames.
    if (mLoadedFileNames.count(plist) != 0) {
        return;
    }
    GNDictionary* dictionary = readSheet(plist);
    if (!dictionary) {
        return;
    }

    std::string texturePath;
    GNDictionary* metadata = dictionaryForKey(dictionary, "metadata");
    // A sheet without metadata takes the same path as an empty texture name: the name is derived
    // from the sheet's own.
    const char* textureFileName = metadata ? textForKey(metadata, "textureFileName") : "";
    if (textureFileName[0] != '\0') {
        // A name inside the sheet: one that leaves the resource folders resolves to nothing.
        texturePath = GNFileUtils::sharedFileUtils()->fullPathFromRelativeFile(textureFileName, plist);
    } else {
        texturePath = derivedTextureName(plist);
    }

    if (GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
        addSpriteFramesWithDictionary(dictionary, texture);
        // Recorded only once the texture is there, so a call that failed for want of the image can
        // be repeated later.
        mLoadedFileNames.insert(plist);
    } else {
        gnLogError("gannet: GNSpriteFrameCache: Couldn't load texture");
    }
    dictionary->release();
}

void GNSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
    if (!gnCheck(textureFileName != nullptr, "texture name should not be null")) {
        return;
    }
    // The texture is requested before the loaded-sheet test, which happens in the overload called
    // below; a repeated call therefore still goes to the texture cache.
    if (GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(textureFileName)) {
        addSpriteFramesWithFile(plist, texture);
    } else {
        gnLogError("gannet: GNSpriteFrameCache: couldn't load texture file. File not found %s",
                   textureFileName);
    }
}

// Uses the caller's texture and does not look at a texture name in the sheet's metadata. A sheet
// already loaded is skipped even if this texture differs from the earlier one.
void GNSpriteFrameCache::addSpriteFramesWithFile(const char* plist, GNTexture2D* texture) {
    if (!gnCheck(plist != nullptr, "plist filename should not be NULL")) {
        return;
    }
    if (mLoadedFileNames.count(plist) != 0) {
        return;
    }
    GNDictionary* dictionary = readSheet(plist);
    if (!dictionary) {
        return;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    mLoadedFileNames.insert(plist);
    dictionary->release();
}

void GNSpriteFrameCache::addSpriteFramesWithDictionary(GNDictionary* dictionary, GNTexture2D* texture) {
    if (!dictionary) {
        return;
    }
    // Fetched without the helper to tell two cases apart: absent metadata means format 0, while
    // metadata of the wrong kind rejects the sheet.
    GNObject* metadataObject = dictionary->objectForKey("metadata");
    auto* metadata = dynamic_cast<GNDictionary*>(metadataObject);
    if (metadataObject && !metadata) {
        gnLogError("gannet: GNSpriteFrameCache: the sheet's \"metadata\" is not a dictionary");
        return;
    }
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    if (!gnCheck(format >= 0 && format <= 3, "format is not supported for GNSpriteFrameCache "
                                             "addSpriteFramesWithDictionary:textureFilename:")) {
        return;
    }
    GNDictionary* frames = dictionaryForKey(dictionary, "frames");
    if (!frames) {
        gnLogError("gannet: GNSpriteFrameCache: the sheet has no \"frames\" dictionary");
        return;
    }

    GNDICT_FOREACH(frames, element) {
        const std::string name = element->getStrKey();
        // The first sheet that defines a name keeps it.
        if (mSpriteFrames->objectForKey(name)) {
            // Skips the whole entry, so the aliases listed in a repeated definition are not
            // registered either.
            continue;
        }
        auto* frameDictionary = dynamic_cast<GNDictionary*>(element->getObject());
        if (!frameDictionary) {
            gnLogWarning("gannet: GNSpriteFrameCache: frame '%s' is not a dictionary and is left out",
                         name.c_str());
            continue;
        }

        GNRect rect;
        bool rotated = false;
        GNPoint offset;
        GNSize originalSize;
        // Format 0 spells out each number under its own key and has no rotation flag.
        if (format == 0) {
            rect = GNRect(floatForKey(frameDictionary, "x"), floatForKey(frameDictionary, "y"),
                          floatForKey(frameDictionary, "width"), floatForKey(frameDictionary, "height"));
            offset =
                GNPoint(floatForKey(frameDictionary, "offsetX"), floatForKey(frameDictionary, "offsetY"));
            // Read as whole numbers with the sign dropped: -64 is taken as 64.
            originalSize = GNSize(absoluteIntForKey(frameDictionary, "originalWidth"),
                                  absoluteIntForKey(frameDictionary, "originalHeight"));
            // Only a warning: the frame is still made, with the zero in its original size.
            if (originalSize.width == 0 || originalSize.height == 0) {
                gnLogWarning("gannet: WARNING: originalWidth/Height not found on the GNSpriteFrame. "
                             "AnchorPoint won't work as expected. Regenrate the .plist");
            }
        } else if (format == 1 || format == 2) {
            rect = GNRectFromString(textForKey(frameDictionary, "frame"));
            // The one difference between the two formats: format 1 ignores a "rotated" key and
            // stays unrotated.
            rotated = format == 2 && frameDictionary->valueForKey("rotated")->boolValue();
            offset = GNPointFromString(textForKey(frameDictionary, "offset"));
            originalSize = GNSizeFromString(textForKey(frameDictionary, "sourceSize"));
        } else {
            const GNSize spriteSize = GNSizeFromString(textForKey(frameDictionary, "spriteSize"));
            const GNRect textureRect = GNRectFromString(textForKey(frameDictionary, "textureRect"));
            // Position and size come from different keys, and the size inside textureRect is
            // ignored. A textureRect at (10, 20) with size 32 x 64 and a spriteSize of 64 x 32
            // give (10, 20, 64, 32).
            rect = GNRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            rotated = frameDictionary->valueForKey("textureRotated")->boolValue();
            offset = GNPointFromString(textForKey(frameDictionary, "spriteOffset"));
            originalSize = GNSizeFromString(textForKey(frameDictionary, "spriteSourceSize"));

            // Aliases are read in format 3 only. A missing or wrongly typed list counts as empty,
            // and entries that are not strings are passed over.
            auto* aliases = dynamic_cast<GNArray*>(frameDictionary->objectForKey("aliases"));
            const uint32_t aliasCount = aliases ? aliases->count() : 0;
            for (uint32_t i = 0; i < aliasCount; ++i) {
                auto* alias = dynamic_cast<GNString*>(aliases->objectAtIndex(i));
                if (!alias) {
                    continue;
                }
                const std::string aliasName = alias->getCString();
                if (mSpriteFramesAliases->objectForKey(aliasName)) {
                    gnLogWarning("gannet: WARNING: an alias with name %s already exists", aliasName.c_str());
                }
                auto* frameName = new GNString(name);
                // Runs after the warning too, so a repeated alias is pointed at the current
                // frame's name.
                mSpriteFramesAliases->setObject(frameName, aliasName);
                frameName->release();
            }
        }

        auto* frame = new GNSpriteFrame();
        // The five-argument form takes pixels, so sheet numbers are pixel values: with a content
        // scale factor of 2, a width of 64 is 32 points.
        frame->initWithTexture(texture, rect, rotated, offset, originalSize);
        mSpriteFrames->setObject(frame, name);
        // Gives up the reference from new and leaves the dictionary's own, which is what
        // removeUnusedSpriteFrames counts on.
        frame->release();
    }
}

void GNSpriteFrameCache::addSpriteFrame(GNSpriteFrame* frame, const char* frameName) {
    if (!gnCheck(frame != nullptr && frameName != nullptr, "GNSpriteFrameCache: a frame needs a name")) {
        return;
    }
    // Unlike sheet loading, this does not test whether the name is already taken.
    mSpriteFrames->setObject(frame, frameName);
}

// A real frame name wins over an alias of the same spelling. An alias is followed one step only:
// its target is looked up among the frames, not among the aliases. An unknown name returns null
// silently; the warning is for an alias whose frame has gone. The frame is not retained for the
// caller.
GNSpriteFrame* GNSpriteFrameCache::spriteFrameByName(const char* name) {
    if (!name) {
        return nullptr;
    }
    GNObject* frame = mSpriteFrames->objectForKey(name);
    if (!frame) {
        if (auto* frameName = dynamic_cast<GNString*>(mSpriteFramesAliases->objectForKey(name))) {
            frame = mSpriteFrames->objectForKey(frameName->getCString());
            if (!frame) {
                gnLogWarning("gannet: GNSpriteFrameCache: Frame '%s' not found", name);
            }
        }
    }
    // The cast is unchecked because both places that store into this dictionary put in
    // GNSpriteFrame objects.
    return static_cast<GNSpriteFrame*>(frame);
}

void GNSpriteFrameCache::removeSpriteFrames() {
    mSpriteFrames->removeAllObjects();
    mSpriteFramesAliases->removeAllObjects();
    mLoadedFileNames.clear();
}

void GNSpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    GNDICT_FOREACH(mSpriteFrames, element) {
        // A count of 1 means that the dictionary holds the last reference. The entry is removed
        // during the walk, so GNDICT_FOREACH has to tolerate losing the current element.
        if (element->getObject()->retainCount() == 1) {
            mSpriteFrames->removeObjectForKey(element->getStrKey());
            removed = true;
        }
    }
    // Any sheet may have lost frames, so any sheet may be read again.
    if (removed) {
        mLoadedFileNames.clear();
    }
}

void GNSpriteFrameCache::removeSpriteFrameByName(const char* name) {
    if (!name) {
        return;
    }
    if (auto* alias = dynamic_cast<GNString*>(mSpriteFramesAliases->objectForKey(name))) {
        const std::string frameName = alias->getCString();
        mSpriteFrames->removeObjectForKey(frameName);
        mSpriteFramesAliases->removeObjectForKey(frameName);
    } else {
        mSpriteFrames->removeObjectForKey(name);
    }
    // Which sheet defined the frame is not known, so all may be read again. Reloading one fills in
    // missing names and leaves the frames still present untouched.
    mLoadedFileNames.clear();
}

void GNSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (!plist) {
        return;
    }
    // The sheet is read again just to learn its frame names. If that fails, nothing is removed and
    // the sheet still counts as loaded.
    GNDictionary* dictionary = readSheet(plist);
    if (!dictionary) {
        return;
    }
    removeSpriteFramesFromDictionary(dictionary);
    mLoadedFileNames.erase(plist);
    dictionary->release();
}

// Matches by name alone, whichever sheet or call supplied the frame. The set of loaded names is
// left to the caller, since a dictionary does not tell its file. Aliases stay, and looking one up
// then gives the warning in spriteFrameByName.
void GNSpriteFrameCache::removeSpriteFramesFromDictionary(GNDictionary* dictionary) {
    GNDictionary* frames = dictionary ? dictionaryForKey(dictionary, "frames") : nullptr;
    if (!frames) {
        return;
    }
    GNArray* keysToRemove = GNArray::create();
    GNDICT_FOREACH(frames, element) {
        if (mSpriteFrames->objectForKey(element->getStrKey())) {
            keysToRemove->addObject(GNString::create(element->getStrKey()));
        }
    }
    mSpriteFrames->removeObjectsForKeys(keysToRemove);
}

void GNSpriteFrameCache::removeSpriteFramesFromTexture(GNTexture2D* texture) {
    std::vector<std::string> keysToRemove;
    GNDICT_FOREACH(mSpriteFrames, element) {
        auto* frame = static_cast<GNSpriteFrame*>(element->getObject());
        // Compares pointers. For a frame that has only a file name, getTexture goes to the texture
        // cache, which may load the image just for this test.
        if (frame->getTexture() == texture) {
            keysToRemove.emplace_back(element->getStrKey());
        }
    }
    // Removal waits until the walk is over, so the dictionary does not change under the loop. The
    // keys are held as string copies and do not depend on the elements being removed.
    for (const std::string& key : keysToRemove) {
        mSpriteFrames->removeObjectForKey(key);
    }
    // The sheets these frames came from are unknown here: any of them may be read again, or a sheet
    // unloaded by its texture could never come back.
    if (!keysToRemove.empty()) {
        mLoadedFileNames.clear();
    }
}

} // namespace gannet
