/*
 * Builds real GL programs through the engine's program class and checks them by reading uniforms
 * and program state back from the GL. A typical test compiles and links a small shader pair, makes
 * the program current, sets uniforms and compares what the GL holds. To see whether a setter was
 * skipped, a test changes the uniform with a raw GL call first and then looks whether that raw
 * value survived. The uniform setters act on the current program, so use() has to come before
 * them. Failure tests capture the log and check that a broken program ends with the name 0.
 */
#include "gannet/shaders/GNGLProgram.h"

#include "gannet/shaders/GLStateFixture.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// Shared by the vertex shaders that write v_value. Reading the varying here keeps the uniforms
// that feed it active; an unused uniform may be dropped by the linker and then has no location.
const char* const kPassThroughFragment = "varying mediump vec4 v_value;\n"
                                         "void main() { gl_FragColor = v_value; }\n";

// Every uniform kind the setters serve, each used so that none is optimised away.
const char* const kAllKindsVertex = R"(
attribute vec4 a_position;
uniform int u_i1;
uniform ivec2 u_i2;
uniform ivec3 u_i3;
uniform ivec4 u_i4;
uniform ivec2 u_i2v[2];
uniform ivec3 u_i3v[2];
uniform ivec4 u_i4v[2];
uniform float u_f1;
uniform vec2 u_f2;
uniform vec3 u_f3;
uniform vec4 u_f4;
uniform vec2 u_f2v[2];
uniform vec3 u_f3v[2];
uniform vec4 u_f4v[2];
uniform mat4 u_m4v[2];
varying vec4 v_value;
void main() {
    vec4 ints = vec4(float(u_i1)) + vec4(vec2(u_i2), 0.0, 0.0) + vec4(vec3(u_i3), 0.0) + vec4(u_i4)
        + vec4(vec2(u_i2v[0] + u_i2v[1]), 0.0, 0.0) + vec4(vec3(u_i3v[0] + u_i3v[1]), 0.0)
        + vec4(u_i4v[0] + u_i4v[1]);
    vec4 floats = vec4(u_f1) + vec4(u_f2, 0.0, 0.0) + vec4(u_f3, 0.0) + u_f4 + vec4(u_f2v[0] + u_f2v[1], 0.0, 0.0)
        + vec4(u_f3v[0] + u_f3v[1], 0.0) + u_f4v[0] + u_f4v[1];
    v_value = ints + floats;
    gl_Position = u_m4v[0] * u_m4v[1] * a_position;
}
)";

class GNGLProgramTest : public kmtest::GLStateFixture {
protected:
    // A linked, ready program owned by the test; null (with the failure recorded) when it does not build.
    static GNGLProgram* makeProgram(const char* vertex, const char* fragment) {
        // The caller owns the returned program and releases it; a program that fails to build is
        // released here, so a null result needs no cleanup.
        auto* program = new GNGLProgram();
        bool built = program->initWithVertexShaderByteArray(vertex, fragment);
        // An attribute binding takes effect at the next link, so the name has to be tied to its
        // index before link() runs.
        program->addAttribute(kGNAttributeNamePosition, kGNVertexAttrib_Position);
        // link() stands on the left so that it runs even after a failed compile; with the operands
        // swapped, a false built would skip it.
        built = program->link() && built;
        EXPECT_TRUE(built);
        if (!built) {
            program->release();
            return nullptr;
        }
        // Comes after the link because uniform locations exist only in a linked program.
        program->updateUniforms();
        return program;
    }

    // Reads a uniform straight from the GL, past the program's own cache. The buffer has 16 floats
    // because a mat4, the largest uniform read here, fills that many whatever count says; only
    // then is it cut to count. Values the GL did not write stay at -99, which none of the tests
    // expects.
    static std::vector<float> readFloats(GLuint program, const std::string& name, int count) {
        std::vector<float> values(16, -99.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), values.data());
        values.resize(static_cast<size_t>(count));
        return values;
    }
};

// One setter under test: its uniform, the shape of its values, the setter and a raw GL upload that goes
// behind the cache's back.
struct SetterCase {
    // The name as declared in the shader, without an index even for arrays.
    const char* uniform;
    // Values in one element: 1 to 4 for scalars and vectors, 16 for a mat4. The helpers take 16 as
    // the mark of a matrix.
    int components;
    // Array length, 1 for a plain uniform. Multiplied by components it gives how many floats a
    // test value holds, such as 2 * 3 = 6 for u_f3v.
    int elements;
    bool isInt;
    // Calls the setter with values that arrive as floats for every kind; the integer cases convert
    // them on the way in.
    std::function<void(GNGLProgram&, GLint, const std::vector<float>&)> set;
};

// The conversion drops fractions. The tests use small whole numbers, so a value comes through a
// float and back unchanged and the results can be compared exactly.
std::vector<GLint> asInts(const std::vector<float>& values) {
    return std::vector<GLint>(values.begin(), values.end());
}

// Writes with plain GL calls, so the program's cache keeps believing in its last value. It acts on
// the current program, which must therefore be the one the location came from.
void uploadBehindTheCache(const SetterCase& c, GLint location, const std::vector<float>& values) {
    std::vector<GLint> ints = asInts(values);
    // Matrices are handled first, since 16 has no case in the switch below.
    if (c.components == 16) {
        glUniformMatrix4fv(location, c.elements, GL_FALSE, values.data());
        return;
    }
    // The sign folds the integer flag into the component count, so one switch covers both
    // families: an ivec3 becomes -3 and a vec3 becomes 3.
    switch (c.components * (c.isInt ? -1 : 1)) {
    case -1:
        glUniform1iv(location, c.elements, ints.data());
        break;
    case -2:
        glUniform2iv(location, c.elements, ints.data());
        break;
    case -3:
        glUniform3iv(location, c.elements, ints.data());
        break;
    case -4:
        glUniform4iv(location, c.elements, ints.data());
        break;
    case 1:
        glUniform1fv(location, c.elements, values.data());
        break;
    case 2:
        glUniform2fv(location, c.elements, values.data());
        break;
    case 3:
        glUniform3fv(location, c.elements, values.data());
        break;
    case 4:
        glUniform4fv(location, c.elements, values.data());
        break;
    default:
        // A table row with an unsupported shape fails loudly here; otherwise the later check would
        // compare against a value that was never uploaded.
        ADD_FAILURE() << "no raw upload for " << c.uniform;
    }
}

// Collects all elements of a uniform in the order they were uploaded. A GL query returns a single
// array element, so each is asked for by its own name: u_i2v is read as u_i2v[0] and u_i2v[1],
// giving 2 + 2 = 4 values. Integers are widened to float so that the result compares directly with
// the value passed to the setter.
std::vector<float> readBack(const SetterCase& c, GLuint program) {
    std::vector<float> all;
    for (int element = 0; element < c.elements; ++element) {
        std::string name = c.uniform;
        if (c.elements > 1) {
            name += "[" + std::to_string(element) + "]";
        }
        GLint location = glGetUniformLocation(program, name.c_str());
        if (c.isInt) {
            // Large enough for any uniform type; only the first c.components entries are kept.
            GLint values[16] = {};
            glGetUniformiv(program, location, values);
            all.insert(all.end(), values, values + c.components);
        } else {
            GLfloat values[16] = {};
            glGetUniformfv(program, location, values);
            all.insert(all.end(), values, values + c.components);
        }
    }
    return all;
}

} // namespace

TEST_F(GNGLProgramTest, EverySetterUploadsOnlyWhenItsBytesChange) {
    using V = const std::vector<float>&;
    // One row for each setter. The array rows pass a fixed count of 2, which has to match both
    // their elements field and the array size in the shader. In the integer array rows the
    // temporary vector from asInts lives until the call has returned, so its data pointer stays
    // valid throughout the setter.
    const SetterCase cases[] = {
        {"u_i1", 1, 1, true,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith1i(l, GLint(v[0])); }},
        {"u_i2", 2, 1, true,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith2i(l, GLint(v[0]), GLint(v[1])); }},
        {"u_i3", 3, 1, true,
         [](GNGLProgram& p, GLint l, V v) {
             p.setUniformLocationWith3i(l, GLint(v[0]), GLint(v[1]), GLint(v[2]));
         }},
        {"u_i4", 4, 1, true,
         [](GNGLProgram& p, GLint l, V v) {
             p.setUniformLocationWith4i(l, GLint(v[0]), GLint(v[1]), GLint(v[2]), GLint(v[3]));
         }},
        {"u_i2v", 2, 2, true,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith2iv(l, asInts(v).data(), 2); }},
        {"u_i3v", 3, 2, true,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith3iv(l, asInts(v).data(), 2); }},
        {"u_i4v", 4, 2, true,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith4iv(l, asInts(v).data(), 2); }},
        {"u_f1", 1, 1, false, [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith1f(l, v[0]); }},
        {"u_f2", 2, 1, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith2f(l, v[0], v[1]); }},
        {"u_f3", 3, 1, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith3f(l, v[0], v[1], v[2]); }},
        {"u_f4", 4, 1, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith4f(l, v[0], v[1], v[2], v[3]); }},
        {"u_f2v", 2, 2, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith2fv(l, v.data(), 2); }},
        {"u_f3v", 3, 2, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith3fv(l, v.data(), 2); }},
        {"u_f4v", 4, 2, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWith4fv(l, v.data(), 2); }},
        {"u_m4v", 16, 2, false,
         [](GNGLProgram& p, GLint l, V v) { p.setUniformLocationWithMatrix4fv(l, v.data(), 2); }},
    };

    GNGLProgram* program = makeProgram(kAllKindsVertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    // Both the setters and the raw uploads write to the current program, so this must come before
    // the loop.
    program->use();
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.uniform);
        size_t count = static_cast<size_t>(c.components * c.elements);
        std::vector<float> first(count);
        // Values count up from 1, so every position differs and a swapped or missing component
        // shows. For u_m4v that is 16 * 2 = 32 values, 1 to 32.
        for (size_t i = 0; i < count; ++i) {
            first[i] = static_cast<float>(i + 1);
        }
        // Differs only in the very last value, so a comparison that stops short would miss it.
        std::vector<float> second = first;
        // With 32 as the last matrix value, second ends in 42 while the 31 before it stay equal.
        second.back() += 10.0f;

        // An array may be known by the name of its first element instead of its plain name, so
        // u_f2v is tried again as u_f2v[0] before the test gives up.
        GLint location = program->getUniformLocationForName(c.uniform);
        if (location < 0) {
            location = program->getUniformLocationForName((std::string(c.uniform) + "[0]").c_str());
        }
        ASSERT_GE(location, 0);

        // The first two rounds show that a changed value gets through: first is new to the cache,
        // and second differs from it only at the end.
        c.set(*program, location, first);
        EXPECT_EQ(readBack(c, program->getProgram()), first);
        c.set(*program, location, second);
        EXPECT_EQ(readBack(c, program->getProgram()), second);

        // Now the GL holds first while the cache still holds second. Setting second matches the
        // cache, so no upload follows and first must still be read back. An upload would show up
        // as second.
        uploadBehindTheCache(c, location, first);
        c.set(*program, location, second);
        EXPECT_EQ(readBack(c, program->getProgram()), first)
            << "an unchanged value must not be uploaded again";
    }
    program->release();
}

TEST_F(GNGLProgramTest, UniformCacheBelongsToEachProgram) {
    const char* vertex = "attribute vec4 a_position;\n"
                         "uniform float u_value;\n"
                         "varying vec4 v_value;\n"
                         "void main() { v_value = vec4(u_value); gl_Position = a_position; }\n";
    // The same source is used twice, so the two programs have matching uniforms and differ only in
    // which object holds the cached values.
    GNGLProgram* first = makeProgram(vertex, kPassThroughFragment);
    GNGLProgram* second = makeProgram(vertex, kPassThroughFragment);
    ASSERT_TRUE(first && second);
    GLint firstLocation = first->getUniformLocationForName("u_value");
    GLint secondLocation = second->getUniformLocationForName("u_value");

    first->use();
    first->setUniformLocationWith1f(firstLocation, 0.5f);
    second->use();
    // The same value as in the first program, on purpose: a cache shared by location could take it
    // for a repeat and skip it, leaving this program's uniform at its initial 0.
    second->setUniformLocationWith1f(secondLocation, 0.5f);
    EXPECT_EQ(readFloats(second->getProgram(), "u_value", 1)[0], 0.5f);

    // A location of -1 neither uploads nor disturbs anything.
    second->setUniformLocationWith1f(-1, 0.25f);
    // The null pointer and zero count must do no harm, because the location is turned down before
    // the data matters.
    second->setUniformLocationWith4fv(-1, nullptr, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(readFloats(second->getProgram(), "u_value", 1)[0], 0.5f);

    first->release();
    second->release();
}

TEST_F(GNGLProgramTest, ResetForgetsTheGLNamesAndEmptiesTheUniformCache) {
    const char* vertex = "attribute vec4 a_position;\n"
                         "uniform float u_value;\n"
                         "varying vec4 v_value;\n"
                         "void main() { v_value = vec4(u_value); gl_Position = a_position; }\n";
    GNGLProgram* program = makeProgram(vertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    GLuint name = program->getProgram();
    GLint location = program->getUniformLocationForName("u_value");
    program->use();
    program->setUniformLocationWith1f(location, 0.5f);
    // Puts 0.25 into the GL while the cache still holds 0.5. The later upload of 0.5 can then be
    // told from a skipped one, which would leave 0.25.
    glUniform1f(location, 0.25f);

    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(glIsProgram(name), GL_TRUE) << "reset leaves the GL objects alone";

    // The old GL program is still current, so an upload now shows whether the cache still knew 0.5.
    program->setUniformLocationWith1f(location, 0.5f);
    EXPECT_EQ(readFloats(name, "u_value", 1)[0], 0.5f);

    program->release();
    // After reset() the object no longer knows the GL name, so releasing it cannot delete the GL
    // program and the test does so itself. The program is still current, so the GL frees it only
    // once another one, or none, is in use.
    gnGLDeleteProgram(name);
}

TEST_F(GNGLProgramTest, BuiltinsUploadProjectionModelViewAndTheirProduct) {
    // The GN_ uniforms are used without being declared: the program class puts their declarations
    // in front of each source before compiling.
    const char* vertex = "attribute vec4 a_position;\n"
                         "varying vec4 v_value;\n"
                         "void main() {\n"
                         "    v_value = GN_PMatrix * a_position + GN_MVMatrix * a_position;\n"
                         "    gl_Position = GN_MVPMatrix * a_position;\n"
                         "}\n";
    GNGLProgram* program = makeProgram(vertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);

    // The scale goes on the projection stack and the translation on the model-view stack, so each
    // matrix can be recognised by its own entries.
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLLoadIdentity();
    mxGLScalef(2, 3, 1);
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(5, 7, 0);

    program->use();
    program->setUniformsForBuiltins();
    std::vector<float> projection = readFloats(program->getProgram(), "GN_PMatrix", 16);
    std::vector<float> modelView = readFloats(program->getProgram(), "GN_MVMatrix", 16);
    std::vector<float> product = readFloats(program->getProgram(), "GN_MVPMatrix", 16);
    // Matrices are stored column by column: entries 0 and 5 are the x and y scale, 12 and 13 the x
    // and y translation.
    EXPECT_EQ(projection[0], 2.0f);
    EXPECT_EQ(projection[5], 3.0f);
    EXPECT_EQ(modelView[12], 5.0f);
    EXPECT_EQ(modelView[13], 7.0f);
    // Projection times model-view: the translation is scaled, not the other way round.
    EXPECT_EQ(product[0], 2.0f);
    // Projection times model-view scales the offset: 2 * 5 = 10 and 3 * 7 = 21. In the opposite
    // order the entries would stay 5 and 7.
    EXPECT_EQ(product[12], 10.0f);
    EXPECT_EQ(product[13], 21.0f);
    program->release();
}

TEST_F(GNGLProgramTest, TimeUniformsFollowTheDirectorsFrameCount) {
    const char* vertex =
        "attribute vec4 a_position;\n"
        "varying vec4 v_value;\n"
        "void main() { v_value = GN_Time + GN_SinTime + GN_CosTime; gl_Position = a_position; }\n";
    GNGLProgram* program = makeProgram(vertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    {
        // Eight frames of one second each: t = 8.
        kmtest::FrameStepper stepper(1.0);
        stepper.director()->setAnimationInterval(1.0);
        stepper.drawScene(8);
        program->use();
        // The values are stored in the GL program here, so they can still be read after the
        // stepper has gone out of scope.
        program->setUniformsForBuiltins();
    }
    GLuint name = program->getProgram();
    // The components are t/10, t, 2t and 4t, so t = 8 gives 0.8, 8, 16 and 32.
    EXPECT_EQ(readFloats(name, "GN_Time", 4), (std::vector<float>{0.8f, 8.0f, 16.0f, 32.0f}));
    std::vector<float> sine = readFloats(name, "GN_SinTime", 4);
    std::vector<float> cosine = readFloats(name, "GN_CosTime", 4);
    // The first three components are not sines at all but t/8, t/4 and t/2, here 1, 2 and 4; only
    // the fourth is sin(t). The cosine vector is built the same way, with cos(t) last.
    EXPECT_EQ(std::vector<float>(sine.begin(), sine.begin() + 3), (std::vector<float>{1.0f, 2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(sine[3], std::sin(8.0f));
    EXPECT_EQ(std::vector<float>(cosine.begin(), cosine.begin() + 3), (std::vector<float>{1.0f, 2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(cosine[3], std::cos(8.0f));
    program->release();
}

TEST_F(GNGLProgramTest, RandomUniformGetsFourValuesBetweenZeroAndOne) {
    const char* vertex = "attribute vec4 a_position;\n"
                         "varying vec4 v_value;\n"
                         "void main() { v_value = GN_Random01; gl_Position = a_position; }\n";
    GNGLProgram* program = makeProgram(vertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    program->use();
    std::vector<float> seen;
    for (int draw = 0; draw < 3; ++draw) {
        program->setUniformsForBuiltins();
        std::vector<float> values = readFloats(program->getProgram(), "GN_Random01", 4);
        for (float value : values) {
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
        }
        // Values of all draws are strung together, four for each: draw 0 fills entries 0 to 3 and
        // draw 1 entries 4 to 7. Every draw is checked for its range, but only these first two are
        // compared with each other.
        seen.insert(seen.end(), values.begin(), values.end());
    }
    EXPECT_NE(std::vector<float>(seen.begin(), seen.begin() + 4),
              std::vector<float>(seen.begin() + 4, seen.begin() + 8))
        << "fresh values every draw";
    program->release();
}

TEST_F(GNGLProgramTest, ACompileErrorFailsWithTheFullSourceAndTheShaderLog) {
    const char* goodVertex = "attribute vec4 a_position;\n"
                             "varying vec4 v_value;\n"
                             "void main() { v_value = a_position; gl_Position = a_position; }\n";
    // Each case breaks one stage and keeps the other valid, so the failure text has to name the
    // right stage. The "+*" is a syntax error, and it also marks the end of the source in the log.
    struct Case {
        const char* stage;
        const char* vertex;
        const char* fragment;
        const char* failure;
    } cases[] = {
        {"vertex", "void main() { gl_Position = vec4(1.0) +* oops; }\n", kPassThroughFragment,
         "Gannet: Error: gannet: ERROR: Failed to compile vertex shader\n"},
        {"fragment", goodVertex, "void main() { gl_FragColor = vec4(1.0) +* oops; }\n",
         "Gannet: Error: gannet: ERROR: Failed to compile fragment shader\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        auto* program = new GNGLProgram();
        // Capturing starts before the sources are compiled, since the compile error is logged
        // during init and not at the link.
        kmtest::LogCapture capture;
        EXPECT_FALSE(program->initWithVertexShaderByteArray(c.vertex, c.fragment));
        // What the cache does next with a broken program: it ends as program 0.
        EXPECT_FALSE(program->link());
        std::string log = capture.take();
        // The logged source starts with a precision line although neither test source has one: the
        // log shows the text as compiled, prefix included.
        EXPECT_NE(log.find("Gannet: Error: gannet: ERROR: On compiling shader:\nprecision "),
                  std::string::npos)
            << log;
        // The last lines of the prefix, which separate the built-in uniforms from the caller's
        // source.
        EXPECT_NE(log.find("uniform vec4 GN_Random01;\n//GN INCLUDES END\n\n"), std::string::npos) << log;
        // The source is logged to its end, with the shader log following it.
        EXPECT_NE(log.find("+* oops; }\n\n\nShader Log:\n"), std::string::npos) << log;
        EXPECT_NE(log.find(c.failure), std::string::npos) << log;
        EXPECT_EQ(program->getProgram(), 0u);
        program->release();
    }
}

TEST_F(GNGLProgramTest, ALinkFailureDeletesTheProgramAndLogsWhy) {
    const char* vertex = "attribute vec4 a_position;\n"
                         "void main() { gl_Position = a_position; }\n";
    // Each stage compiles by itself, but the fragment shader reads a varying that the vertex
    // shader never declares. That mismatch appears only at the link, so init succeeds and link()
    // fails.
    const char* fragment = "varying lowp vec4 v_missing;\n"
                           "void main() { gl_FragColor = v_missing; }\n";
    auto* program = new GNGLProgram();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(vertex, fragment));
    // Kept from before the link, because a failed link sets the program's own name to 0 and both
    // the log text and the glIsProgram check need the old one.
    GLuint name = program->getProgram();
    kmtest::LogCapture capture;
    EXPECT_FALSE(program->link());
    std::string log = capture.take();
    // rfind with position 0 can match only at the very start, so a result of 0 means the log
    // begins with this message.
    EXPECT_EQ(
        log.rfind("Gannet: Error: gannet: ERROR: Failed to link program: " + std::to_string(name) + "\n", 0),
        0u)
        << log;
    EXPECT_NE(log.find("v_missing"), std::string::npos) << "the program's own log follows: " << log;
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(glIsProgram(name), GL_FALSE);

    GNGLProgram* working = makeProgram("attribute vec4 a_position;\n"
                                       "varying vec4 v_value;\n"
                                       "void main() { v_value = a_position; gl_Position = a_position; }\n",
                                       kPassThroughFragment);
    ASSERT_NE(working, nullptr);
    // Makes a real program current first. Without it, program 0 would already be in use and the
    // check below would pass even if use() did nothing.
    working->use();
    program->use();
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0) << "using a failed program makes no program current";
    working->release();
    program->release();
}

TEST_F(GNGLProgramTest, UniformLocationLookupReportsBadRequests) {
    const char* vertex = "attribute vec4 a_position;\n"
                         "uniform float u_value;\n"
                         "varying vec4 v_value;\n"
                         "void main() { v_value = vec4(u_value); gl_Position = a_position; }\n";
    GNGLProgram* program = makeProgram(vertex, kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    EXPECT_GE(program->getUniformLocationForName("u_value"), 0);
    EXPECT_EQ(program->getUniformLocationForName("u_absent"), -1);
    {
        // Kept in its own scope so that this capture has ended before the second one below begins.
        kmtest::LogCapture capture;
        EXPECT_EQ(program->getUniformLocationForName(nullptr), -1);
        EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Invalid uniform name\n");
    }
    program->release();

    // Never given any source, so it has no GL program. The lookup stops at its own assertion, with
    // a different message from the null name, and still answers -1.
    GNGLProgram empty;
    kmtest::LogCapture capture;
    EXPECT_EQ(empty.getUniformLocationForName("u_value"), -1);
    EXPECT_EQ(capture.take(),
              "Gannet: Error: Assert failed: Invalid operation. Cannot get uniform location when "
              "program is not initialized\n");
}

TEST_F(GNGLProgramTest, LogsAndDescriptionOfALinkedProgram) {
    GNGLProgram* program = makeProgram("attribute vec4 a_position;\n"
                                       "varying vec4 v_value;\n"
                                       "void main() { v_value = a_position; gl_Position = a_position; }\n",
                                       kPassThroughFragment);
    ASSERT_NE(program, nullptr);
    // The shaders are gone after the link, so they have no log.
    EXPECT_EQ(program->vertexShaderLog(), nullptr);
    EXPECT_EQ(program->fragmentShaderLog(), nullptr);
    std::string description = program->description();
    // The object's address varies from run to run, so it is matched as eight or more uppercase hex
    // digits. The bars are escaped because a plain one would mean "or" in the pattern. Both shader
    // names are 0 after the link.
    std::regex expected("<GNGLProgram = [0-9A-F]{8,} \\| Program = " + std::to_string(program->getProgram()) +
                        ", VertexShader = 0, FragmentShader = 0>");
    EXPECT_TRUE(std::regex_match(description, expected)) << description;
    program->release();
}

TEST_F(GNGLProgramTest, SourcesLoadFromFilesAndAMissingFileFails) {
    kmtest::TemporaryFolder folder;
    std::string vertexFile =
        folder.write("probe.vsh", "attribute vec4 a_position;\n"
                                  "varying vec4 v_value;\n"
                                  "void main() { v_value = a_position; gl_Position = a_position; }\n");
    std::string fragmentFile = folder.write("probe.fsh", kPassThroughFragment);

    auto* program = new GNGLProgram();
    EXPECT_TRUE(program->initWithVertexShaderFilename(vertexFile.c_str(), fragmentFile.c_str()));
    // No attribute is bound by name here; the linker then picks the index itself, which is enough
    // for a program that draws nothing.
    EXPECT_TRUE(program->link());
    program->release();

    auto* missing = new GNGLProgram();
    kmtest::LogCapture capture;
    // The vertex file exists, so the failure comes from the second file. The name 0 below shows
    // that no GL program is left even though one of the sources could be read.
    EXPECT_FALSE(
        missing->initWithVertexShaderFilename(vertexFile.c_str(), folder.path("absent.fsh").c_str()));
    EXPECT_NE(capture.take().find("gannet: ERROR: Failed to read shader file " + folder.path("absent.fsh")),
              std::string::npos);
    EXPECT_EQ(missing->getProgram(), 0u) << "nothing was created for a program that cannot be read";
    missing->release();
}
