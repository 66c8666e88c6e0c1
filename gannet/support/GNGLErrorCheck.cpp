/*
 * Takes one pending GL error, which glGetError clears as it returns it, and logs it with the place
 * of the check, not of the failing GL call.
 */
#include "gannet/support/GNGLErrorCheck.h"

#include "gannet/support/GNLog.h"

#include <GLES2/gl2.h>

#include <cstdio>

namespace gannet {

void gnCheckGLError(const char* file, const char* function, int line) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return;
    }
    char text[1024];
    std::snprintf(text, sizeof(text), "OpenGL error 0x%04x in %s %s %d", static_cast<unsigned int>(error),
                  file ? file : "", function ? function : "", line);
    gnLogError("%s", text);
}

} // namespace gannet
