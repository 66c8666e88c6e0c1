#pragma once

// One line of UTF-8 text drawn with the glyph frames of a BitmapFont: each glyph is one quad of a texture
// atlas on the font's texture, so the text draws in one call. The frame-name prefix chooses a set of glyphs
// of the font's sheet, and "{name}" in the text draws the frame of that exact name. Every change of text,
// prefix, font, colour or opacity lays the text out again. No line breaks, alignment or kerning.
// Main thread only.

#include "brisquell/gannet/BitmapFont.h"
#include "brisquell/gannet/DefaultRGBAProtocol.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/label_nodes/GNLabelProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTextureAtlas.h"

#include <string>
#include <vector>

namespace brisquell {

class BitmapLabel : public gannet::GNNode, public gannet::GNLabelProtocol, public DefaultRGBAProtocol {
public:
    BitmapLabel() = default;
    ~BitmapLabel() override;

    // Autoreleased; null when the font is missing or cannot be drawn.
    static BitmapLabel* create(BitmapFont* font);
    static BitmapLabel* create(BitmapFont* font, const std::string& prefix);
    static BitmapLabel* create(const std::string& text, BitmapFont* font, const std::string& prefix);

    // Before this every setter only stores its value. A font without a texture is refused.
    virtual bool initWithFont(BitmapFont* font);
    virtual void setString(const std::string& text);
    void setString(const char* text) override;
    const char* getString() const override;
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    // Lays the whole text out again when a font is set and a layout is owed.
    virtual void updateLabel();

    void draw() override;

    void setFramePrefix(const std::string& prefix);
    const std::string& getFramePrefix() const { return mFramePrefix; }
    // A font without a texture is refused with an assertion; the label keeps its font.
    void setFont(BitmapFont* font);
    BitmapFont* getFont() const { return mFont; }
    gannet::GNTextureAtlas* getTextureAtlas() const { return mAtlas; }
    bool isDirty() const { return mDirty; }

    // Reads UTF-8 text the way the layout does, one character at a time, and ends at the terminating zero
    // or a zero code. A "{" with a "}" later in the text first offers the name between them to
    // braced(name); when that answers true the braces and the name count as one glyph and reading goes on
    // after the "}". Every other character, a "{" whose name was refused included, goes to character(code).
    template <typename Braced, typename Character>
    static void walkText(const char* text, Braced braced, Character character) {
        int32_t code = 0;
        for (int length = BitmapFont::decodeCharacter(text, &code); length > 0 && code != 0;
             length = BitmapFont::decodeCharacter(text, &code)) {
            const char* next = text + length;
            if (code == '{') {
                if (const char* close = findClosingBrace(next)) {
                    if (braced(std::string(next, close))) {
                        text = close + 1;
                        continue;
                    }
                }
            }
            character(code);
            text = next;
        }
    }

private:
    // The first "}" from text on, stepping over whole characters; null when there is none.
    static const char* findClosingBrace(const char* text);
    // True for a font with a texture; otherwise reports why not.
    static bool isDrawable(BitmapFont* font);
    void markDirtyAndLayOut();
    // Stores the glyph's quad at the pen as the next quad of the atlas and moves the pen past it.
    void placeGlyph(gannet::GNSpriteFrame* glyph, uint32_t& quads, float& penX, float& height, bool& glyphBefore);
    // The quad the glyph sprite makes of the frame, at the origin.
    const gannet::gnV3F_C4B_T2F_Quad& glyphQuad(gannet::GNSpriteFrame* glyph);
    // Makes the glyph sprite for the font's texture and the label's colour; forgets the quads made before
    // when either changed.
    void prepareGlyphSprite();

    std::string mText;
    std::string mFramePrefix;
    gannet::GNRetained<BitmapFont> mFont;
    gannet::GNRetained<gannet::GNTextureAtlas> mAtlas;
    bool mDirty = true;
    // Reused by every layout: the sprite that turns glyph frames into quads.
    gannet::GNRetained<gannet::GNSprite> mGlyphSprite;
    // The quad the sprite made of each frame met, with the frame geometry it was made from, so that a
    // layout runs the sprite only for a frame it has not met or that changed. Sorted by frame address;
    // valid for one colour, opacity, content scale and font. The frames are held so that their addresses
    // stay theirs.
    struct GlyphQuad {
        gannet::GNRetained<gannet::GNSpriteFrame> frame;
        gannet::GNRect rect;
        gannet::GNPoint offset;
        gannet::GNSize originalSize;
        bool rotated = false;
        gannet::GNTexture2D* texture = nullptr;
        gannet::gnV3F_C4B_T2F_Quad quad = {};
    };
    std::vector<GlyphQuad> mGlyphQuads;
    gannet::gnColor3B mGlyphQuadColor = gannet::gnWHITE;
    uint8_t mGlyphQuadOpacity = 255;
    float mGlyphQuadScale = 0.0f;
};

} // namespace brisquell
