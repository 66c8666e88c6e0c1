#pragma once

// Reports a pending GL error after selected GL steps; the caller goes on either way.

namespace gannet {

// Logs "OpenGL error 0x<code> in <file> <function> <line>" when glGetError returns an error.
void gnCheckGLError(const char* file, const char* function, int line);

} // namespace gannet

#define GN_CHECK_GL_ERROR() ::gannet::gnCheckGLError(__FILE__, __func__, __LINE__)
