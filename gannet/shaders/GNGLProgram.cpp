/*
 * Builds a GL program from a vertex and a fragment source and sets its uniforms, skipping uploads
 * of values that have not changed. The calls go in a fixed order: an init, addAttribute, link,
 * then updateUniforms, after which the program can be used and the built-in uniforms set. Without
 * a current GL context these steps are only recorded in mDeferred, and the first use, program
 * query or uniform lookup made with a context replays them. All setters share mUniformCache, which
 * remembers the last bytes sent to each location.
 */
#include "gannet/shaders/GNGLProgram.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/mxGLMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gannet {

namespace {

// Looked up in the order of GNGLProgram's location table.
const char* const kBuiltinUniformNames[] = {
    "GN_PMatrix", "GN_MVMatrix", "GN_MVPMatrix", "GN_Time",
    "GN_SinTime", "GN_CosTime",  "GN_Random01",  "GN_Texture0",
};

// The precision line goes ahead of the uniform block. In GLSL ES a fragment shader has no default
// precision for floats, so the declarations in that block would not compile without it.
const char* const kVertexPrecision = "precision highp float;\n";
const char* const kFragmentPrecision = "precision mediump float;\n";
// Every source sees the built-in uniforms without declaring them; the sampler is declared where used.
const char* const kUniformBlock = "uniform mat4 GN_PMatrix;\n"
                                  "uniform mat4 GN_MVMatrix;\n"
                                  "uniform mat4 GN_MVPMatrix;\n"
                                  "uniform vec4 GN_Time;\n"
                                  "uniform vec4 GN_SinTime;\n"
                                  "uniform vec4 GN_CosTime;\n"
                                  "uniform vec4 GN_Random01;\n"
                                  "//GN INCLUDES END\n\n";

// The text of an info log, read with the matching pair of GL getters; null when the log is empty.
template <typename LengthGetter, typename LogGetter>
const char* readInfoLog(GLuint object, LengthGetter getLength, LogGetter getLog) {
    // Name 0 has no log; asking the GL would only leave an error behind for the next check.
    if (object == 0) {
        return nullptr;
    }
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1) {
        return nullptr;
    }
    // GL counts the closing zero byte in the length but not in the written size: for "error" they
    // are 6 and 5. Resizing to the written size drops that byte, and the clamp keeps an odd value
    // from the driver within the buffer.
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, &log[0]);
    log.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, length)));
    // The text belongs to the GNString made here. Callers must not free it or hold on to it for
    // longer than that string lives.
    return GNString::create(log)->getCString();
}

// The whole file as text, up to its first zero byte. False (and logged) when it cannot be read.
bool readShaderFile(const char* filename, std::string* text) {
    GNFileUtils* fileUtils = GNFileUtils::sharedFileUtils();
    std::string fullPath = fileUtils->fullPathForFilename(filename);
    unsigned long size = 0;
    unsigned char* data = fileUtils->getFileData(fullPath.c_str(), "rb", &size);
    if (!data) {
        gnLogError("gannet: ERROR: Failed to read shader file %s", filename ? filename : "(null)");
        return false;
    }
    // The file data need not end in a zero byte, so the search for one is bounded by the size.
    text->assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    delete[] data;
    return true;
}

} // namespace

GNGLProgram::GNGLProgram() = default;

GNGLProgram::~GNGLProgram() {
    // link() deletes both shaders and clears their names, so a program that compiled its sources
    // but was never linked trips these checks. A build that is still deferred owns no GL objects
    // and passes.
    GNAssert(mVertexShader == 0, "Vertex Shaders should have been already deleted");
    GNAssert(mFragmentShader == 0, "Fragment Shaders should have been already deleted");
    if (mProgram != 0) {
        gnGLDeleteProgram(mProgram);
    }
}

bool GNGLProgram::initWithVertexShaderByteArray(const GLchar* vertexSource, const GLchar* fragmentSource) {
    if (!GNPlatformWindow::hasCurrentContext()) {
        // Only copies the sources, so the true returned here does not mean that they compile;
        // errors show up in the log when buildDeferred runs. A null source stays a null pointer,
        // distinct from an empty text, because a null stage is left out while an empty one is
        // compiled.
        mDeferred = std::make_unique<DeferredBuild>();
        if (vertexSource) {
            mDeferred->vertexSource = std::make_unique<std::string>(vertexSource);
        }
        if (fragmentSource) {
            mDeferred->fragmentSource = std::make_unique<std::string>(fragmentSource);
        }
        return true;
    }
    mProgram = glCreateProgram();
    GN_CHECK_GL_ERROR();

    mVertexShader = 0;
    mFragmentShader = 0;
    // A null source skips its stage without counting as a failure.
    if (vertexSource && !compileShader(&mVertexShader, GL_VERTEX_SHADER, vertexSource)) {
        gnLogError("gannet: ERROR: Failed to compile vertex shader");
        return false;
    }
    if (fragmentSource && !compileShader(&mFragmentShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        gnLogError("gannet: ERROR: Failed to compile fragment shader");
        return false;
    }
    if (mVertexShader != 0) {
        glAttachShader(mProgram, mVertexShader);
    }
    GN_CHECK_GL_ERROR();
    if (mFragmentShader != 0) {
        glAttachShader(mProgram, mFragmentShader);
    }
    GN_CHECK_GL_ERROR();

    // The cached bytes describe uniforms of an earlier program. A new program starts with its own
    // values, so keeping them would suppress uploads it needs.
    mUniformCache.clear();
    return true;
}

bool GNGLProgram::initWithVertexShaderFilename(const char* vertexFilename, const char* fragmentFilename) {
    std::string vertexSource;
    std::string fragmentSource;
    // A file that cannot be read would otherwise quietly leave its stage out.
    if (!readShaderFile(vertexFilename, &vertexSource) ||
        !readShaderFile(fragmentFilename, &fragmentSource)) {
        return false;
    }
    return initWithVertexShaderByteArray(vertexSource.c_str(), fragmentSource.c_str());
}

bool GNGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    if (!source) {
        return false;
    }
    // The parts are joined in this order, so a source can use the built-in uniforms from its first
    // line. It cannot begin with a #version line, which GLSL accepts only ahead of all other code.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kUniformBlock,
        source,
    };
    *shader = glCreateShader(type);
    // Null in place of the lengths tells GL that each part ends in a zero byte.
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    const char* log = readInfoLog(*shader, glGetShaderiv, glGetShaderInfoLog);
    if (log && *log) {
        GLint sourceLength = 0;
        glGetShaderiv(*shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        std::string fullSource(static_cast<size_t>(std::max(sourceLength, 1)), '\0');
        GLsizei written = 0;
        glGetShaderSource(*shader, static_cast<GLsizei>(fullSource.size()), &written, &fullSource[0]);
        fullSource.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, sourceLength)));
        gnLogError("gannet: ERROR: On compiling shader:\n%s\n\nShader Log:\n%s", fullSource.c_str(), log);
    }
    // The shader's name stays in *shader, so vertexShaderLog() or fragmentShaderLog() can still
    // read why it failed.
    return false;
}

void GNGLProgram::addAttribute(const char* attributeName, GLuint index) {
    if (mDeferred) {
        mDeferred->attributes.emplace_back(attributeName, index);
        return;
    }
    // GL applies the binding at the next link, so this has to come before link().
    glBindAttribLocation(mProgram, index, attributeName);
}

void GNGLProgram::buildDeferred() {
    if (!mDeferred || !GNPlatformWindow::hasCurrentContext()) {
        return;
    }
    // Taken out of the member before anything is replayed. With mDeferred null, the calls below
    // reach GL instead of being recorded again, and the use() inside updateUniforms() does not
    // start a second build.
    const std::unique_ptr<DeferredBuild> build = std::move(mDeferred);
    const std::string* vertex = build->vertexSource.get();
    const std::string* fragment = build->fragmentSource.get();
    if (!initWithVertexShaderByteArray(vertex ? vertex->c_str() : nullptr, fragment ? fragment->c_str() : nullptr)) {
        return;
    }
    // Attributes are replayed ahead of the link whatever the order in which the caller made the
    // calls, since later bindings would have no effect on it.
    for (const auto& attribute : build->attributes) {
        addAttribute(attribute.first.c_str(), attribute.second);
    }
    // Each step depends on the one before: the uniform locations are looked up only if a link was
    // asked for and worked, and the caller had requested them.
    if (build->link && link() && build->updateUniforms) {
        updateUniforms();
    }
}

// Returns 0 as long as there is no context to build in.
GLuint GNGLProgram::getProgram() {
    buildDeferred();
    return mProgram;
}

bool GNGLProgram::link() {
    if (mDeferred) {
        // The true says only that the request was noted; a link that fails later is logged, not
        // reported to this caller.
        mDeferred->link = true;
        return true;
    }
    bool valid = gnCheck(mProgram != 0, "Cannot link invalid program");
    // Without a program there is nothing to link; only the shaders need letting go.
    if (valid) {
        glLinkProgram(mProgram);
    }
    // Once linked, the program no longer needs the shader objects. GL keeps a deleted shader that
    // is still attached until its program goes, so this order is fine.
    if (mVertexShader != 0) {
        glDeleteShader(mVertexShader);
    }
    if (mFragmentShader != 0) {
        glDeleteShader(mFragmentShader);
    }
    mVertexShader = 0;
    mFragmentShader = 0;
    if (!valid) {
        return false;
    }

    GLint status = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        // Read before the deletion, because programLog() asks GL about mProgram.
        const char* log = programLog();
        gnLogError("gannet: ERROR: Failed to link program: %u\n%s", mProgram, log ? log : "");
        gnGLDeleteProgram(mProgram);
        // A zero name keeps the destructor from deleting the program twice and lets later calls
        // detect that there is none.
        mProgram = 0;
        return false;
    }
    return true;
}

void GNGLProgram::updateUniforms() {
    if (mDeferred) {
        mDeferred->updateUniforms = true;
        return;
    }
    // The index ties each name to its place in mUniforms, so the name table and the kUniform
    // constants have to keep the same order. A uniform that the shader does not use gets -1, which
    // the setters ignore.
    for (int i = 0; i < kUniformCount; ++i) {
        mUniforms[i] = glGetUniformLocation(mProgram, kBuiltinUniformNames[i]);
    }
    // Lets setUniformsForBuiltins skip the time calculation for shaders that read none of the
    // three.
    mUsesTime =
        mUniforms[kUniformTime] != -1 || mUniforms[kUniformSinTime] != -1 || mUniforms[kUniformCosTime] != -1;
    // glUniform calls act on the program in use, so it has to be bound before the sampler is
    // pointed at texture unit 0.
    use();
    setUniformLocationWith1i(mUniforms[kUniformSampler], 0);
}

void GNGLProgram::use() {
    // Often the first call made once a context exists, so a recorded build is carried out here.
    buildDeferred();
    gnGLUseProgram(mProgram);
}

void GNGLProgram::setUniformsForBuiltins() {
    mxMat4 projection;
    mxMat4 modelView;
    mxMat4 modelViewProjection;
    mxGLGetMatrix(KM_GL_PROJECTION, &projection);
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    // Projection times model-view, so a vertex is moved by the model-view matrix first. The
    // program must already be in use, as the setters do not bind it.
    mxMat4Multiply(&modelViewProjection, &projection, &modelView);

    setUniformLocationWithMatrix4fv(mUniforms[kUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(mUniforms[kUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(mUniforms[kUniformMVPMatrix], modelViewProjection.mat, 1);

    if (mUsesTime) {
        GNDirector* director = GNDirector::sharedDirector();
        // Time follows the frame count, not the clock: 600 frames at an interval of 1/60 give 10
        // seconds. GN_Time then holds 1, 10, 20 and 40.
        float time = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniformLocationWith4f(mUniforms[kUniformTime], time / 10.0f, time, time * 2.0f, time * 4.0f);
        setUniformLocationWith4f(mUniforms[kUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(mUniforms[kUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    // Shaders without this uniform draw no numbers from rand(), whose sequence is shared by the
    // whole process. Each component lies between 0 and 1, both included.
    if (mUniforms[kUniformRandom01] != -1) {
        auto random01 = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
        float r1 = random01();
        float r2 = random01();
        float r3 = random01();
        float r4 = random01();
        setUniformLocationWith4f(mUniforms[kUniformRandom01], r1, r2, r3, r4);
    }
}

GLint GNGLProgram::getUniformLocationForName(const char* name) {
    if (!gnCheck(name != nullptr, "Invalid uniform name")) {
        return -1;
    }
    buildDeferred();
    // Still set after buildDeferred() means there is no context. The setters ignore the -1, so a
    // value set with it is not kept for later, and the location has to be asked for again.
    if (mDeferred) {
        return -1;
    }
    if (!gnCheck(mProgram != 0,
                 "Invalid operation. Cannot get uniform location when program is not initialized")) {
        return -1;
    }
    return glGetUniformLocation(mProgram, name);
}

// Forgets the GL names without deleting the objects, which suits a context that is gone along with
// them; in a living context they would leak. The locations become 0, which is a valid one, so
// updateUniforms() has to run on the rebuilt program before the built-ins are set.
void GNGLProgram::reset() {
    mVertexShader = 0;
    mFragmentShader = 0;
    std::fill(std::begin(mUniforms), std::end(mUniforms), 0);
    mProgram = 0;
    // Give the memory back as well: the program is rebuilt from scratch.
    std::unordered_map<GLint, std::vector<unsigned char>>().swap(mUniformCache);
}

// Has text only between compiling and link(), which clears the shader's name and so makes this
// return null. The same holds for the fragment log.
const char* GNGLProgram::vertexShaderLog() const {
    return readInfoLog(mVertexShader, glGetShaderiv, glGetShaderInfoLog);
}

const char* GNGLProgram::fragmentShaderLog() const {
    return readInfoLog(mFragmentShader, glGetShaderiv, glGetShaderInfoLog);
}

const char* GNGLProgram::programLog() const {
    return readInfoLog(mProgram, glGetProgramiv, glGetProgramInfoLog);
}

// Does not trigger a deferred build, so all three names show as 0 until one has run.
const char* GNGLProgram::description() const {
    return GNString::createWithFormat(
               "<GNGLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
               reinterpret_cast<size_t>(this), static_cast<int>(mProgram), static_cast<int>(mVertexShader),
               static_cast<int>(mFragmentShader))
        ->getCString();
}

// Returns true when the value has to be sent to GL, and stores it in that case. Setting 0.5 twice
// at one location uploads it once. This holds only if uniforms of this program are written through
// these setters; a direct glUniform call would leave the cache out of date.
bool GNGLProgram::updateUniformLocation(GLint location, const void* bytes, size_t length) {
    if (location < 0) {
        return false;
    }
    const auto* begin = static_cast<const unsigned char*>(bytes);
    const unsigned char* end = length == 0 ? begin : begin + length;
    auto found = mUniformCache.find(location);
    if (found == mUniformCache.end()) {
        mUniformCache.emplace(location, std::vector<unsigned char>(begin, end));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    // Sizes are compared first, so an array that grew or shrank is sent again, and std::equal
    // never reads past the stored bytes.
    if (stored.size() == length && std::equal(begin, end, stored.begin())) {
        return false;
    }
    stored.assign(begin, end);
    return true;
}

// The scalar setters gather their arguments into an array so that the cache can compare them as
// bytes; here that is 4 bytes.
void GNGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    const GLint values[] = {i1};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform1i(location, i1);
    }
}

void GNGLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2) {
    const GLint values[] = {i1, i2};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform2i(location, i1, i2);
    }
}

void GNGLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3) {
    const GLint values[] = {i1, i2, i3};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform3i(location, i1, i2, i3);
    }
}

void GNGLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4) {
    const GLint values[] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform4i(location, i1, i2, i3, i4);
    }
}

void GNGLProgram::setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int numberOfArrays) {
    // numberOfArrays counts vectors, not ints: 3 vectors of 2 ints are 4 * 2 * 3 = 24 bytes. The
    // whole array is cached under its first location, so one changed element sends all of it
    // again.
    if (updateUniformLocation(location, ints, sizeof(GLint) * 2 * numberOfArrays)) {
        glUniform2iv(location, static_cast<GLsizei>(numberOfArrays), ints);
    }
}

void GNGLProgram::setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, ints, sizeof(GLint) * 3 * numberOfArrays)) {
        glUniform3iv(location, static_cast<GLsizei>(numberOfArrays), ints);
    }
}

void GNGLProgram::setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, ints, sizeof(GLint) * 4 * numberOfArrays)) {
        glUniform4iv(location, static_cast<GLsizei>(numberOfArrays), ints);
    }
}

void GNGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    const GLfloat values[] = {f1};
    // Compared by bit pattern, not by value: 0.0 and -0.0 count as different and cause an upload,
    // while a repeated NaN does not.
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform1f(location, f1);
    }
}

void GNGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat values[] = {f1, f2};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform2f(location, f1, f2);
    }
}

void GNGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat values[] = {f1, f2, f3};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform3f(location, f1, f2, f3);
    }
}

void GNGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat values[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void GNGLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays) {
    // The caller's array has to hold 2 * numberOfArrays floats, as that many are read for the
    // comparison even when nothing is uploaded.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays)) {
        glUniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void GNGLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays)) {
        glUniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void GNGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void GNGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices,
                                                  unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * numberOfMatrices)) {
        // GL_FALSE means the matrices are already in column order, and OpenGL ES 2 accepts no
        // other value here. One matrix is 16 floats, or 64 bytes in the cache.
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrices);
    }
}

} // namespace gannet
