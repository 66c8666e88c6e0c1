#pragma once

// Shared by the bitmap-font tests: a description file of square glyphs written into the resource folder
// with its page image, and empty font caches at both ends.

#include "gannet/label_nodes/GNLabelBMFont.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <string>

namespace kmtest {

class BMFontFixture : public TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        gannet::GNLabelBMFont::purgeCachedData();
    }
    void TearDown() override {
        gannet::GNLabelBMFont::purgeCachedData();
        TextureCacheFixture::TearDown();
    }

    // One glyph line: a cell of size x size pixels at (x, y), advancing by its size.
    static std::string glyph(unsigned id, int x, int y, int size = 10, int xoffset = 0, int yoffset = 0) {
        return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "    y=" + std::to_string(y) +
               "    width=" + std::to_string(size) + "    height=" + std::to_string(size) +
               "    xoffset=" + std::to_string(xoffset) + "     yoffset=" + std::to_string(yoffset) +
               "    xadvance=" + std::to_string(size) + "     page=0  chnl=0\n";
    }

    // A font of 10 x 10 glyphs with a line height of 10: "a", "b", "A", "V" and the space, the page image
    // beside the file; extra lines go at the end.
    std::string writeFont(const std::string& name, const std::string& extraLines = "", int pages = 1,
                          const std::string& page = "font.png") const {
        const std::string folder = name.find('/') == std::string::npos ? "" : name.substr(0, name.rfind('/') + 1);
        writePng(folder + "font.png", 64, 64, {255, 255, 255, 255});
        return writeText(name, "info face=\"Test\" size=10 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
                               "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=" +
                                   std::to_string(pages) +
                                   " packed=0\n"
                                   "page id=0 file=\"" +
                                   page +
                                   "\"\n"
                                   "chars count=5\n" +
                                   glyph('a', 0, 0) + glyph('b', 10, 0) + glyph('A', 20, 0) + glyph('V', 30, 0) +
                                   glyph(' ', 40, 0) +
                                   "kernings count=1\n"
                                   "kerning first=65  second=86  amount=-2\n" +
                                   extraLines);
    }
};

} // namespace kmtest
