/*
 * Keeps animations in one dictionary under their names and fills it from code or from property
 * lists. Loading a file resolves its path, reads it into a dictionary and passes that on; the
 * sprite sheets it names are loaded next, and then the parser for its format turns each entry into
 * an animation. Both parsers look frames up in the shared sprite-frame cache and store their
 * results through addAnimation. Bad entries are skipped one at a time, so the rest of the file
 * still loads.
 */
#include "gannet/sprite_nodes/GNAnimationCache.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <cstdint>
#include <string>

namespace gannet {

namespace {

// Created on first use and null again after a purge. It holds the reference that came from new.
GNAnimationCache* sharedAnimationCacheInstance = nullptr;

// Used by both parsers when "frames" is missing or is not an array. An array that is present but
// empty does not come here.
void warnWithoutFrames(const std::string& name) {
    gnLogWarning("gannet: GNAnimationCache: Animation '%s' found in dictionary without any frames - cannot "
                 "add to animation cache.",
                 name.c_str());
}

void warnMissingFrame(const std::string& name, const std::string& frameName) {
    gnLogWarning("gannet: GNAnimationCache: Animation '%s' refers to frame '%s' which is not currently in "
                 "the GNSpriteFrameCache. This frame will not be added to the animation.",
                 name.c_str(), frameName.c_str());
}

// Animation files come from outside: an entry of the wrong kind is left out.
GNDictionary* animationDictionary(GNDictElement* element) {
    // The cast also turns a missing object into null, so callers need only one test before
    // skipping the entry.
    auto* dictionary = dynamic_cast<GNDictionary*>(element->getObject());
    if (!dictionary) {
        gnLogWarning(
            "gannet: GNAnimationCache: Animation '%s' is not a dictionary - cannot add to animation cache.",
            element->getStrKey());
    }
    return dictionary;
}

} // namespace

GNAnimationCache::GNAnimationCache() : mAnimations(new GNDictionary()) {}

GNAnimationCache::~GNAnimationCache() {
    mAnimations->release();
    // Covers the shared cache being released without a purge: the next request then makes a new
    // one instead of returning a dead pointer. Destroying some other instance leaves the shared
    // one in place.
    if (sharedAnimationCacheInstance == this) {
        sharedAnimationCacheInstance = nullptr;
    }
}

GNAnimationCache* GNAnimationCache::sharedAnimationCache() {
    if (!sharedAnimationCacheInstance) {
        sharedAnimationCacheInstance = new GNAnimationCache();
    }
    return sharedAnimationCacheInstance;
}

void GNAnimationCache::purgeSharedAnimationCache() {
    GNAnimationCache* cache = sharedAnimationCacheInstance;
    // Cleared before the release, so the pointer is already null while the destructor runs. If
    // someone else still retains the old cache it lives on, but the next sharedAnimationCache call
    // makes a new, empty one.
    sharedAnimationCacheInstance = nullptr;
    if (cache) {
        cache->release();
    }
}

// With either argument null nothing is stored and existing entries stay as they are.
void GNAnimationCache::addAnimation(GNAnimation* animation, const char* name) {
    if (!gnCheck(animation != nullptr && name != nullptr, "GNAnimationCache: an animation needs a name")) {
        return;
    }
    mAnimations->setObject(animation, name);
}

void GNAnimationCache::removeAnimationByName(const char* name) {
    if (!name) {
        return;
    }
    mAnimations->removeObjectForKey(name);
}

GNAnimation* GNAnimationCache::animationByName(const char* name) {
    if (!name) {
        return nullptr;
    }
    // The static cast relies on addAnimation being the only place that puts objects into
    // mAnimations. The result is not retained for the caller, who must retain it to keep it past a
    // removal or a purge.
    return static_cast<GNAnimation*>(mAnimations->objectForKey(name));
}

void GNAnimationCache::addAnimationsWithFile(const char* plist) {
    if (!gnCheck(plist != nullptr, "Invalid texture file name")) {
        return;
    }
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    GNDictionary* dictionary = GNDictionary::createWithContentsOfFile(fullPath);
    if (!gnCheck(dictionary != nullptr, "GNAnimationCache: File could not be found")) {
        return;
    }
    // The name as given is passed on, not the full path; sheet names are resolved against it.
    addAnimationsWithDictionary(dictionary, plist);
}

void GNAnimationCache::addAnimationsWithDictionary(GNDictionary* dictionary, const char* plist) {
    GNDictionary* animations =
        dictionary ? dynamic_cast<GNDictionary*>(dictionary->objectForKey("animations")) : nullptr;
    if (!animations) {
        gnLogWarning("gannet: GNAnimationCache: No animations were found in provided dictionary.");
        return;
    }

    // A dictionary without "properties" is read as format 1 and loads no sheets. When "properties"
    // is there, its "format" value replaces this default.
    int format = 1;
    if (auto* properties = dynamic_cast<GNDictionary*>(dictionary->objectForKey("properties"))) {
        format = properties->valueForKey("format")->intValue();
        GNFileUtils* fileUtils = GNFileUtils::sharedFileUtils();
        auto* sheets = dynamic_cast<GNArray*>(properties->objectForKey("spritesheets"));
        // The sheets have to be loaded before parsing, because the parsers look frames up at once
        // and drop those they cannot find. An entry that is not a string is passed over without
        // stopping the others.
        for (GNObject* element : GNArrayElements<GNObject>(sheets)) {
            auto* sheet = dynamic_cast<GNString*>(element);
            if (!sheet) {
                continue;
            }
            // Names inside the file that lead out of the resource folders are refused with an error line.
            std::string path;
            // With a file name, the sheet is looked for relative to that file. Without one there
            // is nothing to be relative to, so the sheet's own name is used, provided the file
            // utilities can find it. A path left empty skips the sheet.
            if (plist) {
                path = fileUtils->fullPathFromRelativeFile(sheet->getCString(), plist);
            } else if (!fileUtils->fullPathForDataFilename(sheet->getCString()).empty()) {
                path = sheet->getCString();
            }
            if (!path.empty()) {
                GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
            }
        }
    }

    if (format == 1) {
        parseVersion1(animations);
    } else if (format == 2) {
        parseVersion2(animations);
    } else {
        GNAssert(false, "Invalid animation format");
    }
}

void GNAnimationCache::parseVersion1(GNDictionary* animations) {
    GNSpriteFrameCache* frameCache = GNSpriteFrameCache::sharedSpriteFrameCache();
    GNDICT_FOREACH(animations, element) {
        const std::string name = element->getStrKey();
        GNDictionary* animationDict = animationDictionary(element);
        if (!animationDict) {
            continue;
        }
        auto* frameNames = dynamic_cast<GNArray*>(animationDict->objectForKey("frames"));
        if (!frameNames) {
            warnWithoutFrames(name);
            continue;
        }

        GNArray* frames = GNArray::createWithCapacity(frameNames->count());
        // Counts the entries read, including those that are not strings, so that it can be
        // compared with the number of frames found. With 4 listed and 3 found, the animation is
        // added with 3 frames and a warning; with none found it is left out.
        uint32_t listed = 0;
        for (GNObject* entry : GNArrayElements<GNObject>(frameNames)) {
            ++listed;
            auto* frameName = dynamic_cast<GNString*>(entry);
            GNSpriteFrame* spriteFrame =
                frameName ? frameCache->spriteFrameByName(frameName->getCString()) : nullptr;
            if (!spriteFrame) {
                warnMissingFrame(name, frameName ? frameName->getCString() : "");
                continue;
            }
            auto* animationFrame = new GNAnimationFrame();
            animationFrame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(animationFrame);
            animationFrame->release();
        }

        if (frames->count() == 0) {
            gnLogWarning("gannet: GNAnimationCache: None of the frames for animation '%s' were found in the "
                         "GNSpriteFrameCache. Animation is not being added to the Animation Cache.",
                         name.c_str());
            continue;
        }
        if (frames->count() != listed) {
            gnLogWarning(
                "gannet: GNAnimationCache: An animation in your dictionary refers to a frame which is not in "
                "the GNSpriteFrameCache. Some or all of the frames for the animation '%s' may be missing.",
                name.c_str());
        }
        const float delay = animationDict->valueForKey("delay")->floatValue();
        // create copies the frames into the animation, so the temporary array need not outlive
        // this pass. The animation is autoreleased and stays alive through the cache's dictionary.
        addAnimation(GNAnimation::create(frames, delay, 1), name.c_str());
    }
}

// In format 2 each frame is a dictionary with its own "delayUnits" and an optional "notification".
// Units of 1 and 3 with a "delayPerUnit" of 0.1 last 0.4 seconds.
void GNAnimationCache::parseVersion2(GNDictionary* animations) {
    GNSpriteFrameCache* frameCache = GNSpriteFrameCache::sharedSpriteFrameCache();
    GNDICT_FOREACH(animations, element) {
        const std::string name = element->getStrKey();
        GNDictionary* animationDict = animationDictionary(element);
        if (!animationDict) {
            continue;
        }
        // Kept as text so that a missing count can be told from a written zero: without "loops"
        // the animation gets 1, while "0" gives 0.
        const GNString* loopsText = animationDict->valueForKey("loops");
        const bool restoreOriginalFrame = animationDict->valueForKey("restoreOriginalFrame")->boolValue();
        auto* frameEntries = dynamic_cast<GNArray*>(animationDict->objectForKey("frames"));
        if (!frameEntries) {
            warnWithoutFrames(name);
            continue;
        }

        GNArray* frames = GNArray::createWithCapacity(frameEntries->count());
        for (GNObject* entry : GNArrayElements<GNObject>(frameEntries)) {
            auto* frameDict = dynamic_cast<GNDictionary*>(entry);
            const std::string frameName =
                frameDict ? frameDict->valueForKey("spriteframe")->getCString() : "";
            GNSpriteFrame* spriteFrame =
                frameDict ? frameCache->spriteFrameByName(frameName.c_str()) : nullptr;
            // An entry that is not a dictionary also ends here, so frameDict is not null in the
            // lines below.
            if (!spriteFrame) {
                warnMissingFrame(name, frameName);
                continue;
            }
            auto* animationFrame = new GNAnimationFrame();
            // A "notification" that is missing or is not a dictionary becomes null user info,
            // which the frame accepts.
            animationFrame->initWithSpriteFrame(
                spriteFrame, frameDict->valueForKey("delayUnits")->floatValue(),
                dynamic_cast<GNDictionary*>(frameDict->objectForKey("notification")));
            frames->addObject(animationFrame);
            animationFrame->release();
        }

        // Version 2 keeps an animation even when none of its frames were found.
        const uint32_t loops = loopsText->length() == 0 ? 1 : static_cast<uint32_t>(loopsText->intValue());
        auto* animation = new GNAnimation();
        animation->initWithAnimationFrames(frames, animationDict->valueForKey("delayPerUnit")->floatValue(),
                                           loops);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, name.c_str());
        // The cache now holds the animation, so the reference from new is given up.
        animation->release();
    }
}

} // namespace gannet
