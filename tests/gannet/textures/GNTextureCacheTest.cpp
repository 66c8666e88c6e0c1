/*
 * Tests the shared texture cache through files written into a temporary resource folder, and tells
 * outcomes apart by returned pointers, reference counts, snapshots and captured log lines. The
 * synchronous tests cover keys, the choice of loader, failures and removal, where a texture counts
 * as unused once the cache's reference is the last one. The asynchronous tests queue requests for
 * a receiver object and step director frames until the results arrive. They read the cache's own
 * reference count to see whether its loading step is still scheduled, so no test may keep an extra
 * reference to the cache.
 */
#include "gannet/textures/GNTextureCache.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace gannet;
using testing::HasSubstr;
using testing::Not;

namespace {

class GNTextureCacheTest : public kmtest::TextureCacheFixture {
protected:
    // Looks the shared cache up on each call, so after a purge it returns the new instance and not
    // the purged one.
    GNTextureCache* cache() { return GNTextureCache::sharedTextureCache(); }

    // Released at the end of the test.
    GNImage* redImage(int width = 2, int height = 2) {
        // The factors are widened before multiplying, so the product is not computed in int. All
        // bytes start at 0, and the loop sets red and alpha of each pixel to 255.
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 255;
            rgba[i + 3] = 255;
        }
        auto* image = new GNImage();
        EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), GNImage::kFmtRawData,
                                             width, height, 8));
        // Keeps the reference from new, so callers must not release the image themselves.
        mImages.push_back(image);
        return image;
    }

    // Lets the autoreleased objects of the "frame" go.
    static void drainPool() {
        // Popping releases what was autoreleased since the last push, as the end of a frame would.
        // The push puts a new pool in place for the rest of the test.
        GNPoolManager::sharedPoolManager()->pop();
        GNPoolManager::sharedPoolManager()->push();
    }

    // Runs after TearDown, so the images outlive everything the test body and the teardown do with
    // them.
    ~GNTextureCacheTest() override {
        for (GNImage* image : mImages) {
            image->release();
        }
    }

    std::vector<GNImage*> mImages;
};

// Receives asynchronously loaded textures and keeps them.
class Receiver : public GNObject {
public:
    ~Receiver() override {
        for (GNTexture2D* texture : received) {
            texture->release();
        }
    }
    void loaded(GNObject* texture) {
        // The receiver takes its own reference, so a texture stays valid after the cache has
        // dropped or replaced it; the destructor gives it back.
        texture->retain();
        received.push_back(static_cast<GNTexture2D*>(texture));
        // Records the receiver's own count during the call, not the texture's. That shows whether
        // the request still holds its target while the selector runs.
        retainCountsWhenCalled.push_back(retainCount());
    }
    std::vector<GNTexture2D*> received;
    std::vector<uint32_t> retainCountsWhenCalled;
};

const SEL_CallFuncO kLoaded = gnCallFuncOSelector(&Receiver::loaded);

// A PVR version 3 file of width x height RGBA8888 pixels, one level.
std::vector<unsigned char> pvrFile(uint32_t width, uint32_t height) {
    // The header takes 52 bytes, and fields not written below stay 0. That includes the metadata
    // size at offset 48, so the pixels follow the header directly.
    std::vector<unsigned char> file(52, 0);
    const uint64_t rgba8888 = 0x08080808'61626772ull;
    kmtest::putLittleEndian32(file, 0, 0x03525650);
    // The 64-bit pixel format is written as two little-endian halves, the low one first, which
    // gives the same bytes as one 64-bit value at offset 8.
    kmtest::putLittleEndian32(file, 8, static_cast<uint32_t>(rgba8888));
    kmtest::putLittleEndian32(file, 12, static_cast<uint32_t>(rgba8888 >> 32));
    // The format stores height before width; swapping them would go unnoticed with the square 2 x
    // 2 file used below.
    kmtest::putLittleEndian32(file, 24, height);
    kmtest::putLittleEndian32(file, 28, width);
    // Depth, surface count, face count and level count must be 1 for a plain single picture.
    for (size_t offset : {32, 36, 40, 44}) {
        kmtest::putLittleEndian32(file, offset, 1);
    }
    // Four bytes a pixel: a 2 x 2 file gets 16 bytes here and is 68 bytes long in total.
    file.insert(file.end(), static_cast<size_t>(width) * height * 4, 0x80);
    return file;
}

} // namespace

TEST_F(GNTextureCacheTest, AddImageTwiceGivesTheSameTextureUntilItsKeyIsRemoved) {
    writePng("a.png", 4, 2);
    GNTexture2D* first = cache()->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 4u);
    EXPECT_EQ(cache()->addImage("a.png"), first);
    EXPECT_EQ(cache()->textureForKey("a.png"), first);
    // The cache's reference is the only one; nothing waits in the pool.
    EXPECT_EQ(first->retainCount(), 1u);
    // The number is kept because removing the key below drops the last reference. After that,
    // first must not be dereferenced, and a new texture could even get the same address, so
    // comparing pointers would prove nothing.
    const uint32_t firstId = first->mID;

    cache()->removeTextureForKey("a.png");
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    GNTexture2D* second = cache()->addImage("a.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mID, firstId);
}

TEST_F(GNTextureCacheTest, KeysAreFullPaths) {
    const std::string fullPath = writePng("gfx/a.png", 1, 1);
    GNTexture2D* texture = cache()->addImage("gfx/a.png");
    ASSERT_NE(texture, nullptr);
    // Asking by relative name and by full path must lead to one entry; the snapshot count of 1
    // confirms that no second key was made.
    EXPECT_EQ(cache()->addImage(fullPath.c_str()), texture);
    GNDictionary* snapshot = cache()->snapshotTextures();
    ASSERT_EQ(snapshot->count(), 1u);
    EXPECT_EQ(snapshot->objectForKey(fullPath), texture);
}

TEST_F(GNTextureCacheTest, FileNamesChooseTheirLoader) {
    // Junk content: only the loader's error line (or its absence) shows which loader was asked.
    struct Case {
        const char* name;
        const char* message;
    };
    // The upper-case names show that extensions are matched without regard to case, and
    // hero.pvr.gnz that a compressed PVR still goes to the PVR loader. A null message stands for
    // names handled by the general image decoder, whose complaints do not mention the cache.
    const Case cases[] = {
        {"hero.pvr.gnz", "Couldn't add PVRImage:"},
        {"HERO.PVR", "Couldn't add PVRImage:"},
        {"a.pkm", "Couldn't add ETCImage: "},
        {"a.DDS", "Couldn't add DXTImage: "},
        {"a.png", nullptr},
        {"a.tif", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fullPath = writeText(c.name, "not an image");
        kmtest::LogCapture capture;
        EXPECT_EQ(cache()->addImage(c.name), nullptr);
        const std::string log = capture.take();
        if (c.message) {
            // addImage hands the resolved path to the compressed loaders, so their message ends in
            // the full path and not in the short name.
            EXPECT_THAT(log, HasSubstr(std::string(c.message) + fullPath));
        } else {
            EXPECT_THAT(log, Not(HasSubstr("GNTextureCache")));
        }
    }
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u) << "failures are never cached";
}

TEST_F(GNTextureCacheTest, CompressedLoaderMessagesAndKeys) {
    const std::string fullPath = writeText("a.pvr", "junk");
    struct Case {
        GNTexture2D* (GNTextureCache::*load)(const char*);
        std::string expected;
    };
    // Called directly, a loader reports the name exactly as it was passed. It does not look at the
    // extension either: the same a.pvr is tried by all three and fails on its content.
    const Case cases[] = {
        {&GNTextureCache::addPVRImage, "Gannet: Error: gannet: Couldn't add PVRImage:a.pvrin GNTextureCache"},
        {&GNTextureCache::addETCImage,
         "Gannet: Error: gannet: Couldn't add ETCImage: a.pvr in GNTextureCache"},
        {&GNTextureCache::addDXTImage,
         "Gannet: Error: gannet: Couldn't add DXTImage: a.pvr in GNTextureCache"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture capture;
        EXPECT_EQ((cache()->*c.load)("a.pvr"), nullptr);
        EXPECT_THAT(capture.take(), HasSubstr(c.expected));
    }
    kmtest::LogCapture capture;
    // Null is refused by an assertion message, and nothing may be stored for it.
    EXPECT_EQ(cache()->addPVRImage(nullptr), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: TextureCache: fileimage MUST not be nil"));
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, CompressedFilesAreKeyedByTheNameAsPassed) {
    // A real 2 x 2 picture this time, since the test needs loads that succeed.
    const std::string fullPath = folders.resources.write("a.pvr", pvrFile(2, 2));
    GNTexture2D* relative = cache()->addPVRImage("a.pvr");
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->getPixelsWide(), 2u);
    EXPECT_EQ(cache()->addPVRImage("a.pvr"), relative);
    // addImage resolves the name first and so looks under the full path, where nothing is stored
    // yet. The same file therefore ends up as two textures under two keys.
    GNTexture2D* full = cache()->addImage("a.pvr");
    ASSERT_NE(full, nullptr);
    EXPECT_NE(full, relative);
    GNDictionary* snapshot = cache()->snapshotTextures();
    EXPECT_EQ(snapshot->count(), 2u);
    EXPECT_EQ(snapshot->objectForKey("a.pvr"), relative);
    EXPECT_EQ(snapshot->objectForKey(fullPath), full);

    // Both wait in this frame's pool, so neither is unused yet.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->snapshotTextures()->count(), 2u);
    // Drops the pool's references and leaves the cache's as the last ones, so the next call
    // removes both textures. relative and full must not be used after that.
    drainPool();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, ImagesTheGPUCannotTakeAreReportedAndNotCached) {
    // One pixel more than the GPU's limit, so the file decodes well and the failure comes from
    // creating the texture.
    const int tooWide = GNConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    // Guards the test itself: if the limit had not been gathered and were 0, the picture would be
    // 1 pixel wide and load without trouble.
    ASSERT_GT(tooWide, 1);
    writePng("wide.png", tooWide, 1);
    kmtest::LogCapture capture;
    EXPECT_EQ(cache()->addImage("wide.png"), nullptr);
    EXPECT_THAT(capture.take(),
                HasSubstr("Error: gannet: Couldn't create texture for file:wide.png in GNTextureCache"));
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, ImagesThatCannotBeDecodedAreNamedWithTheDecodersReason) {
    // Starts from a valid file, so that each broken variant differs from it in one respect only.
    // writePng returns a full path, and read is given just the file name taken from it.
    std::vector<unsigned char> png =
        folders.resources.read(std::filesystem::path(writePng("small.png", 2, 1)).filename().string());
    const std::string whole(png.begin(), png.end());
    // The header's width made 70000, its checksum made right again.
    std::string wide = whole;
    // A PNG's width is the big-endian 32-bit value at offset 16, and 70000 is 0x00011170. The
    // explicit length 4 is needed because the first byte is 0 and would end the string.
    wide.replace(16, 4, std::string("\x00\x01\x11\x70", 4));
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored at offset 29 with the highest byte first. Left as it was, it would let a decoder
    // refuse the file for the checksum and never reach the width.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(wide.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        wide[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Signature and header chunk take 33 bytes, so a cut at 40 ends the file inside the head of
    // the next chunk. The header is intact and the data is missing.
    const Case cases[] = {
        {"junk.png", "not an image", "not a PNG, JPEG or TIFF picture"},
        {"cut.png", whole.substr(0, 40), "PNG: truncated"},
        {"wide.png", wide, "a picture of 70000 x 1 pixels, beyond what an image holds"},
    };
    for (const Case& c : cases) {
        const std::string fullPath = writeText(c.name, c.bytes);
        kmtest::LogCapture capture;
        EXPECT_EQ(cache()->addImage(c.name), nullptr) << c.name;
        EXPECT_THAT(capture.take(),
                    HasSubstr("Error: gannet: GNImage: cannot decode " + fullPath + ": " + c.reason));
    }
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, MissingAndNullNamesGiveNull) {
    kmtest::LogCapture capture;
    // A missing file and an empty name are ordinary failures that return null without a message
    // from the cache, and removing null does nothing. A null file name, tested below, is treated
    // as a caller's error instead.
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache()->addImage(""), nullptr);
    EXPECT_EQ(cache()->textureForKey(nullptr), nullptr);
    cache()->removeTextureForKey(nullptr);
    cache()->removeTexture(nullptr);
    // Only the file layer reports the missing file.
    EXPECT_THAT(capture.take(), Not(HasSubstr("GNTextureCache")));

    kmtest::LogCapture nullCapture;
    EXPECT_EQ(cache()->addImage(nullptr), nullptr);
    EXPECT_THAT(nullCapture.take(), HasSubstr("Assert failed: TextureCache: fileimage MUST not be NULL"));
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, UIImageWithKeyIsCachedAndWithoutKeyBelongsToTheCaller) {
    GNImage* image = redImage();
    GNTexture2D* keyed = cache()->addUIImage(image, "gn_fps_images");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache()->textureForKey("gn_fps_images"), keyed);
    // With the key already present the image is not turned into a second texture; the stored one
    // comes back.
    EXPECT_EQ(cache()->addUIImage(image, "gn_fps_images"), keyed);
    EXPECT_EQ(keyed->retainCount(), 2u) << "cache and pending autorelease";

    kmtest::LogCapture capture;
    // Without a key there is nothing to find the texture by, so each call makes a new one and logs
    // a line, although it succeeds.
    GNTexture2D* first = cache()->addUIImage(image, nullptr);
    GNTexture2D* second = cache()->addUIImage(image, nullptr);
    const std::string log = capture.take();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    const std::string line = "Gannet: Error: gannet: Couldn't add UIImage in GNTextureCache\n";
    EXPECT_EQ(log, line + line);
    EXPECT_EQ(cache()->snapshotTextures()->count(), 1u);
    // The cache kept no reference and nothing is pending in the pool. The single reference is the
    // caller's, who must release it, as done here.
    EXPECT_EQ(first->retainCount(), 1u);
    first->release();
    second->release();
}

TEST_F(GNTextureCacheTest, NullUIImageIsRefusedAndNothingIsCached) {
    // The image is checked whether or not a key is given. The cast gives both list elements the
    // same type, which the loop needs.
    for (const char* key : {"k", static_cast<const char*>(nullptr)}) {
        kmtest::LogCapture capture;
        EXPECT_EQ(cache()->addUIImage(nullptr, key), nullptr);
        EXPECT_THAT(capture.take(), HasSubstr("Assert failed: TextureCache: image MUST not be nil"));
    }
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
    EXPECT_EQ(cache()->textureForKey("k"), nullptr);
}

TEST_F(GNTextureCacheTest, RemoveUnusedTexturesKeepsTexturesHeldElsewhere) {
    writePng("held.png", 1, 1);
    writePng("unused.png", 1, 1);
    GNTexture2D* held = cache()->addImage("held.png");
    ASSERT_NE(held, nullptr);
    // Now two references exist, the cache's and this one, which is what keeps the texture from
    // counting as unused.
    held->retain();
    ASSERT_NE(cache()->addImage("unused.png"), nullptr);
    // Autoreleased in this frame: the pool still holds it.
    GNTexture2D* pending = cache()->addUIImage(redImage(), "pending");
    ASSERT_NE(pending, nullptr);

    // At this point held has the test's extra reference and pending has the pool's, while
    // unused.png has the cache's alone and is the one to go.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("held.png"), held);
    EXPECT_EQ(cache()->textureForKey("unused.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("pending"), pending);

    // With the pool drained, pending is left with the cache's reference and is removed by the next
    // call; the pointer must not be used from then on.
    drainPool();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey("pending"), nullptr);
    EXPECT_EQ(cache()->textureForKey("held.png"), held);
    held->release();
}

TEST_F(GNTextureCacheTest, RemoveTextureAndRemoveAll) {
    writePng("a.png", 1, 1);
    writePng("b.png", 1, 1);
    GNTexture2D* a = cache()->addImage("a.png");
    ASSERT_NE(cache()->addImage("b.png"), nullptr);
    // Removal by pointer has to find the matching key itself. It drops the cache's reference, the
    // only one, so a is gone afterwards.
    cache()->removeTexture(a);
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    EXPECT_NE(cache()->textureForKey("b.png"), nullptr);
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheTest, ReloadTexture) {
    writePng("a.png", 2, 2);
    EXPECT_TRUE(cache()->reloadTexture("a.png")) << "absent: added";
    GNTexture2D* texture = cache()->textureForKey("a.png");
    ASSERT_NE(texture, nullptr);

    const GLuint firstName = texture->getName();
    // Overwrites the file with another size, so the new width of 3 proves that it was read again.
    writePng("a.png", 3, 1);
    EXPECT_TRUE(cache()->reloadTexture("a.png"));
    EXPECT_EQ(cache()->textureForKey("a.png"), texture) << "the same object, loaded again";
    EXPECT_EQ(texture->getPixelsWide(), 3u);
    // The name the first load made is given back to GL.
    if (texture->getName() != firstName) {
        EXPECT_FALSE(glIsTexture(firstName));
    }

    // A file that exists but can no longer be decoded, a missing file and a null name must all
    // report false.
    writeText("a.png", "no longer an image");
    EXPECT_FALSE(cache()->reloadTexture("a.png"));
    EXPECT_FALSE(cache()->reloadTexture("missing.png"));
    EXPECT_FALSE(cache()->reloadTexture(nullptr));
}

TEST_F(GNTextureCacheTest, DescriptionAndSnapshot) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        writePng(name, 1, 1);
        ASSERT_NE(cache()->addImage(name), nullptr);
    }
    EXPECT_STREQ(cache()->description(), "<GNTextureCache | Number of textures = 3>");
    GNDictionary* snapshot = cache()->snapshotTextures();
    EXPECT_EQ(snapshot->count(), 3u);
    EXPECT_EQ(snapshot->objectForKey(folders.resourcePath("b.png")), cache()->textureForKey("b.png"));
    cache()->removeAllTextures();
    // The snapshot holds its own entries, so emptying the cache does not shrink it.
    EXPECT_EQ(snapshot->count(), 3u) << "a snapshot, not a view";
}

TEST_F(GNTextureCacheTest, PurgeBuildsANewEmptyCache) {
    writePng("a.png", 1, 1);
    ASSERT_NE(cache()->addImage("a.png"), nullptr);
    GNTextureCache::purgeSharedTextureCache();
    // This lookup creates a new shared cache, which knows nothing of the file loaded before the
    // purge.
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
}

namespace {

// Runs director frames on a manual clock; the loader's work arrives in whichever frame it is ready for.
class GNTextureCacheAsyncTest : public GNTextureCacheTest {
protected:
    void SetUp() override {
        GNTextureCacheTest::SetUp();
        // The stepper's director shutdown forgot the GPU's limits.
        GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    }

    void TearDown() override {
        // Caches are purged while the director still exists; the director is shut down next, and
        // the base fixture takes the rest down last.
        purgeCaches();
        kmtest::FrameStepper::shutDownDirector();
        GNTextureCacheTest::TearDown();
    }

    // Frames until the condition holds (or about ten seconds pass); returns the frames run.
    template <typename Condition>
    int stepUntil(Condition done, const std::function<void()>& afterFrame = {}) {
        // The condition is tested before each step, so 0 frames are run if it holds already.
        // Giving up after 10000 rounds is not reported as a failure, so callers have to check the
        // outcome themselves.
        int frames = 0;
        for (int i = 0; i < 10000 && !done(); ++i) {
            mStepper.step();
            ++frames;
            if (afterFrame) {
                afterFrame();
            }
            if (!done()) {
                // The manual clock lets frames pass without real time. This pause gives the loader
                // real time to work, and is left out once the condition holds.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return frames;
    }

    // The scheduler holds one reference while the step is scheduled.
    bool stepScheduled() { return cache()->retainCount() > 1; }

    kmtest::FrameStepper mStepper;
};

} // namespace

TEST_F(GNTextureCacheAsyncTest, CachedFileIsDeliveredAtOnceWithoutScheduling) {
    writePng("a.png", 1, 1);
    GNTexture2D* texture = cache()->addImage("a.png");
    auto* receiver = new Receiver();
    // The texture is cached, so the selector runs inside this call. No request is queued, no frame
    // is needed and no reference to the receiver is left behind.
    cache()->addImageAsync("a.png", receiver, kLoaded);
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0], texture);
    EXPECT_EQ(receiver->retainCount(), 1u);
    EXPECT_FALSE(stepScheduled());
    receiver->release();
}

TEST_F(GNTextureCacheAsyncTest, RequestsArriveOnePerFrameAndTheStepEndsWithTheLast) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        writePng(name, 2, 1);
    }
    auto* receiver = new Receiver();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        cache()->addImageAsync(name, receiver, kLoaded);
    }
    EXPECT_TRUE(stepScheduled());
    // One reference from new plus one for each of the three queued requests.
    EXPECT_EQ(receiver->retainCount(), 4u) << "each pending request holds its target";

    size_t before = 0;
    // Starts as true, so the check after the loop fails if no frame was run at all.
    bool scheduledAfterLast = true;
    const int frames = stepUntil([&] { return receiver->received.size() == 3; },
                                 [&] {
                                     // before holds the number received up to the previous frame,
                                     // so the difference is what this frame delivered.
                                     EXPECT_LE(receiver->received.size() - before, 1u) << "one per frame";
                                     before = receiver->received.size();
                                     scheduledAfterLast = stepScheduled();
                                 });
    ASSERT_EQ(receiver->received.size(), 3u);
    // At most one texture arrives in a frame, so three need at least three frames; waiting for the
    // loader may add more.
    EXPECT_GE(frames, 3);
    EXPECT_FALSE(scheduledAfterLast) << "unscheduled in the frame that delivered the third";
    EXPECT_EQ(receiver->retainCount(), 1u);
    // The last texture received belongs to the last name requested, so deliveries keep the order
    // of the requests.
    EXPECT_EQ(cache()->textureForKey("c.png"), receiver->received[2]);
    EXPECT_EQ(receiver->received[0]->getPixelsWide(), 2u);
    EXPECT_EQ(receiver->retainCountsWhenCalled[0], 4u)
        << "a request lets its target go after the selector ran";
    receiver->release();
}

TEST_F(GNTextureCacheAsyncTest, TwoRequestsForOneFileEachGetTheirOwnTexture) {
    writePng("a.png", 1, 1);
    auto* first = new Receiver();
    auto* second = new Receiver();
    // Nothing is cached under this name when either request is made, so both are queued and the
    // file is loaded twice.
    cache()->addImageAsync("a.png", first, kLoaded);
    cache()->addImageAsync("a.png", second, kLoaded);
    stepUntil([&] { return first->received.size() + second->received.size() == 2; });
    ASSERT_EQ(first->received.size(), 1u);
    ASSERT_EQ(second->received.size(), 1u);
    // The first texture has lost its place in the cache, but its receiver retained it, so reading
    // it here is still valid.
    EXPECT_NE(first->received[0]->mID, second->received[0]->mID);
    EXPECT_EQ(cache()->textureForKey("a.png"), second->received[0]) << "the second replaced the first";
    first->release();
    second->release();
}

TEST_F(GNTextureCacheAsyncTest, TargetWithoutSelectorIsHeldUntilItsTextureArrives) {
    writePng("a.png", 1, 1);
    auto* target = new Receiver();
    cache()->addImageAsync("a.png", target, nullptr);
    // The request holds its target even though there is no selector to call, and lets it go when
    // the texture has been stored.
    EXPECT_EQ(target->retainCount(), 2u);
    stepUntil([&] { return !stepScheduled(); });
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_TRUE(target->received.empty());
    EXPECT_NE(cache()->textureForKey("a.png"), nullptr);
    target->release();
}

TEST_F(GNTextureCacheAsyncTest, FailedRequestsCompleteReleaseTheirTargetsAndCacheNothing) {
    const int tooWide = GNConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    writePng("wide.png", tooWide, 1);
    // These files contain valid PNG data under other extensions, so the refusal can only come from
    // the name.
    writePng("a.JPG", 1, 1);
    writePng("a.tif", 1, 1);
    writeText("junk.png", "not an image");
    writeText("b.pvr", "junk");
    struct Case {
        const char* name;
        std::string message;
    };
    // Three stages of failure: the first three are refused by their extension, junk.png and
    // missing.png cannot be loaded, and wide.png decodes but is too large for a texture. The
    // missing file is reported by its bare name, the others by full path.
    const Case cases[] = {
        {"a.JPG", "Error: unsupported format " + folders.resourcePath("a.JPG")},
        {"a.tif", "Error: unsupported format " + folders.resourcePath("a.tif")},
        {"b.pvr", "Error: unsupported format " + folders.resourcePath("b.pvr")},
        {"junk.png", "Error: can not load " + folders.resourcePath("junk.png")},
        {"missing.png", "Error: can not load missing.png"},
        {"wide.png", "Error: gannet: Couldn't create texture for file:" + folders.resourcePath("wide.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* receiver = new Receiver();
        kmtest::LogCapture capture;
        cache()->addImageAsync(c.name, receiver, kLoaded);
        // The step ends when no request is left, so this also shows that a failed request counts
        // as finished. Waiting for a delivery would run into the time limit, as the selector is
        // not called.
        stepUntil([&] { return !stepScheduled(); });
        EXPECT_THAT(capture.take(), HasSubstr(c.message));
        EXPECT_TRUE(receiver->received.empty());
        // Without this release each failed load would keep its target alive for good.
        EXPECT_EQ(receiver->retainCount(), 1u);
        EXPECT_EQ(cache()->textureForKey(c.name), nullptr);
        receiver->release();
    }
    EXPECT_EQ(cache()->snapshotTextures()->count(), 0u);
}

TEST_F(GNTextureCacheAsyncTest, UpperCasePNGLoadsAsynchronously) {
    // The counterpart to the refused a.JPG: what matters is the kind of extension, not its case.
    writePng("a.PNG", 1, 1);
    auto* receiver = new Receiver();
    cache()->addImageAsync("a.PNG", receiver, kLoaded);
    stepUntil([&] { return !stepScheduled(); });
    EXPECT_EQ(receiver->received.size(), 1u);
    receiver->release();
}

TEST_F(GNTextureCacheAsyncTest, NullPathQueuesNothing) {
    auto* receiver = new Receiver();
    kmtest::LogCapture capture;
    cache()->addImageAsync(nullptr, receiver, kLoaded);
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: TextureCache: fileimage MUST not be NULL"));
    // The path is checked before the target is retained or the step scheduled, so both counts stay
    // as they were.
    EXPECT_FALSE(stepScheduled());
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();
}

TEST_F(GNTextureCacheAsyncTest, PurgedCacheStillDeliversWhatIsPendingAndReleasesItsTargets) {
    writePng("a.png", 1, 1);
    auto* receiver = new Receiver();
    GNTextureCache* purged = cache();
    purged->addImageAsync("a.png", receiver, kLoaded);
    // Gives up the shared reference while a request is pending. The scheduler's reference is now
    // the last, so purged stays valid just until its step is unscheduled.
    GNTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(purged->retainCount(), 1u) << "the scheduler keeps it";
    // Waits on the receiver and not on stepScheduled(), which would ask a newly made shared cache
    // instead of the purged one.
    stepUntil([&] { return !receiver->received.empty(); });
    EXPECT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->retainCount(), 1u);

    // A cache that goes while requests are still queued gives their targets back.
    cache()->addImageAsync("a.png", receiver, kLoaded);
    EXPECT_EQ(receiver->retainCount(), 2u);
    // Shutting the director down before any frame is run takes the scheduler's reference away with
    // the request still queued. The purge then drops the last reference, and the cache releases
    // the targets of its queue as it goes.
    kmtest::FrameStepper::shutDownDirector();
    GNTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(receiver->retainCount(), 1u);
    receiver->release();
}
