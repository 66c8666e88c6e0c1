// The image nodes of a quest: waiting without a location, one request for every waiting node, a loaded
// image at once, a failed load asked again, and the fit into a container.
#include "service/social/SocialGamingQuest.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/social/SocialGamingManager.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/SocialGamingRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kmtest::SocialGamingRecorder;
using mvutil::SocialGamingQuest;
using Lines = std::vector<std::string>;

namespace {

// Checks the icon and banner nodes that a quest hands out. A node shows the image at once if it is
// loaded; otherwise it waits, and setIcon or setBanner later fills the waiting nodes or, given
// null, ends their wait. The recorder shows when the quest asked for an image. The fixture starts
// a new manager for each test and needs a current GL context because the images are real textures.
// On the way down the manager is purged before the queue is run, and the pool goes last.
class SocialGamingQuestTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        kmtest::GLTestContext::current();
        mvutil::SocialGamingManager::purgeSharedInstance();
        SocialGamingRecorder::start();
        SocialGamingRecorder::clear();
    }
    void TearDown() override {
        mvutil::SocialGamingManager::purgeSharedInstance();
        SocialGamingRecorder::deliver();
        SocialGamingRecorder::clear();
        kmtest::FrameStepper::shutDownDirector();
        gannet::GNPoolManager::purgePoolManager();
    }
    static gannet::GNNode* sized(float width, float height) {
        gannet::GNNode* node = gannet::GNNode::create();
        node->setContentSize(gannet::GNSize(width, height));
        return node;
    }
    // A white texture of that size, autoreleased.
    static gannet::GNTexture2D* texture(unsigned int width, unsigned int height) {
        // Four bytes a pixel, so a 10 x 10 texture takes 400.
        const std::vector<unsigned char> pixels(width * height * 4, 0xff);
        auto* made = new gannet::GNTexture2D();
        made->initWithData(pixels.data(), gannet::kTexture2DPixelFormat_RGBA8888, width, height,
                           gannet::GNSize(static_cast<float>(width), static_cast<float>(height)));
        made->autorelease();
        return made;
    }
    // Gives the image only if it is the container's sole child. A placeholder or loading node
    // beside it, or a lone child that is no sprite, gives null, so a result that is not null also
    // proves that the image took the placeholder's place.
    static gannet::GNSprite* shownSprite(gannet::GNNode* container) {
        if (container->getChildrenCount() != 1) {
            return nullptr;
        }
        return dynamic_cast<gannet::GNSprite*>(
            static_cast<gannet::GNNode*>(container->getChildren()->objectAtIndex(0)));
    }
};

TEST_F(SocialGamingQuestTest, IconNodesWaitAskOnceShowTheIconAndAskAgainAfterAFailure) {
    SocialGamingQuest* quest = SocialGamingRecorder::postQuest("q", "Quest", "", 2, "", "icon-url");
    ASSERT_NE(quest, nullptr);
    gannet::GNRetained<gannet::GNNode> first(quest->createIconNode(sized(40, 20), gannet::GNNode::create()));
    gannet::GNRetained<gannet::GNNode> second(quest->createIconNode(sized(40, 20), gannet::GNNode::create()));
    EXPECT_EQ(SocialGamingRecorder::requests(), Lines{"requestImage q 1 icon-url"}) << "one request for both";
    EXPECT_NE(first->getChildByTag(1), nullptr);
    EXPECT_EQ(first->getContentSize().width, 40.0f);

    // A null icon stands for a failed load. It removes the loading nodes and ends the wait of both
    // nodes, but it also lets the next node ask again, which is why the same request appears
    // twice.
    quest->setIcon(nullptr);
    EXPECT_EQ(first->getChildByTag(1), nullptr);
    EXPECT_EQ(second->getChildByTag(1), nullptr);
    EXPECT_EQ(first->getChildrenCount(), 1u) << "the placeholder stays";
    gannet::GNRetained<gannet::GNNode> third(quest->createIconNode(nullptr, nullptr));
    EXPECT_EQ(SocialGamingRecorder::requests(),
              (Lines{"requestImage q 1 icon-url", "requestImage q 1 icon-url"}));

    // Only the third node was created after the failure, so only that one receives the icon. It
    // had no placeholder, so its size is 0 x 0 and there is nothing to fit the image into.
    quest->setIcon(texture(10, 10));
    gannet::GNSprite* shown = shownSprite(third.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->getScale(), 1.0f) << "a 0 x 0 container shows the image unscaled";
    EXPECT_FLOAT_EQ(shown->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(shown->getPositionY(), 0.0f);
    EXPECT_EQ(shownSprite(first.get()), nullptr) << "no longer waiting after the failure";

    SocialGamingRecorder::clear();
    // The container takes the placeholder's 40 x 20. The 10 x 10 icon could grow 4 times in width
    // but only 2 times in height, so the scale is 2 and it sits at the centre, 20 and 10.
    gannet::GNRetained<gannet::GNNode> loaded(quest->createIconNode(sized(40, 20), gannet::GNNode::create()));
    shown = shownSprite(loaded.get());
    ASSERT_NE(shown, nullptr) << "a loaded icon shows at once";
    EXPECT_FLOAT_EQ(shown->getScale(), 2.0f) << "the smaller of 20/10 and 40/10";
    EXPECT_FLOAT_EQ(shown->getPositionX(), 20.0f);
    EXPECT_FLOAT_EQ(shown->getPositionY(), 10.0f);
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
}

TEST_F(SocialGamingQuestTest, WithoutALocationANodeJustWaitsForTheImage) {
    SocialGamingQuest* quest = SocialGamingRecorder::postQuest("q", "Quest", "", 2);
    ASSERT_NE(quest, nullptr);
    // There is nothing to ask for, so the loading node passed in is not shown. Unlike after a
    // failed load, both nodes go on waiting, and one setBanner fills them together.
    gannet::GNRetained<gannet::GNNode> banner(quest->createBannerNode(sized(8, 8), gannet::GNNode::create()));
    gannet::GNRetained<gannet::GNNode> again(quest->createBannerNode(sized(8, 8), nullptr));
    EXPECT_EQ(banner->getChildByTag(1), nullptr) << "no loading node";
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
    quest->setBanner(texture(4, 4));
    ASSERT_NE(shownSprite(banner.get()), nullptr);
    ASSERT_NE(shownSprite(again.get()), nullptr);
    EXPECT_EQ(quest->getBanner()->getPixelsWide(), 4u);
}

} // namespace
