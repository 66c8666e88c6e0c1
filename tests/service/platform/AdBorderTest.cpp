// The banner frame as a geometry and touch model: where the frame, the banners and the remove-ads button
// sit, which offline picture it takes, the button's spinner, and what touches report.
#include "service/platform/AdBorder.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNImage.h"
#include "service/ads/AdManager.h"
#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformServiceClass.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvinternal::AdBorder;
using mvinternal::PlatformView;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The button picture is written at this size and the expected button frames use the same numbers,
// so the button must take its size from its picture.
constexpr float kButtonWidth = 24.0f;
constexpr float kButtonHeight = 16.0f;

// Compares exactly, without a tolerance; the positions and sizes expected here are whole numbers
// or are computed the same way on both sides.
struct Rect {
    float x, y, width, height;
    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// The result is relative to the view's parent: a banner at x 80 is 80 from the left edge of its
// frame, not of the screen.
Rect rectOf(const PlatformView* view) {
    const gannet::GNRect& frame = view->getFrame();
    return {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
}

// GoogleTest finds this through the namespace of Rect and then prints the four numbers when a
// comparison fails, instead of raw bytes.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

// Keeps the module id of each press in order, repeats included, so a test can tell two presses
// from one. The other events are ignored.
class PressDelegate : public mvutil::AdDelegate {
public:
    void onRequestAdSuccess(const std::string&) override {}
    void onRequestAdFailure(const std::string&, int32_t) override {}
    void onPresentAd(const std::string&) override {}
    void onDismissAd(const std::string&) override {}
    void onLeaveApplication(const std::string&) override {}
    void onPressRemoveAdButton(const std::string& moduleId) override { presses.push_back(moduleId); }
    std::vector<std::string> presses;
};

class AdBorderTest : public testing::Test {
protected:
    void SetUp() override {
        // The pool is pushed before any view or image is made and purged last in TearDown, after
        // the views have left the root view.
        gannet::GNPoolManager::sharedPoolManager()->push();
        kmtest::GLTestContext::current();
        writePicture("RemoveAdsButton.png", static_cast<int>(kButtonWidth), static_cast<int>(kButtonHeight));
        writePicture("RemoveAdsSpinner.png", 16, 16);
        writePicture("offline_banner_320x50.png", 320, 50);
        writePicture("offline_banner_468x60.png", 468, 60);
        writePicture("offline_banner_728x90.png", 728, 90);
    }
    void TearDown() override {
        for (PlatformView* view : mvinternal::FrameworkWrapper::getRootView()->getSubviews()) {
            view->removeFromSuperview();
        }
        // Presses are delivered through this queue, so what is still waiting runs while the
        // manager exists.
        mvutil::Framework::runMainThreadTasks();
        mvutil::AdManager::purgeSharedInstance();
        gannet::GNPoolManager::purgePoolManager();
    }

    void writePicture(const std::string& name, int width, int height) {
        // Four bytes for each pixel: the 320 x 50 picture takes 64000 bytes. The content does not
        // matter to the tests, just the size and the file name.
        std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 0x80);
        auto* image = new gannet::GNImage();
        // A fatal assertion in a helper leaves the helper alone; SetUp would go on to the next
        // picture with the failure recorded.
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, width, height, 8));
        ASSERT_TRUE(image->saveToFile(folders.resourcePath(name).c_str(), false));
        image->release();
    }

    // The colour is alpha, red, green, blue, so 0xFF102030 is opaque with red 16 and blue 48.
    // "MyAds" is the module id that presses must report.
    static AdBorder* border(const gannet::GNSize& banner, const std::string& anchor, int32_t borderHeight,
                            const std::string& address = "") {
        return AdBorder::createWithSize(banner, anchor, "0xFF102030", borderHeight, address, "MyAds");
    }

    kmtest::ResourceFolders folders;
};

// The root view is 480 x 320. With a border the frame spans its full width and is banner plus
// border high, 50 + 10 = 60, so at the bottom it starts at y 260. The banner lies against the
// anchored edge, leaving the strip on the inner side. With a zero or negative border the frame is
// just the banner: centred, it sits at (480 - 320) / 2 = 80 and (320 - 50) / 2 = 135.
TEST_F(AdBorderTest, TheFrameSitsAtItsAnchorWithTheBannersAndTheButtonInside) {
    const float inset = static_cast<float>(AdBorder::getButtonInset());
    struct Case {
        const char* anchor;
        int32_t borderHeight;
        // 0 is left, 1 is right and 2 is centred, which is also the result when the anchor names
        // no side.
        int32_t horizontal;
        // 0 is top, 1 is bottom and 2 is the middle. Anchor words are matched in either letter
        // case, and "Left|TOP" shows that a space between them is not required.
        int32_t vertical;
        Rect frame;
        Rect banner;
        // Left empty for the cases without a border, where no button exists and this value is not
        // compared.
        Rect button;
    } const cases[] = {
        {"bottom",
         10,
         2,
         1,
         {0, 260, 480, 60},
         {80, 10, 320, 50},
         {480 - kButtonWidth - inset, 60 - kButtonHeight - inset, kButtonWidth, kButtonHeight}},
        {"tOp RiGhT", 0, 1, 0, {160, 0, 320, 50}, {0, 0, 320, 50}, {}},
        {"Left|TOP", 10, 0, 0, {0, 0, 480, 60}, {0, 0, 320, 50}, {0, inset, kButtonWidth, kButtonHeight}},
        {"bottom right",
         10,
         1,
         1,
         {0, 260, 480, 60},
         {160, 10, 320, 50},
         {inset, 60 - kButtonHeight - inset, kButtonWidth, kButtonHeight}},
        {"middle", -5, 2, 2, {80, 135, 320, 50}, {0, 0, 320, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        AdBorder* frame = border(gannet::GNSize(320, 50), c.anchor, c.borderHeight);
        EXPECT_EQ(frame->getSuperview(), mvinternal::FrameworkWrapper::getRootView());
        EXPECT_EQ(frame->getHorizontalAlignment(), c.horizontal);
        EXPECT_EQ(frame->getVerticalAlignment(), c.vertical);
        EXPECT_EQ(rectOf(frame), c.frame);
        EXPECT_EQ(rectOf(frame->getOfflineBanner()), c.banner);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_FALSE(frame->isUserInteractionEnabled());
        // The view starts at (5, 5), away from every expected position, so the check below proves
        // that setAdView moves it into the banner's place.
        auto* adView = new PlatformView(gannet::GNRect(5, 5, 320, 50));
        frame->setAdView(adView);
        // Gives up the creator's reference; the frame must hold its own, because the view is read
        // again on the next line.
        adView->release();
        EXPECT_EQ(rectOf(frame->getAdView()), c.banner);
        if (c.borderHeight > 0) {
            ASSERT_NE(frame->getRemoveAdButton(), nullptr);
            EXPECT_EQ(rectOf(frame->getRemoveAdButton()), c.button);
            EXPECT_EQ(frame->getBackgroundColor().alpha, 1.0f);
            EXPECT_EQ(frame->getBackgroundColor().red, 16.0f / 255.0f);
            EXPECT_EQ(frame->getBackgroundColor().blue, 48.0f / 255.0f);
        } else {
            EXPECT_EQ(frame->getRemoveAdButton(), nullptr);
            // The background is painted for the strip; without one the frame stays fully
            // transparent although a colour was given.
            EXPECT_EQ(frame->getBackgroundColor().alpha, 0.0f);
            // Without a button the spinner requests do nothing.
            frame->startRemoveAdButtonAnimation();
            frame->stopRemoveAdButtonAnimation(false);
        }
        frame->removeFromSuperview();
    }
}

// The distance is the width difference plus the height difference. For 300 x 250 against 320 x 50
// that is 20 + 200 = 220. For 394 x 55 the first two sizes both give 74 + 5 = 79, so the
// comparison must be strict for the earlier one to win.
TEST_F(AdBorderTest, TheOfflinePictureIsTheNearestStandardSizeTheFirstOfEqualOnes) {
    struct Case {
        float width, height;
        const char* picture;
    } const cases[] = {
        {300, 250, "offline_banner_320x50.png"}, // 220 against 358 and 588
        {468, 60, "offline_banner_468x60.png"},    {728, 90, "offline_banner_728x90.png"},
        {394, 55, "offline_banner_320x50.png"}, // 79 against 79: the first wins
        {2000, 2000, "offline_banner_728x90.png"},
    };
    for (const Case& c : cases) {
        AdBorder* frame = border(gannet::GNSize(c.width, c.height), "top", 0);
        EXPECT_EQ(frame->getOfflineBannerImage().getName(), c.picture) << c.width << " x " << c.height;
        frame->removeFromSuperview();
    }
    AdBorder* frame = border(gannet::GNSize(300, 250), "top", 0);
    EXPECT_TRUE(frame->getOfflineBanner()->getImage().isLoaded());
    // The picture keeps its own width of 320 even though a 300 wide banner was asked for.
    EXPECT_EQ(rectOf(frame->getOfflineBanner()).width, 320.0f);
}

TEST_F(AdBorderTest, TheSpinnerStartsOnceAndStopsOnlyWhileSpinning) {
    // The frame itself is not kept here; its place in the root view keeps it and the button alive.
    mvinternal::RemoveAdButton* button = border(gannet::GNSize(320, 50), "bottom", 10)->getRemoveAdButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getImage().getName(), "RemoveAdsButton");
    // With false a running spinner would end with the button hidden. Nothing spins yet, so the
    // call must leave the button visible.
    button->stopSpinnerAnimation(false);
    EXPECT_FALSE(button->isHidden());

    button->startSpinnerAnimation();
    button->startSpinnerAnimation();
    EXPECT_EQ(button->getAnimationCount(), 1u);
    const PlatformView::Animation* rotation = button->getAnimation("rotation");
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->keyPath, "transform.rotation");
    // One full turn, two pi in single precision. The repeat count below is the largest finite
    // float, so in practice the spinner turns until it is stopped.
    EXPECT_EQ(rotation->toValue, 6.2831855f);
    EXPECT_EQ(rotation->duration, 0.75f);
    EXPECT_EQ(rotation->repeatCount, 3.4028235e38f);
    EXPECT_EQ(button->getImage().getName(), "RemoveAdsSpinner");
    // While it spins the button takes no touches, so a second press cannot be made.
    EXPECT_FALSE(button->isUserInteractionEnabled());

    button->stopSpinnerAnimation(true);
    EXPECT_EQ(button->getAnimationCount(), 0u);
    EXPECT_EQ(button->getImage().getName(), "RemoveAdsButton");
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_FALSE(button->isHidden());
    button->startSpinnerAnimation();
    // The argument decides what remains after the stop: true brings the button back, false hides
    // it.
    button->stopSpinnerAnimation(false);
    EXPECT_TRUE(button->isHidden());
}

TEST_F(AdBorderTest, TouchesOnTheStripAndTheButtonReportThePressAndTheOfflineBannerOpensItsAddress) {
    mvutil::AdManager* ads = mvutil::AdManager::sharedInstance();
    ads->initModules();
    // Ties the platform side to this manager's receiver id, which has to be in place before a
    // touch so that the press can reach the delegate.
    mvinternal::PlatformServiceClass::named("AdManager").configure(ads->getReceiverId());
    PressDelegate delegate;
    ads->addDelegate(&delegate, "");
    kmtest::RecordingUrlOpener opener;
    // For the rest of the test addresses go to the recorder instead of being opened.
    kmtest::ScopedSeam<mvinternal::UrlOpener> seam(&opener);
    PlatformView* root = mvinternal::FrameworkWrapper::getRootView();

    AdBorder* frame = border(gannet::GNSize(320, 50), "bottom", 10, "https://example.invalid/game");
    // A hidden frame takes no touch.
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(10, 300)), root);
    frame->setVisible(true);
    // The frame covers y 260 to 320 and its banner x 80 to 400 from y 270 down. (10, 265) misses
    // both banner and button and lands on the strip, (470, 310) is in the button's corner and
    // (240, 290) is on the banner.
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(10, 265)), frame);
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(470, 310)), frame->getRemoveAdButton());
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(240, 290)), frame->getOfflineBanner());
    // Presses are queued and not delivered from inside the touch, so the delegate hears nothing
    // until the tasks run.
    EXPECT_TRUE(delegate.presses.empty());
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(delegate.presses, ElementsAre("MyAds", "MyAds"));
    EXPECT_THAT(opener.opened, ElementsAre("https://example.invalid/game"));

    // A received banner takes the offline banner's place and its touches.
    auto* adView = new PlatformView();
    frame->setAdView(adView);
    adView->release();
    frame->adReceived();
    EXPECT_TRUE(frame->getOfflineBanner()->isHidden());
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(240, 290)), adView);
    // After a failure the offline banner is back and takes touches again; the touch below accounts
    // for the second opened address checked at the end.
    frame->adFailed();
    EXPECT_TRUE(adView->isHidden());
    EXPECT_EQ(root->sendTouch(gannet::GNPoint(240, 290)), frame->getOfflineBanner());
    frame->removeFromSuperview();

    // Only web addresses open; none given is the maker's site.
    kmtest::LogCapture capture;
    AdBorder* local = border(gannet::GNSize(320, 50), "top", 0, "file:///etc/passwd");
    local->setVisible(true);
    // The touch goes straight to this frame, so the point is in its own coordinates, inside the
    // 320 x 50 banner.
    local->sendTouch(gannet::GNPoint(100, 20));
    EXPECT_THAT(capture.take(), HasSubstr("Warning: The offline banner opens no address \"file:///etc/passwd\""));
    EXPECT_EQ(border(gannet::GNSize(320, 50), "top", 0)->getOfflineBanner()->getOfflineBannerUrl(),
              mvinternal::MVOfflineBanner::kDefaultAddress);
    EXPECT_THAT(opener.opened, ElementsAre("https://example.invalid/game", "https://example.invalid/game"));
    // The delegate lives on this function's stack, so the manager has to let go of it before the
    // test returns.
    ads->removeDelegate(&delegate, "");
}

} // namespace
