/*
 * Prepares what a level selection test needs in place of the kit's art: named frames of chosen
 * sizes, blank sheets in the texture cache, and a scene that writes down each battle it is asked
 * to start. The fixture joins them: SetUp loads the campaigns and adds the frames, sceneOf makes
 * the scene, and the test then reads the scene's lists. TearDown lets the scene go first and
 * clears the shared cache and services after it, because those outlive a single test.
 */
#pragma once

// The level selection's frames as plain sized frames, the big digit sheet, and a selection scene that
// records the battles it is asked to start. Game tests only.

#include "gannet/base/GNRetained.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "src/util/Resolution.h"
#include "src/menus/AbstractLevelSelectionScene.h"
#include "service/input/InputManager.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "support/BattleFixture.h"
#include "support/LevelSelectionLevels.h"
#include "support/MapFixture.h"
#include "support/PlaceholderMapFrames.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// The size of the frame LSmenuPlate, larger than the 260 by 170 expanded mission frames and the
// 250 wide campaign frames below.
constexpr float kPlateWidth = 280.0f;
constexpr float kPlateHeight = 200.0f;

// Puts a blank sheet of ten glyphs in one row into the texture cache under the given name. The
// glyph size is unscaled: 34 by 46 makes a sheet of 340 by 46 pixels at an atlasScaleFactor of 1
// and of 680 by 92 at 2. The return type has to stay void, since ASSERT_TRUE returns without a
// value.
inline void addDigitSheet(const char* name, int glyphWidth, int glyphHeight) {
    const int width = glyphWidth * 10 * kestrelmoor::atlasScaleFactor;
    const int height = glyphHeight * kestrelmoor::atlasScaleFactor;
    // Four bytes a pixel, all at 255, give opaque white; 340 by 46 pixels take 62560 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 255);
    auto* image = new gannet::GNImage();
    ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), gannet::GNImage::kFmtRawData,
                                         width, height, 8));
    gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, name);
    // Gives up the reference made by new. This has to follow addUIImage, as the image may be
    // destroyed here.
    image->release();
}

// The digit sheets and the slider fill stand in for the kit's own: they leave the texture cache again, so
// that later tests load the real ones.
inline void removeLevelSelectionTextures() {
    // The keys are the names that addLevelSelectionFrames gives to addDigitSheet. A sheet added
    // there under another name has to be listed here too, or it stays cached for later tests.
    for (const char* name : {"gfx/numbersBig.PNG", "gfx/numbers.PNG", "gfx/SliderFill.PNG"}) {
        gannet::GNTextureCache::sharedTextureCache()->removeTextureForKey(name);
    }
}

// The main menu's frames, which the level selection goes back to. Needs the placeholder map frames.
inline void addMainMenuFrames() {
    addSizedFrame("Logo", 200.0f, 80.0f);
    for (const char* name : {"ButtonNewPlay", "ButtonNewPlayPressed", "ButtonNewPlaySelect"}) {
        addSizedFrame(name, 220.0f, 64.0f);
    }
    // The second frame of these ends in Selected, while the play button above uses Pressed and
    // Select. The joined name is a temporary string that lives until the call returns.
    for (const char* social : {"ButtonFacebook", "ButtonYoutube", "ButtonInstagram", "ButtonIngameNews"}) {
        addSizedFrame(social, 40.0f, 40.0f);
        addSizedFrame((std::string(social) + "Selected").c_str(), 40.0f, 40.0f);
    }
    for (const char* name : {"ButtonRightExtention", "ButtonRightExtentionPressed", "ButtonRightExtentionSelect"}) {
        addSizedFrame(name, 16.0f, 40.0f);
    }
    for (const char* icon : {"IconSinglePlayer", "IconMultiPlayer", "IconSettings", "IconInfo", "IconMissioninfo",
                             "IconGamecenter", "IconAchievements", "IconLeaderboard"}) {
        addSizedFrame(icon, 24.0f, 24.0f);
        addSizedFrame((std::string(icon) + "Pressed").c_str(), 24.0f, 24.0f);
    }
    addSizedFrame("PausedGamesOnline", 24.0f, 24.0f);
}

// Needs the placeholder map frames.
inline void addLevelSelectionFrames() {
    addMainMenuFrames();
    addSizedFrame("LSmenuPlate", kPlateWidth, kPlateHeight);
    // Frames go by their exact names, so spellings such as LSCampain have to stay as they are.
    for (const char* name : {"LSCampainUS", "LSCampainJP", "LSCampainNeutral", "LSCampainMultiplayer"}) {
        addSizedFrame(name, 250.0f, 40.0f);
    }
    for (const char* name : {"LSmenuIndicatorOff", "LSmenuIndicatorOn"}) {
        addSizedFrame(name, 15.0f, 15.0f);
    }
    for (const char* name : {"LSMissionUS", "LSMissionJP", "LSMissionMP", "LSMissionNeutral", "LSMissionSelectUS"}) {
        addSizedFrame(name, 40.0f, 40.0f);
    }
    for (const char* name : {"LSMissionExpandedUS", "LSMissionExpandedJP", "LSMissionExpandedMultiplayer"}) {
        addSizedFrame(name, 260.0f, 170.0f);
    }
    // All states of a button get one size, so its bounds do not change when it is pressed or
    // selected.
    for (const char* name : {"ButtonLS", "ButtonLSPressed", "ButtonLSSelect", "ButtonLSPlay", "ButtonLSPlayPressed",
                             "ButtonLSPlaySelect"}) {
        addSizedFrame(name, 50.0f, 30.0f);
    }
    // The small popup of the restart confirmation.
    addSizedFrame("PopupSmall_01", 200.0f, 40.0f);
    addSizedFrame("PopupSmall_04", 200.0f, 40.0f);
    addSizedFrame("PopupSmall_02", 200.0f, 20.0f);
    addSizedFrame("PopupSmall_03", 200.0f, 20.0f);
    for (const char* name : {"ButtonRight1", "ButtonLeft1"}) {
        addSizedFrame(name, 48.0f, 40.0f);
    }
    // The online army choice.
    for (const char* name : {"ToggleFlagUSInactive", "ToggleFlagUSActive", "ToggleFlagJPInactive", "ToggleFlagJPActive",
                             "ToggleFlagRandomInactive", "ToggleFlagRandomActive"}) {
        addSizedFrame(name, 40.0f, 30.0f);
    }
    addSizedFrame("ToggleSelector", 50.0f, 40.0f);
    addSizedFrame("ToggleSelectorPressed", 50.0f, 40.0f);
    addSizedFrame("LSmenuArrow", 20.0f, 30.0f);
    addSizedFrame("numberBackground", 40.0f, 16.0f);
    addSizedFrame("PopupComment", 100.0f, 40.0f);
    // The faction screen and the scene's frame.
    for (const char* name : {"FactionTileLeft", "FactionTileLeftPressed", "FactionTileLeftSelect"}) {
        addSizedFrame(name, 200.0f, 180.0f);
    }
    for (const char* name : {"FactionTileMiddle", "FactionTileMiddlePressed", "FactionTileMiddleSelect"}) {
        addSizedFrame(name, 120.0f, 60.0f);
    }
    // The pressed names carry the 1 at their end, the Select names before the suffix. The size is
    // that of ButtonRight1 and ButtonLeft1 above.
    for (const char* name : {"ButtonLeftPressed1", "ButtonLeft1Select", "ButtonRightPressed1", "ButtonRight1Select"}) {
        addSizedFrame(name, 48.0f, 40.0f);
    }
    addSizedFrame("LSmenuHeader", 480.0f, 80.0f);
    for (const char* icon : {"IconMenu", "IconBack", "IconShop", "IconPlay", "IconRestart"}) {
        addSizedFrame(icon, 24.0f, 24.0f);
        addSizedFrame((std::string(icon) + "Pressed").c_str(), 24.0f, 24.0f);
    }
    addSizedFrame("IconContinue", 24.0f, 24.0f);
    addSizedFrame("Lock", 20.0f, 32.0f);
    addSizedFrame("Medal", 32.0f, 40.0f);
    addSizedFrame("IconGoldSlider", 20.0f, 20.0f);
    // The gold slider's track and knob.
    addSizedFrame("Slider", 200.0f, 20.0f);
    for (const char* name : {"ButtonOpt", "ButtonOptPressed", "ButtonOptSelect"}) {
        addSizedFrame(name, 20.0f, 20.0f);
    }
    // With a glyph width of 1 the digit helper makes a plain strip, 10 by 20 before scaling.
    addDigitSheet("gfx/SliderFill.PNG", 1, 20);
    addDigitSheet("gfx/numbersBig.PNG", 34, 46);
    addDigitSheet("gfx/numbers.PNG", 16, 20);
}

// Records the battles asked for instead of loading them.
class RecordingSelectionScene : public kestrelmoor::AbstractLevelSelectionScene {
public:
    // The scene comes back autoreleased, so whoever needs it for longer has to hold a reference,
    // as the fixture does with owner.
    static RecordingSelectionScene* create(int gameMode) {
        return gannet::gnCreateAutoreleased<RecordingSelectionScene>(
            [&](RecordingSelectionScene* scene) { return scene->init(gameMode); });
    }
    // The id is noted before the answer is given, so a refused request is recorded too. By default
    // hasSave is false and the caller hears that no saved game was started.
    bool startSavedGame(int levelId) override {
        savedStarts.push_back(levelId);
        return hasSave;
    }
    // Keeps its own copy of the setup, readable after the caller's is gone. With startsNewGames
    // set to false a test plays a start that fails, and the request is still recorded.
    bool startNewGame(int levelId, const kestrelmoor::GameSetup& setup) override {
        newStarts.emplace_back(levelId, setup);
        return startsNewGames;
    }
    // Changes the flag alone; the base class's method is not called.
    void setButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }

    // Requests stay in the order they came, repeats included: asking twice for level 201 leaves
    // 201 twice.
    std::vector<int> savedStarts;
    std::vector<std::pair<int, kestrelmoor::GameSetup>> newStarts;
    bool hasSave = false;
    bool startsNewGames = true;
    bool buttonsEnabled = true;
};

// The selection's campaigns, frames and the menu backdrop's skeletons, without a director of its own; the
// profile, the input service and the shared data go afterwards.
class LevelSelectionFixture : public MapFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, as the steps below add to what it has set up.
        MapFixture::SetUp();
        addMenuBackdropSkeletons(folders);
        loadDescription(kSelectionLevels);
        addLevelSelectionFrames();
    }
    void TearDown() override {
        // Drops the fixture's reference while the base fixture, the textures and the shared
        // instances are still there for the scene's destruction to use. They go afterwards, so
        // that the next test starts with fresh ones.
        owner.reset();
        MapFixture::TearDown();
        removeLevelSelectionTextures();
        mvutil::InputManager::purgeSharedInstance();
        kestrelmoor::PlayerProfile::purgeSharedInstance();
        moorshare::SharedData::purgeSharedInstance();
    }
    // A second call replaces the scene of the first, so a pointer returned earlier must not be
    // used after it.
    RecordingSelectionScene* sceneOf(int mode) {
        owner = RecordingSelectionScene::create(mode);
        return owner.get();
    }

    // Declared before owner, so it is destroyed after it.
    ResourceFolders folders;
    gannet::GNRetained<RecordingSelectionScene> owner;
};

} // namespace kmtest
