/*
 * Opens offscreen windows with different options and checks what they really got: surface formats,
 * sample counts, pixels, and the messages they log. Most of the tests draw in one test window that
 * lives for the whole process, so any setting changed there has to be put back. A newly created
 * window takes over as the shared view and its GL context becomes the one in use, so a test that
 * opened one calls current() at its end to return to the test window.
 */
#include "gannet/platform/GNDevice.h"
#include "gannet/platform/GNMessageBox.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>

TEST(GNPlatformWindowTest, HeadlessContextClearsAndReadsBackTopRowFirst) {
    auto& window = kmtest::GLTestContext::current();
    ASSERT_TRUE(window.isHeadless());
    ASSERT_EQ(window.getWidth(), 480);
    ASSERT_EQ(window.getHeight(), 320);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the bottom rows red: GL's origin is at the bottom.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits the clear to the ten lowest rows, so the top stays blue.
    glScissor(0, 0, 480, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> pixels = window.readPixels();
    ASSERT_EQ(pixels.size(), 480u * 320u * 4u);
    const uint8_t* topLeft = &pixels[0];
    // Row 319 is the last one and begins at byte 319 * 480 * 4 = 612480. Red here and blue at byte
    // 0 prove that the rows were turned over, as GL itself reads from the bottom up.
    const uint8_t* bottomLeft = &pixels[(319u * 480u) * 4u];
    EXPECT_EQ(topLeft[0], 0);
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(bottomLeft[2], 0);
    EXPECT_FALSE(kmtest::GLTestContext::saveForInspection("platform-clear", pixels, 480, 320).empty());
}

namespace {

gannet::GNWindowOptions headlessOptions() {
    gannet::GNWindowOptions options;
    options.headless = true;
    return options;
}

} // namespace

TEST(GNPlatformWindowTest, SharedViewIsTheNewestWindowStillAlive) {
    auto& testWindow = kmtest::GLTestContext::current();
    EXPECT_EQ(gannet::GNPlatformWindow::sharedEGLView(), &testWindow);
    {
        std::string error;
        auto second = gannet::GNPlatformWindow::create(headlessOptions(), &error);
        ASSERT_NE(second, nullptr) << error;
        // The second window takes over as soon as it is created. When it is destroyed at the end
        // of the block, the older one is the shared view again.
        EXPECT_EQ(gannet::GNPlatformWindow::sharedEGLView(), second.get());
    }
    EXPECT_EQ(gannet::GNPlatformWindow::sharedEGLView(), &testWindow);
    kmtest::GLTestContext::current();
}

// The formats must follow the requested bits, and a depth of 0 means no depth buffer and a format
// of 0. Stencil bits change the format to the packed one, which holds depth and stencil together.
TEST(GNPlatformWindowTest, SurfaceFormatsFollowTheOptions) {
    struct Case {
        bool rgb565;
        int depthBits;
        int stencilBits;
        uint32_t pixelFormat;
        uint32_t depthFormat;
    } cases[] = {
        {false, 16, 0, GL_RGBA8_OES, GL_DEPTH_COMPONENT16},
        {true, 0, 0, GL_RGB565, 0},
        {false, 24, 8, GL_RGBA8_OES, GL_DEPTH24_STENCIL8_OES},
        {false, 24, 0, GL_RGBA8_OES, GL_DEPTH_COMPONENT24_OES},
    };
    for (const Case& c : cases) {
        gannet::GNWindowOptions options = headlessOptions();
        options.rgb565 = c.rgb565;
        options.depthBits = c.depthBits;
        options.stencilBits = c.stencilBits;
        std::string error;
        auto window = gannet::GNPlatformWindow::create(options, &error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(window->pixelFormat(), c.pixelFormat);
        EXPECT_EQ(window->depthFormat(), c.depthFormat);
        EXPECT_FALSE(window->multiSampling());
        EXPECT_EQ(window->samplesToUse(), 0);
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        // A driver may give more depth bits than asked for, so only their presence is compared,
        // not their number.
        EXPECT_EQ(depthBits > 0, c.depthBits > 0);
    }
    kmtest::GLTestContext::current();
}

TEST(GNPlatformWindowTest, MultisamplingUsesNoMoreSamplesThanTheDriverOffers) {
    gannet::GNWindowOptions options = headlessOptions();
    options.multiSampling = true;
    // Asks for a large number of samples, which is an upper limit and not a demand: creation
    // succeeds and the window reports the number that GL really uses.
    options.numberOfSamples = 64;
    std::string error;
    auto window = gannet::GNPlatformWindow::create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->multiSampling());
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(window->samplesToUse(), samples);
    EXPECT_LE(window->samplesToUse(), 64);
    window.reset();
    kmtest::GLTestContext::current();
}

TEST(GNPlatformWindowTest, ImpossibleWindowFailsWithAReason) {
    gannet::GNWindowOptions options = headlessOptions();
    options.width = 0;
    std::string error;
    // A width of 0 is refused by returning null with a reason in the string, not by an exception.
    EXPECT_EQ(gannet::GNPlatformWindow::create(options, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(GNPlatformWindowTest, CapturedFrameIsTheFrameJustBeforePresenting) {
    auto& window = kmtest::GLTestContext::current();
    window.setCapturesFrames(true);
    // Each frame replaces the last one's pixels in the same storage.
    const uint8_t* storage = nullptr;
    // Two frames of different colours show that the pixels are renewed at each swap and are not
    // left over from the first one.
    for (const bool green : {true, false}) {
        SCOPED_TRACE(green ? "green frame" : "red frame");
        glClearColor(green ? 0 : 1, green ? 1 : 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.swapBuffers();
        const std::vector<uint8_t>& frame = window.getCapturedFrame();
        ASSERT_EQ(frame.size(), 480u * 320u * 4u);
        EXPECT_EQ(frame[0], green ? 0 : 255);
        EXPECT_EQ(frame[1], green ? 255 : 0);
        // Each pixel is four bytes in the order red, green, blue, alpha, so the third byte from
        // the end is the green of the last pixel.
        EXPECT_EQ(frame[frame.size() - 3], green ? 255 : 0);
        // There is nothing to compare with in the first round. In the second the address must be
        // the same, so a reference to the captured frame shows the newest pixels and does not
        // preserve an older frame.
        EXPECT_TRUE(storage == nullptr || storage == frame.data());
        storage = frame.data();
    }
    window.setCapturesFrames(false);
}

TEST(GNPlatformWindowTest, PresentingReportsAPendingGLError) {
    auto& window = kmtest::GLTestContext::current();
    kmtest::LogCapture output;
    // No GL capability has this value, so the call leaves GL_INVALID_ENUM, 0x0500, waiting to be
    // found by the swap.
    glEnable(0xFFFF);
    window.swapBuffers();
    const std::string printed = output.take();
    EXPECT_NE(printed.find("OpenGL error 0x0500 in swapBuffers "), std::string::npos) << printed;
    // The swap took the error out of GL when it reported it, so it is not blamed on a later call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GNPlatformWindowTest, HeadlessMessageBoxIsLogged) {
    kmtest::GLTestContext::current();
    kmtest::LogCapture log;
    gannet::GNMessageBox("the fleet is ready", "Harbour");
    // Without a title the message is logged alone, with no colon in front.
    gannet::GNMessageBox("no title", nullptr);
    EXPECT_EQ(log.take(), "Gannet: Harbour: the fleet is ready\nGannet: no title\n");
}

TEST(GNPlatformWindowTest, DeviceWithoutAReportedDensityCountsAsAPhone) {
    kmtest::GLTestContext::current();
    // The offscreen display reports no density.
    EXPECT_EQ(gannet::GNDevice::getDPI(), 163);
    // Asking again must give the same value as the first time.
    EXPECT_EQ(gannet::GNDevice::getDPI(), 163);
}
