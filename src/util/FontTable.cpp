/*
 * Answers font and size lookups from two fixed tables indexed by type. Both lookups check the
 * index against the table's own length, so adding a row at the end needs no other change here,
 * while reordering rows changes what existing callers get.
 */
#include "src/util/FontTable.h"

#include "service/l10n/Locale.h"

#include <string>

namespace kestrelmoor {

namespace {

const char* const kPlatformFont = "GillSans";
const char* const kGameFonts[] = {
    "fonts/Merriweather-Bold.ttf",
    "fonts/Merriweather-Regular.ttf",
    "fonts/Merriweather-Black.ttf",
    kPlatformFont,
};

// Indexes 0 to 30; for example, size type 15 is 30 points.
const int kFontSizes[] = {16, 12, 16, 16, 9,  11, 9,  10, 9,  10, 24, 18, 16, 10, 10, 30,
                          14, 21, 14, 15, 20, 12, 24, 15, 14, 15, 14, 12, 14, 20, 14};

// Languages whose letters the game's own fonts do not carry.
bool languageNeedsPlatformFont() {
    const std::string language = mvutil::Locale::getCurrentLocale().language;
    for (const char* code : {"tr", "ru", "ja", "zh", "ko"}) {
        if (language == code) {
            return true;
        }
    }
    return false;
}

} // namespace

const char* getFontName(int fontType) {
    // Checked before the language, so an unknown type gives "" in every language.
    if (fontType < 0 || fontType >= static_cast<int>(sizeof kGameFonts / sizeof kGameFonts[0])) {
        return "";
    }
    return languageNeedsPlatformFont() ? kPlatformFont : kGameFonts[fontType];
}

int getFontSize(int sizeType) {
    if (sizeType < 0 || sizeType >= static_cast<int>(sizeof kFontSizes / sizeof kFontSizes[0])) {
        return 14;
    }
    return kFontSizes[sizeType];
}

} // namespace kestrelmoor
