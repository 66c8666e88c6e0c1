// The spinner, the sprite that downloads its image, the flicker and the suicide actions.

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/data/GNData.h"
#include "service/graphics/GNActionFlicker.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/graphics/GNSpinner.h"
#include "service/graphics/GNSpriteExtensions.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using mvutil::GNData;
using mvutil::GNSpriteExtensions;
using testing::HasSubstr;

namespace {

// Counts the calls it gets from a sprite.
class Receiver : public GNObject {
public:
    // Keeps the bare pointer without a retain, so recording a sender does not disturb the retain
    // counts the tests check.
    void loaded(GNNode* sender) { senders.push_back(sender); }
    std::vector<GNNode*> senders;
};

// Counts what a node is told about its visibility.
class VisibilityCounter : public GNNode {
public:
    // Counts calls, not changes of state: showing a node that is already visible adds one as well,
    // as the flicker's first update does.
    void setVisible(bool visible) override {
        GNNode::setVisible(visible);
        ++changes;
    }
    int changes = 0;
};

class GNSpriteHelpersTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        // Nothing is sent over a network. The URL and the callback are recorded, and a test plays
        // the server by calling the callback when it chooses, which lets it look at the sprite
        // while a request is pending.
        GNSpriteExtensions::setHttpGetFunction(
            [this](const std::string& url, const GNSpriteExtensions::HttpGetCallback& callback) {
                requested.push_back(url);
                answers.push_back(callback);
            });
    }

    void TearDown() override {
        // The function is static and its lambda holds this fixture's address, so it has to go
        // before the fixture does.
        GNSpriteExtensions::setHttpGetFunction(nullptr);
        receiver->release();
        TextureCacheFixture::TearDown();
    }

    // The bytes of a PNG file of that size.
    std::vector<unsigned char> pngBytes(int width, int height) {
        writePng("download.png", width, height, {0, 0, 255, 255});
        return folders.resources.read("download.png");
    }

    // Runs the callback at once, so the sprite's new state can be checked on the next line. The
    // tests use status 0 with no bytes for a request that failed.
    static void answer(const GNSpriteExtensions::HttpGetCallback& callback, int status,
                       std::vector<unsigned char> bytes) {
        callback(status, GNData::create(bytes.size(), bytes.data(), true));
    }

    std::vector<std::string> requested;
    std::vector<GNSpriteExtensions::HttpGetCallback> answers;
    // Owned by the fixture: it starts with a count of 1, and a sprite that takes it as its target
    // makes it 2.
    Receiver* receiver = new Receiver();
};

TEST_F(GNSpriteHelpersTest, ImageTypeComesFromTheUrlInLowerCase) {
    struct Case {
        const char* url;
        int type;
    };
    // Upper case is accepted. Two URLs name both types, one with jpg first and one with it last,
    // and both count as JPG, so neither the first nor the last extension decides by itself.
    const Case cases[] = {
        {"http://host/A.PNG", GNImage::kFmtPng},    {"http://host/photo.JPEG", GNImage::kFmtJpg},
        {"http://host/a.jpg?b.png", GNImage::kFmtJpg}, {"http://host/a.png.jpg", GNImage::kFmtJpg},
        {"http://host/a.txt", GNImage::kFmtUnKnown}, {"", GNImage::kFmtUnKnown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GNSpriteExtensions::imageTypeOfUrl(c.url), c.type) << c.url;
    }
}

TEST_F(GNSpriteHelpersTest, OnlyUrlsOfImagesAreRequested) {
    // Creating a sprite from a URL sends the request by itself; requestImageData is not called
    // here.
    GNSpriteExtensions* png = GNSpriteExtensions::create("http://host/A.PNG", nullptr);
    ASSERT_NE(png, nullptr);
    GNSpriteExtensions* text = GNSpriteExtensions::create("http://host/a.txt", nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->retainCount(), 1u) << "nothing pending keeps it";
    EXPECT_EQ(requested, std::vector<std::string>{"http://host/A.PNG"});
    EXPECT_EQ(png->retainCount(), 2u) << "the pending request keeps it";
    // Even an answer that failed must give back the reference taken for the request, or the sprite
    // would leak.
    answer(answers[0], 0, {});
    EXPECT_EQ(png->retainCount(), 1u);

    GNSpriteExtensions::setHttpGetFunction(nullptr);
    kmtest::LogCapture log;
    GNSpriteExtensions* offline = GNSpriteExtensions::create("http://host/b.png", nullptr);
    EXPECT_THAT(log.take(), HasSubstr("no HTTP client to request http://host/b.png"));
    EXPECT_EQ(offline->retainCount(), 1u);
}

TEST_F(GNSpriteHelpersTest, ImageThatArrivesIsShownKeptAndReported) {
    GNTexture2D* placeholder = GNTextureCache::sharedTextureCache()->addImage(writePng("wait.png", 2, 2).c_str());
    GNSpriteExtensions* sprite = GNSpriteExtensions::create(placeholder);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), placeholder);
    EXPECT_TRUE(requested.empty());
    GNNode* indicator = GNNode::create();
    sprite->setLoadingIndicator(indicator);
    sprite->setCallback(receiver, gnCallFuncNSelector(&Receiver::loaded));
    sprite->setUrl("http://host/picture.png");
    sprite->requestImageData();
    ASSERT_EQ(answers.size(), 1u);
    // The request itself puts the indicator under the sprite, and the answer takes it off again.
    EXPECT_EQ(indicator->getParent(), sprite);

    const std::vector<unsigned char> png = pngBytes(6, 4);
    answer(answers[0], 200, png);
    ASSERT_NE(sprite->getTexture(), placeholder);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 6u);
    EXPECT_TRUE(sprite->getContentSize().equals(GNSize(6, 4)));
    ASSERT_EQ(sprite->getImageDataLength(), png.size());
    // The kept copy is the encoded file as it came, byte for byte, not the decoded pixels.
    EXPECT_EQ(std::vector<unsigned char>(sprite->getImageData(), sprite->getImageData() + png.size()), png);
    EXPECT_EQ(receiver->senders, std::vector<GNNode*>{sprite});
    EXPECT_EQ(indicator->getParent(), nullptr);
    EXPECT_EQ(sprite->retainCount(), 1u);
}

TEST_F(GNSpriteHelpersTest, FailedAnswersKeepTheImageAndClearTheCopy) {
    const std::vector<unsigned char> png = pngBytes(6, 4);
    struct Case {
        const char* name;
        int status;
        std::vector<unsigned char> body;
        const char* logged;
    };
    const Case cases[] = {
        {"not found", 404, png, ""},
        {"empty", 200, {}, ""},
        {"failed", 0, {}, ""},
        {"not an image", 200, {'j', 'u', 'n', 'k'}, "the image of http://host/p.png cannot be shown"},
    };
    for (const Case& c : cases) {
        GNSpriteExtensions* sprite = GNSpriteExtensions::create("http://host/p.png", nullptr);
        sprite->setCallback(receiver, gnCallFuncNSelector(&Receiver::loaded));
        GNNode* indicator = GNNode::create();
        sprite->setLoadingIndicator(indicator);
        // This is the second request for the sprite, as creation sent the first. The last two
        // answers therefore belong to it, and size() - 2 is the one from creation.
        sprite->requestImageData();
        // A first answer that worked leaves a copy behind to be cleared.
        answer(answers[answers.size() - 2], 200, png);
        // The first answer reported a success; clearing it lets the check below see just the
        // second.
        receiver->senders.clear();
        GNTexture2D* shown = sprite->getTexture();
        kmtest::LogCapture log;
        answer(answers.back(), c.status, c.body);
        EXPECT_THAT(log.take(), HasSubstr(c.logged)) << c.name;
        EXPECT_EQ(sprite->getTexture(), shown) << c.name;
        EXPECT_EQ(sprite->getImageData(), nullptr) << c.name;
        EXPECT_EQ(sprite->getImageDataLength(), 0u) << c.name;
        EXPECT_TRUE(receiver->senders.empty()) << c.name;
        EXPECT_EQ(indicator->getParent(), nullptr) << c.name;
        EXPECT_EQ(sprite->retainCount(), 1u) << c.name;
    }
}

TEST_F(GNSpriteHelpersTest, SpriteAsItsOwnTargetHoldsNoReferenceToItself) {
    GNSpriteExtensions* sprite = GNSpriteExtensions::create(static_cast<GNTexture2D*>(nullptr));
    ASSERT_NE(sprite, nullptr);
    const uint32_t before = sprite->retainCount();
    // A sprite that retained itself as target would not reach a count of 0 on its own, so this
    // case takes no reference, and replacing it gives none back.
    sprite->setCallback(sprite, nullptr);
    EXPECT_EQ(sprite->retainCount(), before);
    sprite->setCallback(receiver, gnCallFuncNSelector(&Receiver::loaded));
    EXPECT_EQ(sprite->retainCount(), before);
    EXPECT_EQ(receiver->retainCount(), 2u);
    sprite->setCallback(sprite, nullptr);
    EXPECT_EQ(receiver->retainCount(), 1u);

    // An old indicator leaves its parent when replaced.
    GNNode* first = GNNode::create();
    sprite->setLoadingIndicator(first);
    // Added by hand, because without a request the sprite has not put the indicator under itself.
    sprite->addChild(first);
    sprite->setLoadingIndicator(nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(GNSpriteHelpersTest, SpinnerTurnsOnceRoundPerPeriod) {
    GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(writePng("wheel.png", 4, 4).c_str());
    GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 4, 4)), "wheel");
    mvutil::GNSpinner* spinner = mvutil::GNSpinner::create("wheel", 2.0f);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getTexture(), texture);
    EXPECT_EQ(spinner->numberOfRunningActions(), 1u);
    spinner->onEnter();
    GNActionManager* actions = GNDirector::sharedDirector()->getActionManager();
    actions->update(0.0f);
    // 0.5 seconds of a 2 second period are a quarter turn: 90 degrees. The further 2 seconds are
    // one whole turn, and fmod accepts an angle of 450 as well as 90.
    actions->update(0.5f);
    EXPECT_NEAR(spinner->getRotation(), 90.0f, 1e-3);
    actions->update(2.0f);
    EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.0f), 90.0f, 1e-2);
    spinner->onExit();
    spinner->cleanup();

    mvutil::GNSpinner* unchecked = mvutil::GNSpinner::create("missing", 1.0f);
    EXPECT_NE(unchecked, nullptr) << "the frame is not checked";
    if (unchecked) {
        // Its endless rotation would keep it, and it the action manager, alive past the director.
        unchecked->cleanup();
    }
}

TEST_F(GNSpriteHelpersTest, FlickerTogglesOnEveryUpdate) {
    mvutil::GNActionFlicker* flicker = mvutil::GNActionFlicker::create(1.0f);
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->retainCount(), 1u) << "owned by the caller, not the pool";
    auto* node = new VisibilityCounter();
    flicker->startWithTarget(node);
    std::vector<bool> seen;
    int frames = 0;
    // One second in steps of 1/60 is about 60 updates; the margin of 2 leaves room for rounding
    // and the starting step. Every update must call setVisible once, so calls and frames agree
    // exactly.
    while (!flicker->isDone()) {
        flicker->step(1.0f / 60);
        seen.push_back(node->isVisible());
        ++frames;
    }
    EXPECT_NEAR(node->changes, 60, 2);
    EXPECT_EQ(node->changes, frames);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(seen[0]) << "shown on the first update";
    EXPECT_FALSE(seen[1]);

    auto* copy = dynamic_cast<mvutil::GNActionFlicker*>(flicker->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    // copy and create both hand over ownership, so these are released by hand, like the node made
    // with new.
    copy->release();
    flicker->release();
    node->release();
}

TEST_F(GNSpriteHelpersTest, SuicideTakesItsTargetOffItsParentAndForgetsItOnStart) {
    auto* parent = new GNNode();
    auto* child = new GNNode();
    parent->addChild(child);
    child->release();
    GNNode* stored = child;
    GNNode* untouched = parent;
    // Held by the test as the action manager would hold it.
    mvutil::GNActionSuicide* suicide = mvutil::GNActionSuicide::create(&stored);
    suicide->retain();
    // Starting the action removes the child from its parent, which held the other reference.
    // Without this retain the child would be destroyed and the check of its parent would read
    // freed memory.
    child->retain();
    suicide->startWithTarget(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(untouched, parent);
    suicide->release();
    child->release();
    parent->release();
}

} // namespace
