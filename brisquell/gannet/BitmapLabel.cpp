/*
 * Lays text out as one row of quads in a texture atlas and draws them together. Setters store
 * their value, mark the label dirty and call updateLabel, which does nothing until both font and
 * atlas exist. A layout walks the text, finds a frame for each glyph, takes its quad from a cache
 * of quads made at the origin, and shifts a copy to the pen position. The final pen position and
 * the tallest glyph become the content size.
 */
#include "brisquell/gannet/BitmapLabel.h"

#include "brisquell/text/UtfUtil.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"

#include <algorithm>
#include <functional>

namespace brisquell {

using namespace gannet;

namespace {

// Zero-width characters: white space that advances nothing.
constexpr int32_t kZeroWidthSpace = 0x200B;
constexpr int32_t kZeroWidthNoBreakSpace = 0xFEFF;

} // namespace

BitmapLabel::~BitmapLabel() = default;

BitmapLabel* BitmapLabel::create(BitmapFont* font) {
    return create(std::string(), font, std::string());
}

BitmapLabel* BitmapLabel::create(BitmapFont* font, const std::string& prefix) {
    return create(std::string(), font, prefix);
}

BitmapLabel* BitmapLabel::create(const std::string& text, BitmapFont* font, const std::string& prefix) {
    BitmapLabel* label = gnCreateAutoreleased<BitmapLabel>([&](BitmapLabel* made) {
        // Prefix and text go in before the font, so they are only stored and the first layout in
        // initWithFont sees both.
        made->setFramePrefix(prefix);
        made->setString(text);
        return made->initWithFont(font);
    });
    if (label) {
        label->setFont(font);
    }
    return label;
}

bool BitmapLabel::initWithFont(BitmapFont* font) {
    if (!isDrawable(font) || !GNNode::init()) {
        return false;
    }
    // The atlas has to exist before setFont, whose layout would otherwise be skipped. It starts
    // with room for one quad and grows in placeGlyph.
    mAtlas = GNTextureAtlas::createWithTexture(font->getTexture(), 1);
    if (!mAtlas) {
        return false;
    }
    setFont(font);
    setShaderProgram(GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    updateLabel();
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    setString(text.c_str());
}

void BitmapLabel::setString(const char* text) {
    // Null counts as empty text. Text equal to the current one causes no layout.
    const char* value = text ? text : "";
    if (mText == value) {
        return;
    }
    mText = value;
    markDirtyAndLayOut();
}

const char* BitmapLabel::getString() const {
    return mText.c_str();
}

void BitmapLabel::setFramePrefix(const std::string& prefix) {
    if (mFramePrefix == prefix) {
        return;
    }
    mFramePrefix = prefix;
    markDirtyAndLayOut();
}

bool BitmapLabel::isDrawable(BitmapFont* font) {
    return gnCheck(font != nullptr, "BitmapLabel: a label needs a font") &&
           gnCheck(font->getTexture() != nullptr, "BitmapLabel: the font has no texture to draw with");
}

void BitmapLabel::setFont(BitmapFont* font) {
    if (font == mFont || !isDrawable(font)) {
        return;
    }
    GNTexture2D* texture = font->getTexture();
    // The atlas changes texture before the layout below fills it with quads of the new font.
    if (mAtlas && mAtlas->getTexture() != texture) {
        mAtlas->setTexture(texture);
    }
    mFont = font;
    // The cached quads belong to frames of the previous font.
    mGlyphQuads.clear();
    markDirtyAndLayOut();
}

void BitmapLabel::updateDisplayedColor(const gnColor3B& parentColor) {
    // The base version comes first because the layout reads the displayed colour it computes. The
    // colour is stored in the vertices, so a new colour needs new quads.
    DefaultRGBAProtocol::updateDisplayedColor(parentColor);
    markDirtyAndLayOut();
}

void BitmapLabel::updateDisplayedOpacity(uint8_t parentOpacity) {
    DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
    markDirtyAndLayOut();
}

void BitmapLabel::markDirtyAndLayOut() {
    mDirty = true;
    updateLabel();
}

// Returns the position of the brace itself. For "{coin}5" walkText passes "coin}5", takes "coin"
// as the name and goes on at "5" if that frame exists.
const char* BitmapLabel::findClosingBrace(const char* text) {
    int32_t code = 0;
    for (int length = BitmapFont::decodeCharacter(text, &code); length > 0 && code != 0;
         length = BitmapFont::decodeCharacter(text, &code)) {
        if (code == '}') {
            return text;
        }
        text += length;
    }
    return nullptr;
}

void BitmapLabel::prepareGlyphSprite() {
    GNTexture2D* texture = mFont->getTexture();
    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const bool sameColour = mGlyphQuadColor.r == mDisplayedColor.r && mGlyphQuadColor.g == mDisplayedColor.g &&
                            mGlyphQuadColor.b == mDisplayedColor.b && mGlyphQuadOpacity == mDisplayedOpacity;
    // Texture, colour, opacity and content scale all go into a finished quad, so a change in one
    // of them makes the cached quads useless.
    if (mGlyphSprite && mGlyphSprite->getTexture() == texture && sameColour && mGlyphQuadScale == scale) {
        return;
    }
    mGlyphQuads.clear();
    // A change of colour or scale keeps the sprite; only another texture needs a new one.
    if (!mGlyphSprite || mGlyphSprite->getTexture() != texture) {
        auto* sprite = new GNSprite();
        sprite->initWithTexture(texture);
        mGlyphSprite = sprite;
        sprite->release();
    }
    mGlyphSprite->setOpacity(mDisplayedOpacity);
    mGlyphSprite->setColor(mDisplayedColor);
    mGlyphQuadColor = mDisplayedColor;
    mGlyphQuadOpacity = mDisplayedOpacity;
    mGlyphQuadScale = scale;
}

// The returned reference points into the vector, and a later insertion can move it, so the caller
// must copy the quad before asking for another.
const gnV3F_C4B_T2F_Quad& BitmapLabel::glyphQuad(GNSpriteFrame* glyph) {
    auto found = std::lower_bound(mGlyphQuads.begin(), mGlyphQuads.end(), glyph,
                                  [](const GlyphQuad& entry, const GNSpriteFrame* frame) {
                                      // std::less gives a total order for unrelated pointers,
                                      // which the plain < operator does not promise.
                                      return std::less<const GNSpriteFrame*>()(entry.frame.get(), frame);
                                  });
    if (found == mGlyphQuads.end() || found->frame.get() != glyph) {
        // Inserting at the position found keeps the vector sorted for the next search. The new
        // entry holds no frame yet, so the comparison below fails and its quad gets made.
        found = mGlyphQuads.insert(found, GlyphQuad());
    }
    GlyphQuad& entry = *found;
    const GNRect& rect = glyph->getRect();
    const GNPoint& offset = glyph->getOffset();
    const GNSize& originalSize = glyph->getOriginalSize();
    GNTexture2D* texture = glyph->getTexture();
    // A frame object can be given new geometry while its address stays the same, so the address
    // alone does not prove the quad current.
    const bool unchanged = entry.frame == glyph && entry.rotated == glyph->isRotated() && entry.texture == texture &&
                           entry.rect.origin.x == rect.origin.x && entry.rect.origin.y == rect.origin.y &&
                           entry.rect.size.width == rect.size.width && entry.rect.size.height == rect.size.height &&
                           entry.offset.x == offset.x && entry.offset.y == offset.y &&
                           entry.originalSize.width == originalSize.width &&
                           entry.originalSize.height == originalSize.height;
    if (!unchanged) {
        mGlyphSprite->setDisplayFrame(glyph);
        entry.frame = glyph;
        entry.rect = rect;
        entry.offset = offset;
        entry.originalSize = originalSize;
        entry.rotated = glyph->isRotated();
        entry.texture = texture;
        entry.quad = mGlyphSprite->getQuad();
    }
    return entry.quad;
}

// With a letter spacing of 2, glyphs 10 and 12 wide stand at 0 and 12 and leave the pen at 24:
// nothing is added after the last one.
void BitmapLabel::placeGlyph(GNSpriteFrame* glyph, uint32_t& quads, float& penX, float& height, bool& glyphBefore) {
    if (glyphBefore) {
        penX += mFont->getLetterSpacing();
    }
    // The atlas grows as the text needs and takes its final capacity once the text is read.
    if (quads >= mAtlas->getCapacity()) {
        // Doubling keeps the number of resizes low: a full atlas of 4 grows to max(5, 8) = 8. At
        // the maximum, or when the resize fails, the glyph is neither drawn nor does its width
        // move the pen.
        const uint32_t grown = std::min(std::max(quads + 1, 2 * mAtlas->getCapacity()), kGNTextureAtlasMaxQuads);
        if (quads >= grown || !mAtlas->resizeCapacity(grown)) {
            return;
        }
    }
    // The atlas receives a copy, so the shift below leaves the cached quad at the origin for the
    // next use of the same glyph.
    mAtlas->updateQuad(&glyphQuad(glyph), quads);
    gnV3F_C4B_T2F_Quad& quad = mAtlas->getQuads()[quads++];
    const float verticalOffset = mFont->getVerticalOffset();
    for (gnV3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        vertex->vertices.x += penX;
        vertex->vertices.y -= verticalOffset;
    }
    const GNSize& size = glyph->getOriginalSize();
    penX += size.width;
    // A glyph 20 high with a vertical offset of 3 counts as 17.
    height = std::max(height, size.height - verticalOffset);
    glyphBefore = true;
}

void BitmapLabel::updateLabel() {
    // The dirty flag stays set on this path when a font or atlas is lacking, so the layout remains
    // owed.
    if (!mFont || !mDirty || !mAtlas) {
        return;
    }
    float penX = 0.0f;
    float height = 0.0f;
    bool glyphBefore = false;
    uint32_t quads = 0;

    // The quads carry the label's colour the way the engine's sprite computes it (premultiplied when the
    // texture is).
    prepareGlyphSprite();
    mAtlas->removeAllQuads();
    walkText(
        mText.c_str(),
        [&](const std::string& frameName) {
            GNSpriteFrame* glyph = mFont->getGlyphFrame(frameName);
            if (glyph) {
                placeGlyph(glyph, quads, penX, height, glyphBefore);
            }
            // False makes walkText treat the "{" as an ordinary character and then read the name
            // and "}" one by one.
            return glyph != nullptr;
        },
        [&](int32_t code) {
            // The glyph lookup comes first, so a sheet with a frame for a space draws it. A code
            // that is neither a glyph nor white space is passed over and does not interrupt letter
            // spacing.
            if (GNSpriteFrame* glyph = mFont->getGlyphFrame(mFramePrefix, code)) {
                placeGlyph(glyph, quads, penX, height, glyphBefore);
            } else if (UtfUtil::isWhitespace(code)) {
                // White space replaces letter spacing, even at zero width. With glyphs 10 wide,
                // spacing 2 and space width 1, "A B" puts B at 11 and "AB" puts it at 12.
                glyphBefore = false;
                if (code != kZeroWidthSpace && code != kZeroWidthNoBreakSpace) {
                    penX += mFont->getSpaceWidth(code);
                }
            }
        });
    // Trims the room left by doubling; a text without glyphs keeps the capacity it had.
    if (quads > 0) {
        mAtlas->resizeCapacity(quads);
    }
    setContentSize(GNSize(penX, height));
    mDirty = false;
}

void BitmapLabel::draw() {
    updateLabel();
    if (!mAtlas || !beginNodeDraw()) {
        return;
    }
    GNTexture2D* texture = mAtlas->getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    // Premultiplied colours already contain their alpha, so multiplying by it again would darken
    // the glyphs.
    gnGLBlendFunc(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    mAtlas->drawQuads();
}

} // namespace brisquell
