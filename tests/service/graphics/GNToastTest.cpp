/*
 * Shows toasts in the director's notification node and checks their text, place, size, fading and
 * reaction to touch. A toast is built with makeText, adjusted by chained setters and put up by
 * show, after which the tests find its box by tag. Time passes when the stepper runs a frame, so
 * durations are counted in frames. The notification node and the shared settings outlast a single
 * toast, and the tests clear what they leave there.
 */
#include "service/graphics/GNToast.h"

#include "gannet/base/GNServiceHooks.h"
#include "gannet/base/GNSet.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/support/GNUserDefault.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/core/Framework.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace gannet;
using mvutil::Framework;
using mvutil::GNToast;
using mvutil::GNToastSettings;

namespace {

// Seconds per step: 20 steps make a second, so a toast of five seconds needs about 100.
constexpr double kFrame = 0.05;

class GNToastTest : public kmtest::LayerDrawFixture {
protected:
    void SetUp() override {
        LayerDrawFixture::SetUp();
        GNUserDefault::purgeSharedUserDefault();
        Framework::startOnce();
        // Toasts asked for through the facade wait as main thread tasks until a frame runs them;
        // without this runner a step would not show them.
        setMainThreadTaskRunner(&Framework::runMainThreadTasks);
        stepper = std::make_unique<kmtest::FrameStepper>(kFrame);
        GNDirector::sharedDirector()->setOpenGLView(view);
        GNDirector::sharedDirector()->runWithScene(GNScene::create());
        // One frame runs before the test body, so the scene is already in place when the first
        // toast is timed.
        stepper->step();
    }
    void TearDown() override {
        // A box's running actions and the action manager hold each other until the actions stop; the
        // director's end does not reach the notification node.
        if (GNNode* node = notifications()) {
            node->onExit();
            node->cleanup();
        }
        stepper.reset();
        GNUserDefault::purgeSharedUserDefault();
        LayerDrawFixture::TearDown();
    }

    static GNNode* notifications() { return GNDirector::sharedDirector()->getNotificationNode(); }
    // Gives null both when there is no notification node and when no box is up. The cast is
    // unchecked and relies on the view tag being used for the toast's box alone.
    static GNNodeRGBA* shownBox() {
        return notifications() ? static_cast<GNNodeRGBA*>(notifications()->getChildByTag(GNToast::kViewTag)) : nullptr;
    }
    // Returns the text of the first label among the box's children, or an empty string if there is
    // none. The box must have a child array, since it is dereferenced without a check.
    static std::string textOf(GNNode* box) {
        for (GNObject* child : *box->getChildren()) {
            if (auto* label = dynamic_cast<GNLabelTTF*>(child)) {
                return label->getString();
            }
        }
        return "";
    }
    static GNSize labelSizeOf(GNNode* box) {
        for (GNObject* child : *box->getChildren()) {
            if (auto* label = dynamic_cast<GNLabelTTF*>(child)) {
                return label->getContentSize();
            }
        }
        return GNSize();
    }
    // Seconds from the toast's first frame until its box begins to fade out; -1 when it does not within
    // the limit.
    double secondsUntilFadeOut(double limit) {
        // Looked up once and then used throughout, so a toast must be up when this is called and
        // must not be replaced while it runs.
        GNNodeRGBA* box = shownBox();
        // Remembers that the box has been fully opaque. Without it, the rising opacity of the fade
        // in, which is also below 255, would be taken for the start of the fade out.
        bool opaque = false;
        for (double elapsed = 0.0; elapsed < limit; elapsed += kFrame) {
            stepper->step();
            opaque = opaque || box->getOpacity() == 255;
            if (opaque && box->getOpacity() < 255) {
                // The current frame is not counted in elapsed: a fade first seen on the 101st step
                // gives 100 * 0.05 = 5.0 seconds.
                return elapsed;
            }
        }
        return -1.0;
    }
    static bool touch(float x, float y) {
        auto* finger = new GNTouch();
        // View coordinates: origin at the top left.
        finger->setTouchInfo(0, x, 320.0f - y);
        auto* touches = new GNSet();
        touches->addObject(finger);
        GNTouchDispatcher* dispatcher = GNDirector::sharedDirector()->getTouchDispatcher();
        // The same set serves for both calls, so the end belongs to the touch that began. The two
        // references are dropped only after both dispatches.
        dispatcher->touchesBegan(touches, nullptr);
        dispatcher->touchesEnded(touches, nullptr);
        finger->release();
        touches->release();
        return true;
    }

    kmtest::ResourceFolders folders;
    std::unique_ptr<kmtest::FrameStepper> stepper;
};

} // namespace

TEST_F(GNToastTest, FacadeToastStaysFiveSecondsForLengthOneElseThreeCentred45PointsAboveTheBottom) {
    struct Case {
        int32_t length;
        double seconds;
    };
    const Case cases[] = {{1, 5.0}, {0, 3.0}, {2, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Framework::displayToast("Saved", c.length);
        // The facade merely queues the toast, so no box exists until the next step runs the task.
        EXPECT_EQ(shownBox(), nullptr) << "shown inside the call";
        stepper->step();
        GNNodeRGBA* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box), "Saved");
        EXPECT_FLOAT_EQ(box->getPosition().x, 240.0f);
        EXPECT_FLOAT_EQ(box->getPosition().y, 45.0f);
        // The search goes one second past the expected time, so a toast that stays too long yields
        // a late value or -1 rather than an endless loop. Two frames, 0.1 seconds, of slack cover
        // the fades falling between steps.
        EXPECT_NEAR(secondsUntilFadeOut(c.seconds + 1.0), c.seconds, 2 * kFrame);
        // Six frames give the fade out 0.3 seconds to finish.
        stepper->step(6);
        // Faded out, the box stays until the next toast takes its place.
        EXPECT_EQ(box->getOpacity(), 0);
        EXPECT_EQ(shownBox(), box);
        // The next round begins by expecting no box, so the faded one has to be taken out by hand.
        notifications()->removeChild(box, true);
    }
}

TEST_F(GNToastTest, SecondToastReplacesTheFirstAtOnce) {
    GNToast::makeText("first")->show();
    GNNodeRGBA* first = shownBox();
    ASSERT_NE(first, nullptr);
    GNToast::makeText("second")->show();
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_NE(shownBox(), first);
    EXPECT_EQ(textOf(shownBox()), "second");
    // A count of one shows that the first box was removed, not merely covered or hidden.
    EXPECT_EQ(notifications()->getChildrenCount(), 1u);
}

TEST_F(GNToastTest, GravityAndOffsetsPlaceTheBoxAroundTheText) {
    struct Case {
        int gravity;
        GNPoint position;
        int64_t left;
        int64_t top;
        GNPoint expected;
    };
    // On the 480 x 320 view, top and bottom lie 45 points from their edges: 320 - 45 = 275, and
    // 45. The left offset moves right and the top offset moves down, so 10 and 5 turn (240, 45)
    // into (250, 40). Gravity 7 matches no named one and uses the set position, measured from the
    // top: x is 100 + 10 and y is 320 - 50 - 5 = 265.
    const Case cases[] = {
        {GNToastSettings::kGravityTop, GNPoint(), 0, 0, GNPoint(240, 275)},
        {GNToastSettings::kGravityCenter, GNPoint(), 0, 0, GNPoint(240, 160)},
        {GNToastSettings::kGravityBottom, GNPoint(), 0, 0, GNPoint(240, 45)},
        {GNToastSettings::kGravityBottom, GNPoint(), 10, 5, GNPoint(250, 40)},
        {7, GNPoint(100, 50), 10, 5, GNPoint(110, 265)},
    };
    for (const Case& c : cases) {
        GNToast::makeText("Where")->setPostion(c.position)->setGravity(c.gravity, c.left, c.top)->show();
        GNNodeRGBA* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->getPosition().x, c.expected.x) << c.gravity;
        EXPECT_FLOAT_EQ(box->getPosition().y, c.expected.y) << c.gravity;
        // The label is the text with 5 points around it, the box 10.
        const GNSize label = labelSizeOf(box);
        EXPECT_FLOAT_EQ(box->getContentSize().width, label.width + 10.0f);
        EXPECT_FLOAT_EQ(box->getContentSize().height, label.height + 10.0f);
    }
    // Text far too long for one line must stop at the box's limits of 300 by 80.
    GNToast::makeText(std::string(200, 'w'))->show();
    EXPECT_LE(shownBox()->getContentSize().width, 300.0f);
    EXPECT_LE(shownBox()->getContentSize().height, 80.0f);
}

TEST_F(GNToastTest, ImagesComeFromTheSettingsForTheirTypeAndWidenTheBox) {
    auto* image = new GNTexture2D();
    const std::vector<unsigned char> pixels(20 * 30 * 4, 255);
    ASSERT_TRUE(image->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 20, 30, GNSize(20, 30)));

    GNToastSettings* shared = GNToastSettings::getSharedSettings();
    shared->setImage(image, GNToastSettings::kImageLocationTop, 7);
    // The plain type refuses an image, and the refused call must also leave the location set by
    // the call before it.
    shared->setImage(image, GNToastSettings::kTypePlain);
    EXPECT_EQ(shared->imageForType(GNToastSettings::kTypePlain), nullptr);
    EXPECT_EQ(shared->getImageLocation(), GNToastSettings::kImageLocationTop);

    GNToast::makeText("Pic")->show(7);
    GNSize text = labelSizeOf(shownBox());
    // Takes off the label's 5 points on each side to get the bare text size that the sums below
    // start from.
    text = GNSize(text.width - 10.0f, text.height - 10.0f);
    EXPECT_FLOAT_EQ(shownBox()->getContentSize().width, std::max(text.width, 20.0f) + 20.0f);
    // With the image on top, 10 points each go above it, between it and the text and below the
    // text, which makes 30 beside the two heights.
    EXPECT_FLOAT_EQ(shownBox()->getContentSize().height, 30.0f + text.height + 30.0f);

    // A copy carries the images; its location is its own from then on.
    GNToast* left = GNToast::makeText("Pic");
    left->theSettings()->setImageLocation(GNToastSettings::kImageLocationLeft);
    left->show(7);
    // Beside the text, the same three gaps of 10 are counted in the width, while the height has
    // just the two outer ones.
    EXPECT_FLOAT_EQ(shownBox()->getContentSize().width, 20.0f + text.width + 30.0f);
    EXPECT_FLOAT_EQ(shownBox()->getContentSize().height, std::max(text.height, 30.0f) + 20.0f);
    EXPECT_EQ(shared->getImageLocation(), GNToastSettings::kImageLocationTop);

    // No image is stored for type 8, so the box falls back to the text with 10 points around it.
    GNToast::makeText("Pic")->show(8);
    EXPECT_FLOAT_EQ(shownBox()->getContentSize().width, text.width + 20.0f);

    // The shared settings live on after this test; an image left there would widen boxes of type 7
    // in later tests.
    shared->getImages()->removeAllObjects();
    image->release();
}

TEST_F(GNToastTest, BoxIsTranslucentBlackAndATouchOnItHidesIt) {
    GNToast::makeText("Touch me")->show();
    // Six frames, 0.3 seconds, let the fade in finish, so the pixel below is measured at full
    // opacity.
    stepper->step(6);
    GNNodeRGBA* box = shownBox();
    ASSERT_EQ(box->getOpacity(), 255);
    const std::vector<uint8_t> pixels = visitOver(notifications(), 1.0f, 1.0f, 1.0f, "toast");
    // A corner of the box, away from the text: 30 % of the white behind it.
    const GNPoint corner(box->getPosition().x - box->getContentSize().width / 2 + 2,
                         box->getPosition().y - box->getContentSize().height / 2 + 2);
    const kmtest::Rgba inside = pixelAt(pixels, static_cast<int>(corner.x), static_cast<int>(corner.y));
    // 30 % of 255 is 76.5, hence 77. The corner read is 2 points inside the box, while the label
    // starts 5 points in.
    EXPECT_NEAR(inside[0], 77, 3);
    EXPECT_EQ(pixelAt(pixels, 5, 5), (kmtest::Rgba{255, 255, 255, 255}));

    touch(5, 5);
    // Two frames would already show a fade that had begun, since the opacity would be below 255.
    stepper->step(2);
    EXPECT_EQ(box->getOpacity(), 255) << "a touch beside the box leaves it";
    touch(box->getPosition().x, box->getPosition().y);
    stepper->step(6);
    EXPECT_EQ(box->getOpacity(), 0);
}
