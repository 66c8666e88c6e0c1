#pragma once

// A bitmap-font description file (the generator's text form) read once: glyph records, kerning pairs, the
// line height and the full path of the one page image; and the process-wide cache of them by file name.
// Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace gannet {

// One glyph; the rect is in pixels of the page image.
struct gnBMFontDef {
    uint32_t charID = 0;
    GNRect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

struct gnBMFontPadding {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class GNBMFontConfiguration : public GNObject {
public:
    GNBMFontConfiguration();
    ~GNBMFontConfiguration() override;

    // Autoreleased; null when the file cannot be read.
    static GNBMFontConfiguration* create(const char* fntFile);

    bool initWithFNTfile(const char* fntFile);
    // The set of ids that have glyphs; null when the file cannot be read.
    std::set<uint32_t>* getCharacterSet() const { return mCharacterSet.get(); }

    // Null when the character has no glyph record.
    const gnBMFontDef* fontDefinition(uint32_t charID) const;
    // The amount for the pair key (first << 16 | second & 0xFFFF); 0 when there is none.
    int32_t kerningAmount(uint32_t pairKey) const;
    size_t glyphCount() const { return mFontDefDictionary.size(); }
    size_t kerningCount() const { return mKerningDictionary.size(); }

    // "<GNBMFontConfiguration = %08zX | Glphys:%d Kernings:%d | Image = %s>", valid until the autorelease
    // pool drains.
    const char* description() const;

    int32_t mCommonHeight = 0;
    gnBMFontPadding mPadding;
    // Full path of the page image; "" when the file names none or names one outside the resources.
    std::string mAtlasName;

private:
    std::unique_ptr<std::set<uint32_t>> parseConfigFile(const char* fntFile);
    void parseLine(const std::string& line, const std::string& fntFullPath, std::set<uint32_t>& characterSet);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const std::string& fntFullPath);
    void parseCharacterDefinition(const std::string& line, gnBMFontDef& characterDefinition);
    void parseKerningEntry(const std::string& line);

    std::unordered_map<uint32_t, gnBMFontDef> mFontDefDictionary;
    std::unordered_map<uint32_t, int32_t> mKerningDictionary;
    std::unique_ptr<std::set<uint32_t>> mCharacterSet;
};

// The cached configuration for exactly that name, else a new one cached under it; null when the file
// cannot be read (nothing is cached then).
GNBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);
// Empties the cache; the next load parses again.
void FNTConfigRemoveCache();

} // namespace gannet
