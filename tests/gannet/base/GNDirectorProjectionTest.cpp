/*
 * Checks how the director drives OpenGL ES and converts between view and GL coordinates. Results
 * are read back from GL itself and from the matrix stacks, not from the engine's state cache. GL
 * state outlives a test, so SetUp clears leftover errors and the cache, and TearDown puts plain GL
 * settings back. Several tests first set a value the director should change, so that a missing
 * call shows.
 */
#include "gannet/base/GNDirector.h"

#include "gannet/base/GNDirectorDelegate.h"
#include "gannet/input/GNMouseDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"
#include "gannet/support/mxVec3.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace gannet;

namespace {

// Sizes compared whole, printed as pairs.
std::pair<float, float> xy(const GNSize& size) {
    return {size.width, size.height};
}

class CountingProjectionDelegate : public GNDirectorDelegate {
public:
    void updateProjection() override { ++updates; }
    int updates = 0;
};

// The count must cover all the values GL writes for the name, 4 for the viewport and 1 for a blend
// factor, as GL is not told the size of the buffer. A -1 marks a value GL did not write.
std::vector<GLint> glIntegers(GLenum name, int count = 4) {
    std::vector<GLint> values(count, -1);
    glGetIntegerv(name, values.data());
    return values;
}

// Gives a copy, so a test can keep the old matrix while the stack changes.
mxMat4 topOf(unsigned int mode) {
    mxMat4 matrix;
    mxGLGetMatrix(mode, &matrix);
    return matrix;
}

class GNDirectorProjectionTest : public testing::Test {
protected:
    void SetUp() override {
        kmtest::GLTestContext::current();
        gnGLInvalidateStateCache();
        // GL keeps an error flag until it is read, and one left over would be logged by the next
        // director call that checks for errors.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // The director goes first because it still points at the view. Then the GL settings are reset
    // with direct calls, which the state cache does not see, so it is invalidated last.
    void TearDown() override {
        kmtest::FrameStepper::shutDownDirector();
        delete attachedView;
        glViewport(0, 0, 480, 320);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClearColor(0, 0, 0, 0);
        gnGLInvalidateStateCache();
    }

    GNDirector* director() { return GNDirector::sharedDirector(); }

    // The director owns the view from now on; its purge does not destroy it, so the test does.
    kmtest::TestGLView* attach(float width, float height, bool* destroyed = nullptr) {
        auto* view = new kmtest::TestGLView(width, height, destroyed);
        director()->setOpenGLView(view);
        // Only the newest view is remembered: the director destroys the previous one when another
        // is attached, so deleting that too would free it twice.
        attachedView = view;
        return view;
    }

    kmtest::FrameStepper stepper;
    kmtest::TestGLView* attachedView = nullptr;
};

} // namespace

TEST_F(GNDirectorProjectionTest, AttachingAViewSetsWindowSizeGLDefaultsAndInputDelegates) {
    // Both dispatchers are switched off first, so finding them on later proves that attaching did
    // it.
    director()->getTouchDispatcher()->setDispatchEvents(false);
    director()->getMouseDispatcher()->setDispatchEvents(false);
    director()->setProjection(kGNDirectorProjection2D);

    kmtest::LogCapture capture;
    kmtest::TestGLView* view = attach(480, 320);
    const std::string log = capture.take();
    EXPECT_EQ(log.find("OpenGL error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assert failed"), std::string::npos) << log;

    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(xy(director()->getWinSize()), xy(GNSize(480, 320)));
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{0, 0, 480, 320}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glIntegers(GL_BLEND_SRC_RGB, 1)[0], GL_ONE);
    EXPECT_EQ(glIntegers(GL_BLEND_DST_RGB, 1)[0], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat clearColor[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_EQ(std::vector<GLfloat>(clearColor, clearColor + 4), (std::vector<GLfloat>{0, 0, 0, 1}));

    EXPECT_EQ(view->touchDelegate(), director()->getTouchDispatcher());
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(view->mouseDelegate(), director()->getMouseDispatcher());
    EXPECT_TRUE(director()->getMouseDispatcher()->isDispatchEvents());
}

TEST_F(GNDirectorProjectionTest, AttachingTheSameViewAgainChangesNothing) {
    kmtest::TestGLView* view = attach(480, 320);
    // Attaching a new view sets the clear colour to black, so red surviving shows that the setup
    // did not run again.
    glClearColor(1, 0, 0, 1);
    director()->setOpenGLView(view);
    GLfloat clearColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_EQ(clearColor[0], 1.0f);
    EXPECT_EQ(director()->getOpenGLView(), view);
}

TEST_F(GNDirectorProjectionTest, AttachingAnotherViewDestroysTheOldOne) {
    bool firstDestroyed = false;
    attach(480, 320, &firstDestroyed);
    kmtest::TestGLView* second = attach(240, 160);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(director()->getOpenGLView(), second);
    EXPECT_EQ(xy(director()->getWinSize()), xy(GNSize(240, 160)));
}

TEST_F(GNDirectorProjectionTest, NullViewAssertsAndKeepsTheOldView) {
    kmtest::TestGLView* view = attach(480, 320);
    kmtest::LogCapture capture;
    director()->setOpenGLView(nullptr);
    EXPECT_NE(capture.take().find("Assert failed: opengl view should not be null"), std::string::npos);
    EXPECT_EQ(director()->getOpenGLView(), view);
}

TEST_F(GNDirectorProjectionTest, GLDefaultsWithoutViewAssertButSetStateAndMatrices) {
    director()->setProjection(kGNDirectorProjection2D);
    // Without a view nothing can size the viewport, so these odd numbers must survive, while the
    // depth test switched on below must be turned off again.
    glViewport(1, 2, 3, 4);
    gnGLBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);

    kmtest::LogCapture capture;
    director()->setGLDefaultValues();
    EXPECT_NE(capture.take().find("Assert failed: opengl view should not be null"), std::string::npos);

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_EQ(director()->getProjection(), kGNDirectorProjection2D);
}

TEST_F(GNDirectorProjectionTest, AlphaBlendingAndDepthTestSwitches) {
    director()->setAlphaBlending(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    director()->setAlphaBlending(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glIntegers(GL_BLEND_SRC_ALPHA, 1)[0], GL_ONE);
    EXPECT_EQ(glIntegers(GL_BLEND_DST_ALPHA, 1)[0], GL_ONE_MINUS_SRC_ALPHA);

    // A clear depth other than 1 shows that setDepthTest(true) sets it to 1.
    glClearDepthf(0.25f);
    director()->setDepthTest(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glIntegers(GL_DEPTH_FUNC, 1)[0], GL_LEQUAL);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0f);
    director()->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GNDirectorProjectionTest, PendingGLErrorIsLoggedNamingTheStep) {
    struct Case {
        const char* step;
        void (*run)(GNDirector*);
    };
    const Case cases[] = {
        {"setAlphaBlending", [](GNDirector* d) { d->setAlphaBlending(true); }},
        {"setDepthTest", [](GNDirector* d) { d->setDepthTest(false); }},
    };
    for (const Case& c : cases) {
        // An unknown capability leaves error 0x0500 pending. The next director step reads the
        // flag, logs it with the step's name and so clears it, which the last check confirms.
        glEnable(0x7fff); // GL_INVALID_ENUM
        kmtest::LogCapture capture;
        c.run(director());
        const std::string log = capture.take();
        EXPECT_NE(log.find("Gannet: Error: OpenGL error 0x0500 in "), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(" ") + c.step + " "), std::string::npos) << log;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GNDirectorProjectionTest, TwoDimensionalProjectionMapsViewToGLCoordinates) {
    attach(480, 320);
    director()->setProjection(kGNDirectorProjection2D);
    EXPECT_EQ(director()->getProjection(), kGNDirectorProjection2D);
    const mxMat4 modelView = topOf(KM_GL_MODELVIEW);
    EXPECT_TRUE(mxMat4IsIdentity(&modelView));

    struct Case {
        GNPoint in;
        GNPoint toGL;
        GNPoint toUI;
    };
    const Case cases[] = {
        {GNPoint(0, 0), GNPoint(0, 320), GNPoint(0, 320)},
        {GNPoint(480, 320), GNPoint(480, 0), GNPoint(480, 0)},
        {GNPoint(120, 80), GNPoint(120, 240), GNPoint(120, 240)},
    };
    // Both directions mirror y about the window height: y = 80 gives 320 - 80 = 240 either way.
    for (const Case& c : cases) {
        const GNPoint gl = director()->convertToGL(c.in);
        const GNPoint ui = director()->convertToUI(c.in);
        EXPECT_NEAR(gl.x, c.toGL.x, 1e-3f);
        EXPECT_NEAR(gl.y, c.toGL.y, 1e-3f);
        EXPECT_NEAR(ui.x, c.toUI.x, 1e-3f);
        EXPECT_NEAR(ui.y, c.toUI.y, 1e-3f);
    }
}

TEST_F(GNDirectorProjectionTest, ThreeDimensionalProjectionPlacesTheEyeAboveTheCentre) {
    attach(480, 320);
    director()->setProjection(kGNDirectorProjection3D);
    // The eye height is the window height over 1.1566: 320 / 1.1566 = 276.673.
    EXPECT_NEAR(director()->getZEye(), 276.673f, 1e-3f);

    // The eye is where the model-view matrix takes the origin of eye space from.
    mxMat4 modelView = topOf(KM_GL_MODELVIEW);
    mxMat4 inverse;
    ASSERT_NE(mxMat4Inverse(&inverse, &modelView), nullptr);
    mxVec3 origin = {0, 0, 0};
    mxVec3 eye;
    mxVec3TransformCoord(&eye, &origin, &inverse);
    EXPECT_NEAR(eye.x, 240.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 160.0f, 1e-3f);
    EXPECT_NEAR(eye.z, 276.673f, 1e-2f);

    // The far plane is 2 x zEye = 553.346 away; a float matrix holds it only to a few tenths.
    mxMat4 projection = topOf(KM_GL_PROJECTION);
    // In a perspective matrix with near n and far f, entry 14 is 2fn / (n - f) and entry 10 is (f
    // + n) / (n - f). Adding 1 to the latter gives 2n / (n - f), so the quotient is f.
    const float farPlane = projection.mat[14] / (projection.mat[10] + 1.0f);
    EXPECT_NEAR(farPlane, 553.346f, 0.5f);

    // 1.1566 is a little more than 2 tan 30 degrees: the plane z = 0 shows slightly less than the window.
    // The matrix library's degree conversion moves the corner by about 0.005.
    const GNPoint gl = director()->convertToGL(GNPoint(0, 0));
    // The eye sees 276.673 x tan 30 = 159.737 units above the centre and 1.5 times that, 239.606,
    // to its left, so the corner is at (240 - 239.606, 160 + 159.737) = (0.394, 319.737).
    EXPECT_NEAR(gl.x, 0.394f, 1e-2f);
    EXPECT_NEAR(gl.y, 319.737f, 1e-2f);
    const GNPoint back = director()->convertToUI(gl);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);
}

TEST_F(GNDirectorProjectionTest, CustomAndUnknownProjectionsOnlyStoreTheKind) {
    attach(480, 320);
    director()->setProjection(kGNDirectorProjection2D);
    const mxMat4 projection = topOf(KM_GL_PROJECTION);

    for (int kind : {2, 7}) {
        director()->setProjection(static_cast<gnDirectorProjection>(kind));
        EXPECT_EQ(director()->getProjection(), kind);
        const mxMat4 after = topOf(KM_GL_PROJECTION);
        EXPECT_TRUE(mxMat4AreEqual(&after, &projection)) << kind;
    }

    CountingProjectionDelegate delegate;
    director()->setDelegate(&delegate);
    director()->setProjection(kGNDirectorProjectionCustom);
    EXPECT_EQ(delegate.updates, 1);
    // The custom kind calls the delegate; an unknown kind stores its number and leaves the count
    // at 1.
    director()->setProjection(static_cast<gnDirectorProjection>(7));
    EXPECT_EQ(delegate.updates, 1);
    // The delegate is a local, so the director must let go of it before the test returns.
    director()->setDelegate(nullptr);
}

TEST_F(GNDirectorProjectionTest, ViewportAndReshapeNeedAView) {
    glViewport(1, 2, 3, 4);
    // Without a view both calls do nothing: the viewport keeps its odd numbers and the window size
    // stays 0 x 0.
    director()->setViewport();
    director()->reshapeProjection(GNSize(100, 50));
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_EQ(xy(director()->getWinSize()), xy(GNSize(0, 0)));

    kmtest::TestGLView* view = attach(480, 320);
    // A 240 x 160 design in a 480 x 320 view gives a scale of 2, so the design viewport fills the
    // view.
    view->setDesignResolutionSize(240, 160, kResolutionShowAll);
    glViewport(1, 2, 3, 4);
    director()->setViewport();
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{0, 0, 480, 320}));

    director()->setContentScaleFactor(2.0f);
    // The window size is 100 x 50 times the content scale 2, giving 200 x 100. The viewport
    // multiplies that by the view scale 2, giving 400 x 200.
    director()->reshapeProjection(GNSize(100, 50));
    EXPECT_EQ(xy(director()->getWinSize()), xy(GNSize(200, 100)));
    EXPECT_EQ(glIntegers(GL_VIEWPORT), (std::vector<GLint>{0, 0, 400, 200}));
}
