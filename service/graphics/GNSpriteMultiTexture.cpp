/*
 * Draws a sprite whose fragment shader can combine its own texture with a second one. Each blend
 * mode has its own shader program, kept in the shared shader cache under the mode's key and built
 * on first need. The init methods end in afterInit, which picks the starting mode and blend
 * function. Choosing a mode sets the program, and setting a program looks up the locations that
 * draw needs for the second texture. The second texture's coordinates live in a second quad,
 * filled when that texture or its rect is set and read by draw.
 */
#include "service/graphics/GNSpriteMultiTexture.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <utility>

using namespace gannet;

namespace mvutil {

namespace {

// Hands both sets of texture coordinates on unchanged. The varying names must match those in the
// fragment shaders, or the program does not link.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec2 a_texCoord2;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_texCoord2;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoord2;
#endif

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_texCoord2 = a_texCoord2;
}
)";

// Everything before the mode's colour line.
#define MV_MULTI_TEXTURE_FRAGMENT(body)                                                                      \
    "#ifdef GL_ES\n"                                                                                         \
    "precision lowp float;\n"                                                                                \
    "#endif\n"                                                                                               \
    "varying vec4 v_fragmentColor;\n"                                                                        \
    "varying vec2 v_texCoord;\n"                                                                             \
    "varying vec2 v_texCoord2;\n"                                                                            \
    "uniform sampler2D GN_Texture0;\n"                                                                       \
    "uniform sampler2D GN_Texture1;\n"                                                                       \
    "void main()\n"                                                                                          \
    "{\n"                                                                                                    \
    "    vec4 t = texture2D(GN_Texture0, v_texCoord);\n" body "}\n"

// Modes without this line declare GN_Texture1 but never sample it. Where the linker drops the
// unused uniform its location is -1, and draw then leaves the second texture out.
#define MV_SECOND_TEXTURE "    vec4 t2 = texture2D(GN_Texture1, v_texCoord2);\n"

struct Mode {
    const char* key;
    const char* fragmentShader;
};

// Indexed by blend mode number, so the rows must keep the order of the mode constants. In every
// mode the alpha is the first texture's times the vertex alpha; the second texture changes colour
// only. Before the vertex colour is applied, a channel with t = 0.4 and t2 = 0.8 gives 0.7 for
// SignedAdd (1.2 - 0.5), 0.4 for Substract (second minus first), and 0.5 for Blend when t2.a is
// 0.25 (0.2 + 0.3).
const Mode kModes[GNSpriteMultiTexture::kBlendModeCount] = {
    {"mvutil_MultiTexture_None", MV_MULTI_TEXTURE_FRAGMENT("    gl_FragColor = t * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_Add",
     MV_MULTI_TEXTURE_FRAGMENT(MV_SECOND_TEXTURE
                               "    gl_FragColor = vec4(t.rgb + t2.rgb, t.a) * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_SignedAdd",
     MV_MULTI_TEXTURE_FRAGMENT(MV_SECOND_TEXTURE
                               "    gl_FragColor = vec4(t.rgb + t2.rgb - 0.5, t.a) * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_Multiply",
     MV_MULTI_TEXTURE_FRAGMENT(MV_SECOND_TEXTURE
                               "    gl_FragColor = vec4(t.rgb * t2.rgb, t.a) * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_Substract",
     MV_MULTI_TEXTURE_FRAGMENT(MV_SECOND_TEXTURE
                               "    gl_FragColor = vec4(t2.rgb - t.rgb, t.a) * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_Blend",
     MV_MULTI_TEXTURE_FRAGMENT(MV_SECOND_TEXTURE "    gl_FragColor = vec4(t2.rgb * t2.a + t.rgb * (1.0 - t2.a), "
                                                 "t.a) * v_fragmentColor;\n")},
    {"mvutil_MultiTexture_ColorOverride",
     MV_MULTI_TEXTURE_FRAGMENT("    gl_FragColor = vec4(v_fragmentColor.rgb, t.a * v_fragmentColor.a);\n")},
};

#undef MV_SECOND_TEXTURE
#undef MV_MULTI_TEXTURE_FRAGMENT

// The attributes are added before link because GL applies such bindings only when a program is
// linked. a_texCoord2 gets no fixed index: the linker chooses one, and setShaderProgram asks for
// it.
void buildProgram(GNGLProgram* program, int mode) {
    program->initWithVertexShaderByteArray(kVertexShader, kModes[mode].fragmentShader);
    program->addAttribute(kGNAttributeNamePosition, kGNVertexAttrib_Position);
    program->addAttribute(kGNAttributeNameColor, kGNVertexAttrib_Color);
    program->addAttribute(kGNAttributeNameTexCoord, kGNVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
    const GLint secondSampler = program->getUniformLocationForName("GN_Texture1");
    // A sampler's unit is part of the program's state and lasts until the next link, so setting it
    // to unit 1 here serves every later draw.
    if (secondSampler != -1) {
        program->setUniformLocationWith1i(secondSampler, 1);
    }
}

} // namespace

GNSpriteMultiTexture::GNSpriteMultiTexture() = default;

GNSpriteMultiTexture::~GNSpriteMultiTexture() = default;

GNSpriteMultiTexture* GNSpriteMultiTexture::create(const char* fileName) {
    return gnCreateAutoreleased<GNSpriteMultiTexture>(
        [fileName](GNSpriteMultiTexture* sprite) { return sprite->initWithFile(fileName); });
}

GNSpriteMultiTexture* GNSpriteMultiTexture::createWithTexture(GNTexture2D* texture) {
    return gnCreateAutoreleased<GNSpriteMultiTexture>(
        [texture](GNSpriteMultiTexture* sprite) { return sprite->initWithTexture(texture); });
}

GNSpriteMultiTexture* GNSpriteMultiTexture::createWithSpriteFrame(GNSpriteFrame* frame) {
    return gnCreateAutoreleased<GNSpriteMultiTexture>(
        [frame](GNSpriteMultiTexture* sprite) { return sprite->initWithSpriteFrame(frame); });
}

GNSpriteMultiTexture* GNSpriteMultiTexture::createWithSpriteFrameName(const char* frameName) {
    return gnCreateAutoreleased<GNSpriteMultiTexture>(
        [frameName](GNSpriteMultiTexture* sprite) { return sprite->initWithSpriteFrameName(frameName); });
}

bool GNSpriteMultiTexture::initWithTexture(GNTexture2D* texture) {
    if (!GNSprite::initWithTexture(texture)) {
        return false;
    }
    afterInit();
    return true;
}

bool GNSpriteMultiTexture::initWithSpriteFrame(GNSpriteFrame* frame) {
    if (!GNSprite::initWithSpriteFrame(frame)) {
        return false;
    }
    afterInit();
    return true;
}

bool GNSpriteMultiTexture::initWithSpriteFrameName(const char* frameName) {
    if (!GNSprite::initWithSpriteFrameName(frameName)) {
        return false;
    }
    afterInit();
    return true;
}

bool GNSpriteMultiTexture::initWithFile(const char* fileName) {
    if (!GNSprite::initWithFile(fileName)) {
        return false;
    }
    afterInit();
    return true;
}

// Runs after the base init, so that its program and blend function are the ones that stay. With
// this blend function GL multiplies the shader's colour by its alpha, so the colour should not be
// premultiplied.
void GNSpriteMultiTexture::afterInit() {
    setBlendMode(kBlendModeNone);
    setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
}

// The range check keeps the table index in bounds; setBlendMode relies on null to recognise an
// unknown mode.
const char* GNSpriteMultiTexture::programKey(int mode) {
    return mode >= 0 && mode < kBlendModeCount ? kModes[mode].key : nullptr;
}

// Builds the programs of all modes in one go, so the first sprite pays for every mode. The release
// gives up the creating reference and leaves the program to the cache.
void GNSpriteMultiTexture::loadShaders() {
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
        auto* program = new GNGLProgram();
        buildProgram(program, mode);
        GNShaderCache::sharedShaderCache()->addProgram(program, kModes[mode].key);
        program->release();
    }
}

// Rebuilds each program inside the same object, so sprites that already hold it need not be given
// another. Modes not in the cache are passed over.
void GNSpriteMultiTexture::reloadShaders() {
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
        if (GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kModes[mode].key)) {
            program->reset();
            buildProgram(program, mode);
        }
    }
}

// An unknown mode leaves the current program in place.
void GNSpriteMultiTexture::setBlendMode(int mode) {
    if (!programKey(mode)) {
        gnLogWarning("GNSpriteMultiTexture: there is no blend mode %d", mode);
        return;
    }
    GNShaderCache* cache = GNShaderCache::sharedShaderCache();
    GNGLProgram* program = cache->programForKey(kModes[mode].key);
    if (!program) {
        loadShaders();
        program = cache->programForKey(kModes[mode].key);
    }
    setShaderProgram(program);
}

// The locations belong to one program, so they are read again with each change. A program without
// the second attribute or sampler gives -1, which makes draw use the first texture alone.
void GNSpriteMultiTexture::setShaderProgram(GNGLProgram* program) {
    GNSprite::setShaderProgram(program);
    mTexCoord2Location = program ? glGetAttribLocation(program->getProgram(), "a_texCoord2") : -1;
    mTexture1Location = program ? program->getUniformLocationForName("GN_Texture1") : -1;
}

// The rect is in pixels because it is divided by the texture's pixel size. Content may fill only
// part of the texture: 100 pixels of content in a width of 128 give a right edge of 0.78125. Null
// stops the second texture from being drawn and leaves its coordinates as they were.
void GNSpriteMultiTexture::setSecondTexture(GNTexture2D* texture) {
    mTexture2 = texture;
    if (texture) {
        mRotated2 = false;
        const GNSize& size = texture->getContentSizeInPixels();
        setSecondTextureRect(GNRect(0, 0, size.width, size.height));
    }
}

void GNSpriteMultiTexture::setSecondDisplayFrame(GNSpriteFrame* frame) {
    if (!frame) {
        mTexture2.reset();
        return;
    }
    mTexture2 = frame->getTexture();
    setSecondTextureRect(frame->getRectInPixels(), frame->isRotated());
}

void GNSpriteMultiTexture::setSecondTextureRect(const GNRect& rectInPixels, bool rotated) {
    mRotated2 = rotated;
    setSecondTextureRect(rectInPixels);
}

// Turns a pixel rect into coordinates from 0 to 1; without a texture, or with an empty one, the
// old coordinates stay. For a 256 x 128 texture and a rect at (64, 32) sized 64 x 32, the
// unrotated case gives left 0.25, right 0.5, top 0.25 and bottom 0.5. The sprite's flips and
// rotation are read at this moment, so a later change to them shows only after another call.
void GNSpriteMultiTexture::setSecondTextureRect(const GNRect& rect) {
    if (!mTexture2 || mTexture2->getPixelsWide() == 0 || mTexture2->getPixelsHigh() == 0) {
        return;
    }
    const auto width = static_cast<float>(mTexture2->getPixelsWide());
    const auto height = static_cast<float>(mTexture2->getPixelsHigh());
    // The second texture lies over the quad the way the sprite's own does.
    float left = rect.origin.x / width;
    float top = rect.origin.y / height;
    if (mRectRotated) {
        // The sprite's own region lies turned in its texture, so width runs down the texture and
        // height across it. The rect from the example above gives right 0.375 and bottom 0.75,
        // with bl at (0.25, 0.25) and br at (0.25, 0.75). For the same reason a horizontal flip
        // swaps top and bottom here.
        float right = left + rect.size.height / width;
        float bottom = top + rect.size.width / height;
        if (mFlipX) {
            std::swap(top, bottom);
        }
        if (mFlipY) {
            std::swap(left, right);
        }
        mQuad2.bl.texCoords = {left, top};
        mQuad2.br.texCoords = {left, bottom};
        mQuad2.tl.texCoords = {right, top};
        mQuad2.tr.texCoords = {right, bottom};
    } else {
        float right = left + rect.size.width / width;
        float bottom = top + rect.size.height / height;
        if (mFlipX) {
            std::swap(left, right);
        }
        if (mFlipY) {
            std::swap(top, bottom);
        }
        mQuad2.bl.texCoords = {left, bottom};
        mQuad2.br.texCoords = {right, bottom};
        mQuad2.tl.texCoords = {left, top};
        mQuad2.tr.texCoords = {right, top};
    }
}

void GNSpriteMultiTexture::draw() {
    if (!beginNodeDraw()) {
        return;
    }
    gnGLBlendFunc(mBlendFunc.src, mBlendFunc.dst);
    constexpr GLsizei stride = sizeof(gnV3F_C4B_T2F);
    // The attribute pointers lead straight into the sprite's quads, which GL reads during
    // glDrawArrays; this needs no buffer bound to GL_ARRAY_BUFFER.
    const auto* quad = reinterpret_cast<const char*>(&mQuad.tl);
    if (mTexture) {
        gnGLBindTexture2D(mTexture->getName());
        gnGLEnableVertexAttribs(kGNVertexAttribFlag_PosColorTex);
        glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              quad + offsetof(gnV3F_C4B_T2F, texCoords));
    } else {
        gnGLBindTexture2D(0);
        gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position | kGNVertexAttribFlag_Color);
    }
    glVertexAttribPointer(kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          quad + offsetof(gnV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          quad + offsetof(gnV3F_C4B_T2F, colors));

    const bool second = mTexture2 && mTexCoord2Location >= 0 && mTexture1Location >= 0;
    // A location of -1 becomes a huge index in this cast, so the value is used only when second is
    // true.
    const auto secondLocation = static_cast<GLuint>(mTexCoord2Location);
    if (second) {
        glEnableVertexAttribArray(secondLocation);
        gnGLBindTexture2DN(1, mTexture2->getName());
        glVertexAttribPointer(secondLocation, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const char*>(&mQuad2.tl) + offsetof(gnV3F_C4B_T2F, texCoords));
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Unit 1 and the extra array are put back, or later draws could still read through a pointer
    // into this sprite.
    if (second) {
        gnGLBindTexture2DN(1, 0);
        glDisableVertexAttribArray(secondLocation);
    }
    ++g_uNumberOfDraws;
}

} // namespace mvutil
