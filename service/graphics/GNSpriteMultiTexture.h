#pragma once

// A sprite that draws its quad with two textures at once: its own on unit 0 and a second one (or a frame
// of one) on unit 1, combined per pixel by one of seven blend modes, each a program of the shader cache.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {
class GNGLProgram;
class GNSpriteFrame;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class GNSpriteMultiTexture : public gannet::GNSprite {
public:
    // t is the sprite's texture, t2 the second, c the vertex colour.
    enum BlendMode {
        kBlendModeNone = 0,          // t x c
        kBlendModeAdd = 1,           // (t + t2, t.a) x c
        kBlendModeSignedAdd = 2,     // (t + t2 - 0.5, t.a) x c
        kBlendModeMultiply = 3,      // (t x t2, t.a) x c
        kBlendModeSubstract = 4,     // (t2 - t, t.a) x c
        kBlendModeBlend = 5,         // (t2 x t2.a + t x (1 - t2.a), t.a) x c
        kBlendModeColorOverride = 6, // (c.rgb, t.a x c.a): the texture's shape in the node's colour
    };
    static constexpr int kBlendModeCount = 7;

    GNSpriteMultiTexture();
    ~GNSpriteMultiTexture() override;

    // Autoreleased, or null when the sprite's initialiser fails.
    static GNSpriteMultiTexture* create(const char* fileName);
    static GNSpriteMultiTexture* createWithTexture(gannet::GNTexture2D* texture);
    static GNSpriteMultiTexture* createWithSpriteFrame(gannet::GNSpriteFrame* frame);
    static GNSpriteMultiTexture* createWithSpriteFrameName(const char* frameName);

    // The sprite's initialisers, then mode 0 and blending (source alpha, one minus source alpha).
    bool initWithTexture(gannet::GNTexture2D* texture) override;
    bool initWithSpriteFrame(gannet::GNSpriteFrame* frame) override;
    bool initWithSpriteFrameName(const char* frameName) override;
    bool initWithFile(const char* fileName) override;
    using gannet::GNSprite::initWithFile;
    using gannet::GNSprite::initWithTexture;

    // Also finds the second coordinates and sampler in the new program.
    void setShaderProgram(gannet::GNGLProgram* program) override;
    void draw() override;

    // Null drops the second texture; a frame brings its texture and rectangle.
    virtual void setSecondDisplayFrame(gannet::GNSpriteFrame* frame);
    virtual void setSecondTexture(gannet::GNTexture2D* texture);
    // Modes 0 to 6; others are refused (logged). Builds the seven programs when the cache lacks them.
    virtual void setBlendMode(int mode);

    // The part of the second texture laid over the quad, in pixels; it follows the sprite's own rotation
    // and flips as they are now. Nothing happens without a second texture.
    void setSecondTextureRect(const gannet::GNRect& rectInPixels);
    void setSecondTextureRect(const gannet::GNRect& rectInPixels, bool rotated);

    gannet::GNTexture2D* getSecondTexture() const { return mTexture2; }
    // Only the texture coordinates are used.
    const gannet::gnV3F_C4B_T2F_Quad& getSecondQuad() const { return mQuad2; }
    bool isSecondFrameRotated() const { return mRotated2; }

    // Builds the seven programs and adds them to the shader cache.
    static void loadShaders();
    // Rebuilds the cached ones in place, after the GL context was made anew.
    static void reloadShaders();
    static const char* programKey(int mode);

private:
    void afterInit();

    gannet::GNRetained<gannet::GNTexture2D> mTexture2;
    gannet::gnV3F_C4B_T2F_Quad mQuad2 = {};
    bool mRotated2 = false;
    int mTexCoord2Location = -1;
    int mTexture1Location = -1;
};

} // namespace mvutil
