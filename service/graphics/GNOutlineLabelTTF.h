#pragma once

// System-font text with a coloured outline: the text sprite drawn over a second rendering of the same
// text whose glyphs are grown by the outline width and tinted. The label draws both sprites itself; they
// are not its children. Font, size, box, alignment and outline width are fixed at initialisation. Main
// thread only.

#include "gannet/base/GNFontDefinition.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/label_nodes/GNLabelProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <cstdint>
#include <string>

namespace mvutil {

class GNOutlineLabelTTF : public gannet::GNNode, public gannet::GNLabelProtocol, public gannet::GNRGBAProtocol {
public:
    GNOutlineLabelTTF();
    ~GNOutlineLabelTTF() override;

    // Autoreleased. The font size and the outline width are in points; an outline below 1 is none.
    static GNOutlineLabelTTF* create(const char* string, const char* fontName, int outlineSize, float fontSize);
    static GNOutlineLabelTTF* create(const char* string, const gannet::GNSize& dimensions,
                                     gannet::GNTextAlignment alignment, const char* fontName, int outlineSize,
                                     float fontSize);

    // Always true; centred and without a box.
    bool initWithString(const char* string, const char* fontName, int outlineSize, float fontSize);
    bool initWithString(const char* string, const gannet::GNSize& dimensions, gannet::GNTextAlignment alignment,
                        const char* fontName, int outlineSize, float fontSize);

    // Renders both sprites anew.
    void setString(const char* label) override;
    const char* getString() const override;

    // Ignored while there is no outline sprite.
    void setOutlineColor(const gannet::gnColor3B& color);
    gannet::gnColor3B getOutlineColor() const;
    // Null before the first setString; the outline sprite stays null without an outline.
    gannet::GNSprite* getTextSprite() const { return mTextSprite; }
    gannet::GNSprite* getOutlineSprite() const { return mOutlineSprite; }

    void draw() override;

    // The colour is the text sprite's (black without one); the opacity fades both sprites.
    void setColor(const gannet::gnColor3B& color) override;
    const gannet::gnColor3B& getColor() const override;
    const gannet::gnColor3B& getDisplayedColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    uint8_t getDisplayedOpacity() const override;
    // No cascading and no opacity-modified colour.
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool enabled) override { (void)enabled; }
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override { (void)parentColor; }
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool enabled) override { (void)enabled; }
    void updateDisplayedOpacity(uint8_t parentOpacity) override { (void)parentOpacity; }

private:
    // A sprite of the text rendered with the given outline width in pixels.
    gannet::GNSprite* renderedSprite(int outlineWidth) const;

    float mFontSize = 0.0f; // pixels
    int32_t mOutlineSize = 0;
    std::string mString;
    std::string mFontName;
    gannet::GNSize mDimensions; // pixels
    gannet::GNTextAlignment mAlignment = gannet::kGNTextAlignmentCenter;
    gannet::gnColor3B mOutlineColor = {0, 0, 0};
    gannet::GNRetained<gannet::GNSprite> mTextSprite;
    gannet::GNRetained<gannet::GNSprite> mOutlineSprite;
};

} // namespace mvutil
