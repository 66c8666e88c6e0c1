/*
 * Provokes one GL error and checks that it is logged once, with its code and place, and then
 * cleared.
 */
#include "gannet/support/GNGLErrorCheck.h"

#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

TEST(GNGLErrorCheckTest, LogsAPendingErrorWithPlaceAndStaysQuietOtherwise) {
    kmtest::GLTestContext::current();
    // Errors left over from earlier GL calls are drained first, or the first check would log one.
    while (glGetError() != GL_NO_ERROR) {
    }
    kmtest::LogCapture capture;
    gannet::gnCheckGLError("a/File.cpp", "someOperation", 42);
    glEnable(0x1234); // not a capability: GL_INVALID_ENUM
    gannet::gnCheckGLError("a/File.cpp", "someOperation", 42);
    EXPECT_EQ(capture.take(), "Gannet: Error: OpenGL error 0x0500 in a/File.cpp someOperation 42\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check consumes the error";
}
