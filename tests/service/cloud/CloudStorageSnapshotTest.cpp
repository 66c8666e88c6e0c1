/*
 * Tests the snapshot record and the life of its cover image. Plain tests check how file names are
 * cleaned, who owns data and conflict objects, and that the last release removes the cover file.
 * The fixture adds a GL context and a scripted backend that stays silent, so the tests themselves
 * decide when an image arrives and what it holds. Cover nodes ask for the image, wait with a
 * placeholder and an indicator, and are updated by the snapshot; the final test draws a node into
 * a file.
 */
#include "service/cloud/CloudStorageSnapshot.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageManager.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/ScopedMatrices.h"
#include "support/ScriptedCloudStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using mvutil::CloudStorageSnapshot;
using testing::HasSubstr;

namespace {

TEST(CloudStorageSnapshotTest, CoverFileNamesAreOnePlainNameInTheWritableFolder) {
    // Slashes, backslashes and control bytes each become "_", while spaces and dots stay: ".."
    // gives two dots plus the one of ".png". The fourth name passes its length 5, since the zero
    // byte would end it after "a". The last is cut to 186 characters, which with the prefix of 10
    // and the suffix of 4 makes 200.
    struct Case {
        std::string name;
        std::string file;
    } const cases[] = {
        {"a/b\\c", "_snapshot_a_b_c.png"},
        {"slot 1", "_snapshot_slot 1.png"},
        {"..", "_snapshot_...png"},
        {std::string("a\0b\n\x7f", 5), "_snapshot_a_b__.png"},
        {std::string(300, 'x'), "_snapshot_" + std::string(186, 'x') + ".png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudStorageSnapshot("M", c.name, "", 0, 0).getCoverImageFileName(), c.file);
    }
    // Whatever the backend names a snapshot.
    std::mt19937 random(7);
    // The fixed seed repeats the same names on each run. They are 0 to 259 bytes long and may hold
    // any byte value, so some exceed the limit.
    for (int i = 0; i < 500; ++i) {
        std::string name(random() % 260, '\0');
        for (char& c : name) {
            c = static_cast<char>(random() % 256);
        }
        const std::string file = CloudStorageSnapshot("M", name, "", 0, 0).getCoverImageFileName();
        EXPECT_LE(file.size(), CloudStorageSnapshot::kMaxCoverFileNameBytes);
        for (char c : file) {
            // Where char is signed, bytes from 0x80 up are negative and would wrongly fail the
            // comparison with 0x20.
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_TRUE(c != '/' && c != '\\' && byte >= 0x20 && byte != 0x7f) << i;
        }
    }
}

TEST(CloudStorageSnapshotTest, ANewSnapshotHasEmptyDataAndNoConflict) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    CloudStorageSnapshot snapshot("M", "slot", "about", 3, -4);
    EXPECT_EQ(snapshot.getData()->getSize(), 0u);
    EXPECT_EQ(snapshot.getConflictData(), nullptr);
    EXPECT_EQ(snapshot.getSaveValue(), 3);
    EXPECT_EQ(snapshot.getSecondValue(), -4);
    snapshot.update("again", 5, 6);
    EXPECT_EQ(snapshot.getDescription(), "again");
    EXPECT_EQ(snapshot.getSecondValue(), 6);
    unsigned char bytes[] = {1, 2, 3};
    // The last argument asks for a copy. The array lives on the stack, so the snapshot must not
    // take it over.
    snapshot.setDataBytes(3, bytes, true);
    EXPECT_EQ(snapshot.getData()->getSize(), 3u);
    EXPECT_NE(snapshot.getData()->getBytes(), bytes);

    auto* conflict = mvutil::CloudStorageConflictData::create("c1");
    snapshot.setConflictData(conflict);
    // One reference is held by the autorelease pool and one by the snapshot; clearing the conflict
    // gives back the second.
    EXPECT_EQ(conflict->retainCount(), 2u);
    snapshot.setConflictData(nullptr);
    EXPECT_EQ(snapshot.getConflictData(), nullptr);
    EXPECT_EQ(conflict->retainCount(), 1u);

    // Size 0 keeps no data even with bytes; size and bytes are taken over.
    conflict->setLocal("local", 1, 2, 0, bytes);
    EXPECT_EQ(conflict->getLocalData(), nullptr);
    // The conflict object keeps this very block, as the equal pointers show, so the test does not
    // delete it.
    auto* owned = new unsigned char[2]{7, 8};
    conflict->setRemote("remote", 1, 2, 2, owned);
    EXPECT_EQ(conflict->getRemoteData()->getBytes(), owned);
    // Emptied last, because the pool's reference is what keeps the conflict object alive through
    // the checks above.
    gannet::GNPoolManager::purgePoolManager();
}

TEST(CloudStorageSnapshotTest, TheLastReferenceDeletesTheCoverFile) {
    kmtest::ResourceFolders folders;
    // Made with new, so there is a single reference and the release below is the last.
    auto* snapshot = new CloudStorageSnapshot("M", "a/b", "", 0, 0);
    // The path is worked out beforehand, because the snapshot can no longer be asked after its
    // release.
    const std::string cover = folders.writablePath(snapshot->getCoverImageFileName());
    folders.writable.write(snapshot->getCoverImageFileName(), std::vector<unsigned char>{1});
    ASSERT_TRUE(std::filesystem::exists(cover));
    snapshot->release();
    EXPECT_FALSE(std::filesystem::exists(cover));
    // A missing file is no error.
    (new CloudStorageSnapshot("M", "never drawn", "", 0, 0))->release();
}

// Gives cover tests a current GL context and an initialised module, and puts the GL state back
// afterwards.
class CloudStorageCoverTest : public kmtest::CloudStorageFixture {
protected:
    void SetUp() override {
        CloudStorageFixture::SetUp();
        kmtest::GLTestContext::current();
        // The GPU's facts (the texture limit among them) as the director's start reads them.
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        // Needs the context made current above; the values are restored in TearDown.
        glGetIntegerv(GL_VIEWPORT, mViewport);
        mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
        manager->setItemData("module.Cloud", "scripted");
        manager->initModules();
        // Requests are recorded but not answered, so nodes stay in their waiting state until a
        // test supplies an image.
        kmtest::ScriptedCloudStorage::last()->answers = false;
    }
    // A cover drawn sets the director's projection and viewport: later tests find the GL state, and no
    // GPU facts, as they were.
    void TearDown() override {
        kmtest::FrameStepper::shutDownDirector();
        gannet::GNConfiguration::purgeConfiguration();
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glUseProgram(0);
        // The direct GL calls above bypass the engine's cache of GL state, so the cache is cleared
        // last; otherwise it could skip a change that is needed.
        gannet::gnGLInvalidateStateCache();
        CloudStorageFixture::TearDown();
    }
    // Holds x, y, width and height, in the order glGetIntegerv writes them and glViewport takes
    // them.
    GLint mViewport[4] = {};

    static gannet::GNNode* sized(float width, float height) {
        gannet::GNNode* node = gannet::GNNode::create();
        node->setContentSize(gannet::GNSize(width, height));
        return node;
    }
    // Makes an opaque white texture with four bytes per pixel. It is autoreleased, so whoever
    // wants to keep it must retain it.
    static gannet::GNTexture2D* texture(unsigned int width, unsigned int height) {
        std::vector<unsigned char> pixels(width * height * 4, 0xff);
        auto* texture = new gannet::GNTexture2D();
        texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, width, height,
                              gannet::GNSize(static_cast<float>(width), static_cast<float>(height)));
        texture->autorelease();
        return texture;
    }
};

TEST_F(CloudStorageCoverTest, NodesMadeBeforeTheImageAskOnceAndShowItScaledWhenItArrives) {
    auto* snapshot = CloudStorageSnapshot::create("Cloud", "slot", "", 0, 0);
    gannet::GNNode* first = snapshot->createCoverImageNode(sized(40, 20), sized(4, 4));
    gannet::GNNode* second = snapshot->createCoverImageNode(sized(40, 20), nullptr);
    // Two nodes are waiting but the image has been requested once; the second joined the request
    // already under way.
    EXPECT_THAT(kmtest::ScriptedCloudStorage::last()->requests, testing::ElementsAre("cover slot"));
    ASSERT_NE(first->getChildByTag(CloudStorageSnapshot::kIndicatorTag), nullptr);
    // The two children are the placeholder and the indicator.
    EXPECT_EQ(first->getChildrenCount(), 2u);

    // Reaches both waiting nodes, replacing placeholder and indicator with a single sprite.
    snapshot->setCoverImage(texture(10, 10));
    for (gannet::GNNode* node : {first, second}) {
        ASSERT_EQ(node->getChildrenCount(), 1u);
        auto* sprite = dynamic_cast<gannet::GNSprite*>(node->getChildren()->objectAtIndex(0));
        ASSERT_NE(sprite, nullptr);
        // The 10 by 10 image has to fit into 40 by 20: the factors are 4 and 2, and the smaller
        // wins. The sprite sits in the middle, at x = 20.
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), 20.0f);
    }
    // The image is already there, so this node shows it at once, without an indicator and without
    // another request.
    gannet::GNNode* third = snapshot->createCoverImageNode(sized(40, 20), sized(4, 4));
    EXPECT_EQ(third->getChildrenCount(), 1u);
    EXPECT_EQ(third->getChildByTag(CloudStorageSnapshot::kIndicatorTag), nullptr);
    EXPECT_EQ(kmtest::ScriptedCloudStorage::last()->requests.size(), 1u);
}

TEST_F(CloudStorageCoverTest, NoImageDropsTheIndicatorsAndKeepsThePlaceholders) {
    auto* snapshot = CloudStorageSnapshot::create("Cloud", "slot", "", 0, 0);
    gannet::GNNode* node = snapshot->createCoverImageNode(sized(40, 20), sized(4, 4));
    // A null image means there is none: the wait ends and the placeholder remains as the only
    // child.
    snapshot->setCoverImage(nullptr);
    EXPECT_EQ(node->getChildrenCount(), 1u);
    EXPECT_EQ(node->getChildByTag(CloudStorageSnapshot::kIndicatorTag), nullptr);
    EXPECT_EQ(snapshot->getCoverImage(), nullptr);
    // The next node asks again.
    snapshot->createCoverImageNode(nullptr, nullptr);
    // One request came from the first node and one from the node just made. It also shows that a
    // cover node can be made without placeholder and indicator.
    EXPECT_EQ(kmtest::ScriptedCloudStorage::last()->requests.size(), 2u);
}

TEST_F(CloudStorageCoverTest, ACoverImageIsDecodedOnlyWhenSmallEnough) {
    // The second image is a valid PNG one pixel over the limit of 1024, so it fails on size alone.
    // The third keeps its length but has all its bytes overwritten.
    struct Case {
        const char* name;
        uint32_t side;
        bool damaged;
        bool shown;
    } const cases[] = {
        {"small", 16, false, true},
        {"a side over 1024", 1025, false, false},
        {"not an image", 16, true, false},
    };
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> pixels(static_cast<size_t>(c.side) * c.side * 4, 0x80);
        std::vector<unsigned char> png;
        ASSERT_TRUE(gannet::gnEncodePng(pixels.data(), c.side, c.side, true, png));
        if (c.damaged) {
            png.assign(png.size(), 'x');
        }
        manager->onNativeMessage(15, "Cloud", {c.name, "", "0", "0"}, 0, nullptr);
        CloudStorageSnapshot* snapshot = manager->findSnapshot(c.name, "Cloud");
        // The node is made before the image arrives, so there is an indicator to remove.
        gannet::GNNode* node = snapshot->createCoverImageNode(sized(40, 40), sized(4, 4));
        // The bytes still belong to the vector, which frees them itself; this relies on answer 16
        // decoding them without keeping the block.
        manager->onNativeMessage(16, "Cloud", {c.name}, png.size(), png.data());
        EXPECT_EQ(snapshot->getCoverImage() != nullptr, c.shown);
        // Holds for all three cases: a refused image ends the wait just as a shown one does.
        EXPECT_EQ(node->getChildByTag(CloudStorageSnapshot::kIndicatorTag), nullptr);
    }
}

TEST_F(CloudStorageCoverTest, ACoverIsDrawnIntoTheWritableFolderOnlyWhenItHasASize) {
    kmtest::ResourceFolders folders;
    gannet::mxMat4 identity;
    gannet::mxMat4Identity(&identity);
    const kmtest::ScopedMatrices matrices(identity, identity);
    auto* snapshot = CloudStorageSnapshot::create("Cloud", "a/b", "", 0, 0);
    const std::string cover = folders.writablePath(snapshot->getCoverImageFileName());
    // The first size is less than a pixel wide and the second far too high to draw. Passing -1 for
    // both sides leaves the node's own size to decide. Neither may leave a file behind.
    for (const gannet::GNSize& size : {gannet::GNSize(0.5f, 10), gannet::GNSize(10, 100000)}) {
        kmtest::LogCapture capture;
        snapshot->saveCoverImage(sized(size.width, size.height), -1, -1);
        EXPECT_THAT(capture.take(), HasSubstr("cannot be drawn"));
        EXPECT_FALSE(std::filesystem::exists(cover));
    }
    gannet::GNNode* node = sized(8, 8);
    node->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    // The width is left to the node, which gives 8, and the height is set to 4.
    snapshot->saveCoverImage(node, -1, 4);
    EXPECT_TRUE(std::filesystem::exists(cover));
    // Drawing must hand the node back with this flag unset, since the caller goes on using it.
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
}

} // namespace
