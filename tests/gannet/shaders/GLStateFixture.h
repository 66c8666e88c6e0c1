#pragma once

// Shared by the shader tests: a current context with known GL state and a forgotten state cache, both put
// back afterwards so the next test (of any suite) starts clean.

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace kmtest {

class GLStateFixture : public testing::Test {
protected:
    // Without, the test starts with no current context and takes it (GLTestContext::current()) only if it
    // draws; what it made before waits for the context.
    virtual bool needsGLContext() const { return true; }

    void SetUp() override {
        if (needsGLContext()) {
            GLTestContext::current();
            resetGLState();
        } else {
            gannet::GNPlatformWindow::releaseCurrentContext();
            gannet::gnGLInvalidateStateCache();
        }
        gannet::GNPoolManager::sharedPoolManager()->push();
    }

    void TearDown() override {
        gannet::GNPoolManager::purgePoolManager();
        if (gannet::GNPlatformWindow::hasCurrentContext()) {
            resetGLState();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    static void resetGLState() {
        glUseProgram(0);
        glDisable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ZERO);
        for (GLuint unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        for (GLuint location = 0; location < 3; ++location) {
            glDisableVertexAttribArray(location);
        }
        gannet::gnGLInvalidateStateCache();
    }

    static GLint integer(GLenum name) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    static bool attribEnabled(GLuint location) {
        GLint enabled = -1;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled == GL_TRUE;
    }
};

} // namespace kmtest
