/*
 * Drives the shared sprite frame cache with sprite sheets written to disk and checks the frames,
 * textures and log text that come out. The fixture's helpers build plist text from small pieces,
 * and the tests load it with addSpriteFramesWithFile and look frames up by name. The frame and
 * texture caches are singletons that remember what they loaded, so loops that reuse a sheet or
 * frame name call purgeCaches() before writing the next sheet. Log checks need the LogCapture to
 * exist before the call whose messages they compare.
 */
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace gannet;
using testing::HasSubstr;
using testing::Not;

namespace {

class GNSpriteFrameCacheTest : public kmtest::TextureCacheFixture {
protected:
    // Asks for the singleton on every call, so no test keeps a cache pointer across purgeCaches().
    GNSpriteFrameCache* cache() { return GNSpriteFrameCache::sharedSpriteFrameCache(); }

    // A sheet: the frame entries (key and dictionary pairs) and, when given, the metadata entries.
    static std::string sheet(const std::string& frames, const std::string& metadata = "",
                             bool withMetadata = false) {
        // Both arguments are pasted in as raw XML, so several entries can be joined with + but
        // names and values must not contain characters such as & or <.
        std::string body = "<key>frames</key><dict>" + frames + "</dict>";
        // With no metadata text and withMetadata false the key is left out altogether, which the
        // cache reads as format 0. With withMetadata true an empty dictionary is written instead.
        if (withMetadata || !metadata.empty()) {
            body += "<key>metadata</key><dict>" + metadata + "</dict>";
        }
        return plist(body);
    }

    // Yields one metadata entry for sheet(); further entries such as textureFileName can be
    // appended to it.
    static std::string format(int number) {
        return "<key>format</key><integer>" + std::to_string(number) + "</integer>";
    }

    // A format-2 frame entry.
    static std::string frame2(const std::string& name, const std::string& rect = "{{0,0},{4,4}}") {
        // Only the name and the rect vary. The offset stays zero and sourceSize stays 4 by 4
        // whatever rect is passed, so tests of those values write their own entries.
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{4,4}</string></dict>";
    }

    // Writes a format-2 sheet and the PNG its name implies.
    void writeSheet(const std::string& name, const std::string& frames) {
        // Writing the same name again puts new content in the file, which the read-once test
        // relies on.
        writeText(name, sheet(frames, format(2)));
        // Cuts at the last dot, so "s.plist" gives "s.png". The image is 8 by 8 even where a
        // frame's rect is larger, since the tests compare the rect as read and not any pixels.
        writePng(name.substr(0, name.rfind('.')) + ".png", 8, 8);
    }

    // Prints the actual rect on failure, because a failed equals() alone would only report false.
    // The failure is reported at this helper's line, so SCOPED_TRACE in the callers' loops tells
    // which case it came from.
    static void expectRect(const GNRect& actual, const GNRect& expected) {
        EXPECT_TRUE(actual.equals(expected)) << "(" << actual.origin.x << ", " << actual.origin.y << ", "
                                             << actual.size.width << ", " << actual.size.height << ")";
    }
};

} // namespace

// Each row gives one frame "f" in one format and the values it must produce, in pixels.
TEST_F(GNSpriteFrameCacheTest, EachFormatReadsItsOwnKeys) {
    struct Case {
        const char* what;
        std::string frames;
        std::string metadata;
        GNRect rect;
        bool rotated;
        GNPoint offset;
        GNSize originalSize;
    };
    // Format 0 drops the sign of the original size, so -5 by 6 becomes 5 by 6. The format 1 and
    // format 2 rows hold the same frame entry and differ only in the format number, which decides
    // whether rotated counts. In format 3 the rect takes its origin {1,2} from textureRect but its
    // size {5,6} from spriteSize, so the 99 by 99 in textureRect must not show up.
    const Case cases[] = {
        {"format 0 without metadata",
         "<key>f</key><dict><key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</"
         "real>"
         "<key>height</key><real>4</real><key>offsetX</key><real>-1.5</real><key>offsetY</key><real>2.5</"
         "real>"
         "<key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6</integer></dict>",
         "", GNRect(1, 2, 3, 4), false, GNPoint(-1.5f, 2.5f), GNSize(5, 6)},
        {"format 1 ignores rotated",
         "<key>f</key><dict><key>frame</key><string>{{8,9},{10,11}}</string><key>offset</key><string>{1,-1}</"
         "string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{12,13}</string></dict>",
         format(1), GNRect(8, 9, 10, 11), false, GNPoint(1, -1), GNSize(12, 13)},
        {"format 2",
         "<key>f</key><dict><key>frame</key><string>{{8,9},{10,11}}</string><key>offset</key><string>{1,-1}</"
         "string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{12,13}</string></dict>",
         format(2), GNRect(8, 9, 10, 11), true, GNPoint(1, -1), GNSize(12, 13)},
        {"format 3 takes the size from spriteSize",
         "<key>f</key><dict><key>spriteSize</key><string>{5,6}</string><key>spriteOffset</key><string>{2,3}</"
         "string>"
         "<key>spriteSourceSize</key><string>{7,8}</string><key>textureRect</key><string>{{1,2},{99,99}}</"
         "string>"
         "<key>textureRotated</key><true/></dict>",
         format(3), GNRect(1, 2, 5, 6), true, GNPoint(2, 3), GNSize(7, 8)},
        {"missing keys read as zero", "<key>f</key><dict/>", format(2), GNRect(), false, GNPoint(), GNSize()},
    };
    writePng("s.png", 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows use "s.plist" and "f". Without the purge the second load would be skipped as
        // already read, and the first row's frame would be checked again.
        purgeCaches();
        writeText("s.plist", sheet(c.frames, c.metadata));
        cache()->addSpriteFramesWithFile("s.plist");
        GNSpriteFrame* frame = cache()->spriteFrameByName("f");
        // Stops the whole test on failure, as the checks below dereference the frame.
        ASSERT_NE(frame, nullptr);
        expectRect(frame->getRectInPixels(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.originalSize));
        // Compares pointers: the frame must use the very texture that the texture cache holds for
        // the image named after the sheet.
        EXPECT_EQ(frame->getTexture(), GNTextureCache::sharedTextureCache()->textureForKey("s.png"));
    }
}

TEST_F(GNSpriteFrameCacheTest, PixelsBecomePointsThroughTheContentScaleFactor) {
    // With a factor of 2, the 64 by 32 pixel rect must read as 64 / 2 = 32 by 32 / 2 = 16 points,
    // while getRectInPixels() stays unscaled.
    GNDirector::sharedDirector()->setContentScaleFactor(2.0f);
    writeSheet("s.plist", frame2("f", "{{0,0},{64,32}}"));
    cache()->addSpriteFramesWithFile("s.plist");
    GNSpriteFrame* frame = cache()->spriteFrameByName("f");
    ASSERT_NE(frame, nullptr);
    expectRect(frame->getRectInPixels(), GNRect(0, 0, 64, 32));
    expectRect(frame->getRect(), GNRect(0, 0, 32, 16));
}

TEST_F(GNSpriteFrameCacheTest, ASheetIsReadOnceUntilItsFramesGo) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the cache is
        // handed in as the argument.
        void (*forget)(GNSpriteFrameCache*);
    };
    // Removing the unknown name "x" takes no frame away, yet it too must make the cache read the
    // sheet again.
    const Case cases[] = {
        {"removeSpriteFrames", [](GNSpriteFrameCache* c) { c->removeSpriteFrames(); }},
        {"removeUnusedSpriteFrames", [](GNSpriteFrameCache* c) { c->removeUnusedSpriteFrames(); }},
        {"removeSpriteFrameByName", [](GNSpriteFrameCache* c) { c->removeSpriteFrameByName("old"); }},
        {"removeSpriteFrameByName of an unknown name",
         [](GNSpriteFrameCache* c) { c->removeSpriteFrameByName("x"); }},
        {"removeSpriteFramesFromFile",
         [](GNSpriteFrameCache* c) { c->removeSpriteFramesFromFile("s.plist"); }},
        {"removeSpriteFramesFromTexture",
         [](GNSpriteFrameCache* c) {
             c->removeSpriteFramesFromTexture(GNTextureCache::sharedTextureCache()->textureForKey("s.png"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        purgeCaches();
        writeSheet("s.plist", frame2("old"));
        cache()->addSpriteFramesWithFile("s.plist");
        ASSERT_NE(cache()->spriteFrameByName("old"), nullptr);

        // The file changes, but the sheet counts as read.
        writeSheet("s.plist", frame2("new"));
        cache()->addSpriteFramesWithFile("s.plist");
        EXPECT_EQ(cache()->spriteFrameByName("new"), nullptr);

        // By now the file on disk lists "new" while the cache was filled from the version with
        // "old". A fresh read is therefore the only way "new" can appear.
        c.forget(cache());
        cache()->addSpriteFramesWithFile("s.plist");
        EXPECT_NE(cache()->spriteFrameByName("new"), nullptr);
    }

    // removeUnusedSpriteFrames that removes nothing keeps the sheet as read.
    purgeCaches();
    writeSheet("s.plist", frame2("old"));
    cache()->addSpriteFramesWithFile("s.plist");
    GNSpriteFrame* held = cache()->spriteFrameByName("old");
    // The extra reference marks the frame as in use, so removeUnusedSpriteFrames() has to leave
    // it, and with it the record that the sheet was read.
    held->retain();
    cache()->removeUnusedSpriteFrames();
    writeSheet("s.plist", frame2("new"));
    cache()->addSpriteFramesWithFile("s.plist");
    EXPECT_EQ(cache()->spriteFrameByName("new"), nullptr);
    // The same pointer shows that the frame was kept and not built anew.
    EXPECT_EQ(cache()->spriteFrameByName("old"), held);
    held->release();
}

TEST_F(GNSpriteFrameCacheTest, TheFirstSheetToDefineANameKeepsIt) {
    writeSheet("first.plist", frame2("shared", "{{1,1},{2,2}}"));
    // "own" is there to show that the second sheet really was read and that only the clashing name
    // was passed over.
    writeSheet("second.plist", frame2("shared", "{{5,5},{6,6}}") + frame2("own"));
    cache()->addSpriteFramesWithFile("first.plist");
    cache()->addSpriteFramesWithFile("second.plist");
    // The rect tells which sheet won: {1,1} with size {2,2} comes from first.plist, {5,5} with
    // size {6,6} would come from the second.
    expectRect(cache()->spriteFrameByName("shared")->getRectInPixels(), GNRect(1, 1, 2, 2));
    EXPECT_NE(cache()->spriteFrameByName("own"), nullptr);

    // A frame added in code replaces.
    GNSpriteFrame* replacement = GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, 9, 9));
    cache()->addSpriteFrame(replacement, "shared");
    // Unlike a sheet, addSpriteFrame() overwrites an existing name, so the lookup must give
    // exactly the object passed in.
    EXPECT_EQ(cache()->spriteFrameByName("shared"), replacement);
}

TEST_F(GNSpriteFrameCacheTest, AliasesFindTheirFrameUntilItIsRemoved) {
    const std::string hero =
        "<key>hero</key><dict><key>spriteSize</key><string>{4,4}</string><key>textureRect</key>"
        "<string>{{0,0},{4,4}}</string><key>aliases</key><array><string>a</string><string>b</string></"
        "array></dict>";
    writeText("s.plist", sheet(hero, format(3)));
    writePng("s.png", 4, 4);
    cache()->addSpriteFramesWithFile("s.plist");
    GNSpriteFrame* frame = cache()->spriteFrameByName("hero");
    ASSERT_NE(frame, nullptr);
    // An alias gives the same object as the real name, not a copy.
    EXPECT_EQ(cache()->spriteFrameByName("a"), frame);
    EXPECT_EQ(cache()->spriteFrameByName("b"), frame);

    // Another sheet naming the same alias takes it over, with a warning.
    const std::string other =
        "<key>other</key><dict><key>aliases</key><array><string>b</string></array></dict>";
    // "other" carries no geometry at all; the frame is still added, with its alias.
    writeText("t.plist", sheet(other, format(3)));
    writePng("t.png", 4, 4);
    {
        // The inner scope ends this capture before the second one further down begins.
        kmtest::LogCapture capture;
        cache()->addSpriteFramesWithFile("t.plist");
        // The whole log is compared, so "b" must warn exactly once and nothing else may be logged.
        EXPECT_EQ(capture.take(), "Gannet: Warning: gannet: WARNING: an alias with name b already exists\n");
    }
    // The later sheet wins for an alias, whereas for a frame name the earlier sheet wins.
    EXPECT_EQ(cache()->spriteFrameByName("b"), cache()->spriteFrameByName("other"));

    // Removing by an alias removes the frame behind it, so "hero" goes as well.
    cache()->removeSpriteFrameByName("a");
    kmtest::LogCapture capture;
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    // The alias "a" outlives its frame, and looking it up warns. The lookup of "hero" adds no
    // line, because a plain unknown name is not reported.
    EXPECT_EQ(capture.take(), "Gannet: Warning: gannet: GNSpriteFrameCache: Frame 'a' not found\n");
}

// Removing through one alias leaves both aliases pointing at a frame that is gone, so each lookup
// warns under the alias that was asked for. The real name gives null without a message.
TEST_F(GNSpriteFrameCacheTest, AliasesOfARemovedFrameWarn) {
    const std::string hero =
        "<key>hero</key><dict><key>aliases</key><array><string>a</string><string>b</string></array></dict>";
    writeText("s.plist", sheet(hero, format(3)));
    writePng("s.png", 4, 4);
    cache()->addSpriteFramesWithFile("s.plist");
    cache()->removeSpriteFrameByName("a");
    kmtest::LogCapture capture;
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("b"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(capture.take(), "Gannet: Warning: gannet: GNSpriteFrameCache: Frame 'a' not found\n"
                              "Gannet: Warning: gannet: GNSpriteFrameCache: Frame 'b' not found\n");
}

TEST_F(GNSpriteFrameCacheTest, Format0WithoutOriginalSizeWarnsAndStillAddsTheFrame) {
    // The entry has a width but neither originalWidth nor originalHeight, and the two missing keys
    // together must give a single warning.
    writeText("s.plist", sheet("<key>f</key><dict><key>width</key><real>3</real></dict>"));
    writePng("s.png", 4, 4);
    kmtest::LogCapture capture;
    cache()->addSpriteFramesWithFile("s.plist");
    // The log is compared letter for letter, so any change to the cache's wording has to be made
    // here too.
    EXPECT_EQ(capture.take(), "Gannet: Warning: gannet: WARNING: originalWidth/Height not found on the "
                              "GNSpriteFrame. AnchorPoint won't work as expected. Regenrate the .plist\n");
    GNSpriteFrame* frame = cache()->spriteFrameByName("f");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(GNSizeZero));
}

TEST_F(GNSpriteFrameCacheTest, TheSheetNamesItsImageOrLendsItsOwnName) {
    struct Case {
        const char* sheetName;
        std::string metadata;
        const char* image;
    };
    // Only the last extension is replaced, so "gfx/units.v2.plist" leads to "gfx/units.v2.png",
    // and a name without an extension gets ".png" added. A textureFileName is looked for beside
    // the sheet: "img.png" named in "sheets/s.plist" means "sheets/img.png".
    const Case cases[] = {
        {"a.plist", "", "a.png"},
        {"sheet", "", "sheet.png"},
        {"gfx/units.v2.plist", "", "gfx/units.v2.png"},
        {"sheets/s.plist", format(2) + "<key>textureFileName</key><string>img.png</string>",
         "sheets/img.png"},
        {"sheets/t.plist", format(2) + "<key>textureFileName</key><string></string>", "sheets/t.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheetName);
        purgeCaches();
        writeText(c.sheetName, sheet(frame2("f"), c.metadata));
        writePng(c.image, 4, 4);
        cache()->addSpriteFramesWithFile(c.sheetName);
        GNSpriteFrame* frame = cache()->spriteFrameByName("f");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), GNTextureCache::sharedTextureCache()->textureForKey(c.image));
    }
}

// A load that fails for want of the image must not mark the sheet as read. There is no
// purgeCaches() between the two attempts, because the state left by the first one is what is being
// tested.
TEST_F(GNSpriteFrameCacheTest, ASheetWithoutItsImageIsTriedAgainLater) {
    writeText("s.plist", sheet(frame2("f"), format(2)));
    {
        kmtest::LogCapture capture;
        cache()->addSpriteFramesWithFile("s.plist");
        EXPECT_THAT(capture.take(), HasSubstr("Error: gannet: GNSpriteFrameCache: Couldn't load texture"));
    }
    EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr);
    writePng("s.png", 4, 4);
    cache()->addSpriteFramesWithFile("s.plist");
    EXPECT_NE(cache()->spriteFrameByName("f"), nullptr);
}

TEST_F(GNSpriteFrameCacheTest, GivenImagesAndTextures) {
    writeText("s.plist", sheet(frame2("f"), format(2)));
    writeText("t.plist", sheet(frame2("g"), format(2)));
    writePng("other.png", 4, 4);
    // No s.png is written, so the frame can only be loaded if the given image takes the place of
    // the one the sheet's name implies.
    cache()->addSpriteFramesWithFile("s.plist", "other.png");
    EXPECT_EQ(cache()->spriteFrameByName("f")->getTexture(),
              GNTextureCache::sharedTextureCache()->textureForKey("other.png"));

    // The texture never gets an image; only its identity matters. The test owns the reference from
    // new and gives it back after the comparison.
    auto* texture = new GNTexture2D();
    cache()->addSpriteFramesWithFile("t.plist", texture);
    EXPECT_EQ(cache()->spriteFrameByName("g")->getTexture(), texture);
    texture->release();

    kmtest::LogCapture capture;
    // u.plist is not written either, but the expected message is about the image.
    cache()->addSpriteFramesWithFile("u.plist", "missing.png");
    EXPECT_THAT(capture.take(),
                HasSubstr("Error: gannet: GNSpriteFrameCache: couldn't load texture file. File "
                          "not found missing.png"));
    kmtest::LogCapture nullCapture;
    // The cast picks the overload taking an image name; a bare nullptr would be ambiguous with the
    // one taking a texture. Both null calls must log their assertion and return, or the second
    // message would not follow the first.
    cache()->addSpriteFramesWithFile("s.plist", static_cast<const char*>(nullptr));
    cache()->addSpriteFramesWithFile(nullptr);
    EXPECT_EQ(nullCapture.take(), "Gannet: Error: Assert failed: texture name should not be null\n"
                                  "Gannet: Error: Assert failed: plist filename should not be NULL\n");
}

TEST_F(GNSpriteFrameCacheTest, UnknownNamesGiveNullSilently) {
    kmtest::LogCapture capture;
    EXPECT_EQ(cache()->spriteFrameByName("nothing"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName(nullptr), nullptr);
    // A null name is accepted by lookup and removal alike, without a crash or a log line.
    cache()->removeSpriteFrameByName(nullptr);
    EXPECT_EQ(capture.take(), "");
}

TEST_F(GNSpriteFrameCacheTest, RemovalsBySheetTextureAndUse) {
    writeSheet("s.plist", frame2("s1") + frame2("s2"));
    writeSheet("t.plist", frame2("t1") + frame2("t2"));
    cache()->addSpriteFramesWithFile("s.plist");
    cache()->addSpriteFramesWithFile("t.plist");

    cache()->removeSpriteFramesFromFile("s.plist");
    EXPECT_EQ(cache()->spriteFrameByName("s1"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("s2"), nullptr);
    // A frame of the other sheet must survive, which shows that removal by sheet does not clear
    // the whole cache.
    EXPECT_NE(cache()->spriteFrameByName("t1"), nullptr);

    cache()->removeSpriteFramesFromTexture(GNTextureCache::sharedTextureCache()->textureForKey("t.png"));
    EXPECT_EQ(cache()->spriteFrameByName("t1"), nullptr);

    // The sheet can be loaded again at once, since removing its frames also dropped the record
    // that it was read.
    cache()->addSpriteFramesWithFile("s.plist");
    GNSpriteFrame* shown = cache()->spriteFrameByName("s1");
    // Now "s1" has a holder besides the cache and "s2" has none, so only "s2" counts as unused.
    shown->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("s1"), shown) << "a frame in use stays";
    EXPECT_EQ(cache()->spriteFrameByName("s2"), nullptr);
    shown->release();
}

// Each row feeds one malformed sheet to the cache. A null message means no particular log text is
// required, and a null frameAdded means that "f" must not exist afterwards.
TEST_F(GNSpriteFrameCacheTest, TruncatedAndLyingSheetsGiveAClearErrorAndNeverCrash) {
    const std::string valid = sheet(frame2("f"), format(2));
    struct Case {
        const char* what;
        std::string content;
        const char* message;
        const char* frameAdded;
    };
    // Damage to a whole sheet rejects it, while damage to one entry costs only that entry: "x" as
    // a text is reported and "f" still loads. Broken values inside a frame do not stop it from
    // being added. The out-of-range numbers are picked for their limits: 1e39 is above the largest
    // float, about 3.4e38, and -2147483648 has no positive counterpart in a 32-bit int, which
    // matters because format 0 drops the sign.
    const Case cases[] = {
        {"truncated XML", valid.substr(0, valid.size() / 2), "Couldn't read sprite sheet bad.plist", nullptr},
        {"truncated binary", "bplist00\xd1\x01\x02", "Couldn't read sprite sheet bad.plist", nullptr},
        {"empty file", "", "Couldn't read sprite sheet bad.plist", nullptr},
        {"an array at the top", "<plist version=\"1.0\"><array><string>f</string></array></plist>",
         "Couldn't read sprite sheet bad.plist", nullptr},
        {"no frames", plist("<key>metadata</key><dict/>"), "the sheet has no \"frames\" dictionary", nullptr},
        {"frames is a text", plist("<key>frames</key><string>f</string>"),
         "the sheet has no \"frames\" dictionary", nullptr},
        {"metadata is an array",
         plist("<key>frames</key><dict>" + frame2("f") + "</dict><key>metadata</key><array/>"),
         "the sheet's \"metadata\" is not a dictionary", nullptr},
        {"format 7", sheet(frame2("f"), format(7)),
         "Assert failed: format is not supported for GNSpriteFrameCache "
         "addSpriteFramesWithDictionary:textureFilename:",
         nullptr},
        {"format -1", sheet(frame2("f"), format(-1)), "Assert failed: format is not supported", nullptr},
        {"a frame that is a text",
         sheet("<key>x</key><string>{{0,0},{1,1}}</string>" + frame2("f"), format(2)),
         "frame 'x' is not a dictionary", "f"},
        {"aliases that are no array",
         sheet("<key>f</key><dict><key>aliases</key><dict><key>a</key><string>b</string></dict></dict>",
               format(3)),
         nullptr, "f"},
        {"an alias that is no text",
         sheet("<key>f</key><dict><key>aliases</key><array><dict/><array/></array></dict>", format(3)),
         nullptr, "f"},
        {"numbers out of range",
         sheet("<key>f</key><dict><key>x</key><string>1e39</string><key>width</key><string>nan</string>"
               "<key>originalWidth</key><integer>-2147483648</integer><key>originalHeight</key>"
               "<string>99999999999999999999</string></dict>"),
         nullptr, "f"},
        {"broken geometry texts",
         sheet("<key>f</key><dict><key>frame</key><string>{{0,0},{</string><key>offset</key><string>{,}</"
               "string>"
               "<key>sourceSize</key><string>}{</string></dict>",
               format(2)),
         nullptr, "f"},
        {"an image outside the resource folders",
         sheet(frame2("f"), format(2) + "<key>textureFileName</key><string>../../outside.png</string>"),
         "leaves the resource folders", nullptr},
        {"an absolute image",
         sheet(frame2("f"), format(2) + "<key>textureFileName</key><string>/etc/passwd</string>"),
         "leaves the resource folders", nullptr},
    };
    // With the implied image present, a missing texture cannot be what makes a row fail to add its
    // frame.
    writePng("bad.png", 4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        purgeCaches();
        writeText("bad.plist", c.content);
        kmtest::LogCapture capture;
        cache()->addSpriteFramesWithFile("bad.plist");
        // Taken before the lookups below, so the text holds only what the load itself logged.
        const std::string log = capture.take();
        if (c.message) {
            EXPECT_THAT(log, HasSubstr(c.message));
        }
        if (c.frameAdded) {
            EXPECT_NE(cache()->spriteFrameByName(c.frameAdded), nullptr);
        } else {
            // "f" is the name used by the well-formed entries in these rows, so finding it would
            // mean a rejected sheet had been added in part.
            EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr);
        }
        // Removal has to cope with the same malformed file, including one that was rejected on
        // loading. There is no expectation on the result; getting through the call is the test.
        cache()->removeSpriteFramesFromFile("bad.plist");
    }
}
