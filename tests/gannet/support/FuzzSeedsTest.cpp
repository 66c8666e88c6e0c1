// The seed corpora of the fuzz harnesses (fuzz/corpus/<name>/ for fuzz/<Name>Fuzz.cpp) must exist and be
// accepted by their parsers, so that fuzzing starts from the deep paths. The seeds are made here: run
//   KM_WRITE_FUZZ_SEEDS=$PWD/fuzz/corpus <build>/tests/gannet_tests --gtest_filter='FuzzSeedsTest.*'
// to write them again.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNObject.h"
#include "gannet/support/GNBase64.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/support/GNImageTGA.h"
#include "gannet/support/GNPropertyList.h"
#include "gannet/support/GNSAXParser.h"
#include "gannet/support/ZipFile.h"
#include "gannet/support/ZipUtils.h"
#include "gannet/tilemap/GNTMXMapInfo.h"
#include "support/GnzFiles.h"
#include "support/TemporaryFolder.h"
#include "support/TmxText.h"

#include "support/AppendBytes.h"
#include "support/Base64Encode.h"
#include "support/BinaryPropertyList.h"
#include "support/Deflate.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// The enciphered GNZ seeds are made with this key; the seeds of fuzz/GnzAnyKeyFuzz.cpp start with it.
const uint32_t kGnzHarnessKey[4] = {0x4b657374u, 0x72656c6du, 0x6f6f7221u, 0x00c0ffeeu};

// Eight RGBA pixels in two rows. The first row repeats one half-transparent colour, the second
// holds four different opaque ones, so encoders see both a run and changing values.
const unsigned char kPixels[4 * 2 * 4] = {
    200, 100, 50, 128, 200, 100, 50, 128, 200, 100, 50,  128, 200, 100, 50, 128, //
    255, 0,   0,  255, 0,   255, 0,  255, 0,   0,   255, 255, 10,  20,  30, 255,
};

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Copies the first three of each four bytes, turning the 32 RGBA bytes into 24 RGB bytes for
// encoders that take no alpha.
Bytes rgbPixels() {
    Bytes rgb;
    for (size_t i = 0; i < 8; ++i) {
        rgb.insert(rgb.end(), kPixels + 4 * i, kPixels + 4 * i + 3);
    }
    return rgb;
}

// The buffer and the alpha flag must change together: with alpha the encoder gets 4 bytes a pixel,
// without it 3, and nothing in the call carries the buffer's length.
Bytes png(bool withAlpha) {
    Bytes encoded;
    const Bytes rgb = rgbPixels();
    EXPECT_TRUE(gnEncodePng(withAlpha ? kPixels : rgb.data(), 4, 2, withAlpha, encoded));
    return encoded;
}

// Uses libpng's simplified write API directly, because gnEncodePng is only given RGB or RGBA
// pixels here. It writes twice: once to learn the size, once into a buffer of that size.
Bytes greyPng() {
    const unsigned char grey[4 * 2] = {0, 40, 80, 120, 160, 200, 240, 255};
    png_image image;
    // libpng expects the control structure to be zeroed, its opaque pointer included, before the
    // version and the other fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and stores the needed size. The row stride of 0
    // means the rows are packed without padding.
    png_image_write_to_memory(&image, nullptr, &size, 0, grey, 0, nullptr);
    Bytes encoded(size);
    png_image_write_to_memory(&image, encoded.data(), &size, 0, grey, 0, nullptr);
    // The second call puts the number of bytes really written into size, so any surplus is cut
    // off.
    encoded.resize(size);
    return encoded;
}

// An 8 x 8 picture whose red value climbs by 4 a pixel, from 0 to 63 * 4 = 252, so it still fits
// in a byte.
Bytes jpeg() {
    Bytes rgb;
    for (int i = 0; i < 8 * 8; ++i) {
        rgb.insert(rgb.end(), {static_cast<unsigned char>(i * 4), 160, 220});
    }
    Bytes encoded;
    EXPECT_TRUE(gnEncodeJpeg(rgb.data(), 8, 8, 75, encoded));
    return encoded;
}

// TIFFOpen works on a named file, so the picture goes through a temporary folder and is read back
// as bytes. It holds kPixels with or without its alpha bytes.
Bytes tiff(bool withAlpha) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("seed.tif");
    TIFF* file = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(file, nullptr);
    const uint16_t samples = withAlpha ? 4 : 3;
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One row in each strip, so the two-row picture has two strips.
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, 1);
    // An RGB picture has three colour samples, so a fourth must be declared as an extra one. It is
    // unassociated alpha because the colours in kPixels are not multiplied by it: 200 stands
    // beside an alpha of 128.
    if (withAlpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(file, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (uint32_t row = 0; row < 2; ++row) {
        Bytes line;
        for (uint32_t column = 0; column < 4; ++column) {
            // Row 1, column 2 starts at byte 4 * (1 * 4 + 2) = 24, the blue pixel. The source step
            // stays 4 even when only three samples are copied, which drops the alpha.
            const unsigned char* pixel = kPixels + 4 * (row * 4 + column);
            line.insert(line.end(), pixel, pixel + samples);
        }
        TIFFWriteScanline(file, line.data(), row, 0);
    }
    // Closing writes out what libtiff still holds, including the directory, so the file can be
    // read only after this.
    TIFFClose(file);
    return folder.read("seed.tif");
}

// The stride argument is the length of a row in bytes: 4 * 4 = 16 for RGBA and 4 * 3 = 12 for RGB.
// The lossless seed keeps alpha, the lossy one has none.
Bytes webp(bool lossless) {
    const Bytes rgb = rgbPixels();
    uint8_t* output = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(kPixels, 4, 2, 16, &output)
                                 : WebPEncodeRGB(rgb.data(), 4, 2, 12, 80, &output);
    // The output buffer belongs to libwebp's allocator, so it is copied first and then released
    // with WebPFree, not with free or delete.
    Bytes encoded(output, output + size);
    WebPFree(output);
    return encoded;
}

// Builds a 2 x 2 TGA file: the 18-byte header, the id, then the pixels. The payload is appended
// unchecked, so the caller must make it fit the type and depth, for example 2 * 2 * 3 = 12 bytes
// for an uncompressed 24-bit picture.
Bytes tga(uint8_t type, uint8_t pixelDepth, uint8_t descriptor, const std::string& id, const Bytes& payload) {
    Bytes file(18, 0);
    // The id length has a single byte in the header, so an id may be at most 255 characters long.
    file[0] = static_cast<unsigned char>(id.size());
    file[2] = type;
    // Width and height are 16-bit little-endian fields. Only their low bytes are set, and the high
    // bytes at 13 and 15 stay 0.
    file[12] = 2;
    file[14] = 2;
    file[16] = pixelDepth;
    file[17] = descriptor;
    kmtest::appendBytes(file, id);
    kmtest::appendBytes(file, payload);
    return file;
}

// Covers the three cases a reader has to tell apart: a stored entry, a deflated one and one with
// no content.
Bytes zipArchive() {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("seed.zip");
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(archive, nullptr);
    const struct {
        const char* name;
        const char* content;
        int method;
    } entries[] = {
        {"assets/a.txt", "stored entry", 0},
        {"assets/b.txt", "deflated entry, deflated entry, deflated entry", Z_DEFLATED},
        {"data/empty", "", 0},
    };
    for (const auto& entry : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        zipOpenNewFileInZip(archive, entry.name, &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                            entry.method ? Z_BEST_COMPRESSION : 0);
        zipWriteInFileInZip(archive, entry.content, static_cast<unsigned>(std::strlen(entry.content)));
        zipCloseFileInZip(archive);
    }
    // The central directory, by which readers find the entries, is written on closing, so the file
    // must not be read back earlier.
    zipClose(archive, nullptr);
    return folder.read("seed.zip");
}

Bytes gzipCompress(const Bytes& data) {
    // 31 is zlib's largest window size, 15, plus 16, which asks for a gzip header and trailer in
    // place of the zlib ones.
    return kmtest::deflated(data, 31);
}

// A particle configuration of the emitter type, with its image embedded when imageData is not empty.
Bytes particleConfig(const std::string& emitterType, const std::string& imageData) {
    // The same body serves both emitter types, since it holds gravity keys such as gravityy beside
    // radius keys such as maxRadius. The type is spliced in as text and must be a valid integer.
    std::string body = "<key>maxParticles</key><integer>64</integer><key>emitterType</key><integer>" + emitterType +
                       "</integer><key>particleLifespan</key><real>0.5</real><key>particleLifespanVariance</key>"
                       "<real>0.25</real><key>angle</key><real>90</real><key>angleVariance</key><real>30</real>"
                       "<key>speed</key><real>60</real><key>gravityy</key><real>-20</real><key>maxRadius</key>"
                       "<real>40</real><key>minRadius</key><real>-1</real><key>rotatePerSecond</key><real>90</real>"
                       "<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>-1</real>"
                       "<key>startColorAlpha</key><real>1</real><key>finishColorRed</key><real>0.5</real>"
                       "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key>"
                       "<integer>1</integer><key>duration</key><real>-1</real><key>textureFileName</key>"
                       "<string>spark.png</string>";
    // Without image data the key is left out altogether, not written with an empty string. Base64
    // text needs no XML escaping, so it can be inserted as it is.
    if (!imageData.empty()) {
        body += "<key>textureImageData</key><string>" + imageData + "</string>";
    }
    return bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                   "</dict></plist>\n");
}

// The key's four parts big-endian, then the file: the input of fuzz/GnzAnyKeyFuzz.cpp.
Bytes withHarnessKey(const Bytes& file) {
    Bytes bytes(16);
    for (size_t part = 0; part < 4; ++part) {
        // Part 0, 0x4b657374, becomes the bytes 4b 65 73 74 at offsets 0 to 3. The gnzanykey
        // acceptor puts the parts together again in the same order.
        kmtest::putBigEndian32(bytes, 4 * part, kGnzHarnessKey[part]);
    }
    kmtest::appendBytes(bytes, file);
    return bytes;
}

// One file to write: corpus is the folder and must equal the harness's name in lower case without
// "Fuzz.cpp". The extension in name matters for image seeds, as decodesAsImage chooses the decoder
// by it.
struct Seed {
    std::string corpus;
    std::string name;
    Bytes bytes;
};

// Maps over the tileset image "tiles.png" that fuzz/TMXFuzz.cpp writes (4 x 2 tiles of 16 pixels).
std::vector<Seed> tmxSeeds(const Bytes& hexagonalMap) {
    using kmtest::tmxData;
    using kmtest::tmxMap;
    const std::string tileset = "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\" "
                                "spacing=\"0\" margin=\"0\"><image source=\"tiles.png\"/>"
                                "<tile id=\"2\"><properties><property name=\"kind\" value=\"reef\"/></properties>"
                                "</tile></tileset>";
    // Twelve cells for a 4 x 3 map, where 0 is an empty cell. The top bits are Tiled's flip flags:
    // 0x80000000 horizontal, 0x40000000 vertical and 0x20000000 diagonal, so 0xA0000005 is tile 5
    // flipped horizontally and diagonally.
    const std::vector<uint32_t> gids = {1, 2, 0x80000003u, 0, 0x40000004u, 0xA0000005u,
                                        6, 0, 7,           8, 0x20000001u, 2};
    // Between them the maps cover three orientations and plain, gzip and zlib layer data. The last
    // point of the "reef" polygon has no y value, so the parser also meets an incomplete pair.
    // Each map must still load with at least one layer to pass the tmx acceptor.
    return {
        {"tmx", "tilemap.tmx", hexagonalMap},
        {"tmx", "orthogonal.tmx",
         bytesOf(tmxMap("orthogonal", 4, 3, 16, 16,
                        "<properties><property name=\"title\" value=\"strait\"/></properties>" + tileset +
                            "<layer name=\"sea\" width=\"4\" height=\"3\" opacity=\"0.5\">" + tmxData(gids) +
                            "</layer><layer name=\"hidden\" width=\"4\" height=\"3\" visible=\"0\">" +
                            tmxData(gids) + "</layer><objectgroup name=\"ports\" x=\"1\" y=\"1\">"
                            "<object name=\"north\" x=\"3\" y=\"4\" width=\"8\" height=\"8\"/>"
                            "<object name=\"reef\" x=\"1\" y=\"1\"><polygon points=\"0,0 10,5 5\"/></object>"
                            "</objectgroup>"))},
        {"tmx", "hexagonal-gzip.tmx",
         bytesOf(tmxMap("hexagonal", 4, 3, 16, 16,
                        tileset + "<layer name=\"hex\" width=\"4\" height=\"3\">" + tmxData(gids, "gzip") +
                            "</layer>"))},
        {"tmx", "isometric-zlib.tmx",
         bytesOf(tmxMap("isometric", 4, 3, 32, 16,
                        tileset + "<layer name=\"iso\" width=\"4\" height=\"3\" x=\"1\" y=\"1\"><properties>"
                                  "<property name=\"gn_vertexz\" value=\"automatic\"/></properties>" +
                            tmxData(gids, "zlib") + "</layer>"))},
        {"tmx", "external-tileset.tmx",
         bytesOf(tmxMap("orthogonal", 4, 3, 16, 16,
                        "<tileset firstgid=\"1\" source=\"t.tsx\"/><tileset name=\"tiles\" firstgid=\"1\" "
                        "tilewidth=\"16\" tileheight=\"16\"><image source=\"tiles.png\"/></tileset>"
                        "<layer name=\"l\" width=\"4\" height=\"3\">" +
                            tmxData(gids) + "</layer>"))},
    };
}

// Map pictures of fuzz/TileMapAtlasFuzz.cpp: red values name tiles 1 to 15 of its 4 x 4 tile image.
std::vector<Seed> tileMapAtlasSeeds() {
    // Blue, green, red for the 2 x 2 pixels; one of them empty.
    const Bytes colour = {40, 20, 1, 0, 0, 0, 40, 20, 6, 9, 9, 15};
    // In the run-length seed 0x81 has its top bit set and means a run of 1 + 1 = 2 equal pixels,
    // while 0x01 means 2 separate pixels follow. That gives the four pixels of a 2 x 2 picture,
    // with red values 3, 3, 9 and 7. The descriptor 0x20 of the grey seed puts its first row at
    // the top.
    return {
        {"tilemapatlas", "colour.tga", tga(2, 24, 0, "", colour)},
        {"tilemapatlas", "grey-top-first.tga", tga(3, 8, 0x20, "", Bytes{0, 3, 7, 15})},
        {"tilemapatlas", "runlength-alpha.tga",
         tga(10, 32, 0, "", Bytes{0x81, 1, 2, 3, 255, 0x01, 0, 0, 9, 255, 5, 6, 7, 255})},
    };
}

// Binary lists that hold one value in many places: levels of arrays whose references all lead to the next
// lead to it (250,047 places: 63 x 63 x 63), and objects nobody refers to raise the count of objects the
// file declares so that so many places are allowed. Copied out for every place, each would take hundreds of
// megabytes or gigabytes; shared, it is read once.
std::vector<Seed> propertyListSeeds() {
    using kmtest::BinaryPropertyList;
    const BinaryPropertyList list(2, 2);
    // Lays out the objects so that array number n refers fanOut times to object n + 1, and the
    // last array to the first shared object. The shared objects therefore start at index levels:
    // with 4 levels the dictionary is object 4, its key 5 and its value 6, as dictionary({5}, {6})
    // expects. It is reached 17 * 17 * 17 * 17 = 83,521 times, which makes 250,563 places.
    const auto heldEverywhere = [&list](size_t levels, size_t fanOut,
                                        const std::vector<std::string>& shared) {
        std::vector<std::string> objects;
        for (size_t level = 1; level <= levels; ++level) {
            // The array pushed here has index level - 1, so the reference level points to the
            // object pushed next.
            objects.push_back(list.array(std::vector<size_t>(fanOut, level)));
        }
        objects.insert(objects.end(), shared.begin(), shared.end());
        // Pads the list to 256 objects with booleans nothing refers to. It must come after the
        // shared objects, since padding before them would shift their indexes.
        objects.resize(256, BinaryPropertyList::boolean(true));
        return bytesOf(list.file(objects));
    };
    // A dictionary stands for three places (itself, its key, its value): 17 x 17 x 17 x 17 of them.
    return {
        {"propertylist", "shared-string.plist",
         heldEverywhere(3, 63, {BinaryPropertyList::ascii(std::string(2880, 's'))})},
        {"propertylist", "shared-utf16-string.plist",
         heldEverywhere(3, 63, {BinaryPropertyList::utf16(std::u16string(1440, u'\u4e2d'))})},
        {"propertylist", "shared-key.plist",
         heldEverywhere(4, 17,
                        {list.dictionary({5}, {6}), BinaryPropertyList::ascii(std::string(2900, 'k')),
                         BinaryPropertyList::boolean(true)})},
    };
}

std::vector<Seed> generatedSeeds() {
    // The sentence is there twice, so the compressed seeds have a repetition to refer back to.
    const Bytes text = bytesOf("Hex tiles, 2 by 2: sea sea land land. Hex tiles, 2 by 2: sea sea land land.");
    // Serves as a seed of both the xml and the tmx corpus, so it must satisfy the plain SAX parser
    // and also load as a map with a layer. It brings in an escaped ampersand, a comment and nested
    // properties.
    const Bytes hexagonalMap =
        bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<map version=\"1.0\" orientation=\"hexagonal\" width=\"2\" height=\"2\" tilewidth=\"32\">\n"
                " <tileset firstgid=\"1\" name=\"sea &amp; land\"><image source=\"tiles.png\"/></tileset>\n"
                " <layer name=\"ground\"><data encoding=\"base64\">AQAAAAEAAAACAAAAAgAAAA==</data></layer>\n"
                " <!-- spawns -->\n"
                " <objectgroup name=\"spawns\"><object x=\"1\" y=\"2\"><properties>"
                "<property name=\"side\" value=\"red\"/></properties></object></objectgroup>\n"
                "</map>\n");
    // Payloads are built by the helpers above, so a change to one can alter several corpora: the
    // PNG pictures, for instance, are image seeds and are also compressed and embedded in the
    // particle configurations. A gnz seed and its gnzanykey twin differ only in the 16 key bytes
    // in front.
    std::vector<Seed> seeds = {
        {"xml", "tilemap.tmx", hexagonalMap},
        {"xml", "keymap.xml",
         bytesOf("<keymap><key id=\"1\" name=\"fire\">A</key><key id=\"2\"><![CDATA[<b>]]></key></keymap>")},
        {"xml", "entities.xml", bytesOf("<t a=\"&lt;&gt;&quot;&apos;&#65;&#x42;\">x &amp; y<e/>z</t>")},
        {"image", "rgba.png", png(true)},
        {"image", "rgb.png", png(false)},
        {"image", "grey.png", greyPng()},
        {"image", "photo.jpg", jpeg()},
        {"image", "rgb.tif", tiff(false)},
        {"image", "rgba.tif", tiff(true)},
        {"image", "lossless.webp", webp(true)},
        {"image", "lossy.webp", webp(false)},
        {"image", "truecolour.tga", tga(2, 24, 0, "", Bytes(12, 7))},
        {"image", "runlength.tga",
         tga(10, 32, 0x20, "", Bytes{0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"image", "grey-with-id.tga", tga(3, 8, 0, "grid", Bytes{1, 2, 3, 4})},
        {"ziparchive", "assets.zip", zipArchive()},
        {"inflate", "text.zlib", kmtest::zlibCompress(text)},
        {"inflate", "text.gz", gzipCompress(text)},
        {"base64", "padded.txt", bytesOf("TWFu\nTWE=")},
        {"base64", "layer.txt", bytesOf("AQAAAAEAAAACAAAA\r\nAgAAAAMAAAAEAAAA\r\nBQ==")},
        {"gnz", "plain.gnz",
         kmtest::gnzFile("CCZ!", 0, 2, static_cast<uint32_t>(text.size()), kmtest::zlibCompress(text))},
        {"gnz", "enciphered.gnz", kmtest::encipheredGnz(text, kGnzHarnessKey)},
        {"particleconfig", "gravity-gzip-image.plist", particleConfig("0", kmtest::base64(gzipCompress(png(true))))},
        {"particleconfig", "radius-zlib-image.plist", particleConfig("1", kmtest::base64(kmtest::zlibCompress(png(false))))},
        {"particleconfig", "named-texture.plist", particleConfig("0", "")},
        {"gnzanykey", "plain.bin",
         withHarnessKey(
             kmtest::gnzFile("CCZ!", 0, 2, static_cast<uint32_t>(text.size()), kmtest::zlibCompress(text)))},
        {"gnzanykey", "enciphered.bin", withHarnessKey(kmtest::encipheredGnz(text, kGnzHarnessKey))},
    };
    for (std::vector<Seed> more : {tmxSeeds(hexagonalMap), tileMapAtlasSeeds(), propertyListSeeds()}) {
        seeds.insert(seeds.end(), more.begin(), more.end());
    }
    return seeds;
}

// The tests check the corpus in the source tree, wherever KM_WRITE_FUZZ_SEEDS may point.
std::string corpusRoot() {
    return std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus";
}

// A file that cannot be opened gives an empty vector, not an error. The stream buffer iterators
// keep whitespace bytes, which formatted reading would skip.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts what the parser reports, so that a parse which succeeds without delivering any element or
// text is not taken for an accepted seed.
class CountingDelegator : public GNSAXDelegator {
public:
    void startElement(void*, const char*, const char**) override { ++events; }
    void endElement(void*, const char*) override { ++events; }
    void textHandler(void*, const char*, int) override { ++events; }
    int events = 0;
};

// TGA files go to their own loader and everything else to GNImage. WebP is named to GNImage as the
// format, while the other kinds are passed as unknown.
bool decodesAsImage(const std::string& name, const Bytes& bytes) {
    const std::string extension = std::filesystem::path(name).extension().string();
    if (extension == ".tga") {
        tImageTGA* image = tgaLoadBuffer(bytes.data(), bytes.size());
        // The status is read before tgaDestroy, as the structure must not be used afterwards.
        const bool loaded = image && image->status == kTGAOk;
        tgaDestroy(image);
        return loaded;
    }
    auto* image = new GNImage();
    const bool decoded =
        image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()),
                                 extension == ".webp" ? GNImage::kFmtWebp : GNImage::kFmtUnKnown);
    // Gives up the reference that new created; the result was stored before, so the image is no
    // longer needed.
    image->release();
    return decoded;
}

// Uses two readers on the same file: minizip lists the entry names and ZipFile, the class under
// test, fetches each content. An entry without content must also give a non-null buffer.
bool everyZipEntryReads(const Bytes& bytes) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.write("seed.zip", bytes);
    ZipFile zip(path);
    unzFile archive = unzOpen(path.c_str());
    if (!archive) {
        return false;
    }
    int entries = 0;
    bool allRead = true;
    // One byte more than minizip is told about. It does not terminate a name that fills the whole
    // buffer, so the last byte, which stays 0, ends such a name.
    char name[257] = {};
    unz_file_info info;
    for (int err = unzGoToFirstFile(archive); err == UNZ_OK; err = unzGoToNextFile(archive)) {
        unzGetCurrentFileInfo(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        unsigned long size = 0;
        unsigned char* data = zip.getFileData(name, &size);
        allRead = allRead && data != nullptr;
        // The buffer is the caller's and an array, and it is freed on each pass, also after an
        // earlier entry has failed.
        delete[] data;
        ++entries;
    }
    unzClose(archive);
    // An archive that lists no entries would otherwise pass, since allRead starts out true.
    return allRead && entries > 0;
}

// Whether the harness's parser accepts the seed; corpora without an entry here only need to exist.
const std::map<std::string, std::function<bool(const std::string&, const Bytes&)>>& acceptors() {
    // Built once and shared by all calls, so an iterator found through one call of acceptors() can
    // be compared with the end() of another, as the test does. The keys are corpus folder names.
    static const std::map<std::string, std::function<bool(const std::string&, const Bytes&)>> table = {
        {"xml",
         [](const std::string&, const Bytes& bytes) {
             GNSAXParser parser;
             CountingDelegator delegator;
             parser.setDelegator(&delegator);
             return parser.parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) &&
                    delegator.events > 0;
         }},
        {"image", decodesAsImage},
        {"ziparchive", [](const std::string&, const Bytes& bytes) { return everyZipEntryReads(bytes); }},
        {"inflate",
         [](const std::string&, const Bytes& bytes) {
             // Starts as null so that free has nothing to do when the call allocates no buffer.
             // The same holds for the other acceptors that hand out a buffer.
             unsigned char* out = nullptr;
             const int length = ZipUtils::gnInflateMemory(bytes.data(), static_cast<int>(bytes.size()), &out);
             std::free(out);
             return length > 0;
         }},
        {"base64",
         [](const std::string&, const Bytes& bytes) {
             unsigned char* out = nullptr;
             const int length = base64Decode(bytes.data(), static_cast<unsigned>(bytes.size()), &out);
             std::free(out);
             return length > 0;
         }},
        {"gnz",
         [](const std::string&, const Bytes& bytes) {
             // The key is state held by ZipUtils, not an argument of the inflating call, so it has
             // to be set first. It is replaced with zeros afterwards so that the harness key does
             // not stay set for later seeds and tests.
             ZipUtils::gnSetPvrEncryptionKey(kGnzHarnessKey[0], kGnzHarnessKey[1], kGnzHarnessKey[2],
                                             kGnzHarnessKey[3]);
             unsigned char* out = nullptr;
             const int length = ZipUtils::gnInflateGNZData(bytes.data(), bytes.size(), &out);
             std::free(out);
             ZipUtils::gnSetPvrEncryptionKey(0, 0, 0, 0);
             return length > 0;
         }},
        {"particleconfig",
         [](const std::string&, const Bytes& bytes) {
             GNPropertyList::Value root;
             std::string error;
             // Being well-formed is not enough here: the root must be a dictionary with
             // maxParticles, a key that particleConfig writes every time.
             return GNPropertyList::parse(bytes.data(), bytes.size(), &root, &error) &&
                    root.kind == GNPropertyList::Kind::Dictionary && root.find("maxParticles") != nullptr;
         }},
        {"gnzanykey",
         [](const std::string&, const Bytes& bytes) {
             // A shorter seed has no complete key: part would read beyond the end, and size() - 16
             // would wrap round to a huge length.
             if (bytes.size() < 16) {
                 return false;
             }
             // Joins four bytes, the highest first: index 3 reads bytes 12 to 15, and 00 c0 ff ee
             // gives 0x00c0ffee.
             auto part = [&bytes](size_t index) {
                 return static_cast<uint32_t>(bytes[4 * index] << 24 | bytes[4 * index + 1] << 16 |
                                              bytes[4 * index + 2] << 8 | bytes[4 * index + 3]);
             };
             ZipUtils::gnSetPvrEncryptionKey(part(0), part(1), part(2), part(3));
             unsigned char* out = nullptr;
             // The file proper begins after the 16 key bytes, so the pointer moves on and the
             // length shrinks by the same amount.
             const int length = ZipUtils::gnInflateGNZData(bytes.data() + 16, bytes.size() - 16, &out);
             std::free(out);
             ZipUtils::gnSetPvrEncryptionKey(0, 0, 0, 0);
             return length > 0;
         }},
        {"tmx",
         [](const std::string&, const Bytes& bytes) {
             // The string adds the terminating null that c_str() promises and the raw bytes lack.
             const std::string text(bytes.begin(), bytes.end());
             auto* info = new GNTMXMapInfo();
             // The layers are asked for only when parsing succeeded, and a map without any layer
             // is not accepted.
             const bool read = info->initWithXML(text.c_str(), "") && info->getLayers()->count() > 0;
             info->release();
             return read;
         }},
        {"tilemapatlas",
         [](const std::string&, const Bytes& bytes) {
             tImageTGA* image = tgaLoadBuffer(bytes.data(), bytes.size());
             // Stricter than the image corpus: a 16-bit picture is turned down here even when the
             // loader reads it.
             const bool loaded = image && image->status == kTGAOk && image->pixelDepth != 16;
             tgaDestroy(image);
             return loaded;
         }},
        {"propertylist",
         [](const std::string&, const Bytes& bytes) {
             GNPropertyList::Value root;
             std::string error;
             // Any root will do, as the shared-value seeds have an array at the top, unlike a
             // particle configuration.
             return GNPropertyList::parse(bytes.data(), bytes.size(), &root, &error);
         }},
    };
    return table;
}

} // namespace

// Checks the seed files on disk, not the generated ones, so a change to a generator shows here
// only after the seeds are written again.
TEST(FuzzSeedsTest, EveryHarnessHasSeedsItsParserAccepts) {
    // Writing comes before checking, so when the target is the source tree's corpus, the same run
    // also checks the new files.
    if (const char* target = std::getenv("KM_WRITE_FUZZ_SEEDS")) {
        for (const Seed& seed : generatedSeeds()) {
            const std::filesystem::path folder = std::filesystem::path(target) / seed.corpus;
            std::filesystem::create_directories(folder);
            // The temporary stream is closed at the end of the statement. A file of the same name
            // is replaced, but seeds that are no longer generated stay in the folder and are still
            // checked.
            std::ofstream(folder / seed.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.bytes.data()),
                       static_cast<std::streamsize>(seed.bytes.size()));
        }
    }
    const std::filesystem::path harnesses = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz";
    int checkedHarnesses = 0;
    for (const auto& entry : std::filesystem::directory_iterator(harnesses)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = "Fuzz.cpp";
        // The length test keeps the subtraction from wrapping for short names, and it leaves out a
        // file called just "Fuzz.cpp", whose corpus name would be empty.
        if (file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        std::string corpus = file.substr(0, file.size() - suffix.size());
        // "GnzAnyKeyFuzz.cpp" has become "GnzAnyKey" and now turns into "gnzanykey". The lambda
        // takes an unsigned char because tolower is undefined for negative values other than EOF.
        std::transform(corpus.begin(), corpus.end(), corpus.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        ++checkedHarnesses;
        const std::filesystem::path folder = corpusRoot() + "/" + corpus;
        // An assertion and not an expectation: iterating over a folder that does not exist would
        // throw.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << file << " has no folder " << folder;
        // A harness with no acceptor still has its seeds counted and their size checked.
        const auto accept = acceptors().find(corpus);
        int seeds = 0;
        for (const auto& seed : std::filesystem::directory_iterator(folder)) {
            ++seeds;
            const Bytes bytes = readFile(seed.path());
            EXPECT_LE(bytes.size(), 4096u) << seed.path() << ": seeds stay small";
            if (accept != acceptors().end()) {
                EXPECT_TRUE(accept->second(seed.path().filename().string(), bytes)) << seed.path();
            }
        }
        EXPECT_GT(seeds, 0) << folder;
    }
    // Guards against a loop that matches too few files, for example after a change of the naming
    // pattern, and would then pass having checked little or nothing. New harnesses may raise the
    // count freely.
    EXPECT_GE(checkedHarnesses, 9);
}
