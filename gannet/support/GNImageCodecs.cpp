/*
 * Turns PNG, JPEG and TIFF data held in memory into packed 8-bit RGBA, and raw pixels back into
 * PNG or JPEG bytes. gnDecodeImageBytes picks a decoder by the leading bytes; the decoder checks
 * the size before allocating pixels and fills GNDecodedPixels only when the picture has been
 * decoded. The PNG decoder and both JPEG directions are split in two: a body that a library error
 * may leave by longjmp, and an outer function that holds the setjmp and frees what the state
 * struct still owns. Handing over the pixels therefore means clearing the pointer in the state.
 */
#include "gannet/support/GNImageCodecs.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gannet {

namespace {

// Records why the size does not fit.
bool fitsImage(uint32_t width, uint32_t height, std::string* error) {
    // Both the sides and the pixel count matter: 5000 x 5000 is well within the side limit, but
    // its 25,000,000 pixels exceed the 16,777,216 allowed.
    if (gnImageSizeFits(width, height)) {
        return true;
    }
    *error = gnImageSizeProblem(width, height);
    return false;
}

// Expects a size that fitsImage has accepted. The cast comes first so that the product is computed
// in size_t rather than in 32 bits. A failed allocation gives null instead of an exception, and
// the array form of new matches the delete[] that the owner of GNDecodedPixels must use.
unsigned char* allocatePixels(uint32_t width, uint32_t height) {
    return new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
}

// ---- PNG ----
// libpng reports errors by longjmp; the state lives in a struct outside the jumping frames so that
// nothing it holds is lost on the jump.

struct PngReadState {
    const unsigned char* data;
    size_t size;
    size_t offset;
    png_structp png;
    // Stays null when png_create_info_struct fails; decodePng then skips the decoding and destroys
    // the read struct alone.
    png_infop info;
    // Owned by the state until readPngBody hands it to decoded and sets it to null.
    unsigned char* pixels;
    png_bytep* rows;
    GNDecodedPixels* decoded;
    std::string error;
};

// Feeds libpng from the memory block. The offset never passes the size, so the subtraction cannot
// wrap: with 100 bytes, 90 of them used, a request for 20 exceeds the 10 left and fails. png_error
// does not return, so the copy is reached only when all the bytes are there.
void pngReadBytes(png_structp png, png_bytep target, png_size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (count > state->size - state->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(target, state->data + state->offset, count);
    state->offset += count;
}

// libpng requires an error handler not to return. The text is stored in the state before the jump,
// and the temporary strings are gone by then, so the jump skips no destructor here. Control
// continues at the setjmp in decodePng.
void pngFail(png_structp png, png_const_charp message) {
    static_cast<PngReadState*>(png_get_error_ptr(png))->error =
        std::string("PNG: ") + (message ? message : "");
    png_longjmp(png, 1);
}
void pngIgnoreWarning(png_structp, png_const_charp) {}

// May leave through longjmp; everything it allocates is recorded in the state first.
bool readPngBody(PngReadState& state) {
    png_structp png = state.png;
    png_infop info = state.info;
    png_set_read_fn(png, &state, pngReadBytes);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!fitsImage(width, height, &state.error)) {
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    // A palette, grey or RGB picture can carry transparency in a tRNS chunk without an alpha
    // channel in its colour type, so both places are looked at.
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool sourceHasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

    // These transformations bring the colour types to 8-bit RGBA: expanding turns palettes into
    // RGB, small grey depths into 8 bits and tRNS into an alpha channel, and 16-bit samples lose
    // their low byte. An opaque palette picture thus becomes RGB here and gets its fourth byte
    // from the filler below.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!sourceHasAlpha) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Must be set before png_read_update_info. The returned number of passes is not needed,
    // because png_read_image runs through them itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row table below assumes exactly four bytes a pixel, so a 100-pixel row must be 400
    // bytes; any other length would make libpng write rows of a different size than the buffer
    // provides.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        state.error = "PNG: an unexpected pixel layout";
        return false;
    }

    state.pixels = allocatePixels(width, height);
    // png_read_image wants one pointer per row, all of them leading into the single pixel block.
    // Both allocations are in the state before reading starts, so a jump out of it leaks neither.
    state.rows = new (std::nothrow) png_bytep[height];
    if (!state.pixels || !state.rows) {
        state.error = "not enough memory for the pixels";
        return false;
    }
    for (png_uint_32 row = 0; row < height; ++row) {
        state.rows[row] = state.pixels + static_cast<size_t>(row) * width * 4;
    }
    png_read_image(png, state.rows);

    state.decoded->pixels = state.pixels;
    state.decoded->width = width;
    state.decoded->height = height;
    state.decoded->sourceHasAlpha = sourceHasAlpha;
    state.decoded->premultiplied = false;
    // Ownership has passed to decoded; without this the delete[] in decodePng would free the
    // caller's pixels.
    state.pixels = nullptr;
    return true;
}

bool decodePng(const unsigned char* data, size_t length, GNDecodedPixels& decoded, std::string* error) {
    PngReadState state{data, length, 0, nullptr, nullptr, nullptr, nullptr, &decoded, std::string()};
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngFail, pngIgnoreWarning);
    if (!state.png) {
        *error = "not enough memory for the PNG decoder";
        return false;
    }
    state.info = png_create_info_struct(state.png);
    bool ok = false;
    // An error inside readPngBody returns here a second time with 1, the body is skipped and ok is
    // still false. The clean-up below then serves success, refusal and jump alike.
    if (state.info && setjmp(png_jmpbuf(state.png)) == 0) {
        ok = readPngBody(state);
    }
    delete[] state.pixels;
    delete[] state.rows;
    png_destroy_read_struct(&state.png, state.info ? &state.info : nullptr, nullptr);
    if (!ok) {
        *error = state.error;
    }
    return ok;
}

// ---- JPEG ----

struct JpegErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The message is formatted before
// the jump, while the library object that holds its parameters is still intact. Decoding and
// encoding both come through here.
void jpegFail(j_common_ptr info) {
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    longjmp(trap->jump, 1);
}

// Data that ends early is taken as undecodable, as it is for PNG, rather than padded with grey.
void jpegMessage(j_common_ptr info, int level) {
    // libjpeg passes warnings with level -1 and trace messages with 0 or more. Warnings other than
    // the early end are dropped and decoding goes on.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        jpegFail(info);
    }
}

// Plain members only, since decodeJpeg clears the whole struct with memset and a longjmp may pass
// over its use.
struct JpegReadState {
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    unsigned char* pixels;
    unsigned char* cmykRow;
    GNDecodedPixels* decoded;
};

// Adobe writes CMYK inverted; other writers store ink amounts.
void cmykToRgba(const unsigned char* cmyk, unsigned char* rgba, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        // After this step 255 means no ink in either convention, so a channel is simply colour
        // times black. Stored ink amounts of 55 cyan and 155 black become 200 and 100, and red is
        // 200 * 100 / 255 = 78.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgba[4 * x] = static_cast<unsigned char>(c * k / 255);
        rgba[4 * x + 1] = static_cast<unsigned char>(m * k / 255);
        rgba[4 * x + 2] = static_cast<unsigned char>(y * k / 255);
        rgba[4 * x + 3] = 255;
    }
}

bool readJpegBody(JpegReadState& state, const unsigned char* data, size_t length, std::string* error) {
    jpeg_decompress_struct& info = state.info;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        *error = "JPEG: no image in the data";
        return false;
    }
    if (!fitsImage(info.image_width, info.image_height, error)) {
        return false;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so these pictures go through
    // cmykToRgba row by row. For the others JCS_EXT_RGBA, a libjpeg-turbo extension, yields four
    // bytes with an opaque alpha directly.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const uint32_t width = info.output_width;
    const uint32_t height = info.output_height;
    // The buffer is sized from the output dimensions, which are set by jpeg_start_decompress, so
    // they are checked as well as those from the header.
    if (!fitsImage(width, height, error)) {
        return false;
    }
    if (info.output_components != 4) {
        *error = "JPEG: an unexpected pixel layout";
        return false;
    }
    state.pixels = allocatePixels(width, height);
    if (cmyk) {
        state.cmykRow = new (std::nothrow) unsigned char[static_cast<size_t>(width) * 4];
    }
    if (!state.pixels || (cmyk && !state.cmykRow)) {
        *error = "not enough memory for the pixels";
        return false;
    }
    while (info.output_scanline < height) {
        unsigned char* target = state.pixels + static_cast<size_t>(info.output_scanline) * width * 4;
        // RGBA rows are decoded straight into their final place; CMYK rows go to the scratch row
        // first. output_scanline is read before the call because jpeg_read_scanlines advances it.
        JSAMPROW row = cmyk ? state.cmykRow : target;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            *error = "JPEG: the data ends early";
            return false;
        }
        if (cmyk) {
            cmykToRgba(state.cmykRow, target, width, info.saw_Adobe_marker);
        }
    }
    // Reads on to the end marker and can still jump out when the data stops before it. The pixels
    // are handed over only afterwards, so that such a failure leaves them with the state, to be
    // freed in decodeJpeg.
    jpeg_finish_decompress(&info);

    state.decoded->pixels = state.pixels;
    state.decoded->width = width;
    state.decoded->height = height;
    state.decoded->sourceHasAlpha = false;
    state.decoded->premultiplied = false;
    state.pixels = nullptr;
    return true;
}

bool decodeJpeg(const unsigned char* data, size_t length, GNDecodedPixels& decoded, std::string* error) {
    JpegReadState state;
    // Zeroing makes the pointers null for delete[] and lets jpeg_destroy_decompress run even if
    // jpeg_create_decompress itself fails.
    std::memset(&state, 0, sizeof state);
    state.decoded = &decoded;
    state.info.err = jpeg_std_error(&state.trap.manager);
    state.trap.manager.error_exit = jpegFail;
    state.trap.manager.emit_message = jpegMessage;
    bool ok = false;
    if (setjmp(state.trap.jump) == 0) {
        jpeg_create_decompress(&state.info);
        ok = readJpegBody(state, data, length, error);
    } else {
        *error = std::string("JPEG: ") + state.trap.message;
    }
    jpeg_destroy_decompress(&state.info);
    delete[] state.pixels;
    delete[] state.cmykRow;
    return ok;
}

// ---- TIFF ----

struct TiffMemory {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

// Returns fewer bytes than asked for near the end, and 0 at or beyond it: with 100 bytes and an
// offset of 90, a request for 20 copies 10. libtiff decides whether a short read is an error.
tsize_t tiffRead(thandle_t handle, tdata_t target, tsize_t count) {
    auto* memory = static_cast<TiffMemory*>(handle);
    if (count <= 0 || memory->offset >= memory->size) {
        return 0;
    }
    const toff_t available = memory->size - memory->offset;
    const toff_t taken = static_cast<toff_t>(count) < available ? static_cast<toff_t>(count) : available;
    std::memcpy(target, memory->data + memory->offset, taken);
    memory->offset += taken;
    return static_cast<tsize_t>(taken);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return -1;
}

// The offset type is unsigned, so a backward seek relies on wrap-around: -10 from the end of 100
// bytes gives 90. A position past the end is accepted, and tiffRead then returns 0.
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<TiffMemory*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = memory->offset;
    } else if (whence == SEEK_END) {
        base = memory->size;
    }
    memory->offset = base + offset;
    return memory->offset;
}

int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffMemory*>(handle)->size;
}
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}
// Returning 1 tells libtiff that the message is dealt with, which keeps it from the global
// handlers.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

bool decodeTiff(const unsigned char* data, size_t length, GNDecodedPixels& decoded, std::string* error) {
    TiffMemory memory{data, static_cast<toff_t>(length), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    // The "m" in the mode turns off memory mapping, so data arrives through tiffRead. libtiff
    // keeps the pointer to memory, which must therefore outlive the handle; TIFFClose below runs
    // before it goes out of scope.
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose,
                                   tiffSize, tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        *error = "TIFF: no image in the data";
        return false;
    }
    bool ok = false;
    char message[1024] = {};
    *error = "TIFF: the data cannot be decoded";
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) {
        *error = std::string("TIFF: ") + message;
    } else {
        const uint32_t width = image.width;
        const uint32_t height = image.height;
        if (fitsImage(width, height, error)) {
            // libtiff fills a raster from the bottom row up unless told otherwise, while
            // GNDecodedPixels wants the top row first.
            image.req_orientation = ORIENTATION_TOPLEFT;
            // The raster is a second buffer as large as the pixels, so a picture at the pixel
            // limit briefly takes twice 64 MB.
            auto* raster = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height];
            unsigned char* pixels = allocatePixels(width, height);
            if (raster && pixels && TIFFRGBAImageGet(&image, raster, width, height)) {
                // Each raster entry packs four channels in one integer; the macros extract them by
                // value, so the result does not depend on the byte order of the machine.
                for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
                    pixels[4 * i] = static_cast<unsigned char>(TIFFGetR(raster[i]));
                    pixels[4 * i + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
                    pixels[4 * i + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
                    pixels[4 * i + 3] = static_cast<unsigned char>(TIFFGetA(raster[i]));
                }
                decoded.pixels = pixels;
                decoded.width = width;
                decoded.height = height;
                // libtiff hands out alpha associated (premultiplied) whichever way the file stores it.
                decoded.sourceHasAlpha = image.alpha != 0;
                decoded.premultiplied = image.alpha != 0;
                pixels = nullptr;
                ok = true;
            }
            delete[] raster;
            delete[] pixels;
        }
        // Only reached when TIFFRGBAImageBegin succeeded, and it must come before TIFFClose, as
        // the image still refers to the handle.
        TIFFRGBAImageEnd(&image);
    }
    TIFFClose(tiff);
    return ok;
}

// ---- Encoding ----

// Collects the encoded bytes in a vector that grows as libjpeg fills it.
struct JpegVectorDestination {
    jpeg_destination_mgr manager;
    std::vector<unsigned char>* encoded;
};

// Called from jpeg_start_compress. The vector's size is the buffer capacity while encoding, not
// the number of bytes written; jpegEndOutput settles that.
void jpegStartOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegVectorDestination*>(info->dest);
    destination->encoded->resize(16384);
    destination->manager.next_output_byte = destination->encoded->data();
    destination->manager.free_in_buffer = destination->encoded->size();
}

// libjpeg calls this when the buffer is completely full, so the whole old size counts as used:
// 16384 bytes grow to 32768 and writing continues at byte 16384. The pointer is taken anew because
// resize may move the storage.
boolean jpegGrowOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegVectorDestination*>(info->dest);
    const size_t used = destination->encoded->size();
    destination->encoded->resize(used * 2);
    destination->manager.next_output_byte = destination->encoded->data() + used;
    destination->manager.free_in_buffer = destination->encoded->size() - used;
    return TRUE;
}

void jpegEndOutput(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegVectorDestination*>(info->dest);
    // Cuts off the unused tail: 32768 bytes with 12768 free leave 20000.
    destination->encoded->resize(destination->encoded->size() - destination->manager.free_in_buffer);
}

struct JpegWriteState {
    jpeg_compress_struct info;
    JpegErrorTrap trap;
    JpegVectorDestination destination;
};

bool writeJpegBody(JpegWriteState& state, const unsigned char* rgb, uint32_t width, uint32_t height,
                   int quality) {
    jpeg_compress_struct& info = state.info;
    state.destination.manager.init_destination = jpegStartOutput;
    state.destination.manager.empty_output_buffer = jpegGrowOutput;
    state.destination.manager.term_destination = jpegEndOutput;
    info.dest = &state.destination.manager;
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; they also choose a quality, so
    // the caller's has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // Rows are packed at three bytes a pixel without padding. The const_cast only satisfies
        // the libjpeg signature, and jpeg_write_scanlines advances next_scanline, which ends the
        // loop.
        JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::string gnImageSizeProblem(int64_t width, int64_t height) {
    if (gnImageSizeFits(width, height)) {
        return std::string();
    }
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, beyond what an image holds (1 to " + std::to_string(kGNMaxImageSide) + " a side, " +
           std::to_string(kGNMaxImagePixels) + " pixels in all)";
}

bool gnDecodeImageBytes(const unsigned char* data, size_t length, GNDecodedPixels& decoded,
                        std::string* error) {
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The decoders write through their error pointer unconditionally, so they get this local
    // string and the caller's may be null. It also stays as the answer when no signature matches.
    std::string reason = "not a PNG, JPEG or TIFF picture";
    bool ok = false;
    if (!data) {
        reason = "no data";
    } else if (length >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        ok = decodePng(data, length, decoded, &reason);
    } else if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        ok = decodeJpeg(data, length, decoded, &reason);
    } else if (length >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)) {
        ok = decodeTiff(data, length, decoded, &reason);
    }
    if (!ok && error) {
        *error = reason;
    }
    return ok;
}

bool gnEncodePng(const unsigned char* pixels, uint32_t width, uint32_t height, bool withAlpha,
                 std::vector<unsigned char>& encoded) {
    if (!pixels || width == 0 || height == 0) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only reports the size needed; the second writes into a
    // vector of that size. A row stride of 0 means packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    encoded.resize(size);
    const bool ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, 0, nullptr) != 0;
    png_image_free(&image);
    encoded.resize(ok ? size : 0);
    return ok;
}

bool gnEncodeJpeg(const unsigned char* rgb, uint32_t width, uint32_t height, int quality,
                  std::vector<unsigned char>& encoded) {
    // libjpeg's own limit of 65500 a side is a little below kGNMaxImageSide, so a picture 65535
    // wide can be held but not written as JPEG.
    if (!rgb || width == 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        return false;
    }
    JpegWriteState state;
    std::memset(&state, 0, sizeof state);
    state.destination.encoded = &encoded;
    state.info.err = jpeg_std_error(&state.trap.manager);
    state.trap.manager.error_exit = jpegFail;
    state.trap.manager.emit_message = [](j_common_ptr, int) {};
    bool ok = false;
    if (setjmp(state.trap.jump) == 0) {
        jpeg_create_compress(&state.info);
        ok = writeJpegBody(state, rgb, width, height, quality);
    }
    jpeg_destroy_compress(&state.info);
    if (!ok) {
        // After a jump the vector still has its working capacity as its size, with partial output
        // in it.
        encoded.clear();
    }
    return ok;
}

} // namespace gannet
