/*
 * Shows a text by rendering the whole string into one texture and displaying it as a sprite.
 * Setters compare the new value with the stored one and render again only on a change; they all
 * meet in updateTexture, which builds a fresh texture from the definition that
 * prepareTextDefinition collects out of the fields. The font, size and alignment setters skip
 * rendering while the text is empty, and those for shadow, stroke and fill colour let the caller
 * put it off, so that several changes can share one rendering.
 */
#include "gannet/label_nodes/GNLabelTTF.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"

namespace gannet {

namespace {

const char* const kDefaultFontName = "Helvetica";
constexpr float kDefaultFontSize = 12.0f;

// Called after each GNSprite init and after each texture change, so that the label's program is
// the one left in place whatever the base class chose.
void useCoverageProgram(GNNode* node) {
    node->setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureA8Color));
}

bool sameSize(const GNSize& a, const GNSize& b) {
    return a.width == b.width && a.height == b.height;
}

bool sameColor(const gnColor3B& a, const gnColor3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

GNLabelTTF::GNLabelTTF() = default;

GNLabelTTF::~GNLabelTTF() = default;

GNLabelTTF* GNLabelTTF::create() {
    return gnCreateAutoreleased<GNLabelTTF>([](GNLabelTTF* label) { return label->init(); });
}

// This short form centres the text, whereas the initWithString overload with the same three
// arguments aligns it left.
GNLabelTTF* GNLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return create(string, fontName, fontSize, GNSize(0, 0), kGNTextAlignmentCenter, kGNVerticalTextAlignmentTop);
}

GNLabelTTF* GNLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const GNSize& dimensions, GNTextAlignment hAlignment) {
    return create(string, fontName, fontSize, dimensions, hAlignment, kGNVerticalTextAlignmentTop);
}

GNLabelTTF* GNLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const GNSize& dimensions, GNTextAlignment hAlignment,
                               GNVerticalTextAlignment vAlignment) {
    return gnCreateAutoreleased<GNLabelTTF>([&](GNLabelTTF* label) {
        return label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

GNLabelTTF* GNLabelTTF::createWithFontDefinition(const char* string, const gnFontDefinition& textDefinition) {
    return gnCreateAutoreleased<GNLabelTTF>(
        [&](GNLabelTTF* label) { return label->initWithStringAndTextDefinition(string, textDefinition); });
}

// The text passed is empty, so setString renders nothing as long as mString is empty too.
bool GNLabelTTF::init() {
    return initWithString("", kDefaultFontName, kDefaultFontSize, GNSize(0, 0), kGNTextAlignmentLeft,
                          kGNVerticalTextAlignmentTop);
}

bool GNLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, GNSize(0, 0), kGNTextAlignmentLeft,
                          kGNVerticalTextAlignmentTop);
}

bool GNLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const GNSize& dimensions, GNTextAlignment hAlignment) {
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kGNVerticalTextAlignmentTop);
}

// The fields are stored before the text because setString may render at once and reads them. A
// null font name becomes an empty one. A null string is refused by setString, yet the
// initialisation still succeeds.
bool GNLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const GNSize& dimensions, GNTextAlignment hAlignment,
                                GNVerticalTextAlignment vAlignment) {
    if (!GNSprite::init()) {
        return false;
    }
    useCoverageProgram(this);
    mDimensions = dimensions;
    mAlignment = hAlignment;
    mVAlignment = vAlignment;
    mFontName = fontName ? fontName : "";
    mFontSize = fontSize;
    setString(string);
    return true;
}

bool GNLabelTTF::initWithStringAndTextDefinition(const char* string, const gnFontDefinition& textDefinition) {
    if (!GNSprite::init()) {
        return false;
    }
    useCoverageProgram(this);
    // Rendering is held back here and left to setString, so that a new text is rendered once and
    // with the full definition.
    updateWithTextDefinition(textDefinition, false);
    setString(string);
    return true;
}

void GNLabelTTF::setTexture(GNTexture2D* texture) {
    GNSprite::setTexture(texture);
    useCoverageProgram(this);
}

// Null keeps the old text. A change to the empty text is rendered as well, which replaces the
// texture of the old one.
void GNLabelTTF::setString(const char* label) {
    if (!gnCheck(label != nullptr, "Invalid string")) {
        return;
    }
    if (mString != label) {
        mString = label;
        updateTexture();
    }
}

const char* GNLabelTTF::getString() const {
    return mString.c_str();
}

// With an empty text the value is only stored, and the next setString that changes the text
// renders with it.
void GNLabelTTF::setHorizontalAlignment(GNTextAlignment alignment) {
    if (alignment != mAlignment) {
        mAlignment = alignment;
        if (!mString.empty()) {
            updateTexture();
        }
    }
}

void GNLabelTTF::setVerticalAlignment(GNVerticalTextAlignment verticalAlignment) {
    if (verticalAlignment != mVAlignment) {
        mVAlignment = verticalAlignment;
        if (!mString.empty()) {
            updateTexture();
        }
    }
}

void GNLabelTTF::setDimensions(const GNSize& dimensions) {
    if (!sameSize(dimensions, mDimensions)) {
        mDimensions = dimensions;
        if (!mString.empty()) {
            updateTexture();
        }
    }
}

// The full value is kept and compared, but prepareTextDefinition cuts it to a whole number: at a
// scale of 1, going from 12.2 to 12.6 renders again at size 12.
void GNLabelTTF::setFontSize(float fontSize) {
    if (fontSize != mFontSize) {
        mFontSize = fontSize;
        if (!mString.empty()) {
            updateTexture();
        }
    }
}

void GNLabelTTF::setFontName(const char* fontName) {
    const std::string name = fontName ? fontName : "";
    if (name != mFontName) {
        mFontName = name;
        if (!mString.empty()) {
            updateTexture();
        }
    }
}

// Makes a new texture each time instead of changing the old one. The return value is true even
// when the rendering fails.
bool GNLabelTTF::updateTexture() {
    auto* texture = new GNTexture2D();
    // A text that cannot be rendered leaves the texture empty: the label then shows nothing.
    texture->initWithString(mString.c_str(), prepareTextDefinition(true));
    setTexture(texture);
    // Drops the reference from new. Reading the size afterwards relies on the sprite holding its
    // own reference to the texture.
    texture->release();
    const GNSize size = texture->getContentSize();
    // The new text usually has another size, and without this the sprite would go on showing the
    // area measured for the old one.
    setTextureRect(GNRect(0.0f, 0.0f, size.width, size.height));
    return true;
}

// Gathers the changes and renders at most once. With mustUpdateTexture false they wait for the
// next rendering; repeating the call with the same values and true does not start one, since
// nothing differs any more. Unlike the font setters, this renders for an empty text too.
void GNLabelTTF::enableShadow(const GNSize& shadowOffset, float shadowOpacity, float shadowBlur,
                              bool mustUpdateTexture) {
    bool valueChanged = false;
    if (!mShadowEnabled) {
        mShadowEnabled = true;
        valueChanged = true;
    }
    if (!sameSize(mShadowOffset, shadowOffset)) {
        mShadowOffset = shadowOffset;
        valueChanged = true;
    }
    if (mShadowOpacity != shadowOpacity) {
        mShadowOpacity = shadowOpacity;
        valueChanged = true;
    }
    if (mShadowBlur != shadowBlur) {
        mShadowBlur = shadowBlur;
        valueChanged = true;
    }
    if (valueChanged && mustUpdateTexture) {
        updateTexture();
    }
}

// Only the flag is cleared. The offset, opacity and blur stay stored, and prepareTextDefinition
// leaves them out while the shadow is off.
void GNLabelTTF::disableShadow(bool mustUpdateTexture) {
    if (mShadowEnabled) {
        mShadowEnabled = false;
        if (mustUpdateTexture) {
            updateTexture();
        }
    }
}

// Switching the stroke on counts as a change by itself, so enabling it again with the old colour
// and size still renders.
void GNLabelTTF::enableStroke(const gnColor3B& strokeColor, float strokeSize, bool mustUpdateTexture) {
    bool valueChanged = false;
    if (!mStrokeEnabled) {
        mStrokeEnabled = true;
        valueChanged = true;
    }
    if (!sameColor(mStrokeColor, strokeColor)) {
        mStrokeColor = strokeColor;
        valueChanged = true;
    }
    if (mStrokeSize != strokeSize) {
        mStrokeSize = strokeSize;
        valueChanged = true;
    }
    if (valueChanged && mustUpdateTexture) {
        updateTexture();
    }
}

void GNLabelTTF::disableStroke(bool mustUpdateTexture) {
    if (mStrokeEnabled) {
        mStrokeEnabled = false;
        if (mustUpdateTexture) {
            updateTexture();
        }
    }
}

// The colour goes into the definition that the text is rendered with, so a change needs a new
// texture and is separate from the sprite's own tint.
void GNLabelTTF::setFontFillColor(const gnColor3B& tintColor, bool mustUpdateTexture) {
    if (!sameColor(mTextFillColor, tintColor)) {
        mTextFillColor = tintColor;
        if (mustUpdateTexture) {
            updateTexture();
        }
    }
}

void GNLabelTTF::setTextDefinition(const gnFontDefinition* theDefinition) {
    if (theDefinition) {
        updateWithTextDefinition(*theDefinition, true);
    }
}

// Gives the values unscaled, so the result can go back into setTextDefinition without the content
// scale being applied twice. The font size comes back whole: 12.5 is returned as 12.
gnFontDefinition GNLabelTTF::getTextDefinition() const {
    return prepareTextDefinition(false);
}

// The font and layout fields are assigned without comparison, and the helpers are told not to
// render. At most one rendering follows at the end, and it takes place even if nothing changed.
void GNLabelTTF::updateWithTextDefinition(const gnFontDefinition& textDefinition, bool mustUpdateTexture) {
    mDimensions = textDefinition.dimensions;
    mAlignment = textDefinition.alignment;
    mVAlignment = textDefinition.verticalAlignment;
    mFontName = textDefinition.fontName;
    mFontSize = static_cast<float>(textDefinition.fontSize);
    // A shadow or stroke that is off in the definition stays as the label has it.
    if (textDefinition.shadowEnabled) {
        enableShadow(textDefinition.shadowOffset, textDefinition.shadowOpacity, textDefinition.shadowBlur,
                     false);
    }
    if (textDefinition.strokeEnabled) {
        enableStroke(textDefinition.strokeColor, textDefinition.strokeSize, false);
    }
    setFontFillColor(textDefinition.fontFillColor, false);
    if (mustUpdateTexture) {
        updateTexture();
    }
}

// Rendering asks for pixels, so the lengths are multiplied by the content scale factor. The font
// size is cut after the multiplication: 12.5 at a scale of 2 gives 25, not 24.
gnFontDefinition GNLabelTTF::prepareTextDefinition(bool adjustForResolution) const {
    const float scale = adjustForResolution ? GNDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    gnFontDefinition definition;
    definition.fontSize = static_cast<int32_t>(mFontSize * scale);
    definition.fontName = mFontName;
    definition.alignment = mAlignment;
    definition.verticalAlignment = mVAlignment;
    definition.dimensions = GNSize(mDimensions.width * scale, mDimensions.height * scale);
    definition.strokeEnabled = mStrokeEnabled;
    // Stroke values are filled in only while the stroke is on; otherwise the definition keeps its
    // own defaults for them.
    if (mStrokeEnabled) {
        definition.strokeColor = mStrokeColor;
        definition.strokeSize = mStrokeSize * scale;
    }
    definition.shadowEnabled = mShadowEnabled;
    if (mShadowEnabled) {
        definition.shadowOffset = GNSize(mShadowOffset.width * scale, mShadowOffset.height * scale);
        definition.shadowBlur = mShadowBlur;
        definition.shadowOpacity = mShadowOpacity;
    }
    definition.fontFillColor = mTextFillColor;
    return definition;
}

const char* GNLabelTTF::description() const {
    // The text belongs to the GNString made here and not to the label, so a caller that needs it
    // for longer should copy it.
    return GNString::createWithFormat("<GNLabelTTF | FontName = %s, FontSize = %.1f>", mFontName.c_str(),
                                      static_cast<double>(mFontSize))
        ->getCString();
}

} // namespace gannet
