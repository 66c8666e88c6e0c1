#pragma once

// The process-wide registry of animations by name, filled in code or from animation property lists
// (formats 1 and 2) whose frames are looked up in the sprite-frame cache.

#include "gannet/base/GNObject.h"

namespace gannet {

class GNAnimation;
class GNDictionary;

class GNAnimationCache : public GNObject {
public:
    GNAnimationCache();
    ~GNAnimationCache() override;

    static GNAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    // Replaces (and releases) an animation stored under the same name.
    void addAnimation(GNAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null for an unknown or null name.
    GNAnimation* animationByName(const char* name);

    // Sprite sheets named in the file's "properties" are read first, relative to the file. A frame that is
    // not in the sprite-frame cache is left out with a warning.
    void addAnimationsWithFile(const char* plist);
    // plist names the file the dictionary came from, or is null.
    void addAnimationsWithDictionary(GNDictionary* dictionary, const char* plist);

private:
    void parseVersion1(GNDictionary* animations);
    void parseVersion2(GNDictionary* animations);

    GNDictionary* mAnimations;
};

} // namespace gannet
