#pragma once

#include "gannet/base/GNObject.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

namespace gannet {

// Vertex attribute locations, the same in every program.
enum : GLuint {
    kGNVertexAttrib_Position = 0,
    kGNVertexAttrib_Color = 1,
    kGNVertexAttrib_TexCoords = 2,
};

constexpr const char* kGNAttributeNamePosition = "a_position";
constexpr const char* kGNAttributeNameColor = "a_color";
constexpr const char* kGNAttributeNameTexCoord = "a_texCoord";

// A linked vertex and fragment shader pair with the engine's built-in uniforms, and a cache of the values
// last uploaded to each uniform location so an unchanged value never reaches the GL twice.
class GNGLProgram : public GNObject {
public:
    GNGLProgram();
    ~GNGLProgram() override;

    // A null source leaves that stage out. False, with the reason logged, when a source fails to compile.
    bool initWithVertexShaderByteArray(const GLchar* vertexSource, const GLchar* fragmentSource);
    // The names go through the file lookup; each file is read whole as text.
    bool initWithVertexShaderFilename(const char* vertexFilename, const char* fragmentFilename);

    // Takes effect at the next link.
    void addAttribute(const char* attributeName, GLuint index);
    // Deletes both shaders; on failure also the program, which then reads 0.
    bool link();
    // Reads the built-in uniform locations, makes the program current and points the sampler at unit 0.
    void updateUniforms();
    void use();
    // Uploads the matrices (and time and random values when the program declares them); must be current.
    void setUniformsForBuiltins();
    // -1 when the program has no such uniform (or waits for a context).
    GLint getUniformLocationForName(const char* name);
    // Forgets the GL objects without deleting them, for rebuilding in place after the context was lost.
    void reset();

    // A program made without a current GL context is compiled and linked here, or at use, once one is.
    GLuint getProgram();
    GLuint getProgramId() { return getProgram(); }

    // Info logs; null when empty. The text lives until the autorelease pool drains.
    const char* vertexShaderLog() const;
    const char* fragmentShaderLog() const;
    const char* programLog() const;
    // Autoreleased, like the logs.
    const char* description() const;

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                         unsigned int numberOfMatrices);

private:
    // Index into mUniforms, in the order the built-in names are looked up.
    enum BuiltinUniform {
        kUniformPMatrix,
        kUniformMVMatrix,
        kUniformMVPMatrix,
        kUniformTime,
        kUniformSinTime,
        kUniformCosTime,
        kUniformRandom01,
        kUniformSampler,
        kUniformCount,
    };

    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    // True when the bytes differ from those last uploaded to the location (and remembers them).
    bool updateUniformLocation(GLint location, const void* bytes, size_t length);

    // The build steps taken while no context was current, replayed by the first use that has one.
    struct DeferredBuild {
        std::unique_ptr<std::string> vertexSource;
        std::unique_ptr<std::string> fragmentSource;
        std::vector<std::pair<std::string, GLuint>> attributes;
        bool link = false;
        bool updateUniforms = false;
    };
    void buildDeferred();

    std::unique_ptr<DeferredBuild> mDeferred;
    GLuint mProgram = 0;
    GLuint mVertexShader = 0;
    GLuint mFragmentShader = 0;
    GLint mUniforms[kUniformCount] = {};
    std::unordered_map<GLint, std::vector<unsigned char>> mUniformCache;
    bool mUsesTime = false;
};

} // namespace gannet
