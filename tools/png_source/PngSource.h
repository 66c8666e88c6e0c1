#pragma once

// Shared by the build-time image tools: encodes an RGBA canvas as PNG and writes the PNG as a byte array
// in a C++ source file that the engine compiles in.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pngsource {

// RGBA rows, top row first.
using Canvas = std::vector<unsigned char>;

inline void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void flushNothing(png_structp) {}

inline bool encodePng(const Canvas& canvas, int width, int height, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(&canvas[static_cast<size_t>(y) * static_cast<size_t>(width) * 4]);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Defines `const unsigned char <symbol>[]` and `const unsigned long <symbol>Size` in namespace gannet,
// declared by the header. tool names the maker in the file's first line and in error messages.
inline bool writeSource(const std::vector<unsigned char>& png, const char* path, const char* tool,
                        const char* header, const char* symbol) {
    // Written beside the target and renamed, so that an interrupted run leaves no half file for the build.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, temporary.c_str());
        return false;
    }
    std::fprintf(file, "// Made by %s at build time; not edited by hand.\n", tool);
    std::fprintf(file, "#include \"%s\"\n\nnamespace gannet {\n\n", header);
    std::fprintf(file, "const unsigned char %s[] = {", symbol);
    for (size_t i = 0; i < png.size(); ++i) {
        std::fprintf(file, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", png[i]);
    }
    std::fprintf(file, "\n};\n\nconst unsigned long %sSize = sizeof(%s);\n", symbol, symbol);
    std::fprintf(file, "\n} // namespace gannet\n");
    const bool written = std::fclose(file) == 0;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace pngsource
