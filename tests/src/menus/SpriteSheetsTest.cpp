/*
 * Checks which sprite sheets each part of the game asks for, and what loading or unloading a
 * single sheet does to the shared caches. The group test compares plain lists and needs no
 * fixture. The loading tests write small image and atlas pairs, load them and inspect the texture
 * cache, the sprite frame cache and the OpenGL ES texture state. What stays behind after an unload
 * depends on who still holds the texture, so references waiting in the autorelease pool matter
 * too.
 */
#include "src/menus/SpriteSheets.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTextureCache.h"
#include "gannet/textures/TextureCacheFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using gannet::GNTexture2D;
using gannet::GNTextureCache;
using kestrelmoor::SpriteSheetEntry;
using kestrelmoor::SpriteSheetGroup;

namespace {

// Flattens a group into one string, so a single comparison covers names, pixel formats and order.
// The space after each entry lets expected strings be joined by plain addition: an artwork entry
// with format 0 gives "gfx/artwork:0 ", and another group's text can follow directly.
std::string describe(const SpriteSheetGroup& group) {
    std::string text;
    for (const SpriteSheetEntry& entry : group) {
        text += entry.name + ":" + std::to_string(entry.pixelFormat) + " ";
    }
    return text;
}

TEST(SpriteSheetGroupsTest, EachPlaceHasItsSheetsInOrderWithTheirPixelFormats) {
    const std::string map = "gfx/tileset:0 gfx/mapobjects:0 ";
    const std::string units = "gfx/JP-Units:6 gfx/US-Units:6 gfx/JP-Units_Ships:6 gfx/US-Units_Ships:6 ";
    const std::string battle = map + units + "gfx/explosions:6 gfx/Destroyed:6 gfx/hudGame:0 ";
    const std::string menu = "gfx/factions:0 gfx/hudMenu:0 gfx/playMore:0 ";
    const std::string globalHud = "gfx/artwork:0 gfx/hudGlobal:0 ";
    const std::string numberedMissions = "gfx/missions1:0 gfx/missions2:0 gfx/missions3:0 gfx/missions4:0 ";
    struct Case {
        const char* name;
        SpriteSheetGroup group;
        std::string sheets;
    };
    // The numbers 0, 1 and 2 passed to the getters are the low, medium and high levels. Among the
    // groups tried at more than one level, only the missions differ: one sheet at 0, four numbered
    // sheets at 1 and 2.
    const Case cases[] = {
        {"map", kestrelmoor::getMapSpriteSheets(), map},
        {"battle, low", kestrelmoor::getBattleSpriteSheets(0), battle},
        {"battle, high", kestrelmoor::getBattleSpriteSheets(2), battle},
        {"menu", kestrelmoor::getMenuSpriteSheets(), menu},
        {"artwork", kestrelmoor::getArtworkSpriteSheets(), "gfx/artwork:0 "},
        {"missions, low", kestrelmoor::getMissionSpriteSheets(0), "gfx/missions:0 "},
        {"missions, medium", kestrelmoor::getMissionSpriteSheets(1), numberedMissions},
        {"missions, high", kestrelmoor::getMissionSpriteSheets(2), numberedMissions},
        {"global HUD", kestrelmoor::getGlobalHudSpriteSheets(), globalHud},
        {"start-up, low", kestrelmoor::getStartupSpriteSheets(0), menu + globalHud},
        {"start-up, high", kestrelmoor::getStartupSpriteSheets(2), menu + globalHud},
        {"menu and battle", kestrelmoor::getMenuAndBattleSpriteSheets(), menu + battle},
        {"low-memory units", kestrelmoor::getLowMemoryUnitSpriteSheets(), units},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.group), c.sheets) << c.name;
    }
    // Two map sheets, four unit sheets and three of the battle's own make nine.
    EXPECT_EQ(kestrelmoor::getBattleSpriteSheets(0).size(), 9u);
}

class SpriteSheetLoadingTest : public kmtest::TextureCacheFixture {
protected:
    // A 16 x 8 sheet with the frames <name>-left and <name>-right.
    void writeSheet(const std::string& sheet, const std::string& frame) {
        // The two 8 x 8 frames fill the image side by side, the left one at x 0 and the right one
        // at x 8.
        writePng(sheet + ".png", 16, 8);
        // The atlas names its image without the folder: for gfx/tileset the page line reads
        // tileset.png. With no slash in the name, rfind returns npos, adding 1 wraps to 0, and the
        // whole name is used.
        writeText(sheet + ".atlas",
                  "\n" + sheet.substr(sheet.rfind('/') + 1) +
                      ".png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" + frame +
                      "-left\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  index: -1\n" + frame +
                      "-right\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n  index: -1\n");
    }

    // Looks the texture up without loading it, so null means that the cache does not hold the
    // sheet. The key is the image path with its extension, not the bare sheet name used by the
    // entries.
    static GNTexture2D* cachedTexture(const std::string& sheet) {
        return GNTextureCache::sharedTextureCache()->textureForKey((sheet + ".png").c_str());
    }

    static gannet::GNSpriteFrame* frame(const std::string& name) {
        return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    }

    static GLint minifyingFilter(GNTexture2D* texture) {
        // glGetTexParameteriv reads from whichever texture is bound, so this one has to be bound
        // first. Binding through the engine's wrapper keeps its record of the bound texture in
        // step with OpenGL.
        gannet::gnGLBindTexture2D(texture->getName());
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    }

    // Lets go of what the frames registered this frame still hold through the autorelease pool.
    static void endFrame() {
        // Popping releases what was autoreleased since the last push; the push then opens a new
        // pool for the rest of the test.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
};

TEST_F(SpriteSheetLoadingTest, ANewSheetTakesItsEntrysFormatAndOnlyTheTilesetFiltersNearest) {
    struct Case {
        SpriteSheetEntry entry;
        const char* frame;
        gannet::GNTexture2DPixelFormat format;
        GLint filter;
    };
    // Format 0 gives RGBA8888 and 6 gives RGBA4444. Every atlas written here asks for linear
    // filtering, so the tileset's nearest filter has to come from the loader and not from the
    // file.
    const Case cases[] = {
        {{"gfx/tileset", 0}, "Grass", gannet::kGNTexture2DPixelFormat_RGBA8888, GL_NEAREST},
        {{"gfx/JP-Units", 6}, "Tank", gannet::kGNTexture2DPixelFormat_RGBA4444, GL_LINEAR},
        {{"gfx/hudGame", 0}, "Button", gannet::kGNTexture2DPixelFormat_RGBA8888, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        writeSheet(c.entry.name, c.frame);
        ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(c.entry));
        GNTexture2D* texture = cachedTexture(c.entry.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(minifyingFilter(texture), c.filter);
        ASSERT_NE(frame(std::string(c.frame) + "-right"), nullptr);
        EXPECT_EQ(frame(std::string(c.frame) + "-right")->getTexture(), texture);
        // The default format is one setting for all textures. If a load left its own format there,
        // images loaded later by other code would silently take it, so it must be back after each
        // entry.
        EXPECT_EQ(GNTexture2D::defaultAlphaPixelFormat(), gannet::kGNTexture2DPixelFormat_RGBA8888);
    }
    // The failing path has to put the default back as well, although this entry asks for format 6.
    EXPECT_FALSE(kestrelmoor::loadSpriteSheetEntry({"gfx/missing", 6}));
    EXPECT_EQ(GNTexture2D::defaultAlphaPixelFormat(), gannet::kGNTexture2DPixelFormat_RGBA8888);
}

TEST_F(SpriteSheetLoadingTest, ASheetWhoseTextureIsCachedKeepsItsPixelFormat) {
    writeSheet("gfx/US-Units", "Ship");
    // The texture enters the cache first, with the default format. A pixel format is chosen when a
    // texture is created, so the entry's 6 comes too late: the load must reuse this very object
    // and only add the frames.
    GNTexture2D* cached = GNTextureCache::sharedTextureCache()->addImage("gfx/US-Units.png");
    ASSERT_NE(cached, nullptr);
    ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry({"gfx/US-Units", 6}));
    EXPECT_EQ(cachedTexture("gfx/US-Units"), cached);
    EXPECT_EQ(cached->getPixelFormat(), gannet::kGNTexture2DPixelFormat_RGBA8888);
    ASSERT_NE(frame("Ship-left"), nullptr);
    EXPECT_EQ(frame("Ship-left")->getTexture(), cached);
}

TEST_F(SpriteSheetLoadingTest, UnloadingDropsTheFramesAndTheTextureUnlessSomethingStillHoldsIt) {
    writeSheet("gfx/explosions", "Boom");
    writeSheet("gfx/Destroyed", "Wreck");
    const SpriteSheetEntry explosions{"gfx/explosions", 6};
    const SpriteSheetEntry destroyed{"gfx/Destroyed", 6};
    ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(explosions));
    ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(destroyed));
    // The retained sprite shows a frame of the second sheet and so keeps that sheet's texture in
    // use through the unload; nothing comparable holds the first sheet.
    gannet::GNRetained<gannet::GNSprite> wreck = gannet::GNSprite::createWithSpriteFrameName("Wreck-left");
    // Without this, references still waiting in the pool could make the explosions texture look
    // used, and the unload would leave it cached.
    endFrame();

    kestrelmoor::unloadSpriteSheetEntry(explosions);
    kestrelmoor::unloadSpriteSheetEntry(destroyed);
    // Frames are dropped for both sheets, even for the one whose texture stays because of the
    // sprite.
    EXPECT_EQ(frame("Boom-left"), nullptr);
    EXPECT_EQ(frame("Wreck-right"), nullptr);
    EXPECT_EQ(cachedTexture("gfx/explosions"), nullptr);
    EXPECT_EQ(cachedTexture("gfx/Destroyed"), wreck->getTexture()) << "a sprite still shows it";
    // Unloading a sheet that is not loaded changes nothing.
    kestrelmoor::unloadSpriteSheetEntry(explosions);
}

} // namespace
