#pragma once

// A string shown with a bitmap font: one child sprite per visible character over the font's page image,
// all drawn in one call, laid out with the font's offsets, advances and kerning, optionally wrapped at a
// width and aligned. Sprites are made on demand by character index (their tag) and only hidden when the
// text changes. Main thread only.

#include "gannet/base/GNFontDefinition.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/label_nodes/GNBMFontConfiguration.h"
#include "gannet/label_nodes/GNLabelProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"

#include <string>
#include <vector>

namespace gannet {

// A width of this or less does not wrap.
constexpr float kGNLabelAutomaticWidth = -1.0f;

class GNLabelBMFont : public GNSpriteBatchNode, public GNLabelProtocol, public GNRGBAProtocol {
public:
    GNLabelBMFont();
    ~GNLabelBMFont() override;

    // Empties the cache of font descriptions.
    static void purgeCachedData();

    // No text and no font.
    static GNLabelBMFont* create();
    // Autoreleased; null when the font description or its page image cannot be read.
    static GNLabelBMFont* create(const char* str, const char* fntFile, float width = kGNLabelAutomaticWidth,
                                 GNTextAlignment alignment = kGNTextAlignmentLeft,
                                 const GNPoint& imageOffset = GNPoint(0, 0));

    bool init() override;
    // Both text and font, or neither (an empty label); the image offset is in points.
    bool initWithString(const char* str, const char* fntFile, float width, GNTextAlignment alignment,
                        const GNPoint& imageOffset);

    // UTF-8; null is the empty text.
    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    // 0-terminated UTF-16 units: they become the text as set (needUpdateLabel) or the text laid out.
    virtual void setString(const unsigned short* newString, bool needUpdateLabel);
    const char* getString() const override;
    virtual void setCString(const char* label);

    // Wraps and aligns the text as set.
    virtual void updateLabel();
    virtual void setAlignment(GNTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    void setScale(float scale) override;
    using GNNode::setScale;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setAnchorPoint(const GNPoint& point) override;
    // Keep the character sprites by tag in step with the children.
    using GNSpriteBatchNode::removeChild;
    void removeChild(GNNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Keeps the current font when the new one cannot be read.
    void setFntFile(const char* fntFile);
    const char* getFntFile() const { return mFntFile.c_str(); }
    GNBMFontConfiguration* getConfiguration() const { return mConfiguration; }

    // Lays out the current string.
    void createFontChars();
    int kerningAmountForFirst(unsigned short first, unsigned short second) const;

    // Colour and opacity cascade to the character sprites. The cascade flags are stored and consulted by
    // setColor and setOpacity, yet always read back false.
    bool isOpacityModifyRGB() const override { return mIsOpacityModifyRGB; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    uint8_t getOpacity() const override { return mRealOpacity; }
    uint8_t getDisplayedOpacity() const override { return mDisplayedOpacity; }
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() const override { return false; }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        mCascadeOpacityEnabled = cascadeOpacityEnabled;
    }
    const gnColor3B& getColor() const override { return mRealColor; }
    const gnColor3B& getDisplayedColor() const override { return mDisplayedColor; }
    void setColor(const gnColor3B& color) override;
    void updateDisplayedColor(const gnColor3B& parentColor) override;
    bool isCascadeColorEnabled() const override { return false; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override { mCascadeColorEnabled = cascadeColorEnabled; }

protected:
    // Where one unit of the text goes: units without a glyph (line breaks among them) are not placed.
    struct Placement {
        bool placed = false;
        GNPoint position; // centre of the character sprite, points
        GNRect rect;      // the glyph in the page, points
    };
    struct Layout {
        std::vector<Placement> placements; // one per unit
        GNSize contentSize;
    };

    // The character sprite this label made under the tag, or null.
    GNSprite* spriteForTag(int tag) const;
    // Lays the 0-terminated units out without touching the sprites.
    Layout layoutUnits(const std::vector<unsigned short>& units) const;
    // Shows the placed characters (making their sprites on demand) and hides every other child.
    void applyLayout(const Layout& layout);
    // The current (unwrapped) text with line breaks where the laid-out text passes the width.
    std::vector<unsigned short> wrappedUnits(const Layout& layout) const;
    void alignLines(Layout& layout) const;

    // Both 0-terminated.
    std::vector<unsigned short> mString = {0};
    std::vector<unsigned short> mInitialString = {0};
    std::string mFntFile;
    std::string mInitialStringUTF8;
    GNTextAlignment mAlignment = kGNTextAlignmentCenter;
    float mWidth = -1.0f;
    GNRetained<GNBMFontConfiguration> mConfiguration;
    bool mLineBreakWithoutSpaces = false;
    GNPoint mImageOffset;
    GNRetained<GNSprite> mReusedChar;

    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    gnColor3B mDisplayedColor = gnWHITE;
    gnColor3B mRealColor = gnWHITE;
    bool mCascadeColorEnabled = true;
    bool mCascadeOpacityEnabled = true;
    bool mIsOpacityModifyRGB = false;

private:
    // The character sprites by tag (children, held by the children array), so that a relayout finds each
    // in constant time.
    std::vector<GNSprite*> mSpritesByTag;
    size_t mCharacterSpriteCount = 0;
};

} // namespace gannet
