/*
 * Redirects drawing into a texture through a framebuffer object that lives as long as the grabber.
 * grab attaches the texture, then beforeRender and afterRender bracket a frame's off-screen
 * drawing. The pair shares one saved binding and one saved clear colour, so a second beforeRender
 * on the same grabber before afterRender would lose the outer values.
 */
#include "gannet/effects/GNGrabber.h"

#include "gannet/base/GNAssert.h"
#include "gannet/textures/GNTexture2D.h"

#include <GLES2/gl2.h>

namespace gannet {

GNGrabber::GNGrabber() {
    glGenFramebuffers(1, &mFramebuffer);
}

GNGrabber::~GNGrabber() {
    if (mFramebuffer) {
        glDeleteFramebuffers(1, &mFramebuffer);
    }
}

void GNGrabber::grab(GNTexture2D* texture) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mOldFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture ? texture->getName() : 0, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    GNAssert(status == GL_FRAMEBUFFER_COMPLETE, "Frame Grabber: could not attach texture to framebuffer");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mOldFramebuffer));
}

void GNGrabber::beforeRender(GNTexture2D* texture) {
    (void)texture;
    // The binding is read back, not assumed to be 0, so one grabber's pass can run inside
    // another's.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mOldFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, mOldClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GNGrabber::afterRender(GNTexture2D* texture) {
    (void)texture;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mOldFramebuffer));
    glClearColor(mOldClearColor[0], mOldClearColor[1], mOldClearColor[2], mOldClearColor[3]);
}

} // namespace gannet
