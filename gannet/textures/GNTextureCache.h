#pragma once

// The process-wide map from image files to the textures made from them, so that everything naming one file
// shares one texture. Files load on the main thread, or on a loader thread that only decodes and hands the
// images back to the main thread one per frame.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSelectors.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace gannet {

class GNDictionary;
class GNImage;
class GNTexture2D;

class GNTextureCache : public GNObject {
public:
    GNTextureCache();
    ~GNTextureCache() override;

    static GNTextureCache* sharedTextureCache();
    // The next sharedTextureCache builds a new, empty cache.
    static void purgeSharedTextureCache();

    // Valid until the autorelease pool drains.
    const char* description();
    // Autoreleased; the same key-to-texture pairs as the cache holds now.
    GNDictionary* snapshotTextures();

    // The cache holds the only reference to a texture it has just made: retain it to keep it beyond a
    // later removal. Null when the file cannot be read or become a texture; failures are never cached.
    GNTexture2D* addImage(const char* path);
    // Hands the texture to the target's selector: at once when cached, else in the frame after the loader
    // decoded the file. A request that fails still completes: its target is released, the selector is not
    // called and nothing is cached. Requests still pending when the cache goes are dropped.
    void addImageAsync(const char* path, GNObject* target, SEL_CallFuncO selector);
    // The main-thread step of the loader; scheduled only while requests are pending.
    void addImageAsyncCallBack(float dt);

    // Cached under the path exactly as given.
    GNTexture2D* addPVRImage(const char* path);
    // Always null on this platform.
    GNTexture2D* addETCImage(const char* path);
    GNTexture2D* addDXTImage(const char* path);

    // With a key: cached under the key's full path and autoreleased. Without one: a new texture owned by
    // the caller and never cached. Null for a null image or one that cannot become a texture.
    GNTexture2D* addUIImage(GNImage* image, const char* key);

    // Never loads.
    GNTexture2D* textureForKey(const char* key);
    // Loads the file again into its cached texture, or adds it when absent.
    bool reloadTexture(const char* path);

    void removeAllTextures();
    // Keeps every texture that something besides the cache still holds.
    void removeUnusedTextures();
    // Removes every key under which the texture is stored.
    void removeTexture(GNTexture2D* texture);
    void removeTextureForKey(const char* key);

    // Nothing to do on this platform: GL contexts are not lost.
    static void reloadAllTextures();
    void dumpCachedTextureInfo();

private:
    struct AsyncLoader;
    // A request as the main thread keeps it; the loader only sees its id and file.
    struct AsyncStruct {
        uint64_t id;
        std::string filename;
        // Retained while the request is pending.
        GNObject* target;
        SEL_CallFuncO selector;
    };

    // The loader thread: serves requests until the cache asks it to stop.
    static void runLoader(AsyncLoader* loader);
    GNTexture2D* addCompressedImage(const char* path, bool (GNTexture2D::*initialiser)(const char*),
                                    const char* messageStart, const char* messageEnd);
    bool startLoader();
    void finishRequest(AsyncStruct& request, GNTexture2D* texture);

    GNDictionary* mTextures;

    // Requests in the order they were made; they complete in the same order. Main thread only.
    std::deque<AsyncStruct> mPendingRequests;
    uint64_t mNextRequestId = 1;
    // Created by the first request that misses the cache; its thread ends with the cache.
    std::unique_ptr<AsyncLoader> mLoader;
};

} // namespace gannet
