#include "gannet/platform/GNEGLView.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <utility>

using namespace gannet;

namespace {

// Sizes compared whole, printed as pairs.
std::pair<float, float> xy(const GNSize& size) {
    return {size.width, size.height};
}

// The shared view is process-wide and the platform window hands it touches: every test leaves a fresh one.
class GNEGLViewTest : public testing::Test {
protected:
    void SetUp() override {
        window = &kmtest::GLTestContext::current();
        GNEGLView::purgeSharedOpenGLView();
    }
    void TearDown() override { GNEGLView::purgeSharedOpenGLView(); }

    GNPlatformWindow* window = nullptr;
};

} // namespace

TEST_F(GNEGLViewTest, SharedViewTakesThePlatformWindowSize) {
    GNEGLView* view = GNEGLView::sharedOpenGLView();
    EXPECT_EQ(GNEGLView::sharedOpenGLView(), view);
    EXPECT_EQ(xy(view->getFrameSize()), xy(GNSize(window->getWidth(), window->getHeight())));
    EXPECT_EQ(xy(view->getDesignResolutionSize()), xy(GNSize(480, 320)));
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_TRUE(view->isOpenGLReady());
}

TEST_F(GNEGLViewTest, ContentScaleFactorSetsBothScales) {
    GNEGLView* view = GNEGLView::sharedOpenGLView();
    EXPECT_TRUE(view->setContentScaleFactor(2.0f));
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getScaleY(), 2.0f);
}

TEST_F(GNEGLViewTest, KeyboardStateMovesTheFirstResponder) {
    GNEGLView* view = GNEGLView::sharedOpenGLView();
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(window->isFirstResponder());
    view->setIMEKeyboardState(false);
    EXPECT_FALSE(window->isFirstResponder());
    // Deliver the keyboard notifications now, so none waits for a later test.
    window->pollEvents();
}

TEST_F(GNEGLViewTest, SharedViewDestroyedByTheDirectorIsNotHandedOutAgain) {
    auto* replacement = new kmtest::TestGLView(480, 320);
    {
        kmtest::FrameStepper stepper;
        GNEGLView* first = GNEGLView::sharedOpenGLView();
        GNDirector::sharedDirector()->setOpenGLView(first);
        first->setContentScaleFactor(3.0f);
        GNDirector::sharedDirector()->setOpenGLView(replacement);

        // A new view (ASan reports a use of the destroyed one).
        EXPECT_EQ(GNEGLView::sharedOpenGLView()->getScaleX(), 1.0f);
    }
    delete replacement;
}
