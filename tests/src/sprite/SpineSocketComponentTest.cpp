// The unit's socket skeleton: how it is made and placed, its bones, its re-ordering and its teardown.
#include "src/sprite/SpineSocketComponent.h"

#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/util/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::ResourceManager;
using kestrelmoor::SpineSocketComponent;
using kmtest::TestUnit;

// Gives each test one unit of fixed size and a folder of skeleton files to make sockets from.
// Tests that need the unit to know its socket go through attachSocket; the others call create
// directly and look at the returned component alone.
class SpineSocketComponentTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        // Purged before the files are written and again in TearDown, so that a shared manager made
        // by one test does not carry over into the next.
        ResourceManager::purgeSharedInstance();
        // The fixture's skeleton, with its atlas under the name the socket derives from the file.
        kmtest::writeSkeletonFixture(folders, "gfx");
        writeText("gfx/skeleton.txt", kmtest::kSkeletonAtlas);
        // Declares a large size and no bones at all. One test uses it to show that the size does
        // not move the node, another to ask for bones where there are none.
        writeText("gfx/bare.json", R"({"skeleton": {"width": 900, "height": 700}})");
        writeText("gfx/bare.txt", kmtest::kSkeletonAtlas);
        unit = TestUnit::create(0, nullptr, 8);
        // The centre expected below follows from this size: 120 / 2 = 60 and 80 / 2 = 40.
        unit->setContentSize(gannet::GNSize(120.0f, 80.0f));
    }

    void TearDown() override {
        ResourceManager::purgeSharedInstance();
        TextureCacheFixture::TearDown();
    }

    // Made and stored at the unit as the factory does.
    SpineSocketComponent* attachSocket(const std::string& file) {
        // Returns null when creation fails and then leaves the unit as it was, so callers must
        // check the result before using it.
        SpineSocketComponent* socket = SpineSocketComponent::create(unit, 3, "spineSocket", file);
        if (socket) {
            // Both calls are needed: one puts the socket among the unit's components, the other
            // fills the slot that getSpineSocketComponent reads and that cleanup is expected to
            // empty.
            unit->addComponent(socket);
            unit->setSpineSocketComponent(socket);
        }
        return socket;
    }

    TestUnit* unit = nullptr;
};

TEST_F(SpineSocketComponentTest, SkeletonIsCentredOnTheUnitAtHalfScaleWhateverItsDeclaredSize) {
    for (const char* file : {"skeleton.json", "bare.json"}) {
        SCOPED_TRACE(file);
        SpineSocketComponent* socket = SpineSocketComponent::create(unit, 3, "spineSocket", file);
        ASSERT_NE(socket, nullptr);
        spine::GNSpineSkeletonNode* node = socket->getSkeletonNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), unit);
        // Were the declared 900 x 700 of bare.json used, this could not be 60 for both files.
        EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
        EXPECT_FLOAT_EQ(node->getPositionY(), 40.0f);
        EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
        EXPECT_EQ(node->getZOrder(), 0);
        EXPECT_EQ(socket->getPriority(), 3);
        EXPECT_EQ(socket->getName(), "spineSocket");
    }
}

TEST_F(SpineSocketComponentTest, NoSocketWithoutAReadableSkeletonOrAnOwner) {
    // The bone names a parent that the file does not define. Its atlas is written as well, so the
    // missing parent is what makes this one fail.
    writeText("gfx/broken.json", R"({"bones": [{"name": "arm", "parent": "root"}]})");
    writeText("gfx/broken.txt", kmtest::kSkeletonAtlas);
    // A good skeleton without a noatlas.txt beside it, the reverse of the broken file.
    writeText("gfx/noatlas.json", kmtest::kSkeletonJson);
    // An empty name, an absent file, a bad bone, a missing atlas, and a path that steps out of the
    // folder and back to a file that does exist.
    for (const char* file : {"", "missing.json", "broken.json", "noatlas.json", "../gfx/skeleton.json"}) {
        SCOPED_TRACE(file);
        kmtest::LogCapture log;
        EXPECT_EQ(SpineSocketComponent::create(unit, 3, "spineSocket", file), nullptr);
    }
    EXPECT_EQ(SpineSocketComponent::create(nullptr, 3, "spineSocket", "skeleton.json"), nullptr);
    // Counted after all the failed attempts, so a node added early and forgotten in one of them
    // would show here.
    EXPECT_EQ(unit->getChildrenCount(), 0u) << "a failed socket leaves no node behind";
}

TEST_F(SpineSocketComponentTest, BonesMatchByExactName) {
    SpineSocketComponent* socket = attachSocket("skeleton.json");
    // Made but not attached, as the unit has one socket slot and hasBone is asked of the component
    // itself.
    SpineSocketComponent* bare = SpineSocketComponent::create(unit, 3, "spineSocket", "bare.json");
    ASSERT_NE(socket, nullptr);
    ASSERT_NE(bare, nullptr);
    struct Case {
        const char* bone;
        bool found;
    };
    // The misses differ from a real name by case, by a trailing space or by being a mere prefix,
    // which rules out trimming, case folding and partial matches.
    const Case cases[] = {{"root", true}, {"arm", true}, {"Root", false}, {"ARM", false},
                          {"arm ", false}, {"ar", false}, {"", false}, {"hitbox", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(socket->hasBone(c.bone), c.found) << c.bone;
        EXPECT_FALSE(bare->hasBone(c.bone)) << "a skeleton without bones: " << c.bone;
    }
}

TEST_F(SpineSocketComponentTest, ReorderingDropsRunningActionsButTheAnimationGoesOn) {
    SpineSocketComponent* socket = attachSocket("skeleton.json");
    ASSERT_NE(socket, nullptr);
    spine::GNSpineSkeletonNode* node = socket->getSkeletonNode();
    // No scene holds the unit, so it is entered by hand to make it and its node run. The onExit at
    // the end pairs with this call.
    unit->onEnter();
    // An endless action cannot finish by itself, so a count of zero after the re-ordering means
    // that it was dropped.
    node->runAction(gannet::GNRepeatForever::create(gannet::GNRotateBy::create(1.0f, 90.0f)));
    ASSERT_NE(node->setAnimation("swing", true), nullptr);
    socket->setSkeletonZOrder(1);
    EXPECT_EQ(node->getParent(), unit);
    EXPECT_EQ(node->getZOrder(), 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_TRUE(node->isRunning());

    // Read after the re-ordering and before the half second is played, so a change can only come
    // from an animation that is still scheduled.
    const float before = node->getSkeleton()->findBone("arm")->getWorldRotation();
    gannet::GNDirector::sharedDirector()->getScheduler()->update(0.5f);
    EXPECT_NE(node->getSkeleton()->findBone("arm")->getWorldRotation(), before) << "the animation still runs";
    socket->setSkeletonZOrder(-1);
    EXPECT_EQ(node->getZOrder(), -1);
    // Two re-orderings have taken place by now; one child means the node was moved and not added
    // again.
    EXPECT_EQ(unit->getChildrenCount(), 1u);
    unit->onExit();
}

TEST_F(SpineSocketComponentTest, CleanupClearsTheUnitsSocketAndKeepsTheNodeWithTheUnit) {
    SpineSocketComponent* socket = attachSocket("skeleton.json");
    ASSERT_NE(socket, nullptr);
    // Fetched before cleanup because the socket returns null afterwards. The pointer stays usable
    // since the unit still holds the node as its child.
    spine::GNSpineSkeletonNode* node = socket->getSkeletonNode();
    socket->cleanup();
    EXPECT_EQ(unit->getSpineSocketComponent(), nullptr);
    EXPECT_EQ(socket->getSkeletonNode(), nullptr);
    EXPECT_EQ(node->getParent(), unit);
    EXPECT_FALSE(socket->hasBone("root"));
    // Must be harmless without a node; the order stays at the 0 it was created with.
    socket->setSkeletonZOrder(2);
    EXPECT_EQ(node->getZOrder(), 0) << "a socket let go no longer moves the node";
}

} // namespace
