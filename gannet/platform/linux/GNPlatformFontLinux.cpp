// Fonts for the engine's text rendering on Linux: fontconfig finds installed fonts, FreeType rasterises.

#include "gannet/platform/GNPlatformFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature; either way the
// leak-checker interface becomes available to loadFontConfig.
#define GN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GN_LEAK_CHECKER 1
#endif
#endif
#if defined(GN_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gannet {

namespace {

const char* const kDefaultFamily = "DejaVu Sans";

// Serialises the one-time setup of both libraries and every opening and closing of a face, because
// those change the FT_Library that all fonts share. It is not recursive: code that holds it must
// not call freeTypeLibrary or fontConfig.
std::mutex gLibraryMutex;

// Kept for the whole process: faces opened later borrow it.
FT_Library freeTypeLibrary() {
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is remembered as null and not repeated for
        // each font.
        tried = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
    }
    return library;
}

FcConfig* loadFontConfig() {
#if defined(GN_LEAK_CHECKER)
    // fontconfig loses a few bytes of its own while it reads its configuration files.
    __lsan::ScopedDisabler ignoreFontconfigLeaks;
#endif
    return FcInitLoadConfigAndFonts();
}

FcConfig* fontConfig() {
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    // Loaded once, under the lock, by the first caller. A failed load stays null for the rest of
    // the process, so every user checks for it. Callers borrow the configuration and must not
    // destroy it.
    static FcConfig* config = loadFontConfig();
    return config;
}

// A face at the pixel size; null when it cannot be opened.
FT_Face openFreeTypeFace(const char* path, int faceIndex, float pixelSize) {
    // Fetched before the lock below is taken: freeTypeLibrary locks the same mutex, and a second
    // lock from this thread would deadlock.
    FT_Library library = freeTypeLibrary();
    if (!library || !path) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, faceIndex, &face) != 0) {
        return nullptr;
    }
    // FreeType takes whole pixels here: 12.5 becomes 13, and anything under 1, such as 0.3,
    // becomes 1, so that a size of zero is not requested.
    const FT_UInt pixels = static_cast<FT_UInt>(std::lround(pixelSize < 1.0f ? 1.0f : pixelSize));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
        // Bitmap-only fonts offer fixed sizes; the first one stands in.
        if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
    }
    return face;
}

// The file and face index of an installed face that has the character; false when none has it.
bool findFaceWithCharacter(char32_t character, std::string& file, int& index) {
    FcConfig* config = fontConfig();
    if (!config) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    // The pattern names no family, so the character and the wish for a scalable face are what
    // steer the match.
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions before FcFontMatch: the first applies the user's
    // configuration rules, the second fills in properties still unset, such as weight and slant.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* matched = FcFontMatch(config, pattern, &result);
    bool found = false;
    FcCharSet* offered = nullptr;
    FcChar8* path = nullptr;
    // The best match may still lack the character: then no installed face has it.
    if (matched && FcPatternGetCharSet(matched, FC_CHARSET, 0, &offered) == FcResultMatch &&
        FcCharSetHasChar(offered, character) && FcPatternGetString(matched, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the matched pattern, so it is copied before that pattern is
        // destroyed below.
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        found = true;
    }
    if (matched) {
        FcPatternDestroy(matched);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

// The chosen face; characters it lacks come from an installed face that fontconfig finds for them (CJK
// text in a Latin font, for instance). Lines keep the chosen face's height.
class FreeTypeFont : public GNPlatformFont {
public:
    // Takes ownership of the face, which must not be null: mFaces[0] is used without a check from
    // here on. The destructor closes it along with the faces added later.
    FreeTypeFont(FT_Face face, float pixelSize) : mPixelSize(pixelSize) { mFaces.push_back(face); }
    ~FreeTypeFont() override {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        for (FT_Face face : mFaces) {
            FT_Done_Face(face);
        }
    }

    int lineHeight() const override {
        // FreeType gives metrics in 64ths of a pixel. Rounding up keeps a line from being cut
        // short: 1190 / 64 is 18.59, so the line is 19 pixels high.
        return static_cast<int>(std::ceil(mFaces[0]->size->metrics.height / 64.0));
    }
    int ascent() const override {
        return static_cast<int>(std::ceil(mFaces[0]->size->metrics.ascender / 64.0));
    }

    // Loading a hinted glyph runs its hinting program; an outlined text draws every glyph many times over,
    // so advances and coverages are kept per character.
    float advance(char32_t character) override {
        const auto known = mAdvances.find(character);
        if (known != mAdvances.end()) {
            return known->second;
        }
        FT_Face face = faceFor(character);
        float advance = 0.0f;
        // A character that no face has gets index 0, the font's missing-glyph shape, and so still
        // has a width. If loading fails, the advance of 0 is kept as well and the load is not
        // tried again.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_DEFAULT) == 0) {
            advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        }
        mAdvances.emplace(character, advance);
        return advance;
    }

    float kerning(char32_t previous, char32_t character) override {
        if (previous == 0) {
            return 0.0f;
        }
        // Both characters fit into one key, the previous one in the upper 32 bits: 'A' (0x41)
        // before 'V' (0x56) gives 0x0000004100000056. Order counts, since "VA" may kern
        // differently from "AV".
        const uint64_t pair = (uint64_t{previous} << 32) | character;
        const auto known = mKernings.find(pair);
        if (known != mKernings.end()) {
            return known->second;
        }
        const float shift = kerningAnew(previous, character);
        mKernings.emplace(pair, shift);
        return shift;
    }

    float kerningAnew(char32_t previous, char32_t character) {
        FT_Face face = faceFor(character);
        // Glyph indices mean something only within their own face, so a pair split between the
        // chosen face and a substitute gets no kerning.
        if (face != faceFor(previous) || !FT_HAS_KERNING(face)) {
            return 0.0f;
        }
        FT_Vector shift;
        if (FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, character),
                           FT_KERNING_DEFAULT, &shift) != 0) {
            return 0.0f;
        }
        // Also in 64ths of a pixel: a shift of -64 moves the character one pixel to the left.
        return static_cast<float>(shift.x) / 64.0f;
    }

    // Fills the glyph from the cache, drawing it first if needed. The coverage pointer is borrowed
    // from this font: it stays good until the font is destroyed, because entries are not removed
    // or altered and unordered_map does not move its elements when it grows.
    bool rasterize(char32_t character, GNGlyphCoverage& glyph) override {
        auto known = mGlyphs.find(character);
        if (known == mGlyphs.end()) {
            RasterizedGlyph made;
            made.drawn = rasterizeAnew(character, made.metrics);
            if (made.drawn) {
                const size_t rows = static_cast<size_t>(made.metrics.rows);
                const size_t width = static_cast<size_t>(made.metrics.width);
                made.coverage.resize(rows * width);
                for (size_t row = 0; row < rows; ++row) {
                    // The pixels must be copied now, since the next glyph loaded overwrites
                    // FreeType's slot or mCopy. Only the visible bytes of each row are taken: with
                    // width 5 and pitch 8, the three padding bytes are dropped and the pitch
                    // becomes 5.
                    std::memcpy(made.coverage.data() + row * width,
                                made.metrics.coverage + row * static_cast<size_t>(made.metrics.pitch), width);
                }
                made.metrics.pitch = made.metrics.width;
            }
            // The pointer still refers to the temporary buffer, so it is cleared before the entry
            // is stored; each later call sets it to the entry's own bytes.
            made.metrics.coverage = nullptr;
            known = mGlyphs.emplace(character, std::move(made)).first;
        }
        // Failures and blank characters are cached too, so a space does not go through FreeType
        // again each time it is drawn.
        if (!known->second.drawn) {
            return false;
        }
        glyph = known->second.metrics;
        glyph.coverage = known->second.coverage.data();
        return true;
    }

private:
    struct RasterizedGlyph {
        bool drawn = false;
        GNGlyphCoverage metrics;
        std::vector<unsigned char> coverage;
    };

    // Draws without the cache. The coverage it hands out lies in the face's glyph slot or in mCopy
    // and lasts only until the next glyph is loaded, so rasterize copies it at once.
    bool rasterizeAnew(char32_t character, GNGlyphCoverage& glyph) {
        FT_Face face = faceFor(character);
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) {
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A space loads without error but has no pixels; it is reported as not drawn, and its
        // width still comes from advance.
        if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) {
            return false;
        }
        // Other layouts, such as colour or subpixel bitmaps, do not hold one coverage value per
        // pixel and are refused.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
            return false;
        }
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch > 0) {
            glyph.pitch = bitmap.pitch;
            glyph.coverage = bitmap.buffer;
            return true;
        }
        // Bit masks and bottom-up bitmaps are copied into top-down 8-bit coverage.
        mCopy.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
        const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
        for (int row = 0; row < glyph.rows; ++row) {
            // A negative pitch means that the bottom row comes first in memory: with 4 rows, the
            // top row 0 is read from memory row 3.
            const int memoryRow = bitmap.pitch < 0 ? glyph.rows - 1 - row : row;
            const unsigned char* source = bitmap.buffer + static_cast<size_t>(memoryRow) * stride;
            unsigned char* target = mCopy.data() + static_cast<size_t>(row) * glyph.width;
            for (int column = 0; column < glyph.width; ++column) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Eight pixels share a byte, the leftmost in the highest bit: column 10 is
                    // tested in byte 1 with the mask 0x20. A set bit becomes full coverage.
                    target[column] = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
                } else {
                    target[column] = source[column];
                }
            }
        }
        glyph.pitch = glyph.width;
        glyph.coverage = mCopy.data();
        return true;
    }

    // The chosen face when it has the character (or no other face does), else the face found for it.
    FT_Face faceFor(char32_t character) {
        FT_Face chosen = mFaces[0];
        // Control characters stay with the chosen face, which spares a pointless fontconfig
        // search. For the others, index 0 means that the face lacks the character.
        if (character < 0x20 || FT_Get_Char_Index(chosen, character) != 0) {
            return chosen;
        }
        const auto known = mFaceOfCharacter.find(character);
        if (known != mFaceOfCharacter.end()) {
            return mFaces[known->second];
        }
        // Number 0, the chosen face, remains the answer when the search or the opening fails. It
        // is stored like a success, so the slow search runs once per character.
        size_t faceNumber = 0;
        std::string file;
        int index = 0;
        if (findFaceWithCharacter(character, file, index)) {
            // A collection file holds several faces, so the path alone is not enough: "a.ttc#0"
            // and "a.ttc#2" are separate entries. Characters served by the same face share one
            // opened copy.
            const std::string key = file + "#" + std::to_string(index);
            const auto opened = mFaceOfFile.find(key);
            if (opened != mFaceOfFile.end()) {
                faceNumber = opened->second;
            } else if (FT_Face face = openFreeTypeFace(file.c_str(), index, mPixelSize)) {
                mFaces.push_back(face);
                faceNumber = mFaces.size() - 1;
                mFaceOfFile[key] = faceNumber;
            }
        }
        mFaceOfCharacter[character] = faceNumber;
        return mFaces[faceNumber];
    }

    // Faces opened later for missing characters use the same size as the chosen one.
    float mPixelSize;
    // The chosen face first, then the ones opened for characters it lacks.
    std::vector<FT_Face> mFaces;
    // Both maps hold positions in mFaces. Faces are only appended while the font lives, so a
    // stored position stays correct.
    std::unordered_map<char32_t, size_t> mFaceOfCharacter;
    std::unordered_map<std::string, size_t> mFaceOfFile;
    // Scratch space of rasterizeAnew, overwritten by the next bitmap that needs converting.
    std::vector<unsigned char> mCopy;
    // The caches and faces are used without a lock, so one font must not be used by two threads at
    // once.
    std::unordered_map<char32_t, float> mAdvances;
    std::unordered_map<uint64_t, float> mKernings;
    std::unordered_map<char32_t, RasterizedGlyph> mGlyphs;
};

std::unique_ptr<GNPlatformFont> openFace(const char* path, int faceIndex, float pixelSize) {
    FT_Face face = openFreeTypeFace(path, faceIndex, pixelSize);
    // The new font owns the face; a null result tells callers to try their next candidate.
    return face ? std::make_unique<FreeTypeFont>(face, pixelSize) : nullptr;
}

// The best face whose given name property equals the name (and whose style is the style, when one is
// given), or null.
std::unique_ptr<GNPlatformFont> openInstalledFont(const char* property, const char* name, float pixelSize,
                                                  const char* style = nullptr) {
    FcConfig* config = fontConfig();
    if (!config) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name));
    if (style) {
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    }
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    // Listing returns only faces that really carry the name, whereas FcFontMatch offers its
    // nearest font for any name. An empty list therefore means not installed. It has to run before
    // the substitutions below, which add other families to the pattern.
    FcFontSet* listed = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);

    std::string file;
    int index = 0;
    if (listed && listed->nfont > 0) {
        // Among the faces of a family the regular style is the natural pick, which matching finds.
        FcPattern* chosen = listed->fonts[0];
        FcPattern* matched = nullptr;
        FcResult result = FcResultNoMatch;
        if (std::string(property) == FC_FAMILY) {
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            matched = FcFontMatch(config, pattern, &result);
            FcChar8* matchedFamily = nullptr;
            if (matched && FcPatternGetString(matched, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(name)) == 0) {
                // The match replaces the first listed face only if its family is the requested
                // one, ignoring case; configuration rules may have led it to another family.
                chosen = matched;
            }
        }
        FcChar8* path = nullptr;
        if (FcPatternGetString(chosen, FC_FILE, 0, &path) == FcResultMatch) {
            // Copied because the path belongs to the match or the list, and both are destroyed
            // before the file is opened.
            file = reinterpret_cast<const char*>(path);
            FcPatternGetInteger(chosen, FC_INDEX, 0, &index);
        }
        if (matched) {
            FcPatternDestroy(matched);
        }
    }
    if (listed) {
        FcFontSetDestroy(listed);
    }
    FcPatternDestroy(pattern);
    return file.empty() ? nullptr : openFace(file.c_str(), index, pixelSize);
}

// Fonts the game names but does not ship, each standing for a Debian font of the same kind (serif
// text, humanist sans); characters these lack still come from other installed faces.
struct FontSubstitute {
    // Compared with the whole name, case included, before any search for the name itself.
    const char* requested;
    const char* family;
    const char* style;
};
const FontSubstitute kFontSubstitutes[] = {
    {"fonts/Merriweather-Regular.ttf", "Noto Serif", "Regular"},
    {"fonts/Merriweather-Bold.ttf", "Noto Serif", "Bold"},
    {"fonts/Merriweather-Black.ttf", "Noto Serif", "Bold"},
    {"GillSans", "Noto Sans", "Regular"},
};

// Directories and missing paths are turned down before FreeType is asked to open them.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::unique_ptr<GNPlatformFont> gnOpenSystemFont(const char* name, float pixelSize) {
    if (!name || !*name) {
        return nullptr;
    }
    for (const FontSubstitute& substitute : kFontSubstitutes) {
        if (std::strcmp(name, substitute.requested) == 0) {
            // When the substitute is not installed, the loop runs on and the requested name is
            // then looked up as it stands.
            if (auto font = openInstalledFont(FC_FAMILY, substitute.family, pixelSize, substitute.style)) {
                return font;
            }
        }
    }
    // The family comes first, so "DejaVu Sans" finds the family's regular face; "DejaVu Sans Bold"
    // can still be found as a full name and "DejaVuSans-Bold" as a PostScript name.
    for (const char* property : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        if (auto font = openInstalledFont(property, name, pixelSize)) {
            return font;
        }
    }
    return nullptr;
}

std::unique_ptr<GNPlatformFont> gnOpenCustomFont(const char* name, float pixelSize) {
    if (!name || !*name) {
        return nullptr;
    }
    const std::string base(name);
    // The name is tried as given, then with each extension: "fonts/Title" leads to
    // "fonts/Title.ttf" and then "fonts/Title.otf". A file that FreeType cannot open does not end
    // the search.
    for (const std::string& path : {base, base + ".ttf", base + ".otf"}) {
        if (isRegularFile(path)) {
            if (auto font = openFace(path.c_str(), 0, pixelSize)) {
                return font;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<GNPlatformFont> gnOpenDefaultSystemFont(float pixelSize) {
    if (auto font = gnOpenSystemFont(kDefaultFamily, pixelSize)) {
        return font;
    }
    // Any installed font is better than no text.
    FcConfig* config = fontConfig();
    if (!config) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Unlike openInstalledFont, this accepts whatever family the match returns.
    FcPattern* matched = FcFontMatch(config, pattern, &result);
    std::unique_ptr<GNPlatformFont> font;
    FcChar8* path = nullptr;
    int index = 0;
    if (matched && FcPatternGetString(matched, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        // Opened while the matched pattern is still alive, because the path points into it.
        font = openFace(reinterpret_cast<const char*>(path), index, pixelSize);
    }
    if (matched) {
        FcPatternDestroy(matched);
    }
    FcPatternDestroy(pattern);
    return font;
}

} // namespace gannet
