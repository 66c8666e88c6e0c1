#include "gannet/textures/GNTextureCache.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNThread.h"
#include "gannet/textures/GNTexture2D.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace gannet {

namespace {

GNTextureCache* sharedTextureCacheInstance = nullptr;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The synchronous loader's choice: case-insensitive, the first test that finds its text anywhere wins.
GNImage::EImageFormat formatForSynchronousLoad(const std::string& lowerCasePath) {
    if (contains(lowerCasePath, ".png")) {
        return GNImage::kFmtPng;
    }
    if (contains(lowerCasePath, ".jpg") || contains(lowerCasePath, ".jpeg")) {
        return GNImage::kFmtJpg;
    }
    if (contains(lowerCasePath, ".tif") || contains(lowerCasePath, ".tiff")) {
        return GNImage::kFmtTiff;
    }
    if (contains(lowerCasePath, ".webp")) {
        return GNImage::kFmtWebp;
    }
    return GNImage::kFmtUnKnown;
}

// The loader thread's choice is case-sensitive and knows fewer spellings; false for anything else.
bool formatForAsynchronousLoad(const std::string& path, GNImage::EImageFormat* format) {
    if (contains(path, ".jpg") || contains(path, ".jpeg")) {
        *format = GNImage::kFmtJpg;
    } else if (contains(path, ".png") || contains(path, ".PNG")) {
        *format = GNImage::kFmtPng;
    } else if (contains(path, ".tiff") || contains(path, ".TIFF")) {
        *format = GNImage::kFmtTiff;
    } else if (contains(path, ".webp") || contains(path, ".WEBP")) {
        *format = GNImage::kFmtWebp;
    } else {
        return false;
    }
    return true;
}

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const SEL_SCHEDULE kAsyncStep = gnScheduleSelector(&GNTextureCache::addImageAsyncCallBack);

} // namespace

// What the loader thread shares with the main thread. The loader makes each image, decodes into it and
// hands a decoded one over to the main thread with its record; one that fails it releases itself.
struct GNTextureCache::AsyncLoader {
    struct LoadJob {
        uint64_t id;
        std::string filename;
    };
    struct ImageInfo {
        uint64_t id;
        // Null when the file could not be decoded.
        GNImage* image;
    };

    // Run on the main thread once the loader thread has ended.
    ~AsyncLoader() {
        for (ImageInfo& info : images) {
            if (info.image) {
                info.image->release();
            }
        }
    }

    // Guards requests and stop; the sleep condition waits on it, so a wake-up sent while a request is
    // appended cannot fall between the loader's test and its wait.
    std::mutex requestMutex;
    std::condition_variable sleepCondition;
    std::deque<LoadJob> requests;
    bool stop = false;

    std::mutex imageMutex;
    std::deque<ImageInfo> images;

    std::thread thread;
};

void GNTextureCache::runLoader(AsyncLoader* loader) {
    for (;;) {
        GNThread pass;
        pass.createAutoreleasePool();
        AsyncLoader::LoadJob job;
        {
            std::unique_lock<std::mutex> lock(loader->requestMutex);
            loader->sleepCondition.wait(lock, [loader] { return !loader->requests.empty() || loader->stop; });
            // What is still queued would reach nobody.
            if (loader->stop) {
                return;
            }
            job = std::move(loader->requests.front());
            loader->requests.pop_front();
        }

        GNImage* image = nullptr;
        GNImage::EImageFormat format = GNImage::kFmtUnKnown;
        if (!formatForAsynchronousLoad(job.filename, &format)) {
            gnLogError("unsupported format %s", job.filename.c_str());
        } else {
            // A name the lookup did not find stays relative; resolving it here would search off the main
            // thread.
            const bool absolute = !job.filename.empty() && job.filename[0] == '/';
            image = new GNImage();
            if (absolute && image->initWithImageFileThreadSafe(job.filename.c_str(), format)) {
                image->handOverToMainThread();
            } else {
                image->release();
                image = nullptr;
                gnLogError("can not load %s", job.filename.c_str());
            }
        }

        // Failures are recorded too: requests complete in order, so the main thread must hear of each.
        std::lock_guard<std::mutex> lock(loader->imageMutex);
        loader->images.push_back({job.id, image});
    }
}

GNTextureCache::GNTextureCache() : mTextures(new GNDictionary()) {
    GNAssert(sharedTextureCacheInstance == nullptr,
             "Attempted to allocate a second instance of a singleton.");
}

GNTextureCache::~GNTextureCache() {
    if (mLoader) {
        {
            std::lock_guard<std::mutex> lock(mLoader->requestMutex);
            mLoader->stop = true;
        }
        mLoader->sleepCondition.notify_one();
        // Waits for at most the file being decoded: a loader that outlived the cache could still be reading
        // through the file lookup when the director's purge takes it down.
        mLoader->thread.join();
        mLoader.reset();
    }
    // Requests that never completed give their targets back here, on the main thread.
    for (AsyncStruct& request : mPendingRequests) {
        if (request.target) {
            request.target->release();
        }
    }
    mPendingRequests.clear();
    mTextures->release();
    if (sharedTextureCacheInstance == this) {
        sharedTextureCacheInstance = nullptr;
    }
}

GNTextureCache* GNTextureCache::sharedTextureCache() {
    if (!sharedTextureCacheInstance) {
        sharedTextureCacheInstance = new GNTextureCache();
    }
    return sharedTextureCacheInstance;
}

void GNTextureCache::purgeSharedTextureCache() {
    GNTextureCache* cache = sharedTextureCacheInstance;
    sharedTextureCacheInstance = nullptr;
    if (cache) {
        cache->release();
    }
}

const char* GNTextureCache::description() {
    return GNString::createWithFormat("<GNTextureCache | Number of textures = %u>", mTextures->count())
        ->getCString();
}

GNDictionary* GNTextureCache::snapshotTextures() {
    GNDictionary* snapshot = GNDictionary::create();
    GNDICT_FOREACH(mTextures, element) {
        snapshot->setObject(element->getObject(), element->getStrKey());
    }
    return snapshot;
}

GNTexture2D* GNTextureCache::addImage(const char* path) {
    if (!gnCheck(path != nullptr, "TextureCache: fileimage MUST not be NULL")) {
        return nullptr;
    }
    const std::string key = GNFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (key.empty()) {
        return nullptr;
    }
    if (auto* texture = static_cast<GNTexture2D*>(mTextures->objectForKey(key))) {
        return texture;
    }

    // Tested anywhere in the path, so "hero.pvr.gnz" and "hero.pvr.gz" are PVR files too.
    const std::string lowerCaseKey = lowerCased(key);
    if (contains(lowerCaseKey, ".pvr")) {
        return addPVRImage(key.c_str());
    }
    if (contains(lowerCaseKey, ".pkm")) {
        return addETCImage(key.c_str());
    }
    if (contains(lowerCaseKey, ".dds")) {
        return addDXTImage(key.c_str());
    }

    auto* image = new GNImage();
    if (!image->initWithImageFile(key.c_str(), formatForSynchronousLoad(lowerCaseKey))) {
        image->release();
        return nullptr;
    }
    auto* texture = new GNTexture2D();
    if (texture->initWithImage(image)) {
        mTextures->setObject(texture, key);
        texture->release();
    } else {
        gnLogError("gannet: Couldn't create texture for file:%s in GNTextureCache", path);
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

GNTexture2D* GNTextureCache::addCompressedImage(const char* path,
                                                bool (GNTexture2D::*initialiser)(const char*),
                                                const char* messageStart, const char* messageEnd) {
    if (!gnCheck(path != nullptr, "TextureCache: fileimage MUST not be nil")) {
        return nullptr;
    }
    const std::string key = path;
    if (auto* texture = static_cast<GNTexture2D*>(mTextures->objectForKey(key))) {
        return texture;
    }
    auto* texture = new GNTexture2D();
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if ((texture->*initialiser)(fullPath.c_str())) {
        mTextures->setObject(texture, key);
        texture->autorelease();
        return texture;
    }
    gnLogError("%s%s%s", messageStart, key.c_str(), messageEnd);
    texture->release();
    return nullptr;
}

GNTexture2D* GNTextureCache::addPVRImage(const char* path) {
    return addCompressedImage(path, &GNTexture2D::initWithPVRFile,
                              "gannet: Couldn't add PVRImage:", "in GNTextureCache");
}

GNTexture2D* GNTextureCache::addETCImage(const char* path) {
    return addCompressedImage(path, &GNTexture2D::initWithETCFile,
                              "gannet: Couldn't add ETCImage: ", " in GNTextureCache");
}

GNTexture2D* GNTextureCache::addDXTImage(const char* path) {
    return addCompressedImage(path, &GNTexture2D::initWithDXTFile,
                              "gannet: Couldn't add DXTImage: ", " in GNTextureCache");
}

GNTexture2D* GNTextureCache::addUIImage(GNImage* image, const char* key) {
    // A texture made from nothing would be cached and shared as if it held a picture.
    if (!gnCheck(image != nullptr, "TextureCache: image MUST not be nil")) {
        return nullptr;
    }
    std::string fullKey;
    if (key) {
        fullKey = GNFileUtils::sharedFileUtils()->fullPathForFilename(key);
        if (auto* texture = static_cast<GNTexture2D*>(mTextures->objectForKey(fullKey))) {
            return texture;
        }
    }
    auto* texture = new GNTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    if (key) {
        mTextures->setObject(texture, fullKey);
        texture->autorelease();
    } else {
        gnLogError("gannet: Couldn't add UIImage in GNTextureCache");
    }
    return texture;
}

GNTexture2D* GNTextureCache::textureForKey(const char* key) {
    if (!key) {
        return nullptr;
    }
    const std::string fullKey = GNFileUtils::sharedFileUtils()->fullPathForFilename(key);
    return static_cast<GNTexture2D*>(mTextures->objectForKey(fullKey));
}

bool GNTextureCache::reloadTexture(const char* path) {
    if (!path) {
        return false;
    }
    const std::string fullPath = GNFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (fullPath.empty()) {
        return false;
    }
    auto* texture = static_cast<GNTexture2D*>(mTextures->objectForKey(fullPath));
    if (!texture) {
        return addImage(fullPath.c_str()) != nullptr;
    }
    auto* image = new GNImage();
    const bool reloaded =
        image->initWithImageFile(fullPath.c_str(), GNImage::kFmtPng) && texture->initWithImage(image);
    image->release();
    return reloaded;
}

void GNTextureCache::removeAllTextures() {
    mTextures->removeAllObjects();
}

void GNTextureCache::removeUnusedTextures() {
    if (mTextures->count() == 0) {
        return;
    }
    // Collected first: the dictionary is not changed while it is walked.
    std::vector<std::string> unused;
    GNDICT_FOREACH(mTextures, element) {
        if (element->getObject()->retainCount() == 1) {
            unused.emplace_back(element->getStrKey());
        }
    }
    for (const std::string& key : unused) {
        mTextures->removeObjectForKey(key);
    }
}

void GNTextureCache::removeTexture(GNTexture2D* texture) {
    if (!texture) {
        return;
    }
    if (GNArray* keys = mTextures->allKeysForObject(texture)) {
        mTextures->removeObjectsForKeys(keys);
    }
}

void GNTextureCache::removeTextureForKey(const char* key) {
    if (!key) {
        return;
    }
    mTextures->removeObjectForKey(GNFileUtils::sharedFileUtils()->fullPathForFilename(key));
}

void GNTextureCache::reloadAllTextures() {}

void GNTextureCache::dumpCachedTextureInfo() {}

bool GNTextureCache::startLoader() {
    auto loader = std::make_unique<AsyncLoader>();
    try {
        loader->thread = std::thread(runLoader, loader.get());
    } catch (const std::system_error& error) {
        gnLogError("gannet: GNTextureCache: cannot start the loader thread: %s", error.what());
        return false;
    }
    mLoader = std::move(loader);
    return true;
}

void GNTextureCache::addImageAsync(const char* path, GNObject* target, SEL_CallFuncO selector) {
    if (!gnCheck(path != nullptr, "TextureCache: fileimage MUST not be NULL")) {
        return;
    }
    const std::string key = GNFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (auto* texture = static_cast<GNTexture2D*>(mTextures->objectForKey(key))) {
        if (target && selector) {
            (target->*selector)(texture);
        }
        return;
    }
    if (!mLoader && !startLoader()) {
        return;
    }

    // Asked for every request, not only the first: a new director's scheduler takes the step over too.
    GNDirector::sharedDirector()->getScheduler()->scheduleSelector(kAsyncStep, this, 0, false);
    if (target) {
        target->retain();
    }
    const uint64_t id = mNextRequestId++;
    mPendingRequests.push_back({id, key, target, selector});

    {
        std::lock_guard<std::mutex> lock(mLoader->requestMutex);
        mLoader->requests.push_back({id, key});
    }
    mLoader->sleepCondition.notify_one();
}

void GNTextureCache::addImageAsyncCallBack(float /*dt*/) {
    if (!mLoader) {
        return;
    }
    AsyncLoader::ImageInfo info;
    {
        std::lock_guard<std::mutex> lock(mLoader->imageMutex);
        if (mLoader->images.empty()) {
            return;
        }
        info = mLoader->images.front();
        mLoader->images.pop_front();
    }
    // The loader serves requests in order, so the record answers the oldest pending request.
    if (!gnCheck(!mPendingRequests.empty() && mPendingRequests.front().id == info.id,
                 "GNTextureCache: decoded image without its request")) {
        if (info.image) {
            info.image->release();
        }
        return;
    }
    AsyncStruct request = mPendingRequests.front();
    mPendingRequests.pop_front();

    GNTexture2D* texture = nullptr;
    if (info.image) {
        texture = new GNTexture2D();
        if (texture->initWithImage(info.image)) {
            mTextures->setObject(texture, request.filename);
            texture->autorelease();
        } else {
            // Caching it would hand every later user a texture without a picture.
            gnLogError("gannet: Couldn't create texture for file:%s in GNTextureCache",
                       request.filename.c_str());
            texture->release();
            texture = nullptr;
        }
    }
    if (info.image) {
        info.image->release();
    }
    finishRequest(request, texture);

    // The selector may have asked for more.
    if (mPendingRequests.empty()) {
        GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(kAsyncStep, this);
    }
}

void GNTextureCache::finishRequest(AsyncStruct& request, GNTexture2D* texture) {
    if (texture && request.target && request.selector) {
        (request.target->*request.selector)(texture);
    }
    if (request.target) {
        request.target->release();
    }
}

} // namespace gannet
