// One line of every kind of label, drawn headless and compared with a stored picture: system font (with
// CJK characters the chosen face lacks), bitmap font (wrapped and centred), character map, text field
// (placeholder and typed text) and the outlined label.

#include "service/graphics/GNOutlineLabelTTF.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/label_nodes/GNLabelBMFont.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerGradient.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "gannet/support/GNImage.h"
#include "gannet/text_input/GNTextFieldTTF.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;

namespace {

const char* const kFont = "DejaVu Sans";

class LabelKindsReferenceTest : public kmtest::SceneReferenceFixture {
protected:
    void SetUp() override {
        SceneReferenceFixture::SetUp();
        // The bitmap font cache outlives a test. It is emptied before and after, so that the font
        // written here is read from its file and is not handed on to later tests.
        GNLabelBMFont::purgeCachedData();
    }

    void TearDown() override {
        GNLabelBMFont::purgeCachedData();
        SceneReferenceFixture::TearDown();
    }

    // A page image of the characters rendered in white, each in a cell of cellWidth x cellHeight, left to
    // right; returns the width of each glyph as rendered.
    std::vector<int> writeGlyphPage(const std::string& name, const std::string& characters, int cellWidth,
                                    int cellHeight, int fontSize) const {
        const int width = cellWidth * static_cast<int>(characters.size());
        // The page starts as zeros, fully transparent, so spaces and the parts of a cell beyond
        // its glyph stay clear.
        std::vector<uint8_t> page(static_cast<size_t>(width) * cellHeight * 4, 0);
        std::vector<int> widths;
        for (size_t i = 0; i < characters.size(); ++i) {
            if (characters[i] == ' ') {
                // A space still takes up its cell and an entry in the result, which keeps the
                // widths in step with the characters.
                widths.push_back(0);
                continue;
            }
            GNImage glyph;
            const char text[2] = {characters[i], 0};
            EXPECT_TRUE(glyph.initWithString(text, 0, 0, GNImage::kAlignTopLeft, kFont, fontSize));
            // Cutting the width to the cell keeps a wide glyph out of its neighbour, and the
            // returned width then matches what was copied.
            widths.push_back(std::min<int>(glyph.getWidth(), cellWidth));
            for (int y = 0; y < std::min<int>(glyph.getHeight(), cellHeight); ++y) {
                for (int x = 0; x < widths.back(); ++x) {
                    // Reads the fourth byte of the pixel, its alpha, as the glyph's coverage.
                    const unsigned char coverage = glyph.getData()[(static_cast<size_t>(y) * glyph.getWidth() + x) * 4 + 3];
                    // Cells stand side by side in one row of the page. With cells 20 wide on a
                    // page of 540, x = 3 and y = 1 in cell 2 is pixel 540 + 40 + 3 = 583, at byte
                    // 2332.
                    uint8_t* pixel = &page[(static_cast<size_t>(y) * width + i * cellWidth + x) * 4];
                    // Colour equal to alpha is white already multiplied by its coverage, so edges
                    // blend without a fringe.
                    pixel[0] = pixel[1] = pixel[2] = coverage;
                    pixel[3] = coverage;
                }
            }
        }
        GNImage image;
        EXPECT_TRUE(image.initWithImageData(page.data(), static_cast<int>(page.size()), GNImage::kFmtRawData,
                                            width, cellHeight, 8));
        EXPECT_TRUE(image.saveToFile(folders.addResource(name, "").c_str(), false));
        return widths;
    }

    // Writes the page and the text description that refers to it. The description repeats sizes as
    // literals: 27 characters in cells of 20 make scaleW 540, and the line height and scaleH equal
    // cellHeight. A change to the characters or the cells has to be made in those strings too.
    void writeBitmapFont() const {
        const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
        const int cellWidth = 20;
        const int cellHeight = 24;
        const std::vector<int> widths = writeGlyphPage("fonts/caps.png", characters, cellWidth, cellHeight, 18);
        std::string description = "info face=\"Caps\" size=18 padding=0,0,0,0\n"
                                  "common lineHeight=24 base=18 scaleW=540 scaleH=24 pages=1\n"
                                  "page id=0 file=\"caps.png\"\n"
                                  "chars count=27\n";
        for (size_t i = 0; i < characters.size(); ++i) {
            // A space has no rendered width and gets a fixed advance of 6; letters move on by
            // their width and one more pixel so that they do not touch.
            const int advance = characters[i] == ' ' ? 6 : widths[i] + 1;
            description += "char id=" + std::to_string(static_cast<int>(characters[i])) +
                           " x=" + std::to_string(static_cast<int>(i) * cellWidth) + " y=0 width=" +
                           std::to_string(widths[i]) + " height=24 xoffset=0 yoffset=0 xadvance=" +
                           std::to_string(advance) + " page=0\n";
        }
        // 65 and 86 are the character codes of A and V; the negative amount draws a V that follows
        // an A two units closer.
        description += "kernings count=1\nkerning first=65 second=86 amount=-2\n";
        writeText("fonts/caps.fnt", description);
    }

    GNScene* buildScene() {
        // The font and the digit page must be on disk before the labels that load them are
        // created.
        writeBitmapFont();
        writeGlyphPage("digits.png", "0123456789", 14, 22, 18);

        GNScene* scene = GNScene::create();
        scene->addChild(GNLayerGradient::create(gnColor4B{30, 50, 80, 255}, gnColor4B{10, 15, 30, 255}));

        GNLabelTTF* system = GNLabelTTF::create("System font label", kFont, 22);
        system->setPosition(GNPoint(240, 295));
        system->setColor({255, 230, 160});
        scene->addChild(system);

        // The game's font for ja, zh and ko (Noto Sans stands for it) lacks these characters, which come
        // from a face that has them.
        GNLabelTTF* cjk = GNLabelTTF::create("\xE6\x97\xA5\xE6\x9C\xAC \xED\x95\x9C\xEA\xB5\xAD \xE4\xB8\xAD\xE6\x96\x87 Aa",
                                             "GillSans", 22);
        cjk->setPosition(GNPoint(240, 260));
        scene->addChild(cjk);

        // The limit of 260 is narrower than the line, which forces the wrap, and centring then
        // shows in the lines of unequal length.
        GNLabelBMFont* bitmap =
            GNLabelBMFont::create("BITMAP FONT LABEL WRAPS AND CENTRES", "fonts/caps.fnt", 260, kGNTextAlignmentCenter);
        EXPECT_NE(bitmap, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a missing label is reported
        // and skipped, and the rest of the scene is still drawn.
        if (bitmap) {
            bitmap->setPosition(GNPoint(240, 200));
            bitmap->setColor({160, 255, 160});
            scene->addChild(bitmap);
        }

        // '0' names the character in the first cell, and the cell size repeats the one given to
        // writeGlyphPage. The leading 9 is therefore taken from x = 9 * 14 = 126.
        GNLabelAtlas* digits = GNLabelAtlas::create("9081726354", "digits.png", 14, 22, '0');
        EXPECT_NE(digits, nullptr);
        if (digits) {
            digits->setPosition(GNPoint(20, 130));
            digits->setColor({255, 200, 0});
            scene->addChild(digits);
        }

        GNTextFieldTTF* empty = GNTextFieldTTF::textFieldWithPlaceHolder("Your name", kFont, 20);
        empty->setPosition(GNPoint(340, 140));
        scene->addChild(empty);
        GNTextFieldTTF* typed = GNTextFieldTTF::textFieldWithPlaceHolder("Your name", kFont, 20);
        // The same placeholder as in the field above, so the two fields differ in the picture just
        // by having typed text.
        typed->setString("Admiral");
        typed->setPosition(GNPoint(340, 105));
        scene->addChild(typed);

        mvutil::GNOutlineLabelTTF* outlined = mvutil::GNOutlineLabelTTF::create("Outlined title", kFont, 2, 30);
        outlined->setOutlineColor({200, 30, 30});
        outlined->setPosition(GNPoint(240, 45));
        scene->addChild(outlined);
        return scene;
    }
};

TEST_F(LabelKindsReferenceTest, DrawsLikeTheStoredPicture) {
    const std::vector<uint8_t> pixels = drawn(buildScene());
    // The stored picture covers the whole 480 x 320 window, so moving or restyling any label in
    // the scene calls for a new picture.
    EXPECT_TRUE(kmtest::matchesReference("label_kinds", pixels, 480, 320, 2));
}

} // namespace
