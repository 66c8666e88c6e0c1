#pragma once

// The glyph source of the bitmap label: the sprite frames of one sprite sheet, in a frame cache of the
// font's own so that glyph names never meet the frames of the shared cache. A character reaches its frame
// by a name made of a prefix the label chooses and the character, with a table that turns punctuation and
// symbols into words ("gold_period"). Main thread only.

#include "brisquell/gannet/BitmapFontSpriteFrameCache.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstdint>
#include <map>
#include <string>

namespace gannet {
class GNSpriteFrame;
}

namespace brisquell {

class BitmapFont : public gannet::GNObject {
public:
    BitmapFont();
    ~BitmapFont() override;

    // Autoreleased; null when the initialisation fails.
    static BitmapFont* create(const std::string& sheetName, gannet::GNTexture2D* texture);
    // Drops the texture and frames held so far and loads the sheet of that name into the font's cache with
    // the texture (".atlas", then simple XML, then ".plist"). A sheet none of them finds leaves no frames.
    bool init(const std::string& sheetName, gannet::GNTexture2D* texture);

    void setGlyphName(int32_t code, const std::string& word);
    void setGlyphNames(const std::map<int32_t, std::string>& glyphNames);
    const std::map<int32_t, std::string>& getGlyphNames() const { return mGlyphNames; }

    // Subtracted from every glyph's y and from its height in the label's layout.
    void setVerticalOffset(float offset) { mVerticalOffset = offset; }
    float getVerticalOffset() const { return mVerticalOffset; }
    // Added between two glyphs that follow each other directly.
    void setLetterSpacing(float spacing) { mLetterSpacing = spacing; }
    float getLetterSpacing() const { return mLetterSpacing; }
    // The advance of a white-space character; codes without an entry take the default (1).
    void setSpaceWidth(int32_t code, float width) { mSpaceWidths[code] = width; }
    void setDefaultSpaceWidth(float width) { mDefaultSpaceWidth = width; }
    float getSpaceWidth(int32_t code) const;
    // Kept for the font's users; the layout does not read it.
    void setUserMetric(float value) { mUserMetric = value; }
    float getUserMetric() const { return mUserMetric; }

    // prefix + "_" (when the prefix is not empty), then the table's word for the code, else the code's low
    // eight bits as one character.
    std::string getGlyphFrameName(const std::string& prefix, int32_t code) const;
    // The same name written into name, reusing its storage.
    void getGlyphFrameName(const std::string& prefix, int32_t code, std::string& name) const;
    // Null when the font's cache has no such frame.
    gannet::GNSpriteFrame* getGlyphFrame(const std::string& prefix, int32_t code) const;
    gannet::GNSpriteFrame* getGlyphFrame(const std::string& frameName) const;

    // The byte count of the UTF-8 character at text, its code point in code. 0 (and code 0) for null text,
    // at the terminating zero, and for a character cut short by it. A lead byte with seven or eight leading
    // ones is taken as a character of its own value.
    static int decodeCharacter(const char* text, int32_t* code);

    // Every frame goes; the texture stays.
    void purgeGlyphFrames();
    // Not retained for the caller.
    BitmapFontSpriteFrameCache* getFrameCache() const { return mFrameCache; }
    gannet::GNTexture2D* getTexture() const { return mTexture; }

private:
    std::map<int32_t, std::string> mGlyphNames;
    std::map<int32_t, float> mSpaceWidths;
    float mDefaultSpaceWidth = 1.0f;
    float mVerticalOffset = 0.0f;
    float mLetterSpacing = 0.0f;
    float mUserMetric = 0.0f;
    gannet::GNRetained<BitmapFontSpriteFrameCache> mFrameCache;
    gannet::GNRetained<gannet::GNTexture2D> mTexture;
    // The name of the last glyph looked up: a layout looks one up for every character.
    mutable std::string mNameBuffer;
};

} // namespace brisquell
