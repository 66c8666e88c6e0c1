/*
 * Turns the text of a bitmap-font file into lookup tables. initWithFNTfile empties the tables and
 * hands the name to parseConfigFile, which loads the bytes, cuts them into lines and passes each
 * to parseLine; that picks a parser by the line's opening words. The parsers write straight into
 * the members, while the ids gathered along the way become the character set, whose presence marks
 * a successful load. FNTConfigLoadFile puts a cache in front of this, held in a file-level pointer
 * without locking.
 */
#include "gannet/label_nodes/GNBMFontConfiguration.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gannet {

namespace {

// Created on the first load, deleted by FNTConfigRemoveCache.
GNDictionary* configurations = nullptr;

// The text after the key's first occurrence up to the next space; "" when the line lacks the key.
std::string valueOf(const std::string& line, const char* key) {
    // The match can fall anywhere in the line, so the keys carry their '=': in "char id=65
    // xoffset=3 x=12" the key "x=" passes over xoffset and yields "12". A quoted value containing
    // a space is cut at that space.
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t begin = at + std::char_traits<char>::length(key);
    const size_t end = line.find(' ', begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The files are outside input: a missing or unreadable number reads 0 and one out of range is clamped, so
// that no value is undefined.
long long clampedInteger(const std::string& text, long long lowest, long long highest) {
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // otherwise pass for an overflow here.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // No digits were consumed, which covers the empty text that valueOf returns for an absent key.
    if (end == text.c_str()) {
        return 0;
    }
    // On overflow strtoll returns the extreme value of its own type, so the sign tells which bound
    // was passed.
    if (errno == ERANGE) {
        value = value < 0 ? lowest : highest;
    }
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// Clamps to the range of the target type before the cast, so the cast cannot wrap: 40000 read as
// int16_t gives 32767, and -1 read as uint32_t gives 0. The type's limits must fit in long long.
template <typename Integer> Integer integerValue(const std::string& line, const char* key) {
    return static_cast<Integer>(clampedInteger(valueOf(line, key), std::numeric_limits<Integer>::min(),
                                               std::numeric_limits<Integer>::max()));
}

float floatValue(const std::string& line, const char* key) {
    const std::string text = valueOf(line, key);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow; the finite test turns these
    // into 0 as well.
    return end != text.c_str() && std::isfinite(value) ? value : 0.0f;
}

bool startsWith(const std::string& line, const char* prefix) {
    // A line shorter than the prefix compares unequal, so empty lines need no separate test.
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

GNBMFontConfiguration::GNBMFontConfiguration() = default;

GNBMFontConfiguration::~GNBMFontConfiguration() = default;

GNBMFontConfiguration* GNBMFontConfiguration::create(const char* fntFile) {
    return gnCreateAutoreleased<GNBMFontConfiguration>(
        [&](GNBMFontConfiguration* configuration) { return configuration->initWithFNTfile(fntFile); });
}

bool GNBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    // Both tables are emptied before the file is opened, so a failed load leaves them empty and
    // the character set null.
    mKerningDictionary.clear();
    mFontDefDictionary.clear();
    mCharacterSet = parseConfigFile(fntFile);
    return mCharacterSet != nullptr;
}

const gnBMFontDef* GNBMFontConfiguration::fontDefinition(uint32_t charID) const {
    const auto found = mFontDefDictionary.find(charID);
    // Points into the table, so it is valid only until the configuration is initialised again or
    // destroyed.
    return found == mFontDefDictionary.end() ? nullptr : &found->second;
}

int32_t GNBMFontConfiguration::kerningAmount(uint32_t pairKey) const {
    const auto found = mKerningDictionary.find(pairKey);
    return found == mKerningDictionary.end() ? 0 : found->second;
}

const char* GNBMFontConfiguration::description() const {
    return GNString::createWithFormat("<GNBMFontConfiguration = %08zX | Glphys:%d Kernings:%d | Image = %s>",
                                      reinterpret_cast<size_t>(this), static_cast<int>(mFontDefDictionary.size()),
                                      static_cast<int>(mKerningDictionary.size()), mAtlasName.c_str())
        ->getCString();
}

std::unique_ptr<std::set<uint32_t>> GNBMFontConfiguration::parseConfigFile(const char* fntFile) {
    GNFileUtils* fileUtils = GNFileUtils::sharedFileUtils();
    // The resolved path is also passed on to parseLine, because the page image is looked up
    // relative to it.
    const std::string fullPath = fileUtils->fullPathForFilename(fntFile ? fntFile : "");
    unsigned long size = 0;
    unsigned char* bytes = fntFile ? fileUtils->getFileData(fullPath.c_str(), "rb", &size) : nullptr;
    if (!bytes) {
        gnReportAssert("GNBMFontConfiguration::parseConfigFile | Open file error.");
        gnLogError("gannet: Error parsing FNTfile %s", fntFile ? fntFile : "");
        return nullptr;
    }
    // The explicit size is needed because nothing here relies on a terminating zero. The buffer
    // belongs to this method, which frees it as soon as the copy exists.
    std::string contents(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;

    auto characterSet = std::make_unique<std::set<uint32_t>>();
    size_t begin = 0;
    while (begin < contents.size()) {
        // A last line without a newline runs to the end of the text; begin then becomes size + 1
        // and the loop stops. A carriage return before the newline stays in the line, and number
        // parsing stops at it.
        size_t end = contents.find('\n', begin);
        if (end == std::string::npos) {
            end = contents.size();
        }
        parseLine(contents.substr(begin, end - begin), fullPath, *characterSet);
        begin = end + 1;
    }
    return characterSet;
}

void GNBMFontConfiguration::parseLine(const std::string& line, const std::string& fntFullPath,
                                      std::set<uint32_t>& characterSet) {
    // Prefixes must match from the first column. "chars c" has to be tested before "char", which
    // also matches the count line and would store a bogus glyph for it. Lines that match no prefix
    // are ignored.
    if (startsWith(line, "info face")) {
        parseInfoArguments(line);
    } else if (startsWith(line, "common lineHeight")) {
        parseCommonArguments(line);
    } else if (startsWith(line, "page id")) {
        parseImageFileName(line, fntFullPath);
    } else if (startsWith(line, "chars c")) {
        // The character count: the records follow.
    } else if (startsWith(line, "char")) {
        gnBMFontDef definition;
        parseCharacterDefinition(line, definition);
        // A repeated id replaces the earlier record, while the character set keeps it once.
        mFontDefDictionary[definition.charID] = definition;
        characterSet.insert(definition.charID);
    } else if (startsWith(line, "kerning first")) {
        parseKerningEntry(line);
    }
}

void GNBMFontConfiguration::parseInfoArguments(const std::string& line) {
    // "padding=top,right,bottom,left"; what is missing reads 0.
    const std::string text = valueOf(line, "padding=");
    // This is the order of the values in the file, which differs from the field order of
    // gnBMFontPadding.
    int32_t* const sides[4] = {&mPadding.top, &mPadding.right, &mPadding.bottom, &mPadding.left};
    size_t begin = 0;
    // For "1,2,3" the parts are "1", "2" and "3"; no comma follows the last, so begin moves to the
    // end of the text and left gets an empty part, hence 0.
    for (int32_t* side : sides) {
        const size_t comma = text.find(',', begin);
        const std::string part =
            begin < text.size() ? text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin)
                                : std::string();
        *side = static_cast<int32_t>(
            clampedInteger(part, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        begin = comma == std::string::npos ? text.size() : comma + 1;
    }
}

void GNBMFontConfiguration::parseCommonArguments(const std::string& line) {
    mCommonHeight = integerValue<int32_t>(line, "lineHeight=");
    // The GPU's limit is known once a view is attached; before that there is nothing to compare with.
    const int maxTextureSize = GNConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (maxTextureSize > 0) {
        GNAssert(integerValue<int32_t>(line, "scaleW=") <= maxTextureSize,
                 "GNLabelBMFont: page can't be larger than supported");
        GNAssert(integerValue<int32_t>(line, "scaleH=") <= maxTextureSize,
                 "GNLabelBMFont: page can't be larger than supported");
    }
    // A line without "pages=" reads 0 and so fails this check too.
    GNAssert(integerValue<int32_t>(line, "pages=") == 1, "GNBitfontAtlas: only supports 1 page");
}

void GNBMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFullPath) {
    const size_t equals = line.find('=');
    const std::string id = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    // Clamping to -1..1 keeps every nonzero id nonzero. Parsing stops at the space after the
    // number, so the rest of the line does no harm.
    GNAssert(clampedInteger(id, -1, 1) == 0, "LabelBMFont file could not be found");

    // The name between the first two quotes; an unclosed quote names nothing.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos) {
        mAtlasName.clear();
        return;
    }
    // Leaves out both quotes: in file="a.png" they stand at 5 and 11, so 11 - 5 - 1 = 5 characters
    // are taken.
    const std::string pageName = line.substr(open + 1, close - open - 1);
    // The name comes from the file: one that leaves the resource folders resolves to "".
    mAtlasName = GNFileUtils::sharedFileUtils()->fullPathFromRelativeFile(pageName.c_str(), fntFullPath.c_str());
}

// Fields are found by key, so their order in the line does not matter, and an absent one becomes
// 0. The offsets and the advance are limited to the int16_t range.
void GNBMFontConfiguration::parseCharacterDefinition(const std::string& line, gnBMFontDef& characterDefinition) {
    characterDefinition.charID = integerValue<uint32_t>(line, "id=");
    characterDefinition.rect.origin.x = floatValue(line, "x=");
    characterDefinition.rect.origin.y = floatValue(line, "y=");
    characterDefinition.rect.size.width = floatValue(line, "width=");
    characterDefinition.rect.size.height = floatValue(line, "height=");
    characterDefinition.xOffset = integerValue<int16_t>(line, "xoffset=");
    characterDefinition.yOffset = integerValue<int16_t>(line, "yoffset=");
    characterDefinition.xAdvance = integerValue<int16_t>(line, "xadvance=");
}

void GNBMFontConfiguration::parseKerningEntry(const std::string& line) {
    const auto first = integerValue<int32_t>(line, "first=");
    const auto second = integerValue<int32_t>(line, "second=");
    const auto amount = integerValue<int32_t>(line, "amount=");
    // Must build the same key that callers pass to kerningAmount. The pair 65, 86 gives 65 * 65536
    // + 86 = 4259926. Only the low 16 bits of each id survive, and the unsigned casts keep a
    // negative id from being shifted as a signed value.
    const uint32_t key = (static_cast<uint32_t>(first) << 16) | (static_cast<uint32_t>(second) & 0xFFFF);
    mKerningDictionary[key] = amount;
}

GNBMFontConfiguration* FNTConfigLoadFile(const char* fntFile) {
    const std::string name = fntFile ? fntFile : "";
    if (!configurations) {
        configurations = new GNDictionary();
    }
    // The cast is unchecked, so nothing but configurations may be put in this dictionary.
    if (auto* cached = static_cast<GNBMFontConfiguration*>(configurations->objectForKey(name))) {
        return cached;
    }
    GNBMFontConfiguration* configuration = GNBMFontConfiguration::create(fntFile);
    // Failures are not stored, so a later call tries the file again. A null name shares the empty
    // key, which is never cached.
    if (configuration && !name.empty()) {
        configurations->setObject(configuration, name);
    }
    return configuration;
}

void FNTConfigRemoveCache() {
    if (configurations) {
        configurations->removeAllObjects();
        configurations->release();
        // Without this reset the next FNTConfigLoadFile would use the released dictionary instead
        // of creating a new one.
        configurations = nullptr;
    }
}

} // namespace gannet
