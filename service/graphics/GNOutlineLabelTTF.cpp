/*
 * Draws a text as two sprites, a widened one in the outline colour and the plain one over it. Each
 * change of text renders both again, using the font, box and alignment kept from initialisation.
 * The text's colour and the opacity are held by the sprites alone, so set them after the text; the
 * outline colour is also kept in the label and given to each new outline sprite.
 */
#include "service/graphics/GNOutlineLabelTTF.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"

using namespace gannet;

namespace mvutil {

namespace {

constexpr gnColor3B kBlack = {0, 0, 0};

float contentScaleFactor() {
    return GNDirector::sharedDirector()->getContentScaleFactor();
}

} // namespace

GNOutlineLabelTTF::GNOutlineLabelTTF() = default;

GNOutlineLabelTTF::~GNOutlineLabelTTF() = default;

GNOutlineLabelTTF* GNOutlineLabelTTF::create(const char* string, const char* fontName, int outlineSize,
                                             float fontSize) {
    return gnCreateAutoreleased<GNOutlineLabelTTF>([&](GNOutlineLabelTTF* label) {
        return label->initWithString(string, fontName, outlineSize, fontSize);
    });
}

GNOutlineLabelTTF* GNOutlineLabelTTF::create(const char* string, const GNSize& dimensions,
                                             GNTextAlignment alignment, const char* fontName, int outlineSize,
                                             float fontSize) {
    return gnCreateAutoreleased<GNOutlineLabelTTF>([&](GNOutlineLabelTTF* label) {
        return label->initWithString(string, dimensions, alignment, fontName, outlineSize, fontSize);
    });
}

bool GNOutlineLabelTTF::initWithString(const char* string, const char* fontName, int outlineSize,
                                       float fontSize) {
    return initWithString(string, GNSize(0, 0), kGNTextAlignmentCenter, fontName, outlineSize, fontSize);
}

bool GNOutlineLabelTTF::initWithString(const char* string, const GNSize& dimensions, GNTextAlignment alignment,
                                       const char* fontName, int outlineSize, float fontSize) {
    GNNode::init();
    const float scale = contentScaleFactor();
    // Box and font size are turned into pixels once, here: at a scale of 2 a font size of 20 is
    // kept as 40. The outline size stays unscaled, because draw needs it that way.
    mDimensions = GNSize(dimensions.width * scale, dimensions.height * scale);
    mAlignment = alignment;
    mFontName = fontName ? fontName : "";
    mFontSize = fontSize * scale;
    mOutlineSize = outlineSize;
    setAnchorPoint(GNPoint(0.5f, 0.5f));
    // This renders at once, so font, box, alignment and outline size must be set before it. The
    // outline colour has to follow, since setOutlineColor does nothing until there is an outline
    // sprite.
    setString(string);
    if (mOutlineSize >= 1) {
        setOutlineColor(kBlack);
    }
    return true;
}

GNSprite* GNOutlineLabelTTF::renderedSprite(int outlineWidth) const {
    auto* texture = new GNTexture2D();
    // The size is in pixels already; a failed rendering leaves a texture, and so a sprite, of size zero.
    texture->initWithString(mString.c_str(), mFontName.c_str(), mFontSize, mDimensions, mAlignment,
                            kGNVerticalTextAlignmentTop, outlineWidth);
    GNSprite* sprite = GNSprite::createWithTexture(texture);
    // Gives up the reference from new; from here the sprite keeps the texture alive.
    texture->release();
    if (sprite) {
        // The rendered text serves as an alpha mask under this program, so the visible colour
        // comes from the sprite and setColor can tint it.
        sprite->setShaderProgram(
            GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureA8Color));
    }
    return sprite;
}

void GNOutlineLabelTTF::setString(const char* label) {
    mString = label ? label : "";
    mTextSprite = renderedSprite(0);
    if (mTextSprite) {
        setContentSize(mTextSprite->getContentSize());
    }
    mOutlineSprite.reset();
    if (mOutlineSize < 1) {
        return;
    }
    // The width is scaled to pixels and cut to a whole number: size 3 at a scale of 1.5 gives 4.5
    // and renders as 4.
    mOutlineSprite = renderedSprite(static_cast<int>(static_cast<float>(mOutlineSize) * contentScaleFactor()));
    if (mOutlineSprite) {
        // Replaces the size taken from the plain text, so that the label's bounds and anchor take
        // in the outline.
        setContentSize(mOutlineSprite->getContentSize());
        mOutlineSprite->setColor(mOutlineColor);
    }
}

const char* GNOutlineLabelTTF::getString() const {
    return mString.c_str();
}

void GNOutlineLabelTTF::setOutlineColor(const gnColor3B& color) {
    // Without an outline sprite the colour is not remembered either, and getOutlineColor goes on
    // answering black.
    if (mOutlineSprite) {
        mOutlineColor = color;
        mOutlineSprite->setColor(color);
    }
}

gnColor3B GNOutlineLabelTTF::getOutlineColor() const {
    return mOutlineSprite ? mOutlineSprite->getColor() : kBlack;
}

void GNOutlineLabelTTF::draw() {
    // The pushed matrix keeps the shift below from reaching whatever is drawn after this label.
    mxGLPushMatrix();
    if (mOutlineSize >= 1 && mOutlineSprite) {
        mOutlineSprite->draw();
    }
    // The text sits centred on the grown outline.
    const auto offset = static_cast<float>(mOutlineSize);
    // The shift uses the unscaled size: an outline of 3 at a scale of 2 is rendered 6 pixels wide
    // but moves the text by 3. The outline is drawn before it, so it stays unshifted and
    // underneath.
    mxGLTranslatef(offset, offset, 0.0f);
    if (mTextSprite) {
        mTextSprite->draw();
    }
    mxGLPopMatrix();
}

void GNOutlineLabelTTF::setColor(const gnColor3B& color) {
    // Tints the text only; the outline has its own setter.
    if (mTextSprite) {
        mTextSprite->setColor(color);
    }
}

const gnColor3B& GNOutlineLabelTTF::getColor() const {
    // A reference is returned, so the fallback must be a lasting object such as kBlack and not a
    // temporary.
    return mTextSprite ? mTextSprite->getColor() : kBlack;
}

const gnColor3B& GNOutlineLabelTTF::getDisplayedColor() const {
    return mTextSprite ? mTextSprite->getDisplayedColor() : kBlack;
}

void GNOutlineLabelTTF::setOpacity(uint8_t opacity) {
    if (mTextSprite) {
        mTextSprite->setOpacity(opacity);
    }
    // Opacity goes to both sprites, unlike colour, so that text and outline fade together.
    if (mOutlineSprite) {
        mOutlineSprite->setOpacity(opacity);
    }
}

uint8_t GNOutlineLabelTTF::getOpacity() const {
    // The text sprite answers for both; without it the label reports 0, even if an outline exists.
    return mTextSprite ? mTextSprite->getOpacity() : 0;
}

uint8_t GNOutlineLabelTTF::getDisplayedOpacity() const {
    return mTextSprite ? mTextSprite->getDisplayedOpacity() : 0;
}

} // namespace mvutil
