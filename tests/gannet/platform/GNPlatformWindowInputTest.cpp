// Touches, keyboard and text input of the platform view, and its layout.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/EGLTouchDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/platform/GNTextInputHandler.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/PlatformInputRecorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using kmtest::KeyboardEventRecord;

namespace {

// Puts recorders behind the window that all tests share: touches given to the window show up in
// mTouches, text and keyboard events in mText. Because the window outlives each test, whatever a
// test changes in it has to be undone.
class PlatformInputTest : public testing::Test {
protected:
    void SetUp() override {
        mWindow = &kmtest::GLTestContext::current();
        GNEGLView::purgeSharedOpenGLView();
        GNEGLViewProtocol::resetTouches();
        mView = GNEGLView::sharedOpenGLView();
        mView->setTouchDelegate(&mTouches);
        GNPlatformWindow::setTextInputHandler(&mText);
        // The test window lives for the whole process and keeps the last will-show notification.
        mWindow->setKeyboardShowNotification(nullptr);
    }
    void TearDown() override {
        // Giving up the keyboard only queues its notifications. They are polled while the text
        // handler is still set, so they end in this test's recorder and none is left for the next
        // one.
        mWindow->resignFirstResponder();
        mWindow->pollEvents();
        // Both recorders die with the fixture, so the window and the view have to forget them
        // here.
        GNPlatformWindow::setTextInputHandler(nullptr);
        mView->setTouchDelegate(nullptr);
        GNEGLViewProtocol::resetTouches();
        GNEGLView::purgeSharedOpenGLView();
    }

    // Makes touches with consecutive ids, 10 points apart in x and all at y 5. For example,
    // fingers(2, 7) gives id 7 at (0, 5) and id 8 at (10, 5).
    static std::vector<GNPlatformTouch> fingers(int count, intptr_t firstID) {
        std::vector<GNPlatformTouch> touches(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            touches[static_cast<size_t>(i)].id = firstID + i;
            touches[static_cast<size_t>(i)].x = static_cast<float>(10 * i);
            touches[static_cast<size_t>(i)].y = 5.0f;
        }
        return touches;
    }

    GNPlatformWindow* mWindow = nullptr;
    GNEGLView* mView = nullptr;
    kmtest::TouchRecorder mTouches;
    kmtest::TextInputRecorder mText;
};

} // namespace

// The platform's ids 100 to 115 are mapped to small ids given out in order, and there are only
// fifteen of those. The last finger finds none free.
TEST_F(PlatformInputTest, SixteenFingersGiveIdsZeroToFourteenAndTheSixteenthIsSilent) {
    const std::vector<GNPlatformTouch> touches = fingers(16, 100);
    for (const GNPlatformTouch& touch : touches) {
        // One call for each finger, so that each id shows up in an event of its own.
        mWindow->touchesBegan(&touch, 1);
    }
    ASSERT_EQ(mTouches.events.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(mTouches.events[i].phase, 'b');
        EXPECT_EQ(mTouches.events[i].ids, std::vector<int>{static_cast<int>(i)});
    }
    mTouches.events.clear();
    mWindow->touchesMoved(&touches[15], 1);
    EXPECT_TRUE(mTouches.events.empty());
    // Unlike its begin and its move, the end of the finger without an id does reach the delegate,
    // as an event with an empty list. Delegates have to cope with that.
    mWindow->touchesEnded(&touches[15], 1);
    ASSERT_EQ(mTouches.events.size(), 1u);
    EXPECT_TRUE(mTouches.events[0].ids.empty());
}

// This is the limit of ten touches for one call, separate from the fifteen ids that can be in use
// at once. Cancelling all twelve likewise reports only ten.
TEST_F(PlatformInputTest, AnEventOfTwelveTouchesHandsOverTheFirstTen) {
    const std::vector<GNPlatformTouch> touches = fingers(12, 1);
    mWindow->touchesBegan(touches.data(), 12);
    ASSERT_EQ(mTouches.events.size(), 1u);
    EXPECT_EQ(mTouches.events[0].ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    mWindow->touchesCancelled(touches.data(), 12);
    ASSERT_EQ(mTouches.events.size(), 2u);
    EXPECT_EQ(mTouches.events[1].phase, 'c');
    EXPECT_EQ(mTouches.events[1].ids.size(), 10u);
}

TEST_F(PlatformInputTest, TouchesReachTheViewInPixelsWithTheOriginAtTheTopLeft) {
    GNPlatformTouch touch;
    touch.id = 42;
    touch.x = 88.0f;
    touch.y = 40.0f;
    mWindow->touchesBegan(&touch, 1);
    touch.x = 90.0f;
    mWindow->touchesMoved(&touch, 1);
    mWindow->touchesEnded(&touch, 1);
    ASSERT_EQ(mTouches.events.size(), 3u);
    // The braces build the string from three single chars.
    const std::string phases{mTouches.events[0].phase, mTouches.events[1].phase, mTouches.events[2].phase};
    EXPECT_EQ(phases, "bme");
    // The view and the surface have the same size here, so the position comes through unchanged. A
    // flipped y would be 280 instead of 40.
    EXPECT_FLOAT_EQ(mTouches.events[0].points[0].x, 88.0f);
    EXPECT_FLOAT_EQ(mTouches.events[0].points[0].y, 40.0f);
    EXPECT_FLOAT_EQ(mTouches.events[1].points[0].x, 90.0f);
    // A null pointer, a count of zero and a negative count are each ignored, without even an empty
    // event.
    mWindow->touchesBegan(nullptr, 3);
    mWindow->touchesBegan(&touch, 0);
    mWindow->touchesBegan(&touch, -1);
    EXPECT_EQ(mTouches.events.size(), 3u);
}

TEST_F(PlatformInputTest, KeyboardComesAsAnEmptyRectangleAtTheBottomAtTheNextPoll) {
    // The window answers false here and yet accepts the role on the next line, so the answer must
    // not be used as a condition for asking.
    EXPECT_FALSE(mWindow->canBecomeFirstResponder());
    EXPECT_TRUE(mWindow->becomeFirstResponder());
    // Asking a second time succeeds too but queues nothing more: the poll below brings one pair of
    // events, not two.
    EXPECT_TRUE(mWindow->becomeFirstResponder());
    EXPECT_TRUE(mWindow->isFirstResponder());
    // Nothing is reported from inside the call itself; the handler hears of the keyboard at the
    // next poll.
    EXPECT_TRUE(mText.keyboard.empty());
    mWindow->pollEvents();
    ASSERT_EQ(mText.keyboard.size(), 2u);
    EXPECT_EQ(mText.keyboard[0].name, "willShow");
    EXPECT_EQ(mText.keyboard[1].name, "didShow");
    for (const KeyboardEventRecord& event : mText.keyboard) {
        // An empty rectangle at the very bottom of the view gets y 0 once the y axis is turned to
        // point up.
        EXPECT_TRUE(event.info.end.equals(GNRect(0, 0, 0, 0))) << event.info.end.origin.y;
        EXPECT_TRUE(event.info.begin.equals(GNRect(0, 0, 0, 0)));
    }
    EXPECT_TRUE(mWindow->isKeyboardShown());
    // The will-show notification is kept by the window, to be posted again when the user goes to
    // another text field.
    ASSERT_NE(mWindow->keyboardShowNotification(), nullptr);

    EXPECT_TRUE(mWindow->resignFirstResponder());
    mWindow->pollEvents();
    ASSERT_EQ(mText.keyboard.size(), 4u);
    EXPECT_EQ(mText.keyboard[2].name, "willHide");
    EXPECT_EQ(mText.keyboard[3].name, "didHide");
    EXPECT_FALSE(mWindow->isKeyboardShown());
    EXPECT_TRUE(mWindow->caretRect().equals(GNRect()));
}

// Touches are held back once the keyboard counts as shown, and that takes the poll as well as the
// request.
TEST_F(PlatformInputTest, WhileTheKeyboardIsShownTouchesDoNotReachTheEngine) {
    mWindow->becomeFirstResponder();
    mWindow->pollEvents();
    const std::vector<GNPlatformTouch> touches = fingers(2, 7);
    mWindow->touchesBegan(touches.data(), 2);
    mWindow->touchesMoved(touches.data(), 2);
    mWindow->touchesEnded(touches.data(), 2);
    EXPECT_TRUE(mTouches.events.empty());
    mWindow->resignFirstResponder();
    mWindow->pollEvents();
    // With the keyboard gone touches pass again, and the ones swallowed before do not turn up
    // late.
    mWindow->touchesBegan(touches.data(), 2);
    EXPECT_EQ(mTouches.events.size(), 1u);
}

TEST_F(PlatformInputTest, KeyboardFramesAreFlippedAndGivenInDesignPoints) {
    // A keyboard 216 points high at the bottom of the 320-point view.
    GNKeyboardNotification notification;
    notification.name = GNKeyboardNotificationName::DidShow;
    notification.beginFrame = GNRect(0, 320, 320, 216);
    notification.endFrame = GNRect(0, 104, 320, 216);
    notification.duration = 0.25f;
    {
        kmtest::LogCapture log;
        mWindow->onKeyboardNotification(notification);
        EXPECT_EQ(log.take(), "Gannet: offestY = 0.000000\n");
    }
    ASSERT_EQ(mText.keyboard.size(), 1u);
    // The platform counts y from the top and the engine from the bottom, so the new y is 320 - 104
    // - 216 = 0. The begin frame lies just below the view and gives 320 - 320 - 216 = -216.
    EXPECT_TRUE(mText.keyboard[0].info.end.equals(GNRect(0, 0, 320, 216)));
    EXPECT_TRUE(mText.keyboard[0].info.begin.equals(GNRect(0, -216, 320, 216)));
    EXPECT_FLOAT_EQ(mText.keyboard[0].info.duration, 0.25f);
    EXPECT_TRUE(mWindow->isKeyboardShown());

    // A no-border design 240 x 240 on the 480 x 320 surface: scale 2, the viewport starts 80 pixels low.
    {
        kmtest::LogCapture log;
        // No-border takes the larger of 480 / 240 = 2 and 320 / 240, so the design covers 480
        // pixels of height on a surface of 320, and the viewport starts at (320 - 480) / 2 = -80.
        mView->setDesignResolutionSize(240, 240, kResolutionNoBorder);
        mWindow->onKeyboardNotification(notification);
        EXPECT_NE(log.take().find("Gannet: offestY = -80.000000\n"), std::string::npos);
    }
    ASSERT_EQ(mText.keyboard.size(), 2u);
    // In design points the width is 320 / 2 = 160 and y is (0 - 80) / 2 = -40. The 80 hidden
    // pixels also count in the height: (216 + 80) / 2 = 148.
    EXPECT_TRUE(mText.keyboard[1].info.end.equals(GNRect(0, -40, 160, 148)));

    // Besides being checked, the hide puts the shared window back to "not shown"; otherwise it
    // would go on swallowing touches in later tests.
    notification.name = GNKeyboardNotificationName::DidHide;
    mWindow->onKeyboardNotification(notification);
    EXPECT_FALSE(mWindow->isKeyboardShown());
}

TEST_F(PlatformInputTest, KeptWillShowNotificationIsPostedAgainForAnotherTextField) {
    // SetUp cleared the kept notification, so there is nothing to post yet and the call has no
    // effect.
    mWindow->doAnimationWhenAnotherEditBeClicked();
    mWindow->pollEvents();
    EXPECT_TRUE(mText.keyboard.empty());
    mWindow->becomeFirstResponder();
    mWindow->pollEvents();
    mText.keyboard.clear();
    mWindow->doAnimationWhenAnotherEditBeClicked();
    mWindow->pollEvents();
    // Only the will-show comes again, without a did-show, because the keyboard is already up.
    ASSERT_EQ(mText.keyboard.size(), 1u);
    EXPECT_EQ(mText.keyboard[0].name, "willShow");
}

TEST_F(PlatformInputTest, ViewMovesUpByTheDistanceForTheKeyboardButNeverDown) {
    const GNRect original = mWindow->getFrame();
    mWindow->doAnimationWhenKeyboardMove(0.3f, 30.0f);
    // The window frame has its y pointing down, so moving up by 30 takes 30 off.
    EXPECT_FLOAT_EQ(mWindow->getFrame().origin.y, original.origin.y - 30.0f);
    EXPECT_TRUE(mWindow->getFrame().size.equals(original.size));
    // The negative distance brings the view back to where it started, which also leaves the shared
    // window in place for other tests.
    mWindow->doAnimationWhenKeyboardMove(0.3f, -30.0f);
    EXPECT_TRUE(mWindow->getFrame().equals(original));
}

TEST_F(PlatformInputTest, TypedTextReachesTheHandlerAsUtf8AndMarkedTextIsDroppedOrTyped) {
    // The length is in bytes, not characters: the second letter takes two bytes, so four letters
    // make 5.
    mWindow->insertText("M\xC3\xB6we", 5);
    ASSERT_EQ(mText.inserted.size(), 1u);
    EXPECT_EQ(mText.inserted[0], "M\xC3\xB6we");

    kmtest::LogCapture log;
    mWindow->setMarkedText("ka");
    EXPECT_TRUE(mWindow->hasMarkedText());
    // Deleting drops the marked text without typing it, and the handler still gets its one delete.
    mWindow->deleteBackward();
    EXPECT_FALSE(mWindow->hasMarkedText());
    EXPECT_EQ(mText.deletes, 1);
    EXPECT_EQ(mText.inserted.size(), 1u);

    mWindow->setMarkedText("\xE3\x81\x8B");
    // Ending the marking types the marked text as if it had been entered. The second call further
    // down finds nothing marked and types nothing.
    mWindow->unmarkText();
    EXPECT_FALSE(mWindow->hasMarkedText());
    ASSERT_EQ(mText.inserted.size(), 2u);
    EXPECT_EQ(mText.inserted[1], "\xE3\x81\x8B");
    mWindow->unmarkText();
    EXPECT_EQ(mText.inserted.size(), 2u);

    mWindow->setMarkedText("x");
    // An empty string clears the marking and does not type the "x".
    mWindow->setMarkedText("");
    EXPECT_FALSE(mWindow->hasMarkedText());
    // Each call to set or end the marking logs one line, even when it changes nothing, while the
    // delete logs none.
    EXPECT_EQ(log.take(),
              "Gannet: setMarkedText\nGannet: setMarkedText\nGannet: unmarkText\nGannet: unmarkText\n"
              "Gannet: setMarkedText\nGannet: setMarkedText\n");
    EXPECT_FALSE(mWindow->hasText());

    // With no handler set, typed text and deletes are dropped and not kept for a later handler.
    GNPlatformWindow::setTextInputHandler(nullptr);
    mWindow->insertText("lost", 4);
    mWindow->deleteBackward();
    EXPECT_EQ(mText.inserted.size(), 2u);
}

TEST(GNPlatformWindowLayoutTest, FirstLayoutTakesTheSurfaceSizeOnceAndDrawsAFrame) {
    kmtest::GLTestContext::current();
    GNWindowOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 200;
    std::string error;
    auto window = GNPlatformWindow::create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    // Creating the window does not lay it out: the surface size stays 0 x 0 until the first poll.
    EXPECT_TRUE(window->surfaceSize().equals(GNSize(0, 0)));

    GNDirector* director = GNDirector::sharedDirector();
    const uint32_t framesBefore = director->getTotalFrames();
    {
        kmtest::LogCapture log;
        // The first poll does the layout, which reads the surface size, logs it and draws exactly
        // one frame.
        EXPECT_TRUE(window->pollEvents());
        EXPECT_NE(log.take().find("Gannet: gannet: surface size: 320x200\n"), std::string::npos);
    }
    EXPECT_TRUE(window->surfaceSize().equals(GNSize(320, 200)));
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
    EXPECT_TRUE(window->convertPointFromViewToSurface(GNPoint(160, 50)).equals(GNPoint(160, 50)));

    // Nothing asked for a layout: no frame.
    window->pollEvents();
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
    // A requested layout draws one more frame even though the size is the same as before.
    window->setNeedsLayout();
    window->pollEvents();
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);
    EXPECT_NE(window->description().find("| size = 320x200>"), std::string::npos);

    // From here on a poll returns false, the sign for a main loop to stop.
    window->removeFromSuperview();
    EXPECT_FALSE(window->pollEvents());
    // The window is destroyed first, and then the test context is taken up again for the tests
    // that follow.
    window.reset();
    kmtest::GLTestContext::current();
}
