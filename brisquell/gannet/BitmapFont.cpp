/*
 * Turns a character code into a frame name and looks that name up in a frame cache held by this
 * font. init fills the cache from a sprite sheet; until then, and after a purge, lookups by name
 * find nothing. The UTF-8 decoder is static and independent of the font's state, so text can be
 * walked without a font.
 */
#include "brisquell/gannet/BitmapFont.h"

#include "service/graphics/SpriteSheetLoader.h"

namespace brisquell {

using namespace gannet;

BitmapFont::BitmapFont()
    : mGlyphNames{
          {46, "period"}, {58, "colon"},   {44, "comma"},   {61, "equal"}, {45, "minus"},      {43, "plus"},
          // The byte 0xD7 read as a signed character; the multiplication sign itself (215) is "x".
          {-41, "multiply"}, {37, "percent"}, {47, "slash"}, {215, "x"},  {8734, "infinite"},
      } {
    // The member keeps its own reference, so the one that came with new is given back.
    auto* cache = new BitmapFontSpriteFrameCache();
    mFrameCache = cache;
    cache->release();
}

BitmapFont::~BitmapFont() = default;

BitmapFont* BitmapFont::create(const std::string& sheetName, GNTexture2D* texture) {
    return gnCreateAutoreleased<BitmapFont>([&](BitmapFont* font) { return font->init(sheetName, texture); });
}

bool BitmapFont::init(const std::string& sheetName, GNTexture2D* texture) {
    mTexture.reset();
    mFrameCache->removeSpriteFrames();
    mTexture = texture;
    return mvutil::loadSpriteSheet(sheetName, texture, mFrameCache, 0);
}

void BitmapFont::setGlyphName(int32_t code, const std::string& word) {
    mGlyphNames[code] = word;
}

// Replaces the whole table, the built-in words included; setGlyphName changes a single entry.
// getGlyphNames returns the map itself, so it may come back as the argument.
void BitmapFont::setGlyphNames(const std::map<int32_t, std::string>& glyphNames) {
    if (&glyphNames != &mGlyphNames) {
        mGlyphNames = glyphNames;
    }
}

float BitmapFont::getSpaceWidth(int32_t code) const {
    auto found = mSpaceWidths.find(code);
    return found == mSpaceWidths.end() ? mDefaultSpaceWidth : found->second;
}

std::string BitmapFont::getGlyphFrameName(const std::string& prefix, int32_t code) const {
    std::string name;
    getGlyphFrameName(prefix, code, name);
    return name;
}

// With the prefix "gold", code 46 gives "gold_period" and code 65, which has no word, gives
// "gold_A". With an empty prefix they give "period" and "A".
void BitmapFont::getGlyphFrameName(const std::string& prefix, int32_t code, std::string& name) const {
    name.assign(prefix);
    if (!prefix.empty()) {
        name += '_';
    }
    auto word = mGlyphNames.find(code);
    if (word != mGlyphNames.end()) {
        name += word->second;
    } else {
        name += static_cast<char>(code & 0xFF);
    }
}

GNSpriteFrame* BitmapFont::getGlyphFrame(const std::string& prefix, int32_t code) const {
    // Overwrites the shared name buffer on each call, although the method is const.
    getGlyphFrameName(prefix, code, mNameBuffer);
    return getGlyphFrame(mNameBuffer);
}

GNSpriteFrame* BitmapFont::getGlyphFrame(const std::string& frameName) const {
    return mFrameCache->spriteFrameByName(frameName.c_str());
}

int BitmapFont::decodeCharacter(const char* text, int32_t* code) {
    int32_t ignored = 0;
    int32_t& result = code ? *code : ignored;
    result = 0;
    if (!text || text[0] == 0) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    int leadingOnes = 0;
    // Counts the one bits from the top of the lead byte; for a character of several bytes this is
    // its length.
    while (leadingOnes < 8 && (first & (0x80u >> leadingOnes)) != 0) {
        ++leadingOnes;
    }
    if (leadingOnes == 0) {
        result = first & 0x7F;
        return 1;
    }
    // Seven or eight leading ones leave no room for value bits in the lead byte.
    if (leadingOnes >= 7) {
        result = first;
        return 1;
    }
    const int length = leadingOnes == 1 ? 1 : leadingOnes;
    // Keeps the value bits below the length marker. For C3 A9 there are two leading ones, the mask
    // is 0x1F and the value starts at 3; the next byte adds 0x29, so 3 * 64 + 41 = 233, with
    // length 2.
    uint32_t value = first & ((1u << (7 - leadingOnes)) - 1u);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        // Stopping at the zero keeps the loop from reading past the end of the string.
        if (next == 0) {
            return 0;
        }
        value = value << 6 | (next & 0x3Fu);
    }
    result = static_cast<int32_t>(value);
    return length;
}

void BitmapFont::purgeGlyphFrames() {
    mFrameCache->removeSpriteFrames();
}

} // namespace brisquell
