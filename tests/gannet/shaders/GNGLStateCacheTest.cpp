/*
 * Checks the layer that remembers program, blending, texture and vertex attribute state and drops
 * requests that would change nothing. The tests mix its calls with raw GL calls that it does not
 * see: when a repeated request leaves the raw state standing, it was skipped, and when the state
 * changes, it reached the GL. This works only from a known start, so each test relies on the
 * fixture having reset the GL and the remembered state together.
 */
#include "gannet/shaders/GNGLStateCache.h"

#include "gannet/shaders/GLStateFixture.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace gannet;

namespace {

// A linked program made with plain GL, so the cache is tested without the engine's program class.
GLuint makeRawProgram() {
    const char* vertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    // Fragment shaders in GLSL ES have no default float precision, so it has to be stated.
    const char* fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion and lives as long as the program needs
        // it, so callers have just the program to delete.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// Only a name is reserved here; the texture object comes into being when the name is first bound.
GLuint makeTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

class GNGLStateCacheTest : public kmtest::GLStateFixture {
protected:
    // Reading a unit's binding means making that unit active, and it stays active afterwards.
    // Checks of GL_ACTIVE_TEXTURE must therefore come before this call.
    GLint boundTextureOn(GLuint unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        return integer(GL_TEXTURE_BINDING_2D);
    }
};

} // namespace

TEST_F(GNGLStateCacheTest, RepeatedUseProgramIsSkippedUntilTheNameChanges) {
    GLuint a = makeRawProgram();
    GLuint b = makeRawProgram();

    gnGLUseProgram(a);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(a));
    glUseProgram(0); // behind the cache's back
    gnGLUseProgram(a);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0) << "the repeated name must not reach the GL";
    gnGLUseProgram(b);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(b));

    // Deleting some other program keeps the remembered one.
    glUseProgram(0);
    // Program b is the remembered one, so deleting a must leave that entry alone. The next request
    // for b is then skipped and the GL stays at 0.
    gnGLDeleteProgram(a);
    EXPECT_EQ(glIsProgram(a), GL_FALSE);
    gnGLUseProgram(b);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    gnGLDeleteProgram(b);
}

TEST_F(GNGLStateCacheTest, DeletingTheCurrentProgramLetsTheSameNameThroughAgain) {
    GLuint a = makeRawProgram();
    gnGLUseProgram(0);
    // The GL ignores the deletion of program 0, but the cache has 0 as its current name and
    // forgets it. Name 0 suits the test because it can still be used afterwards; the request below
    // has to reach the GL and replace a.
    gnGLDeleteProgram(0);
    glUseProgram(a);
    gnGLUseProgram(0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    glDeleteProgram(a);
}

TEST_F(GNGLStateCacheTest, BlendOneZeroDisablesBlendingAndRepeatsAreSkipped) {
    glEnable(GL_BLEND);
    // One times the source plus zero times the target is just the source, so blending can be
    // switched off altogether.
    gnGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // Both the switch and the factors are changed, so a repeated pair that got through would show
    // in either of them.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the repeated pair must not reach the GL";
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
}

TEST_F(GNGLStateCacheTest, BlendResetRestoresAddAndTheRememberedPair) {
    gnGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Equation, factors and switch are all moved away from the remembered pair, so the reset has
    // to restore each of them.
    glBlendEquation(GL_FUNC_SUBTRACT);
    glBlendFunc(GL_ZERO, GL_ONE);
    glDisable(GL_BLEND);

    gnGLBlendResetToCache();
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // For the pair that means no blending, the reset must switch blending off, even though it was
    // turned on by hand.
    gnGLBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_BLEND);
    gnGLBlendResetToCache();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(GNGLStateCacheTest, TextureBindingsAreRememberedPerUnit) {
    GLuint t1 = makeTexture();
    GLuint t2 = makeTexture();

    gnGLBindTexture2DN(3, t2);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3) << "the active unit stays at the last binding";
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t2));

    gnGLBindTexture2D(t1);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t1));

    // Unit 3 still remembers t2, so binding it again is skipped even though the GL moved on.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // The skip comes before the unit is selected, so unit 0 stays active as well.
    gnGLBindTexture2DN(3, t2);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(boundTextureOn(3), 0);

    glDeleteTextures(1, &t1);
    glDeleteTextures(1, &t2);
}

TEST_F(GNGLStateCacheTest, DeletingATextureForgetsOnlyTheGivenUnitsEntry) {
    GLuint onUnit0 = makeTexture();
    GLuint onUnit1 = makeTexture();
    gnGLBindTexture2DN(1, onUnit1);
    gnGLBindTexture2DN(0, onUnit0);

    // Unit 0 does not hold it: unit 1's entry is kept, so a rebind there is still skipped.
    gnGLDeleteTexture(onUnit1);
    EXPECT_EQ(glIsTexture(onUnit1), GL_FALSE);
    gnGLBindTexture2DN(1, onUnit1);
    EXPECT_EQ(boundTextureOn(1), 0);

    // Unit 0 held it: the entry is forgotten and the next bind of that name reaches the GL.
    gnGLDeleteTexture(onUnit0);
    EXPECT_EQ(boundTextureOn(0), 0);
    // Binding a deleted name creates a new texture object under it, which is why the name is
    // deleted again at the end.
    gnGLBindTexture2D(onUnit0);
    EXPECT_EQ(boundTextureOn(0), static_cast<GLint>(onUnit0));

    GLuint onUnit2 = makeTexture();
    gnGLBindTexture2DN(2, onUnit2);
    // Here the unit is named, so its own entry is the one forgotten and the bind that follows gets
    // through.
    gnGLDeleteTextureN(2, onUnit2);
    gnGLBindTexture2DN(2, onUnit2);
    EXPECT_EQ(boundTextureOn(2), static_cast<GLint>(onUnit2));

    glDeleteTextures(1, &onUnit0);
    glDeleteTextures(1, &onUnit2);
}

TEST_F(GNGLStateCacheTest, TextureUnitAboveFifteenIsReportedAndNotTouched) {
    GLuint texture = makeTexture();
    kmtest::LogCapture capture;
    // Units 0 to 15 are accepted, so 16 is the first one refused; 1000 lies far outside.
    gnGLBindTexture2DN(16, texture);
    gnGLBindTexture2DN(1000, texture);
    gnGLDeleteTextureN(16, texture);
    std::string log = capture.take();
    EXPECT_NE(log.find("Gannet: Error: Assert failed: textureUnit is too big"), std::string::npos) << log;
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE) << "the delete itself still happens";
}

TEST_F(GNGLStateCacheTest, VertexAttribFlagsEnableAndDisableOnlyWhatChanged) {
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(1));

    // Position is already on in the cache, so switching it off behind its back shows it is not touched.
    glDisableVertexAttribArray(0);
    // Each flag bit stands for the attribute with the same index: position 0, colour 1, texture
    // coordinates 2.
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    EXPECT_FALSE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_TRUE(attribEnabled(2));

    // Turned on again by hand so that switching it off can be seen; the cache has counted it as on
    // all along.
    glEnableVertexAttribArray(0);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_None);
    EXPECT_FALSE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(1));
    EXPECT_FALSE(attribEnabled(2));

    // Bit 3 belongs to none of the three known attributes. It is ignored, while the colour bit
    // next to it still works.
    gnGLEnableVertexAttribs(8 | kGNVertexAttribFlag_Color);
    EXPECT_FALSE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_FALSE(attribEnabled(3));
}

TEST_F(GNGLStateCacheTest, InvalidateLetsEveryRequestThroughExceptAttribsOff) {
    GLuint program = makeRawProgram();
    GLuint texture = makeTexture();
    gnGLUseProgram(program);
    gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gnGLBindTexture2D(texture);
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLTranslatef(5, 6, 7);

    // The vertex attributes are deliberately not switched off here: they stay on in the GL while
    // the cache forgets them, which the check further down depends on.
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    gnGLInvalidateStateCache();

    gnGLUseProgram(program);
    gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gnGLBindTexture2D(texture);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));

    // The flags were set to off, so asking for all off changes nothing.
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_None);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(2));

    mxMat4 modelView;
    mxGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    EXPECT_TRUE(mxMat4IsIdentity(&modelView)) << "the matrix stacks start afresh";

    // The program is in use at this point, so the GL only marks it; it goes away when the
    // fixture's teardown selects program 0.
    gnGLDeleteProgram(program);
    gnGLDeleteTexture(texture);
}
