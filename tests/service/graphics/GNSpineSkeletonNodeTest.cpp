/*
 * Runs a skeleton node through loading, posing, drawing and destruction, using small skeleton
 * files written to the resource folder before each test. Time advances by explicit update calls
 * and attached nodes follow their bone or slot through containers, so rotations, transforms and
 * logs can be compared with numbers worked out by hand. Probes, markers and listeners append to
 * string lists, which makes the order of calls part of what is checked. The skeleton nodes live on
 * the autorelease pool, and the life cycle test pops that pool to see a node's own end.
 */
#include "service/graphics/GNSpineSkeletonNode.h"

#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/graphics/GNSpineActionSetAnimation.h"
#include "service/graphics/GNSpineActionSetAnimationAndWait.h"
#include "service/graphics/GNSpineActionSetSkin.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonFixture.h"
#include "support/Deflate.h"
#include "support/DrawnOnBlack.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ProbeNode.h"
#include "support/RecordingAction.h"
#include "support/ReferenceImage.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace gannet;
using spine::GNSpineSkeletonData;
using spine::GNSpineSkeletonNode;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Writes its name and the draw calls made since the mark when drawn.
class DrawMarker : public GNNode {
public:
    static DrawMarker* create(std::vector<std::string>* log, const std::string& name, const uint32_t* mark) {
        auto* marker = new DrawMarker();
        marker->mLog = log;
        marker->mName = name;
        marker->mMark = mark;
        marker->autorelease();
        return marker;
    }
    // The mark is read through a pointer at draw time, so a test can create its markers first and
    // set the mark just before visiting. The marker issues no draw call itself and leaves the
    // count as it found it.
    void draw() override { mLog->push_back(mName + "@" + std::to_string(g_uNumberOfDraws - *mMark)); }

private:
    std::vector<std::string>* mLog = nullptr;
    std::string mName;
    const uint32_t* mMark = nullptr;
};

class GNSpineSkeletonNodeTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        kmtest::writeSkeletonFixture(folders, "gfx");
    }

    static GNSpineSkeletonNode* skeleton() {
        GNSpineSkeletonNode* node = GNSpineSkeletonNode::createWithFiles("gfx/skeleton.json", "gfx/skeleton.atlas");
        EXPECT_NE(node, nullptr);
        return node;
    }

    // World rotation in degrees. The tests use it as a clock for the swing animation, which turns
    // the arm 90 degrees a second: 45 after 0.5 seconds, 22.5 after 0.25.
    static float armRotation(GNSpineSkeletonNode* node) {
        return node->getSkeleton()->findBone("arm")->getWorldRotation();
    }

    // A skeleton file that differs from the fixture by one replacement.
    void writeVariant(const std::string& name, const std::string& from, const std::string& to) {
        std::string json = kmtest::kSkeletonJson;
        // Replaces the first match alone. The text must occur in the fixture: otherwise find gives
        // npos and replace throws std::out_of_range.
        json.replace(json.find(from), from.size(), to);
        writeText(name, json);
    }
};

TEST_F(GNSpineSkeletonNodeTest, ReadFailuresGiveNullWithTheReason) {
    writeText("gfx/broken.json", "{ \"bones\": [ { \"name\": \"arm\", \"parent\": \"root\" } ] }");
    writeVariant("gfx/mesh.json", R"("type": "boundingbox")", R"("type": "mesh")");
    spine::GNSpineAtlas* atlas = spine::GNSpineAtlas::create("gfx/skeleton.atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(spine::GNSpineAtlas::create("gfx/missing.atlas"), nullptr);
    EXPECT_EQ(GNSpineSkeletonNode::createWithFiles("gfx/skeleton.json", "gfx/missing.atlas"), nullptr);
    EXPECT_EQ(GNSpineSkeletonNode::create(nullptr), nullptr);

    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"gfx/broken.json", "Error: Error reading skeleton 'gfx/broken.json': Parent bone not found: root"},
        {"gfx/none.json", "Error: Error reading skeleton 'gfx/none.json': cannot read the file"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        EXPECT_EQ(GNSpineSkeletonData::create(c.file, atlas), nullptr) << c.file;
        EXPECT_THAT(log.take(), HasSubstr(c.logged));
    }
    kmtest::LogCapture log;
    // An attachment type that is not supported costs a warning, not the load: the data comes back
    // and refers to the same atlas object.
    GNSpineSkeletonData* withMesh = GNSpineSkeletonData::create("gfx/mesh.json", atlas);
    ASSERT_NE(withMesh, nullptr);
    EXPECT_EQ(withMesh->getAtlas(), atlas);
    EXPECT_THAT(log.take(), HasSubstr("Warning: Skeleton 'gfx/mesh.json': mesh attachments are not supported"));
}

TEST_F(GNSpineSkeletonNodeTest, NamesTheSkeletonLacksAreRefused) {
    GNSpineSkeletonNode* node = skeleton();
    kmtest::LogCapture log;
    EXPECT_EQ(node->setAnimation("fly", true), nullptr);
    EXPECT_EQ(node->addAnimationOnTrack(3, "fly", true, 0), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Spine: Animation not found: fly"));
    EXPECT_FALSE(node->setSkin("none"));
    EXPECT_TRUE(node->setSkin("red"));
    EXPECT_FALSE(node->attachNodeToBone("tail", GNNode::create(), 0));
    EXPECT_FALSE(node->attachNodeToSlot("tail", GNNode::create(), 0));
    node->setMix("swing", "fly", 1.0f);
    node->setMix("swing", "rest", 0.4f);
    ASSERT_NE(node->setAnimation("swing", false), nullptr);
    node->update(0.5f);
    ASSERT_NE(node->setAnimation("rest", false), nullptr);
    // Swing runs on during the fade and reaches 0.7 seconds, or 63 degrees, while rest holds the
    // arm at -30. With 0.2 of the 0.4 seconds gone, both count half: (63 - 30) / 2 = 16.5.
    node->update(0.2f);
    EXPECT_NEAR(armRotation(node), (63.0f - 30.0f) / 2, 1e-3) << "cross-faded";
    // An unknown bone gives zeros where an identity transform would have a and d at 1, so the
    // result cannot be mistaken for an unrotated bone at the origin.
    const GNAffineTransform none = node->getBoneTransform("tail");
    EXPECT_EQ(none.a, 0);
    EXPECT_EQ(none.d, 0);
    EXPECT_EQ(none.tx, 0);
}

TEST_F(GNSpineSkeletonNodeTest, TimeScaleMultipliesTheTimeAnUpdateAdvances) {
    struct Case {
        float timeScale;
        float rotation;
    };
    const Case cases[] = {{1.0f, 45.0f}, {0.5f, 22.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        GNSpineSkeletonNode* node = skeleton();
        EXPECT_FLOAT_EQ(node->getTimeScale(), 1.0f);
        node->setTimeScale(c.timeScale);
        ASSERT_NE(node->setAnimation("swing", false), nullptr);
        // 0.5 seconds at a scale of 0.5 advance the swing by 0.25 seconds, a quarter of its 90
        // degrees: 22.5. At scale 0 the arm stays where the animation starts it, at 0.
        node->update(0.5f);
        EXPECT_NEAR(armRotation(node), c.rotation, 1e-3) << "time scale " << c.timeScale;
        const GNAffineTransform arm = node->getBoneTransform("arm");
        const float radians = c.rotation * 3.1415927f / 180.0f;
        EXPECT_NEAR(arm.a, std::cos(radians), 1e-5);
        EXPECT_NEAR(arm.b, std::sin(radians), 1e-5);
        EXPECT_NEAR(arm.c, -std::sin(radians), 1e-5);
        EXPECT_FLOAT_EQ(arm.tx, 10.0f);
        EXPECT_FLOAT_EQ(arm.ty, 20.0f);
    }
}

TEST_F(GNSpineSkeletonNodeTest, ListenersHearTheTracksOfTheirAnimations) {
    GNSpineSkeletonNode* node = skeleton();
    std::vector<std::string> heard;
    node->setStartListener([&heard](int track) { heard.push_back("start " + std::to_string(track)); });
    node->setEndListener([&heard](int track) { heard.push_back("end " + std::to_string(track)); });
    node->setCompleteListener([&heard](int track, int loops) {
        heard.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
    });
    // Track 654 is started from inside the callback, while update is still at work on track 456.
    // Its start is therefore heard right after the event and before track 456 completes.
    node->setEventListener([&heard, node](int track, const mvskeleton::Event& event) {
        heard.push_back("event " + std::to_string(track) + " " + event.name() + " " + std::to_string(event.intValue) +
                        " " + std::to_string(event.floatValue) + " " + event.stringValue);
        // Listeners may change the tracks.
        node->setAnimationOnTrack(654, "rest", false);
    });
    node->setAnimationOnTrack(456, "swing", false);
    // Six steps of 0.25 seconds make 1.5, which passes the end of the one-second swing, so its
    // complete and end calls fall within the loop.
    for (int i = 0; i < 6; ++i) {
        node->update(0.25f);
    }
    EXPECT_THAT(heard, ElementsAre("start 456", "event 456 hit 3 1.500000 x", "start 654", "complete 456 1",
                                   "end 456", "complete 654 1", "end 654"));
}

TEST_F(GNSpineSkeletonNodeTest, AttachmentsDrawInZOrderAroundTheSkeleton) {
    GNSpineSkeletonNode* node = skeleton();
    std::vector<std::string> log;
    uint32_t mark = 0;
    const struct {
        const char* name;
        int zOrder;
    } attachments[] = {{"two", 2}, {"below", -1}, {"zero", 0}, {"zeroAgain", 0}};
    // The z orders are given unsorted and two are equal: drawing has to sort by z and keep equal
    // ones in the order of attaching.
    for (const auto& a : attachments) {
        ASSERT_TRUE(node->attachNodeToBone("arm", DrawMarker::create(&log, a.name, &mark), a.zOrder));
    }
    // Set here, after loading and attaching, so that the markers count just the draws made by this
    // visit. A node at z 0 comes after the skeleton, hence @1 and not @0.
    mark = g_uNumberOfDraws;
    node->visit();
    // The skeleton's regions all sit on one page: one draw call between the two groups.
    EXPECT_THAT(log, ElementsAre("below@0", "zero@1", "zeroAgain@1", "two@1"));
}

TEST_F(GNSpineSkeletonNodeTest, AttachedNodesFollowTheirBoneOrSlot) {
    GNSpineSkeletonNode* node = skeleton();
    GNNodeRGBA* follower = GNNodeRGBA::create();
    ASSERT_TRUE(node->attachNodeToSlot("arm", follower, 0));
    // The parent is a container between the skeleton node and the follower. It is running although
    // the skeleton node itself has not entered a scene.
    ASSERT_NE(follower->getParent(), nullptr);
    EXPECT_TRUE(follower->getParent()->isRunning()) << "containers run from the moment of attaching";
    node->setAnimation("rest", true);
    node->update(0.1f);
    node->visit();
    // Rest turns the arm to -30 degrees at (10, 20). A point 40 along it lies at x = 10 + 40 *
    // 0.866 = 44.64 and y = 20 - 40 * 0.5 = 0.
    const GNPoint tip = follower->convertToWorldSpace(GNPoint(40, 0));
    EXPECT_NEAR(tip.x, 10 + 40 * std::cos(-3.1415927f / 6), 1e-3);
    EXPECT_NEAR(tip.y, 20 + 40 * std::sin(-3.1415927f / 6), 1e-3);
    // The slot's colour reaches the node through its cascading container.
    EXPECT_EQ(follower->getDisplayedColor().r, 255);
    EXPECT_EQ(follower->getDisplayedColor().g, 0);
    EXPECT_NEAR(follower->getDisplayedOpacity(), 128, 1);
}

TEST_F(GNSpineSkeletonNodeTest, DetachingLetsGoOfEveryEntryOfTheNode) {
    GNSpineSkeletonNode* node = skeleton();
    std::vector<std::string> log;
    auto* twice = kmtest::Probe<GNNode>::create(&log, "twice");
    auto* other = kmtest::Probe<GNNode>::create(&log, "other");
    ASSERT_TRUE(node->attachNodeToBone("root", twice, 0));
    {
        // The engine reports a node added to a second parent, and adds it all the same.
        kmtest::LogCapture reported;
        ASSERT_TRUE(node->attachNodeToBone("arm", twice, 1));
        EXPECT_THAT(reported.take(), HasSubstr("child already added"));
    }
    ASSERT_TRUE(node->attachNodeToBone("arm", other, 1));
    // Attaching the same node a second time does not enter it again, so there is one enter for two
    // entries.
    EXPECT_THAT(log, ElementsAre("twice:enter", "other:enter"));
    log.clear();

    // The node leaves two containers, and each removal sends the exit pair, though it was entered
    // once.
    node->detachNode(twice);
    EXPECT_THAT(log, ElementsAre("twice:exitStart", "twice:exit", "twice:exitStart", "twice:exit"));
    EXPECT_EQ(twice->getParent(), nullptr);
    EXPECT_EQ(twice->retainCount(), 1u) << "only the pool's reference is left";
    log.clear();
    node->visit();
    EXPECT_THAT(log, ElementsAre("other:draw"));

    log.clear();
    // The root bone has nothing left, since detaching the node above cleared both of its entries.
    // Bones and slots are kept apart even where they share a name: the node on the bone arm stays
    // when the slot arm is cleared.
    node->detachNodesFromBone("root");
    node->detachNodesFromSlot("arm");
    EXPECT_TRUE(log.empty());
    node->detachNodesFromBone("arm");
    EXPECT_THAT(log, ElementsAre("other:exitStart", "other:exit"));
}

TEST_F(GNSpineSkeletonNodeTest, LifeCycleReachesTheContainers) {
    GNScene* scene = GNScene::create();
    GNSpineSkeletonNode* node = skeleton();
    std::vector<std::string> log;
    ASSERT_TRUE(node->attachNodeToBone("arm", kmtest::Probe<GNNode>::create(&log, "probe"), 0));
    scene->addChild(node);
    log.clear();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    EXPECT_THAT(log, ElementsAre("probe:enterDone")) << "already running, not entered twice";
    log.clear();
    scene->onExitTransitionDidStart();
    scene->onExit();
    // The containers followed the scene out, so this time entering does reach the probe.
    scene->onEnter();
    scene->cleanup();
    EXPECT_THAT(log, ElementsAre("probe:exitStart", "probe:exit", "probe:enter", "probe:cleanup"));
    scene->onExit();

    // The node's own end detaches what it still holds.
    std::vector<std::string> ending;
    ASSERT_TRUE(skeleton()->attachNodeToBone("root", kmtest::Probe<GNNode>::create(&ending, "held"), 0));
    ending.clear();
    // The unnamed skeleton node lives on the pool's reference alone, so popping the pool destroys
    // it, and its end detaches the probe. The push puts a pool back for whatever autoreleases
    // later.
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    EXPECT_THAT(ending, ElementsAre("held:exitStart", "held:exit"));
}

TEST_F(GNSpineSkeletonNodeTest, HitTestUsesTheNodesOwnPositionAndScale) {
    GNSpineSkeletonNode* node = skeleton();
    node->setPosition(GNPoint(100, 50));
    node->setScale(2.0f);
    GNNode* parent = GNNode::create();
    parent->setPosition(GNPoint(1000, 1000));
    // The parent sits far away at (1000, 1000) and must not matter: the point to test is given in
    // the parent's space.
    parent->addChild(node);
    // (120, 60) is (10, 5) in the skeleton, inside the bounding box (-16..16, 0..32); (140, 60) is not.
    EXPECT_TRUE(node->hitTest(GNPoint(120, 60)));
    EXPECT_FALSE(node->hitTest(GNPoint(140, 60)));
    // (120, 40) is (10, -5) in the skeleton, just under the lower edge of the box.
    EXPECT_FALSE(node->hitTest(GNPoint(120, 40)));
}

TEST_F(GNSpineSkeletonNodeTest, PageImagesPreferACompressedVariant) {
    // A version 3 PVR of 64 x 32 RGBA8888 pixels, gzipped.
    std::vector<unsigned char> pvr(52, 0);
    const uint64_t rgba8888 = 0x08080808'61626772ull;
    kmtest::putLittleEndian32(pvr, 0, 0x03525650);
    kmtest::putLittleEndian32(pvr, 8, static_cast<uint32_t>(rgba8888));
    kmtest::putLittleEndian32(pvr, 12, static_cast<uint32_t>(rgba8888 >> 32));
    kmtest::putLittleEndian32(pvr, 24, 32);
    kmtest::putLittleEndian32(pvr, 28, 64);
    for (size_t offset : {32, 36, 40, 44}) {
        kmtest::putLittleEndian32(pvr, offset, 1);
    }
    pvr.insert(pvr.end(), 64 * 32 * 4, 0x80);
    folders.resources.write("gfx/skeleton.pvr.gz", kmtest::deflated(pvr, 31));

    spine::GNSpineAtlas* compressed = spine::GNSpineAtlas::create("gfx/skeleton.atlas");
    ASSERT_NE(compressed, nullptr);
    auto* texture = static_cast<GNTexture2D*>(compressed->getAtlas()->getPages()[0]->texture);
    ASSERT_NE(texture, nullptr);
    const std::string pvrPath = folders.resourcePath("gfx/skeleton.pvr.gz");
    // The cache key tells which file was loaded: the full path of the compressed file here, the
    // PNG's relative name further down.
    EXPECT_EQ(texture, GNTextureCache::sharedTextureCache()->textureForKey(pvrPath.c_str()));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(compressed->getAtlas()->getPages()[0]->width, 64);

    // Without it the PNG itself; page names that leave the resource folders load nothing.
    std::remove(pvrPath.c_str());
    // Removing the file is not enough: the cache has to forget the texture as well, so that the
    // next atlas must look for its image again.
    GNTextureCache::sharedTextureCache()->removeAllTextures();
    writeText("gfx/escape.atlas", "../outside.png\nformat: RGBA8888\nbody\n  size: 4, 4\n");
    // The image is written, so the null texture below comes from the page name being refused and
    // not from a missing file. The atlas itself is still created.
    writePng("outside.png", 4, 4);
    spine::GNSpineAtlas* plain = spine::GNSpineAtlas::create("gfx/skeleton.atlas");
    ASSERT_NE(plain, nullptr);
    auto* png = static_cast<GNTexture2D*>(plain->getAtlas()->getPages()[0]->texture);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png, GNTextureCache::sharedTextureCache()->textureForKey("gfx/skeleton.png"));
    kmtest::LogCapture log;
    spine::GNSpineAtlas* escaping = spine::GNSpineAtlas::create("gfx/escape.atlas");
    ASSERT_NE(escaping, nullptr);
    EXPECT_EQ(escaping->getAtlas()->getPages()[0]->texture, nullptr);
    EXPECT_THAT(log.take(), HasSubstr("leaves the resource folders"));
}

TEST_F(GNSpineSkeletonNodeTest, ActionsSwitchSkinAndAnimationAndTheirCopiesToo) {
    GNSpineSkeletonNode* node = skeleton();
    // copy returns an object the caller owns, hence the two releases further down.
    auto* setSkin = static_cast<spine::GNSpineActionSetSkin*>(spine::GNSpineActionSetSkin::create("red")->copy());
    auto* setAnimation =
        static_cast<spine::GNSpineActionSetAnimation*>(spine::GNSpineActionSetAnimation::create("swing", true)->copy());
    setSkin->startWithTarget(node);
    setAnimation->startWithTarget(node);
    const auto* arm = static_cast<const mvskeleton::RegionAttachment*>(node->getSkeleton()->findSlot("arm")->attachment);
    EXPECT_EQ(arm->region->name, "arm-red");
    ASSERT_NE(node->getAnimationState()->getCurrent(0), nullptr);
    EXPECT_EQ(node->getAnimationState()->getCurrent(0)->animation->name, "swing");
    EXPECT_TRUE(node->getAnimationState()->getCurrent(0)->loop);
    // Other targets are left alone.
    GNNode* plain = GNNode::create();
    setSkin->startWithTarget(plain);
    setAnimation->startWithTarget(plain);
    setSkin->release();
    setAnimation->release();

    // An animation the data lacks still gives an action, so a non-null result says nothing about
    // the name.
    EXPECT_NE(spine::GNSpineActionSetAnimationAndWait::create("fly", node->getSkeletonData()), nullptr);
    auto* wait = spine::GNSpineActionSetAnimationAndWait::create("swing", node->getSkeletonData());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->getDuration(), 1.0f);
    auto* copy = static_cast<spine::GNSpineActionSetAnimationAndWait*>(wait->copy());
    copy->autorelease();
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);

    kmtest::ActionLog log;
    GNSequence* sequence = GNSequence::createWithTwoActions(copy, kmtest::RecordingInstant::create(&log, "next"));
    // A different, looping animation is put on track 0 first, so the checks after the first step
    // prove that the action replaced both the animation and the loop flag.
    node->setAnimation("rest", true);
    sequence->startWithTarget(node);
    sequence->step(0.0f);
    EXPECT_EQ(node->getAnimationState()->getCurrent(0)->animation->name, "swing");
    EXPECT_FALSE(node->getAnimationState()->getCurrent(0)->loop);
    // Nine steps of 0.1 reach 0.9 seconds, short of the animation's 1.0, so the next action must
    // not have started. The last step of 0.11 gives 1.01, enough to pass the end despite float
    // rounding.
    for (int i = 0; i < 9; ++i) {
        sequence->step(0.1f);
    }
    EXPECT_TRUE(log.calls.empty());
    sequence->step(0.11f);
    EXPECT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.front(), "next.start");
}

// A skeleton in the red skin half-way through its swing, twice its size, with a square under its arm
// tip and one over its body; and a tinted, half-clear one in its setup pose.
TEST_F(GNSpineSkeletonNodeTest, DrawsLikeTheStoredPicture) {
    GNScene* scene = GNScene::create();
    GNSpineSkeletonNode* node = skeleton();
    node->setPosition(GNPoint(200, 80));
    node->setScale(2.0f);
    node->setSkin("red");
    node->setAnimation("swing", false);
    node->update(0.5f);
    GNLayerColor* below = GNLayerColor::create(gnColor4B{0, 0, 255, 255}, 12, 12);
    below->setPosition(GNPoint(24, -6));
    // The square belongs to the arm bone, so its offset of (24, -6) turns with the arm and is
    // doubled by the node's scale.
    node->attachNodeToBone("arm", below, -1);
    GNLayerColor* above = GNLayerColor::create(gnColor4B{255, 255, 0, 255}, 8, 8);
    above->setPosition(GNPoint(-4, 24));
    node->attachNodeToBone("root", above, 1);
    scene->addChild(node);

    GNSpineSkeletonNode* faded = skeleton();
    faded->setPosition(GNPoint(380, 80));
    faded->setColor(gnColor3B{255, 128, 128});
    faded->setOpacity(128);
    scene->addChild(faded);

    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene);
    EXPECT_TRUE(kmtest::matchesReference("skeleton_pose", pixels, 480, 320, 2));
}

} // namespace
