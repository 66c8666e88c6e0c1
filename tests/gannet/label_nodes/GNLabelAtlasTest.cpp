/*
 * Builds labels whose characters are cells of one texture and checks the quads, the log and the
 * pixels that come out. Text goes in through initWithString, create or setString; the label turns
 * it into one quad per character in its texture atlas, and the tests read those quads back through
 * the quad helper. Labels made directly from a texture use pixel data built in memory, while the
 * character map tests write a property list and an image to disk first. The last steps of the
 * path, drawing and reading the window, are covered by a single test that compares colours cell by
 * cell.
 */
#include "gannet/label_nodes/GNLabelAtlas.h"

#include "gannet/base/GNDirector.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;
using testing::Not;

namespace {

// Keeps the textures that tests create by hand, so a test can give one to a label and leave its
// release to TearDown. Labels on a test's stack are gone by then, because the test body ends
// before TearDown runs.
class GNLabelAtlasTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        // The base class goes last, so the textures are released while its set-up still stands.
        TextureCacheFixture::TearDown();
    }

    // A white texture without premultiplied alpha.
    GNTexture2D* plainTexture(unsigned width, unsigned height) {
        // RGBA8888 takes four bytes per pixel, and 255 in all four gives opaque white. The cast
        // comes first so that the product is computed in size_t, not in unsigned.
        const std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
        auto* texture = new GNTexture2D();
        // EXPECT is needed here because the ASSERT macros return without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, width, height,
                                          GNSize(static_cast<float>(width), static_cast<float>(height))));
        // The reference from new now belongs to the fixture; a test that also released the texture
        // would release it twice.
        mTextures.push_back(texture);
        return texture;
    }

    // Writes a character map whose first character is always 48, the code of '0', so digits map to
    // cells 0 to 9. The item sizes are in pixels of the image.
    std::string characterMap(const std::string& name, int version, int itemWidth, int itemHeight,
                             const std::string& image) const {
        return writeText(name, plist("<key>version</key><integer>" + std::to_string(version) +
                                     "</integer><key>textureFilename</key><string>" + image +
                                     "</string><key>itemWidth</key><integer>" + std::to_string(itemWidth) +
                                     "</integer><key>itemHeight</key><integer>" + std::to_string(itemHeight) +
                                     "</integer><key>firstChar</key><integer>48</integer>"));
    }

    // Returns a reference straight into the atlas's quad array, without a range check. Fetch it
    // again after setString, since growing the atlas may move the array.
    static const gnV3F_C4B_T2F_Quad& quad(GNLabelAtlas& label, uint32_t index) {
        return label.getTextureAtlas()->getQuads()[index];
    }

    std::vector<GNTexture2D*> mTextures;
};

} // namespace

// A cell number is the character code minus that of '0'; column and row are its remainder and
// quotient by the ten cells in a row. '9' gives cell 9, so u = 90 / 100 = 0.9. ':' is 58, cell 10,
// which starts the second row at v = 10 / 20 = 0.5. Cell 255 lies in column 5 of row 25, hence v =
// 250 / 20 = 12.5.
TEST_F(GNLabelAtlasTest, CharactersPickTheirCellsCountedFromTheFirstCharacter) {
    // Ten cells of 10 x 10 in each of two rows.
    GNTexture2D* texture = plainTexture(100, 20);
    struct Cell {
        float left, top;
    };
    struct Case {
        const char* text;
        std::vector<Cell> cells;
    } const cases[] = {
        {"907", {{0.9f, 0.0f}, {0.0f, 0.0f}, {0.7f, 0.0f}}},
        {":", {{0.0f, 0.5f}}},
        // Below the first character: (47 - 48) mod 256 = cell 255, far outside the image.
        {"/", {{0.5f, 12.5f}}},
    };
    for (const Case& c : cases) {
        GNLabelAtlas label;
        ASSERT_TRUE(label.initWithString(c.text, texture, 10, 10, '0')) << c.text;
        // Stops the test on a wrong count, because the loop below would otherwise read quads that
        // were not filled for this text.
        ASSERT_EQ(label.getQuadsToDraw(), c.cells.size()) << c.text;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const gnV3F_C4B_T2F_Quad& q = quad(label, static_cast<uint32_t>(i));
            const std::string where = std::string(c.text) + " character " + std::to_string(i);
            EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.cells[i].left) << where;
            EXPECT_FLOAT_EQ(q.tl.texCoords.v, c.cells[i].top) << where;
            // One cell spans 10 / 100 = 0.1 of the width and 10 / 20 = 0.5 of the height. The
            // bottom edge has the larger v, as v counts downwards from the top of the image.
            EXPECT_FLOAT_EQ(q.br.texCoords.u, c.cells[i].left + 0.1f) << where;
            EXPECT_FLOAT_EQ(q.br.texCoords.v, c.cells[i].top + 0.5f) << where;
            // The other two corners must share their edges with tl and br, which makes the sampled
            // area an upright rectangle.
            EXPECT_FLOAT_EQ(q.bl.texCoords.u, q.tl.texCoords.u) << where;
            EXPECT_FLOAT_EQ(q.bl.texCoords.v, q.br.texCoords.v) << where;
            EXPECT_FLOAT_EQ(q.tr.texCoords.u, q.br.texCoords.u) << where;
            EXPECT_FLOAT_EQ(q.tr.texCoords.v, q.tl.texCoords.v) << where;
        }
    }
}

TEST_F(GNLabelAtlasTest, QuadsStandSideBySideInPointsWithTheDisplayedColour) {
    GNLabelAtlas label;
    ASSERT_TRUE(label.initWithString("12", plainTexture(100, 10), 10, 10, '0'));
    label.setColor({255, 128, 0});
    label.setOpacity(128);
    // The text grows after the colour and opacity are set, so the third quad shows whether quads
    // added later carry them too.
    label.setString("123");

    EXPECT_FLOAT_EQ(label.getContentSize().width, 30.0f);
    EXPECT_FLOAT_EQ(label.getContentSize().height, 10.0f);
    EXPECT_STREQ(label.getString(), "123");
    for (uint32_t i = 0; i < 3; ++i) {
        const gnV3F_C4B_T2F_Quad& q = quad(label, i);
        const float x = 10.0f * static_cast<float>(i);
        // Vertices start at the label's left edge and advance by one item: the quad of index 2
        // runs from 20 to 30, which also gives the content width of 30. Unlike v, y grows upwards,
        // so the bottom is 0 and the top 10.
        EXPECT_FLOAT_EQ(q.bl.vertices.x, x);
        EXPECT_FLOAT_EQ(q.bl.vertices.y, 0.0f);
        EXPECT_FLOAT_EQ(q.tl.vertices.y, 10.0f);
        EXPECT_FLOAT_EQ(q.br.vertices.x, x + 10.0f);
        EXPECT_FLOAT_EQ(q.tr.vertices.y, 10.0f);
        for (const gnV3F_C4B_T2F* vertex : {&q.tl, &q.bl, &q.tr, &q.br}) {
            // The texture is not premultiplied, so the colour stays as set, 255 and not a value
            // scaled by the opacity; 128 appears in alpha alone.
            EXPECT_EQ(Rgba({vertex->colors.r, vertex->colors.g, vertex->colors.b, vertex->colors.a}),
                      Rgba({255, 128, 0, 128}))
                << "quad " << i;
        }
    }
}

TEST_F(GNLabelAtlasTest, LongerTextGrowsTheAtlasAndShorterTextKeepsItsCapacity) {
    GNLabelAtlas label;
    ASSERT_TRUE(label.initWithString("12", plainTexture(100, 10), 10, 10, '0'));
    EXPECT_EQ(label.getTextureAtlas()->getCapacity(), 2u);

    // Capacity grows to exactly what the text needs, from 2 to 5. The right edge of the fifth
    // quad, 5 x 10 = 50, shows that the added quads were filled in.
    label.setString("12345");
    EXPECT_EQ(label.getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(label.getTextureAtlas()->getTotalQuads(), 5u);
    EXPECT_EQ(label.getQuadsToDraw(), 5u);
    EXPECT_FLOAT_EQ(quad(label, 4).br.vertices.x, 50.0f);

    // Capacity and drawn count part here: room for five quads remains, but one is drawn. Quad 0
    // must be rewritten for '9', or it would still show '1'.
    label.setString("9");
    EXPECT_EQ(label.getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(label.getQuadsToDraw(), 1u);
    EXPECT_FLOAT_EQ(label.getContentSize().width, 10.0f);
    EXPECT_FLOAT_EQ(quad(label, 0).tl.texCoords.u, 0.9f);

    // An empty text draws nothing and has no width, but keeps the height of one item.
    label.setString("");
    EXPECT_EQ(label.getQuadsToDraw(), 0u);
    EXPECT_FLOAT_EQ(label.getContentSize().width, 0.0f);
    EXPECT_FLOAT_EQ(label.getContentSize().height, 10.0f);
}

TEST_F(GNLabelAtlasTest, CharacterMapFileGivesItemSizesInPoints) {
    // Must precede the creation of the labels, whose sizes in points depend on it: 32 pixels at a
    // factor of 2 are 16 points.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    writePng("digits.png", 320, 32);
    struct Case {
        const char* file;
        int version;
        // Null means that no assertion may be reported. The other case expects a message, yet
        // still goes through all the checks below, since an unsupported version is reported
        // without refusing the label.
        const char* report;
    } const cases[] = {
        {"digits.plist", 1, nullptr},
        {"old.plist", 2, "Unsupported version. Upgrade gannet version"},
    };
    for (const Case& c : cases) {
        characterMap(c.file, c.version, 32, 32, "digits.png");
        // Starts after the map is written, so the captured text comes from creating the label.
        kmtest::LogCapture log;
        GNLabelAtlas* label = GNLabelAtlas::create("123", c.file);
        ASSERT_NE(label, nullptr) << c.file;
        const std::string logged = log.take();
        if (c.report) {
            EXPECT_THAT(logged, HasSubstr(c.report)) << c.file;
        } else {
            EXPECT_THAT(logged, Not(HasSubstr("Assert failed"))) << c.file;
        }
        ASSERT_NE(label->getTexture(), nullptr) << c.file;
        EXPECT_EQ(label->getItemWidth(), 16u) << c.file;
        // The count is the same in either unit: 320 / 32 pixels or 160 / 16 points.
        EXPECT_EQ(label->getItemsPerRow(), 10u) << c.file;
        EXPECT_FLOAT_EQ(quad(*label, 1).bl.vertices.x, 16.0f) << c.file;
        EXPECT_FLOAT_EQ(quad(*label, 1).tl.vertices.y, 16.0f) << c.file;
        // "2" is the third cell of 32 pixels in a 320-pixel image.
        EXPECT_FLOAT_EQ(quad(*label, 1).tl.texCoords.u, 0.2f) << c.file;
        EXPECT_FLOAT_EQ(quad(*label, 1).br.texCoords.u, 0.3f) << c.file;
    }
}

TEST_F(GNLabelAtlasTest, WhatCannotBeDrawnIsRefusedOrReportedWithoutHarm) {
    // A refused init must leave no atlas behind, not a half-built label.
    GNLabelAtlas nullText;
    EXPECT_FALSE(nullText.initWithString(nullptr, plainTexture(100, 10), 10, 10, '0'));
    EXPECT_EQ(nullText.getTextureAtlas(), nullptr);

    EXPECT_EQ(GNLabelAtlas::create("12", "missing.png", 10, 10, '0'), nullptr);

    struct Case {
        const char* what;
        // Each step returns void, so ASSERT may be used inside it; a failure there leaves the
        // step, and the loop goes on to check its log.
        std::function<void()> run;
        const char* report;
    } const cases[] = {
        // A configuration file that cannot be read gives no label.
        {"unreadable character map file",
         [] { EXPECT_EQ(GNLabelAtlas::create("12", "missing.plist"), nullptr); },
         "cannot read the character map file"},
        // Items wider than the texture leave no cell to pick.
        {"items wider than the texture",
         [this] {
             GNLabelAtlas narrow;
             // 8 / 10 rounds down to no item per row. The init still succeeds, and the condition
             // shows in the log.
             ASSERT_TRUE(narrow.initWithString("1", plainTexture(8, 10), 10, 10, '0'));
         },
         "the texture holds no item"},
        {"null text",
         [this] {
             GNLabelAtlas label;
             ASSERT_TRUE(label.initWithString("1", plainTexture(100, 10), 10, 10, '0'));
             label.setString(nullptr);
             // Null is reported and ignored, so the earlier text survives.
             EXPECT_STREQ(label.getString(), "1");
         },
         "string should not be null"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        c.run();
        EXPECT_THAT(log.take(), HasSubstr(c.report)) << c.what;
    }
}

TEST_F(GNLabelAtlasTest, DrawsEachCharacterFromItsCellInOneCall) {
    // Cells of 20 x 20: red and green in the top row of the image, blue and white below.
    const int size = 40;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const Rgba cellColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Integer division picks the cell: x = 5, y = 25 gives 1 x 2 + 0 = 2, blue.
            const Rgba& colour = cellColours[(y / 20) * 2 + x / 20];
            for (int channel = 0; channel < 4; ++channel) {
                pixels[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * 4 +
                       static_cast<size_t>(channel)] =
                    static_cast<uint8_t>(colour[static_cast<size_t>(channel)]);
            }
        }
    }
    auto* texture = new GNTexture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, size, size,
                                      GNSize(size, size)));
    mTextures.push_back(texture);

    GNLabelAtlas label;
    // The digits run backwards, so the order on screen differs from that in the image, and drawing
    // the texture unbroken would fail.
    ASSERT_TRUE(label.initWithString("3210", texture, 20, 20, '0'));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The counter is global and may already hold earlier draws, so the test compares its growth.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    label.draw();
    glFinish();
    const std::vector<uint8_t> window = kmtest::GLTestContext::current().readPixels();
    kmtest::GLTestContext::saveForInspection("label_atlas_cells", window, 480, 320);

    const Rgba expected[4] = {cellColours[3], cellColours[2], cellColours[1], cellColours[0]};
    for (int i = 0; i < 4; ++i) {
        const int x = 10 + 20 * i;
        const int y = 10;
        // The read-back buffer starts with the top row of the 480 x 320 window, while y counts
        // from the bottom: y = 10 is row 309. The sampled x values 10, 30, 50 and 70 are the
        // centres of the characters.
        const uint8_t* p = &window[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
        // Alpha is replaced by 255 on the actual side, so the comparison covers red, green and
        // blue.
        EXPECT_EQ(Rgba({p[0], p[1], p[2], 255}), expected[i]) << "character " << i;
    }
    // The text ends at 4 x 20 = 80, so x = 90 must still show the black of the clear.
    const uint8_t* beyond = &window[(static_cast<size_t>(319 - 10) * 480 + 90) * 4];
    EXPECT_EQ(Rgba({beyond[0], beyond[1], beyond[2], 255}), Rgba({0, 0, 0, 255}));
    EXPECT_EQ(g_uNumberOfDraws - drawsBefore, 1u);
}

TEST_F(GNLabelAtlasTest, CharacterMapImageMustExistInsideTheResources) {
    writePng("digits.png", 320, 32);
    struct Case {
        const char* file;
        const char* image;
        const char* report;
    } const cases[] = {
        {"absent.plist", "absent.png", nullptr},
        {"parent.plist", "../digits.png", "leaves the resource folders"},
        {"absolute.plist", "/etc/passwd", "leaves the resource folders"},
    };
    for (const Case& c : cases) {
        // The map itself is well formed in these cases; what makes create return null is the image
        // name.
        characterMap(c.file, 1, 32, 32, c.image);
        kmtest::LogCapture log;
        EXPECT_EQ(GNLabelAtlas::create("12", c.file), nullptr) << c.file;
        const std::string logged = log.take();
        if (c.report) {
            EXPECT_THAT(logged, HasSubstr(c.report)) << c.file;
        }
    }
    // A map in a sub-folder finds its image beside it.
    writePng("maps/digits.png", 320, 32);
    // The image name has no folder, so it is resolved against the folder of the map.
    characterMap("maps/digits.plist", 1, 32, 32, "digits.png");
    GNLabelAtlas* label = GNLabelAtlas::create("12", "maps/digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 10u);
}
