// Fonts for the engine's text rendering on Linux: fontconfig finds installed fonts, FreeType rasterises.

#include "gannet/platform/GNPlatformFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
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
#include <mutex>
#include <string>
#include <vector>

namespace gannet {

namespace {

const char* const kDefaultFamily = "DejaVu Sans";

std::mutex gLibraryMutex;

// Kept for the whole process: faces opened later borrow it.
FT_Library freeTypeLibrary() {
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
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
    static FcConfig* config = loadFontConfig();
    return config;
}

class FreeTypeFont : public GNPlatformFont {
public:
    explicit FreeTypeFont(FT_Face face) : mFace(face) {}
    ~FreeTypeFont() override {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        FT_Done_Face(mFace);
    }

    int lineHeight() const override {
        return static_cast<int>(std::ceil(mFace->size->metrics.height / 64.0));
    }
    int ascent() const override { return static_cast<int>(std::ceil(mFace->size->metrics.ascender / 64.0)); }

    float advance(char32_t character) override {
        if (FT_Load_Glyph(mFace, FT_Get_Char_Index(mFace, character), FT_LOAD_DEFAULT) != 0) {
            return 0.0f;
        }
        return static_cast<float>(mFace->glyph->advance.x) / 64.0f;
    }

    float kerning(char32_t previous, char32_t character) override {
        if (previous == 0 || !FT_HAS_KERNING(mFace)) {
            return 0.0f;
        }
        FT_Vector shift;
        if (FT_Get_Kerning(mFace, FT_Get_Char_Index(mFace, previous), FT_Get_Char_Index(mFace, character),
                           FT_KERNING_DEFAULT, &shift) != 0) {
            return 0.0f;
        }
        return static_cast<float>(shift.x) / 64.0f;
    }

    bool rasterize(char32_t character, GNGlyphCoverage& glyph) override {
        const FT_UInt index = FT_Get_Char_Index(mFace, character);
        if (FT_Load_Glyph(mFace, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) {
            return false;
        }
        const FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) {
            return false;
        }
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
            const int memoryRow = bitmap.pitch < 0 ? glyph.rows - 1 - row : row;
            const unsigned char* source = bitmap.buffer + static_cast<size_t>(memoryRow) * stride;
            unsigned char* target = mCopy.data() + static_cast<size_t>(row) * glyph.width;
            for (int column = 0; column < glyph.width; ++column) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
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

private:
    FT_Face mFace;
    std::vector<unsigned char> mCopy;
};

std::unique_ptr<GNPlatformFont> openFace(const char* path, int faceIndex, float pixelSize) {
    FT_Library library = freeTypeLibrary();
    if (!library || !path) {
        return nullptr;
    }
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        if (FT_New_Face(library, path, faceIndex, &face) != 0) {
            return nullptr;
        }
    }
    const FT_UInt pixels = static_cast<FT_UInt>(std::lround(pixelSize < 1.0f ? 1.0f : pixelSize));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
        // Bitmap-only fonts offer fixed sizes; the first one stands in.
        if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
            std::lock_guard<std::mutex> lock(gLibraryMutex);
            FT_Done_Face(face);
            return nullptr;
        }
    }
    return std::make_unique<FreeTypeFont>(face);
}

// The best face whose given name property equals the name, or null.
std::unique_ptr<GNPlatformFont> openInstalledFont(const char* property, const char* name, float pixelSize) {
    FcConfig* config = fontConfig();
    if (!config) {
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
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
                chosen = matched;
            }
        }
        FcChar8* path = nullptr;
        if (FcPatternGetString(chosen, FC_FILE, 0, &path) == FcResultMatch) {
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

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::unique_ptr<GNPlatformFont> gnOpenSystemFont(const char* name, float pixelSize) {
    if (!name || !*name) {
        return nullptr;
    }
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
    FcPattern* matched = FcFontMatch(config, pattern, &result);
    std::unique_ptr<GNPlatformFont> font;
    FcChar8* path = nullptr;
    int index = 0;
    if (matched && FcPatternGetString(matched, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        font = openFace(reinterpret_cast<const char*>(path), index, pixelSize);
    }
    if (matched) {
        FcPatternDestroy(matched);
    }
    FcPatternDestroy(pattern);
    return font;
}

} // namespace gannet
