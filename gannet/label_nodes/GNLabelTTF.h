#pragma once

// A sprite showing a string in a named font: the whole text is rendered into one coverage texture, made
// anew on every change of the text or of a property that shapes it. Sizes are in points; the texture has
// the screen's pixels. Main thread only.

#include "gannet/base/GNFontDefinition.h"
#include "gannet/label_nodes/GNLabelProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <string>

namespace gannet {

class GNLabelTTF : public GNSprite, public GNLabelProtocol {
public:
    GNLabelTTF();
    ~GNLabelTTF() override;

    // Autoreleased; null when the initialisation fails. Unlike the three-argument initWithString, the
    // three-argument create centres the text.
    static GNLabelTTF* create();
    static GNLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static GNLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const GNSize& dimensions, GNTextAlignment hAlignment);
    static GNLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const GNSize& dimensions, GNTextAlignment hAlignment,
                              GNVerticalTextAlignment vAlignment);
    static GNLabelTTF* createWithFontDefinition(const char* string, const gnFontDefinition& textDefinition);

    // An empty text in "Helvetica" 12, left aligned.
    bool init() override;
    // Left aligned.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const GNSize& dimensions,
                        GNTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const GNSize& dimensions,
                        GNTextAlignment hAlignment, GNVerticalTextAlignment vAlignment);
    bool initWithStringAndTextDefinition(const char* string, const gnFontDefinition& textDefinition);

    // The texture holds coverage only, so the alpha-only program follows every new texture.
    void setTexture(GNTexture2D* texture) override;

    // Renders unless the text is the one shown; null is refused.
    void setString(const char* label) override;
    const char* getString() const override;

    // The setters render again only when the value changes and the text is not empty.
    GNTextAlignment getHorizontalAlignment() const { return mAlignment; }
    void setHorizontalAlignment(GNTextAlignment alignment);
    GNVerticalTextAlignment getVerticalAlignment() const { return mVAlignment; }
    void setVerticalAlignment(GNVerticalTextAlignment verticalAlignment);
    const GNSize& getDimensions() const { return mDimensions; }
    void setDimensions(const GNSize& dimensions);
    float getFontSize() const { return mFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return mFontName.c_str(); }
    void setFontName(const char* fontName);

    // These render on a change when asked to, even for an empty text.
    void enableShadow(const GNSize& shadowOffset, float shadowOpacity, float shadowBlur,
                      bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const gnColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const gnColor3B& tintColor, bool mustUpdateTexture = true);

    // Null is ignored.
    void setTextDefinition(const gnFontDefinition* theDefinition);
    // In points, as the label holds it.
    gnFontDefinition getTextDefinition() const;

    // "<GNLabelTTF | FontName = %s, FontSize = %.1f>", valid until the autorelease pool drains.
    const char* description() const;

protected:
    // Always true: a text that cannot be rendered leaves an empty texture of size zero.
    bool updateTexture();
    gnFontDefinition prepareTextDefinition(bool adjustForResolution) const;
    void updateWithTextDefinition(const gnFontDefinition& textDefinition, bool mustUpdateTexture);

    GNSize mDimensions;
    GNTextAlignment mAlignment = kGNTextAlignmentCenter;
    GNVerticalTextAlignment mVAlignment = kGNVerticalTextAlignmentTop;
    std::string mFontName;
    float mFontSize = 0.0f;
    std::string mString;

    bool mShadowEnabled = false;
    GNSize mShadowOffset;
    float mShadowOpacity = 0.0f;
    float mShadowBlur = 0.0f;

    bool mStrokeEnabled = false;
    gnColor3B mStrokeColor = {0, 0, 0};
    float mStrokeSize = 0.0f;

    gnColor3B mTextFillColor = {255, 255, 255};
};

} // namespace gannet
