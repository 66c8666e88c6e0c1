// The sheet packer: its manifest, trimming, edge pixels, placement, page limits, split sheets and the
// descriptions it writes.
#include "tools/sheet_packer/Placeholder.h"
#include "tools/sheet_packer/SheetManifest.h"
#include "tools/sheet_packer/SheetPacker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using kmtools::RgbaImage;
using namespace sheetpacker;
using testing::HasSubstr;

namespace {

// A failed parse is only recorded, not fatal: the test goes on with whatever the manifest holds,
// so callers check sizes before they index sheets or frames.
SheetManifest parsed(const std::string& text) {
    SheetManifest manifest;
    std::string error;
    EXPECT_TRUE(parseSheetManifest(text, "test.manifest", &manifest, &error)) << error;
    return manifest;
}

// Pictures of the frames' sizes, filled with one opaque colour per frame, with a transparent border of
// `border` pixels.
FramePictureSource solidPictures(int border = 0) {
    return [border](const FrameEntry& frame, int scale, RgbaImage* picture, std::string*) {
        *picture = RgbaImage(frame.widthPoints * scale, frame.heightPoints * scale);
        const uint8_t shade = static_cast<uint8_t>(frame.line * 10);
        // With border 1 a 6x4 picture is drawn in columns 1 to 4 and rows 1 and 2. A border of
        // half the width or height or more draws nothing.
        for (int y = border; y < picture->height - border; ++y) {
            for (int x = border; x < picture->width - border; ++x) {
                uint8_t* pixel = picture->at(x, y);
                pixel[0] = shade;
                // Green holds the pixel's column and blue its row within the picture, so a test
                // can tell which source column or row a copied edge pixel came from.
                pixel[1] = static_cast<uint8_t>(x);
                pixel[2] = static_cast<uint8_t>(y);
                pixel[3] = 255;
            }
        }
        return true;
    };
}

// Packs a sheet that must give exactly one page. When packing gives none, an empty page is
// returned instead of indexing an empty vector, and the caller's check of the frame count then
// stops the test.
Page onePage(const SheetManifest& manifest, const std::string& sheet, int scale, const FramePictureSource& pictures) {
    std::vector<Page> pages;
    std::string error;
    EXPECT_TRUE(packSheet(manifest, sheet, scale, pictures, &pages, &error)) << error;
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? Page() : pages[0];
}

TEST(SheetPackerTest, ManifestLinesThatCannotBeUsedAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"sheet s\ns a 10 -", "test.manifest:2: size '10'"},
        {"sheet s\ns a 0x4 -", "size '0x4'"},
        {"s a 4x4 -", "test.manifest:1: sheet s is not declared"},
        {"sheet s\nsheet s", "test.manifest:2: sheet s is declared twice"},
        {"sheet s\nsheet t\ns a 4x4 -\nt a 4x4 -", "test.manifest:4: frame 'a' is already in s (line 3)"},
        {"sheet s\ns a 4x4 - wobble", "unknown option 'wobble'"},
        {"sheet s\ns a 4x4 art.svg KEY=1", "KEY=value options need a template source"},
        {"sheet s\ns \"a b 4x4 -", "a quote is not closed"},
        {"sheet s\ns a 4x4 art.png", "is not an SVG file"},
        {"sheet s\ns a 4x4 - extrude=9", "extrude takes a count"},
        {"sheet s hd-pages=0", "hd-pages takes a count"},
        {"sheet s colour=red", "unknown sheet option"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        SheetManifest manifest;
        std::string error;
        EXPECT_FALSE(parseSheetManifest(test.text, "test.manifest", &manifest, &error));
        // Several reasons leave out the position, so this makes sure that those errors name the
        // manifest too.
        EXPECT_THAT(error, HasSubstr("test.manifest:"));
        EXPECT_THAT(error, HasSubstr(test.reason));
    }
}

TEST(SheetPackerTest, ManifestReadsQuotedNamesOptionsTemplatesAndComments) {
    const SheetManifest manifest = parsed("# a comment\n"
                                          "sheet gfx/a hd-pages=3 atlas=gfx/a.txt\n"
                                          "gfx/a \"slot icon\" 8x6 -  # placeholder\n"
                                          "gfx/a Arrow 74x80 art/arrow.svg.in notrim extrude=2 ANGLE=60 FILL=#ffd257\n");
    ASSERT_EQ(manifest.sheets.size(), 1u);
    EXPECT_EQ(manifest.sheets[0].hdPages, 3);
    EXPECT_EQ(manifest.sheets[0].atlas, "gfx/a.txt");
    ASSERT_EQ(manifest.frames.size(), 2u);
    EXPECT_EQ(manifest.frames[0].name, "slot icon");
    // The name keeps its space in the manifest; only the file name turns it into an underscore.
    EXPECT_EQ(frameFileName(manifest.frames[0].name), "slot_icon");
    // Without options a frame has trim on and extrude 1. The flag is true here although the sheet
    // names an atlas, and the atlas test below expects such frames untrimmed, so the flag alone
    // does not tell whether a frame gets trimmed.
    EXPECT_TRUE(manifest.frames[0].trim);
    EXPECT_EQ(manifest.frames[0].extrude, 1);
    const FrameEntry& arrow = manifest.frames[1];
    EXPECT_EQ(arrow.widthPoints, 74);
    EXPECT_EQ(arrow.heightPoints, 80);
    EXPECT_FALSE(arrow.trim);
    EXPECT_EQ(arrow.extrude, 2);
    // The # inside FILL=#ffd257 belongs to the value, whereas the one after a space in the line
    // above starts a comment.
    EXPECT_EQ(arrow.templateValues, (std::map<std::string, std::string>{{"ANGLE", "60"}, {"FILL", "#ffd257"}}));
    EXPECT_EQ(arrow.line, 4);
}

TEST(SheetPackerTest, TrimmedFramesKeepTheirSourceSizeAndCentreOffset) {
    // Both frames get the same picture shape and differ only in notrim. With extrude=0 no repeated
    // pixels surround them.
    const SheetManifest manifest = parsed("sheet s\ns Framed 10x6 art.svg extrude=0\ns Whole 10x6 art.svg notrim extrude=0\n");
    // A visible block at x 2..5, y 1..2 of a 10 x 6 picture: its centre lies 1 pixel left of the picture's
    // and 1 pixel above it.
    const FramePictureSource pictures = [](const FrameEntry& frame, int, RgbaImage* picture, std::string*) {
        *picture = RgbaImage(10, 6);
        for (int y = 1; y <= 2; ++y) {
            for (int x = 2; x <= 5; ++x) {
                picture->at(x, y)[3] = 255;
                picture->at(x, y)[0] = frame.name == "Framed" ? 200 : 100;
            }
        }
        return true;
    };
    const Page page = onePage(manifest, "s", 1, pictures);
    ASSERT_EQ(page.frames.size(), 2u);
    // Packed frames come back in manifest order, wherever they were placed on the page; other
    // tests here rely on that too.
    const PackedFrame& framed = page.frames[0];
    EXPECT_EQ(framed.width, 4);
    EXPECT_EQ(framed.height, 2);
    EXPECT_EQ(framed.sourceWidth, 10);
    EXPECT_EQ(framed.sourceHeight, 6);
    // The packed position is that of the first pixel kept, here column 2 and row 1 of the picture.
    // Red 200 exists only in the visible block of this frame, so a position that still counted the
    // transparent margin would not match.
    EXPECT_EQ(page.image.at(framed.x, framed.y)[0], 200);
    const PackedFrame& whole = page.frames[1];
    EXPECT_EQ(whole.width, 10);
    EXPECT_EQ(whole.height, 6);

    const std::string plist = propertyListText(page);
    EXPECT_THAT(plist, HasSubstr("<key>Framed</key>"));
    // Columns 2 to 5 have their centre at 4, against 5 for the picture, which gives -1. Rows 1 and
    // 2 have theirs at 2, against 3; the picture's rows run down but the offset counts upwards,
    // which gives 1.
    EXPECT_THAT(plist, HasSubstr("<string>{-1,1}</string>"));
    EXPECT_THAT(plist, HasSubstr("<string>{4,2}</string>"));
    EXPECT_THAT(plist, HasSubstr("<string>{10,6}</string>"));
    EXPECT_THAT(plist, HasSubstr("<integer>3</integer>"));
    // The rectangle joins the position on the page with the trimmed size, not with the source size
    // of 10x6.
    EXPECT_THAT(plist, HasSubstr("<string>{{" + std::to_string(framed.x) + "," + std::to_string(framed.y) + "},{4,2}}</string>"));
}

TEST(SheetPackerTest, EdgePixelsRepeatAroundEachFrame) {
    const SheetManifest manifest = parsed("sheet s\ns Tile 3x2 art.svg notrim extrude=2\n");
    const Page page = onePage(manifest, "s", 2, solidPictures());
    ASSERT_EQ(page.frames.size(), 1u);
    const PackedFrame& frame = page.frames[0];
    // The checks below read up to two pixels left of and above the frame, so these must hold
    // before the image is touched.
    ASSERT_GE(frame.x, 2);
    ASSERT_GE(frame.y, 2);
    // Corners copy the corner pixel, sides the side pixel next to them.
    for (int d = 1; d <= 2; ++d) {
        EXPECT_EQ(std::vector<uint8_t>(page.image.at(frame.x - d, frame.y - d), page.image.at(frame.x - d, frame.y - d) + 4),
                  std::vector<uint8_t>(page.image.at(frame.x, frame.y), page.image.at(frame.x, frame.y) + 4));
        const int right = frame.x + frame.width - 1;
        // At x2 the picture is 6x4 pixels, so beyond the right edge green must stay 5, the last
        // column, and beyond the bottom edge blue must stay 3, the last row.
        EXPECT_EQ(page.image.at(right + d, frame.y + 1)[1], page.image.at(right, frame.y + 1)[1]);
        EXPECT_EQ(page.image.at(frame.x + 3, frame.y + frame.height - 1 + d)[2],
                  page.image.at(frame.x + 3, frame.y + frame.height - 1)[2]);
    }
}

TEST(SheetPackerTest, FramesNeverOverlapAndTheSameFramesGiveTheSamePage) {
    std::string text = "sheet s\n";
    for (int i = 0; i < 60; ++i) {
        // The remainders spread the sizes: widths run from 3 to 31 and heights from 2 to 24
        // points. Frame 4, for example, is 31x23 with extrude 1. The smallest, 3x2, is 6x4 pixels
        // at x2 and keeps 4x2 visible ones inside its border, so no picture is empty.
        text += "s f" + std::to_string(i) + " " + std::to_string(3 + (i * 7) % 29) + "x" + std::to_string(2 + (i * 11) % 23) +
                " art.svg extrude=" + std::to_string(i % 3) + "\n";
    }
    const SheetManifest manifest = parsed(text);
    const Page page = onePage(manifest, "s", 2, solidPictures(1));
    ASSERT_EQ(page.frames.size(), 60u);
    // One cell for each page pixel, holding the index of the frame that claimed it, or -1 while it
    // is free.
    std::vector<std::vector<int>> owner(static_cast<size_t>(page.image.height), std::vector<int>(page.image.width, -1));
    for (size_t i = 0; i < page.frames.size(); ++i) {
        const PackedFrame& frame = page.frames[i];
        // Works only because frame i of the page is line i of the loop above, whose extrude was i
        // % 3.
        const int extrude = static_cast<int>(i % 3);
        // The whole area with its repeated edge has to lie on the page, since the loops below
        // index the grid without a check of their own.
        ASSERT_GE(frame.x - extrude, 0);
        ASSERT_GE(frame.y - extrude, 0);
        ASSERT_LE(frame.x + frame.width + extrude, page.image.width);
        ASSERT_LE(frame.y + frame.height + extrude, page.image.height);
        for (int y = frame.y - extrude; y < frame.y + frame.height + extrude; ++y) {
            for (int x = frame.x - extrude; x < frame.x + frame.width + extrude; ++x) {
                // The message is built only on failure, when the cell holds a real index, so
                // frames is never indexed with -1.
                ASSERT_EQ(owner[y][x], -1) << frame.name << " overlaps " << page.frames[owner[y][x]].name;
                owner[y][x] = static_cast<int>(i);
            }
        }
    }
    const Page again = onePage(manifest, "s", 2, solidPictures(1));
    EXPECT_EQ(again.image.pixels, page.image.pixels);
    // Equal pixels do not prove equal rectangles, so the description is compared as well.
    EXPECT_EQ(propertyListText(again), propertyListText(page));
}

TEST(SheetPackerTest, FramesBeyondOnePageAreRefusedAndAPictureOfTheWrongSizeToo) {
    const SheetManifest big = parsed("sheet s\ns a 1000x1000 art.svg notrim\ns b 1000x1000 art.svg notrim\n");
    std::vector<Page> pages;
    std::string error;
    // At x1 two frames of 1000 pixels with one repeated pixel on each side take 2004 of the 2048
    // pixels side by side. At x2 two of 2000 fit neither beside nor below each other.
    EXPECT_TRUE(packSheet(big, "s", 1, solidPictures(), &pages, &error)) << error;
    EXPECT_FALSE(packSheet(big, "s", 2, solidPictures(), &pages, &error));
    EXPECT_THAT(error, HasSubstr("do not fit on a page of 2048x2048 pixels at x2"));

    const SheetManifest small = parsed("sheet s\ns a 4x4 art/a.svg\n");
    // Ignores the size asked for. The packer has to compare the picture with points times scale,
    // here 4x4, before it uses it.
    const FramePictureSource wrongSize = [](const FrameEntry&, int, RgbaImage* picture, std::string*) {
        *picture = RgbaImage(5, 4);
        return true;
    };
    EXPECT_FALSE(packSheet(small, "s", 1, wrongSize, &pages, &error));
    EXPECT_THAT(error, HasSubstr("frame 'a' (line 2): art/a.svg is 5x4 pixels at x1, the manifest says 4x4 points"));
    // A source that fails gives its reason through the last argument; the packer puts the frame
    // and its manifest line in front of it.
    const FramePictureSource missing = [](const FrameEntry&, int, RgbaImage*, std::string* reason) {
        *reason = "pictures/x1/s/a.png: no such file";
        return false;
    };
    EXPECT_FALSE(packSheet(small, "s", 1, missing, &pages, &error));
    EXPECT_THAT(error, HasSubstr("frame 'a' (line 2): pictures/x1/s/a.png: no such file"));
}

TEST(SheetPackerTest, ASplitSheetSpreadsItsFramesOverNumberedPagesAtX2Only) {
    const SheetManifest manifest =
        parsed("sheet gfx/m hd-pages=3\ngfx/m a 4x4 -\ngfx/m b 4x4 -\ngfx/m c 4x4 -\ngfx/m d 4x4 -\ngfx/m e 4x4 -\n");
    std::vector<Page> pages;
    std::string error;
    ASSERT_TRUE(packSheet(manifest, "gfx/m", 1, solidPictures(), &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].name, "gfx/m");
    EXPECT_EQ(pages[0].frames.size(), 5u);
    // The vector still holds the page from the x1 call. A result of 3 rather than 4 shows that
    // packSheet replaces the contents instead of adding to them.
    ASSERT_TRUE(packSheet(manifest, "gfx/m", 2, solidPictures(), &pages, &error)) << error;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pageNames(manifest.sheets[0], 2), (std::vector<std::string>{"gfx/m1", "gfx/m2", "gfx/m3"}));
    std::vector<std::string> names;
    for (const Page& page : pages) {
        // Dropping the four characters of "gfx/" leaves the texture name without its folder, such
        // as m1.png.
        EXPECT_THAT(propertyListText(page), HasSubstr("<string>" + page.name.substr(4) + ".png</string>"));
        for (const PackedFrame& frame : page.frames) {
            names.push_back(frame.name);
        }
    }
    // Read page after page, the names keep the manifest order, so each page holds a run of
    // neighbouring frames.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(SheetPackerTest, AtlasTextListsEveryRegionOfThePage) {
    const SheetManifest manifest = parsed("sheet gfx/art atlas=gfx/art.txt\ngfx/art cloud 10x4 art.svg\n");
    const Page page = onePage(manifest, "gfx/art", 2, solidPictures(1));
    ASSERT_EQ(page.frames.size(), 1u);
    // Frames of a sheet with a skeleton atlas are never trimmed: the atlas carries no trim offsets.
    EXPECT_EQ(page.frames[0].width, 20);
    const std::string text = atlasText(page);
    // The leading line break makes sure that the name starts its line, without the folder.
    EXPECT_THAT(text, HasSubstr("\nart.png\nsize: " + std::to_string(page.image.width) + "," +
                                std::to_string(page.image.height) + "\nformat: RGBA8888\n"));
    EXPECT_THAT(text, HasSubstr("cloud\n  rotate: false\n  xy: " + std::to_string(page.frames[0].x) + ", " +
                                std::to_string(page.frames[0].y) + "\n  size: 20, 8\n  orig: 20, 8\n"));
}

} // namespace
