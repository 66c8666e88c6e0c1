/*
 * Checks the view's conversions between frame pixels and design points, and what its touch and
 * mouse handlers pass on. A test attaches a view to the director, sets a design resolution, then
 * reads back the view, the director and the GL state, or feeds in pixel positions and inspects
 * what a recording delegate received. Finger ids are tracked statically for all views, so the
 * fixture resets them before and after each test. It also restores the GL state that the tests set
 * directly.
 */
#include "gannet/platform/GNEGLViewProtocol.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/EGLTouchDelegate.h"
#include "gannet/input/GNMouseDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;

namespace {

// Sizes and points compared whole, printed as pairs.
std::pair<float, float> xy(const GNSize& size) {
    return {size.width, size.height};
}
std::pair<float, float> xy(const GNPoint& point) {
    return {point.x, point.y};
}

// Absolute slack for values that come from a division, such as 1136 / 480 written as 2.366667.
// Results that come out whole are compared exactly through xy().
constexpr float kTolerance = 1e-3f;

// Holds copies of the values, so a later move of the same finger cannot change what an earlier
// event recorded.
struct SeenTouch {
    int id;
    GNPoint point;
    GNPoint previous;
    GNPoint start;
};

struct TouchEvent {
    std::string kind;
    std::vector<SeenTouch> touches;
};

// Keeps what each touch set held at the time of the call, ordered by engine id.
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(GNSet* touches, GNEvent* event) override { record("began", touches, event); }
    void touchesMoved(GNSet* touches, GNEvent* event) override { record("moved", touches, event); }
    void touchesEnded(GNSet* touches, GNEvent* event) override { record("ended", touches, event); }
    void touchesCancelled(GNSet* touches, GNEvent* event) override { record("cancelled", touches, event); }

    std::vector<TouchEvent> events;
    // Turns false at the first call that carries an event and stays false. It is also true when no
    // call came at all, so check it together with the event count.
    bool eventWasNull = true;

    // at() throws for an event that never arrived, which fails the test instead of reading past
    // the end.
    std::vector<int> ids(size_t index) const {
        std::vector<int> result;
        for (const SeenTouch& touch : events.at(index).touches) {
            result.push_back(touch.id);
        }
        return result;
    }

private:
    void record(const char* kind, GNSet* touches, GNEvent* event) {
        eventWasNull = eventWasNull && event == nullptr;
        TouchEvent entry{kind, {}};
        for (GNObject* object : *touches) {
            auto* touch = static_cast<GNTouch*>(object);
            entry.touches.push_back({touch->getID(), touch->getLocationInView(),
                                     touch->getPreviousLocationInView(), touch->getStartLocationInView()});
        }
        // Sorting lets the tests index touches by position without depending on the order in which
        // the set yields them.
        std::sort(entry.touches.begin(), entry.touches.end(),
                  [](const SeenTouch& a, const SeenTouch& b) { return a.id < b.id; });
        events.push_back(entry);
    }
};

// All kinds of call go into one list of texts, so a single comparison checks the order, the
// arguments and that nothing extra was sent.
class RecordingMouseDelegate : public GNMouseDelegate {
public:
    bool mouseDown(int button, float x, float y) override {
        calls.push_back("down " + std::to_string(button) + " " + format(x, y));
        return true;
    }
    void mouseUp(int button, float x, float y) override {
        calls.push_back("up " + std::to_string(button) + " " + format(x, y));
    }
    void mouseValue(int32_t value) override { calls.push_back("value " + std::to_string(value)); }
    void mouseMoved(float x, float y) override { calls.push_back("moved " + format(x, y)); }

    std::vector<std::string> calls;

private:
    static std::string format(float x, float y) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.1f,%.1f", x, y);
        return text;
    }
};

void expectRect(const GNRect& actual, float x, float y, float w, float h, const std::string& label) {
    EXPECT_NEAR(actual.origin.x, x, kTolerance) << label;
    EXPECT_NEAR(actual.origin.y, y, kTolerance) << label;
    EXPECT_NEAR(actual.size.width, w, kTolerance) << label;
    EXPECT_NEAR(actual.size.height, h, kTolerance) << label;
}

// Room for four values suits GL_VIEWPORT and GL_SCISSOR_BOX; a state with more values would write
// past the end. Entries that GL does not fill stay -1.
std::vector<GLint> glIntegers(GLenum name) {
    std::vector<GLint> values(4, -1);
    glGetIntegerv(name, values.data());
    return values;
}

class GNEGLViewProtocolTest : public testing::Test {
protected:
    // The context comes first, since the GL calls of the tests and of the view need one to be
    // current.
    void SetUp() override {
        kmtest::GLTestContext::current();
        GNEGLViewProtocol::resetTouches();
    }

    void TearDown() override {
        GNEGLViewProtocol::resetTouches();
        // The director does not destroy its view when it is purged.
        kmtest::FrameStepper::shutDownDirector();
        // Deleted only after the director has shut down, so the director never holds a dead view.
        // The pointer is null in tests that keep their view on the stack, and deleting null does
        // nothing.
        delete attachedView;
        glViewport(0, 0, 480, 320);
        glScissor(0, 0, 480, 320);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        // The raw GL calls above go round the state cache. Without this the cache could take the
        // old blend state for current and skip a call that a later test needs.
        gnGLInvalidateStateCache();
    }

    // A 1136x640 view with the show-all design of 480x320 and the recording delegates.
    kmtest::TestGLView* showAllView() {
        kmtest::TestGLView* view = attach(new kmtest::TestGLView(1136, 640));
        // The scale is the smaller of 1136 / 480 and 640 / 320, so 2, and the 960 pixel wide
        // picture is centred with (1136 - 960) / 2 = 88 pixels on each side. A pixel (x, y) is
        // therefore the point ((x - 88) / 2, y / 2), which the touch and mouse tests below rely
        // on.
        view->setDesignResolutionSize(480, 320, kResolutionShowAll);
        view->setTouchDelegate(&touches);
        return view;
    }

    // The director owns the view from now on and destroys the one it replaces.
    kmtest::TestGLView* attach(kmtest::TestGLView* view) {
        GNDirector::sharedDirector()->setOpenGLView(view);
        attachedView = view;
        return view;
    }

    kmtest::FrameStepper stepper;
    // Only the latest view. A test may attach several in turn, and the replaced ones are no longer
    // the fixture's to delete.
    kmtest::TestGLView* attachedView = nullptr;
    RecordingTouchDelegate touches;
};

// Platform touch events: ids, positions in pixels.
struct Fingers {
    // The three arrays run in parallel, one entry per finger, as the handlers expect them.
    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;

    // Positions follow from the id, so each finger has its own place: id 4 is at pixel (92, 4),
    // which is the point (2, 2) in the show-all view.
    Fingers(std::initializer_list<intptr_t> platformIds) : ids(platformIds) {
        for (intptr_t id : platformIds) {
            xs.push_back(88.0f + static_cast<float>(id));
            ys.push_back(static_cast<float>(id));
        }
    }
    int count() const { return static_cast<int>(ids.size()); }
};

// Fingers is taken by value, so the handler gets writable arrays that belong to this call, even
// when the caller passes a braced list of ids.
void touchBegin(GNEGLViewProtocol* view, Fingers fingers) {
    view->handleTouchesBegin(fingers.count(), fingers.ids.data(), fingers.xs.data(), fingers.ys.data());
}
void touchMove(GNEGLViewProtocol* view, Fingers fingers) {
    view->handleTouchesMove(fingers.count(), fingers.ids.data(), fingers.xs.data(), fingers.ys.data());
}
void touchEnd(GNEGLViewProtocol* view, Fingers fingers) {
    view->handleTouchesEnd(fingers.count(), fingers.ids.data(), fingers.xs.data(), fingers.ys.data());
}
void touchCancel(GNEGLViewProtocol* view, Fingers fingers) {
    view->handleTouchesCancel(fingers.count(), fingers.ids.data(), fingers.xs.data(), fingers.ys.data());
}

} // namespace

// No border takes the larger scale, 1136 / 480 = 2.366667. The picture is then 757.33 pixels high
// and starts at (640 - 757.33) / 2 = -58.67. Of the 320 design points 640 / 2.366667 = 270.42 are
// visible, starting at (320 - 270.42) / 2 = 24.79.
TEST_F(GNEGLViewProtocolTest, DesignResolutionPoliciesGiveScalesViewportAndVisibleArea) {
    struct Case {
        const char* name;
        float frameWidth, frameHeight;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        GNRect viewport;
        GNSize designSize;
        GNSize visibleSize;
        GNPoint visibleOrigin;
        // What the director's viewport of the whole design area gives in GL pixels.
        std::vector<GLint> glViewport;
    };
    // The fixed policies keep one design side and round the other up to a whole point. Fixed width
    // gives 640 / 2.366667 = 270.42, so 271, and 271 points scaled back are 641.4 pixels, which is
    // why the GL height is 641 and not 640. In the 4:3 case 2048 / 4.8 = 426.67 becomes 427. GL
    // values are cut toward zero, so -58.67 turns into -58.
    const Case cases[] = {
        {"exact fit",
         1136,
         640,
         kResolutionExactFit,
         2.366667f,
         2.0f,
         GNRect(0, 0, 1136, 640),
         GNSize(480, 320),
         GNSize(480, 320),
         GNPoint(0, 0),
         {0, 0, 1136, 640}},
        {"no border",
         1136,
         640,
         kResolutionNoBorder,
         2.366667f,
         2.366667f,
         GNRect(0, -58.6667f, 1136, 757.3333f),
         GNSize(480, 320),
         GNSize(480, 270.4225f),
         GNPoint(0, 24.7887f),
         {0, -58, 1136, 757}},
        {"show all",
         1136,
         640,
         kResolutionShowAll,
         2.0f,
         2.0f,
         GNRect(88, 0, 960, 640),
         GNSize(480, 320),
         GNSize(480, 320),
         GNPoint(0, 0),
         {88, 0, 960, 640}},
        {"fixed height",
         1136,
         640,
         kResolutionFixedHeight,
         2.0f,
         2.0f,
         GNRect(0, 0, 1136, 640),
         GNSize(568, 320),
         GNSize(568, 320),
         GNPoint(0, 0),
         {0, 0, 1136, 640}},
        {"fixed width",
         1136,
         640,
         kResolutionFixedWidth,
         2.366667f,
         2.366667f,
         GNRect(0, 0, 1136, 640),
         GNSize(480, 271),
         GNSize(480, 271),
         GNPoint(0, 0),
         {0, 0, 1136, 641}},
        // The viewport is the frame width itself, not the rounded-up design width (2049.6) times the scale.
        {"fixed height 4:3",
         2048,
         1536,
         kResolutionFixedHeight,
         4.8f,
         4.8f,
         GNRect(0, 0, 2048, 1536),
         GNSize(427, 320),
         GNSize(427, 320),
         GNPoint(0, 0),
         {0, 0, 2049, 1536}},
    };
    for (const Case& c : cases) {
        // A fresh view for each row, so no scale or policy carries over. The frame size differs in
        // the last row as well.
        kmtest::TestGLView* view = attach(new kmtest::TestGLView(c.frameWidth, c.frameHeight));
        view->setDesignResolutionSize(480, 320, c.policy);

        EXPECT_EQ(view->getResolutionPolicy(), c.policy) << c.name;
        EXPECT_NEAR(view->getScaleX(), c.scaleX, kTolerance) << c.name;
        EXPECT_NEAR(view->getScaleY(), c.scaleY, kTolerance) << c.name;
        expectRect(view->getViewPortRect(), c.viewport.origin.x, c.viewport.origin.y, c.viewport.size.width,
                   c.viewport.size.height, c.name);
        // Exact comparison works here because the design sizes are whole numbers, after rounding
        // up where a policy computes one.
        EXPECT_EQ(xy(view->getDesignResolutionSize()), xy(c.designSize)) << c.name;
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleSize.width, kTolerance) << c.name;
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleSize.height, kTolerance) << c.name;
        EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleOrigin.x, kTolerance) << c.name;
        EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleOrigin.y, kTolerance) << c.name;
        EXPECT_EQ(xy(view->getFrameSize()), xy(GNSize(c.frameWidth, c.frameHeight))) << c.name;

        // The director follows: window size = design size, and its viewport is set anew.
        EXPECT_EQ(xy(GNDirector::sharedDirector()->getWinSize()), xy(c.designSize)) << c.name;
        EXPECT_EQ(glIntegers(GL_VIEWPORT), c.glViewport) << c.name;
    }
}

// The failed assertion only logs, so execution goes on and each axis gets its own scale as with
// exact fit. The unknown policy is still stored.
TEST_F(GNEGLViewProtocolTest, UnknownPolicyAssertsThenFitsExactly) {
    kmtest::TestGLView* view = attach(new kmtest::TestGLView(1136, 640));
    // Must exist before the call, as the assertion text is written while the design resolution is
    // being set.
    kmtest::LogCapture capture;
    view->setDesignResolutionSize(480, 320, kResolutionUnKnown);
    EXPECT_NE(capture.take().find("Gannet: Error: Assert failed: should set resolutionPolicy"),
              std::string::npos);
    EXPECT_NEAR(view->getScaleX(), 2.366667f, kTolerance);
    EXPECT_NEAR(view->getScaleY(), 2.0f, kTolerance);
    expectRect(view->getViewPortRect(), 0, 0, 1136, 640, "unknown");
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionUnKnown);
}

// A zero side is refused as a whole. The call asks for exact fit on a view that shows all, so even
// a partly applied change would show: the policy would differ, or the horizontal scale would be
// 2.3667 instead of 2.
TEST_F(GNEGLViewProtocolTest, ZeroDesignSideChangesNothing) {
    kmtest::TestGLView* view = showAllView();
    const GNSize windowSize = GNDirector::sharedDirector()->getWinSize();
    for (GNSize design : {GNSize(0, 320), GNSize(480, 0)}) {
        view->setDesignResolutionSize(design.width, design.height, kResolutionExactFit);
        EXPECT_EQ(view->getResolutionPolicy(), kResolutionShowAll);
        EXPECT_EQ(xy(view->getDesignResolutionSize()), xy(GNSize(480, 320)));
        EXPECT_EQ(view->getScaleX(), 2.0f);
        expectRect(view->getViewPortRect(), 88, 0, 960, 640, "zero side");
        EXPECT_EQ(xy(GNDirector::sharedDirector()->getWinSize()), xy(windowSize));
    }
}

// This view is not attached to the director. Until a design resolution is set, the design size
// follows the frame, also when the frame size changes later.
TEST_F(GNEGLViewProtocolTest, NewViewStartsUnscaledWithFrameAsDesign) {
    kmtest::TestGLView view(1136, 640);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_EQ(view.getScaleY(), 1.0f);
    EXPECT_EQ(xy(view.getDesignResolutionSize()), xy(GNSize(1136, 640)));
    EXPECT_EQ(xy(view.getVisibleSize()), xy(GNSize(1136, 640)));
    EXPECT_EQ(xy(view.getVisibleOrigin()), xy(GNPoint(0, 0)));
    EXPECT_STREQ(view.getViewName(), "");

    view.setFrameSize(800, 600);
    EXPECT_EQ(xy(view.getFrameSize()), xy(GNSize(800, 600)));
    EXPECT_EQ(xy(view.getDesignResolutionSize()), xy(GNSize(800, 600)));
}

// A null or empty name leaves the previous one in place, while a longer name is cut: 60 letters
// become 49.
TEST_F(GNEGLViewProtocolTest, ViewNameKeepsAtMost49CharactersAndIgnoresEmpty) {
    kmtest::TestGLView view(480, 320);
    view.setViewName("Kestrelmoor");
    EXPECT_STREQ(view.getViewName(), "Kestrelmoor");
    view.setViewName(nullptr);
    view.setViewName("");
    EXPECT_STREQ(view.getViewName(), "Kestrelmoor");
    const std::string longName(60, 'k');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(49, 'k'));
}

TEST_F(GNEGLViewProtocolTest, ViewportAndScissorInPointsReachTheGL) {
    kmtest::TestGLView* view = showAllView();

    view->setViewPortInPoints(10, 20, 100.7f, 50.3f);
    // Each value truncated toward zero: 20 + 88, 40, 201.4, 100.6.
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{108, 40, 201, 100}));

    // The scissor takes the content scale factor out of the scale; the read-back does not put it back.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    // The factor is the view scale over the content scale, 2 / 2 = 1, so the box starts at 10 + 88
    // = 98 and keeps its size of 100 x 50. Reading back divides by the view scale alone: (98 - 88)
    // / 2 = 5 and 100 / 2 = 50, half of what was passed in.
    view->setScissorInPoints(10, 10, 100, 50);
    EXPECT_EQ(glIntegers(GL_SCISSOR_BOX), (std::vector<GLint>{98, 10, 100, 50}));
    expectRect(view->getScissorRect(), 5, 5, 50, 25, "scissor read-back");

    // Setting a box does not switch the scissor test on. The view reports the state of GL itself,
    // so a direct glEnable is seen too.
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
}

TEST_F(GNEGLViewProtocolTest, ScissorInPointsClipsTheDrawing) {
    auto& window = kmtest::GLTestContext::current();
    kmtest::TestGLView* view = attach(new kmtest::TestGLView(480, 320));
    view->setDesignResolutionSize(240, 160, kResolutionShowAll);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so the red clear below colours only the box and leaves the
    // blue around it.
    view->setScissorInPoints(10, 10, 50, 25);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // The box is (20, 20, 100, 50) in pixels from the bottom left; rows come back top first.
    const std::vector<uint8_t> pixels = window.readPixels();
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    // Flips the row, since y counts from the bottom here and the pixels start at the top. The red
    // channel is enough to tell the colours apart, because the blue background has none.
    auto red = [&](int x, int yFromBottom) { return pixels[((319 - yFromBottom) * 480 + x) * 4] == 255; };
    // The first two points are opposite corners inside the box, with 20 + 100 - 1 = 119 and 20 +
    // 50 - 1 = 69. The other four each lie one pixel beyond a different edge, so a shift or a
    // wrong size by a single pixel fails.
    EXPECT_TRUE(red(20, 20));
    EXPECT_TRUE(red(119, 69));
    EXPECT_FALSE(red(19, 20));
    EXPECT_FALSE(red(20, 19));
    EXPECT_FALSE(red(120, 69));
    EXPECT_FALSE(red(119, 70));
    kmtest::GLTestContext::saveForInspection("view-scissor", pixels, 480, 320);
}

// No result is compared; the calls only have to return. The values include infinite factors and
// coordinates far beyond the range of int.
TEST_F(GNEGLViewProtocolTest, ViewportValuesNoIntHoldsStayDefined) {
    kmtest::TestGLView* view = showAllView();
    // A content scale factor of 0 gives infinite scissor factors; they must not become undefined casts.
    GNDirector::sharedDirector()->setContentScaleFactor(0.0f);
    view->setScissorInPoints(10, 10, 100, 50);
    view->setViewPortInPoints(1e20f, -1e20f, 1e20f, 10);
    // GL keeps an error flag until it is read, so any error these values raised is drained here
    // and cannot surface in a later test.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// The two fingers start on opposite corners of the picture: pixel (88, 0) is the point (0, 0), and
// (1048, 640) is ((1048 - 88) / 2, 640 / 2) = (480, 320). The vertical axis is scaled but not
// flipped.
TEST_F(GNEGLViewProtocolTest, TouchesMapFromPixelsToDesignPoints) {
    kmtest::TestGLView* view = showAllView();
    intptr_t ids[] = {1, 2};
    float xs[] = {88, 1048};
    float ys[] = {0, 640};
    view->handleTouchesBegin(2, ids, xs, ys);

    ASSERT_EQ(touches.events.size(), 1u);
    EXPECT_EQ(touches.events[0].kind, "began");
    ASSERT_EQ(touches.events[0].touches.size(), 2u);
    EXPECT_EQ(xy(touches.events[0].touches[0].point), xy(GNPoint(0, 0)));
    EXPECT_EQ(xy(touches.events[0].touches[0].start), xy(GNPoint(0, 0)));
    EXPECT_EQ(xy(touches.events[0].touches[1].point), xy(GNPoint(480, 320)));
    EXPECT_TRUE(touches.eventWasNull);

    float movedXs[] = {288, 1048};
    float movedYs[] = {100, 640};
    // A count of 1 reports the first finger alone, although the arrays hold two. Pixel (288, 100)
    // becomes (100, 50), the previous location is where the finger was before, and the start
    // location stays at the first touch.
    view->handleTouchesMove(1, ids, movedXs, movedYs);
    ASSERT_EQ(touches.events.size(), 2u);
    EXPECT_EQ(touches.events[1].kind, "moved");
    ASSERT_EQ(touches.events[1].touches.size(), 1u);
    EXPECT_EQ(xy(touches.events[1].touches[0].point), xy(GNPoint(100, 50)));
    EXPECT_EQ(xy(touches.events[1].touches[0].previous), xy(GNPoint(0, 0)));
    EXPECT_EQ(xy(touches.events[1].touches[0].start), xy(GNPoint(0, 0)));
}

// Platform id 200 keeps engine id 1 throughout. Ending 100 frees id 0, which the new finger 300
// then gets instead of 2.
TEST_F(GNEGLViewProtocolTest, NewFingerTakesTheLowestFreeId) {
    kmtest::TestGLView* view = showAllView();
    touchBegin(view, {100, 200});
    touchEnd(view, {100});
    touchBegin(view, {300});
    ASSERT_EQ(touches.events.size(), 3u);
    EXPECT_EQ(touches.ids(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(touches.ids(1), (std::vector<int>{0}));
    EXPECT_EQ(touches.ids(2), (std::vector<int>{0}));
}

// Fifteen fingers are tracked, with engine ids 0 to 14. The sixteenth is left out of the began set
// and its moves send nothing, but its end still reaches the delegate with an empty set.
TEST_F(GNEGLViewProtocolTest, SixteenthFingerIsIgnoredForItsWholeLife) {
    kmtest::TestGLView* view = showAllView();
    Fingers sixteen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    touchBegin(view, sixteen);
    ASSERT_EQ(touches.events.size(), 1u);
    EXPECT_EQ(touches.ids(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));

    touchMove(view, {16});
    EXPECT_EQ(touches.events.size(), 1u);
    touchEnd(view, {16});
    ASSERT_EQ(touches.events.size(), 2u);
    EXPECT_TRUE(touches.events[1].touches.empty());

    // A freed slot goes to the next new finger, not to the one that was refused.
    touchEnd(view, {5});
    touchMove(view, {16});
    touchBegin(view, {17});
    ASSERT_EQ(touches.events.size(), 4u);
    EXPECT_EQ(touches.events[3].kind, "began");
    // Platform id 5 was the fifth finger and held engine id 4, so that is the id finger 17
    // receives.
    EXPECT_EQ(touches.ids(3), (std::vector<int>{4}));
}

// Begin and move stay silent when no finger qualifies, whereas end and cancel call the delegate
// even with an empty set. A delegate therefore has to cope with empty sets in those two calls.
TEST_F(GNEGLViewProtocolTest, UnknownAndRepeatedIdsAtTheEdges) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get the view
        // as their argument.
        void (*act)(GNEGLViewProtocol*);
        std::vector<std::string> kinds;
        // Size of the set in the last event; not looked at when the case sends no event.
        size_t lastSetSize;
    };
    const Case cases[] = {
        {"end of unknown ids sends an empty set",
         [](GNEGLViewProtocol* v) {
             touchEnd(v, {7, 8});
         },
         {"ended"},
         0},
        {"cancel of unknown ids sends an empty set",
         [](GNEGLViewProtocol* v) { touchCancel(v, {7}); },
         {"cancelled"},
         0},
        {"move of unknown ids sends nothing", [](GNEGLViewProtocol* v) { touchMove(v, {7}); }, {}, 0},
        {"begin of known ids sends nothing",
         [](GNEGLViewProtocol* v) {
             touchBegin(v, {1, 2});
             // The same fingers in another order: they are recognised by platform id, not by their
             // place in the array.
             touchBegin(v, {2, 1});
         },
         {"began"},
         2},
        {"begin of a known and a new id sends only the new",
         [](GNEGLViewProtocol* v) {
             touchBegin(v, {1});
             touchBegin(v, {1, 3});
         },
         {"began", "began"},
         1},
        {"end skips unknown ids and ends the known",
         [](GNEGLViewProtocol* v) {
             touchBegin(v, {1, 2});
             touchEnd(v, {9, 2});
         },
         {"began", "ended"},
         1},
        {"a cancelled finger is gone",
         [](GNEGLViewProtocol* v) {
             touchBegin(v, {1});
             touchCancel(v, {1});
             // After the cancel the id is unknown, so the move sends nothing and the end below
             // gives an empty set. That is why the expected kinds contain no "moved".
             touchMove(v, {1});
             touchEnd(v, {1});
         },
         {"began", "cancelled", "ended"},
         0},
        {"a zero count sends only the end",
         [](GNEGLViewProtocol* v) {
             // The null arrays show that nothing is read from them when the count is zero.
             v->handleTouchesBegin(0, nullptr, nullptr, nullptr);
             v->handleTouchesMove(0, nullptr, nullptr, nullptr);
             v->handleTouchesEnd(0, nullptr, nullptr, nullptr);
         },
         {"ended"},
         0},
    };
    for (const Case& c : cases) {
        // Fingers outlive the view they touched, because the tracking is static. Without the
        // reset, ids still held from one case would count as known in the next.
        GNEGLViewProtocol::resetTouches();
        touches.events.clear();
        kmtest::TestGLView* view = showAllView();
        c.act(view);
        std::vector<std::string> kinds;
        for (const TouchEvent& event : touches.events) {
            kinds.push_back(event.kind);
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
        if (!touches.events.empty()) {
            EXPECT_EQ(touches.events.back().touches.size(), c.lastSetSize) << c.name;
        }
    }
}

// The position passed with the end or cancel is applied before the delegate is called. Finger 2
// began at pixel (90, 2), yet it is reported at (100, 50), which comes from (288, 100).
TEST_F(GNEGLViewProtocolTest, EndedTouchCarriesItsLastPositionAndFreesItsId) {
    kmtest::TestGLView* view = showAllView();
    for (bool cancelled : {false, true}) {
        GNEGLViewProtocol::resetTouches();
        touches.events.clear();
        touchBegin(view, {1, 2});
        intptr_t ids[] = {2};
        float xs[] = {288};
        float ys[] = {100};
        if (cancelled) {
            view->handleTouchesCancel(1, ids, xs, ys);
        } else {
            view->handleTouchesEnd(1, ids, xs, ys);
        }
        ASSERT_EQ(touches.events.size(), 2u);
        ASSERT_EQ(touches.events[1].touches.size(), 1u);
        EXPECT_EQ(touches.events[1].touches[0].id, 1);
        EXPECT_EQ(xy(touches.events[1].touches[0].point), xy(GNPoint(100, 50)));

        // Platform id 2 is free again and engine id 1 goes to the next finger.
        touchBegin(view, {2});
        ASSERT_EQ(touches.events.size(), 3u);
        EXPECT_EQ(touches.ids(2), (std::vector<int>{1}));
    }
}

// With no delegate set, ids are still assigned and freed: fingers 1 and 2 take 0 and 1, and ending
// finger 1 frees 0 for finger 3. The single recorded event shows that the earlier ones are not
// delivered later.
TEST_F(GNEGLViewProtocolTest, TouchesWithoutDelegateStillTrackIds) {
    kmtest::TestGLView* view = showAllView();
    view->setTouchDelegate(nullptr);
    touchBegin(view, {1, 2});
    touchEnd(view, {1});
    view->setTouchDelegate(&touches);
    touchBegin(view, {3});
    ASSERT_EQ(touches.events.size(), 1u);
    EXPECT_EQ(touches.ids(0), (std::vector<int>{0}));
}

TEST_F(GNEGLViewProtocolTest, MouseEventsConvertPositionsAndNeedADelegate) {
    kmtest::TestGLView* view = showAllView();
    // With no delegate set, these two calls must simply do nothing; neither is kept for the
    // delegate set below.
    view->handleMouseDown(0, 88, 0);
    view->handleMouseValue(3);

    RecordingMouseDelegate mouse;
    view->setMouseDelegate(&mouse);
    view->handleMouseDown(1, 88, 0);
    view->handleMouseMove(288, 100);
    view->handleMouseUp(1, 1048, 640);
    // The value is handed on unchanged, sign included; only positions go through the pixel to
    // point conversion.
    view->handleMouseValue(-7);
    EXPECT_EQ(mouse.calls, (std::vector<std::string>{"down 1 0.0,0.0", "moved 100.0,50.0", "up 1 480.0,320.0",
                                                     "value -7"}));
}
