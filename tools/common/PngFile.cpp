/*
 * Converts between PNG data and RgbaImage through libpng, whose row pointers point straight into
 * the image's pixels. libpng reports errors by a long jump back to setjmp, so both functions
 * create what needs a destructor before that point and free the libpng structures on each way out.
 */
#include "tools/common/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace kmtools {

namespace {

// Called by libpng with each piece of encoded data; the io pointer is the string that encodePng
// registered.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// libpng falls back to flushing a FILE when it gets no flush function, and the io pointer here is
// a string.
void flushNothing(png_structp) {}

} // namespace

bool readPng(const std::string& path, RgbaImage* image, std::string* error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        *error = path + ": no such file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        *error = path + ": out of memory";
        return false;
    }
    // Declared before setjmp, as an error jump would otherwise pass over its destructor.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = path + ": not a readable PNG";
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Palette, low-depth grey and transparency chunks are expanded, 16-bit samples cut to 8, grey
    // spread to RGB, and opaque alpha added where the file has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow the transformations, because the row size checked below is computed from them.
    png_read_update_info(png, info);
    const auto width = static_cast<int>(png_get_image_width(png, info));
    const auto height = static_cast<int>(png_get_image_height(png, info));
    // at() assumes four bytes per pixel: a row of 480 pixels has to take 1920 bytes, or libpng
    // would write past the rows.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        *error = path + ": unexpected pixel layout";
        return false;
    }
    *image = RgbaImage(width, height);
    rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = image->at(0, y);
    }
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off behind its pixels still takes the error
    // path.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool encodePng(const RgbaImage& image, std::string* bytes) {
    if (image.width <= 0 || image.height <= 0) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // libpng asks for non-const rows, but writing only reads them.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.at(0, y));
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Emptied before encoding starts; an error during encoding can leave part of the data in it.
    bytes->clear();
    png_set_write_fn(png, bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace kmtools
