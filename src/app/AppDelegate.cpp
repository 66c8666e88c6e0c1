/*
 * Takes the game from launch to its first scene in stages and handles its moves to the background
 * and back. applicationDidFinishLaunching sets up services and asks for the expansion files; the
 * answer, onExpansionFileAvailable, sets up the view and picks the graphics set;
 * onPlayButtonClicked then runs the splash scene. The background and foreground handlers are a
 * pair: both choose between the running battle and the pause overlay by nearly the same test, and
 * share backgroundTime, so a change to one usually needs the same change in the other.
 */
#include "src/app/AppDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/audio/SoundEngine.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/core/Framework.h"
#include "service/core/PluginRegistry.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/input/InputManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/platform/CloudStorageBackendStore.h"
#include "service/platform/LocalGameService.h"
#include "service/platform/SocialGamingBackendGameService.h"
#include "src/app/ComputerPlays.h"
#include "src/app/GameLayerReset.h"
#include "src/audio/AudioPause.h"
#include "src/util/Resolution.h"
#include "src/util/ResourceManager.h"
#include "src/menus/SharedData.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/SplashScene.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/scenes/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/hud/GameServiceOverlay.h"
#include "src/services/OnlineMatches.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

#include <ctime>
#include <utility>
#include <vector>

namespace kestrelmoor {

namespace {

// The design size the layout works in. Its height is also the divisor for the content scale
// factors.
constexpr float kDesignWidth = 480.0f;
constexpr float kDesignHeight = 320.0f;
// The frame height a screen must exceed for the medium and high sets.
constexpr float kLowSetHeight = 320.0f;
// Too little memory or too small textures for the high set's pages.
constexpr int64_t kLeastRefusedMemoryMiB = 11;
constexpr int64_t kMostRefusedMemoryMiB = 512;
constexpr int kLargestRefusedTextureSize = 2047;


// The message lives on the stack for this call, so it is dispatched directly and must not be
// queued.
void dispatchNow(int32_t id) {
    Message message(id, 0, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// Null when no scene is running or the running one is not a battle; callers test for it.
GameScene* runningBattle() {
    return dynamic_cast<GameScene*>(gannet::GNDirector::sharedDirector()->getRunningScene());
}

// A text shorter than the prefix simply compares unequal. "iPad2,1" starts with "iPad2", so one
// prefix covers the variants of a device.
bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

void fillSharedData() {
    moorshare::SharedData* shared = moorshare::SharedData::sharedInstance();

    moorshare::PlayMoreData playMore;
    playMore.plateFrame = "PlayMoreMoors_plate";
    playMore.headlineFrame = "PlayMoreMoors_plate_headline";
    playMore.headlineKey = "T_PLAY_OTHER_MOORS";
    playMore.rows = {
        {"PlayMoreLogoStormmoor", "PlayMoreStormmoor_plate", "https://store.kestrelmoor.invalid/app/stormmoor"},
        {"PlayMoreLogoIronmoor", "PlayMoreIronmoor_plate", "https://store.kestrelmoor.invalid/app/ironmoor"},
        {"PlayMoreLogoSkymoor", "PlayMoreSkymoor_plate", "https://store.kestrelmoor.invalid/app/skymoor"},
    };
    shared->setPlayMoreData(playMore);

    moorshare::ArmyData army;
    army.firstArmyNameKey = "T_MULTIPLAYER_ARMYNAME_US";
    army.secondArmyNameKey = "T_MULTIPLAYER_ARMYNAME_JP";
    army.tutorialPlayerNameKey = "T_TUTORIAL1_NAME";
    army.firstFactionFrame = "FactionUS";
    army.secondFactionFrame = "FactionJP";
    army.firstFactionShortName = "US";
    army.secondFactionShortName = "JP";
    army.firstLabelFontSize = getFontSize(1);
    army.secondLabelFontSize = getFontSize(1);
    shared->setArmyData(army);

    moorshare::ButtonData buttons;
    buttons.rightFrame = "ButtonRight1";
    buttons.rightPressedFrame = "ButtonRightPressed1";
    buttons.rightSelectedFrame = "ButtonRight1Select";
    buttons.leftFrame = "ButtonLeft1";
    buttons.leftPressedFrame = "ButtonLeftPressed1";
    buttons.leftSelectedFrame = "ButtonLeft1Select";
    shared->setButtonData(buttons);
}

} // namespace

// Events still waiting are dropped, so none of them is delivered after the delegate is gone.
AppDelegate::~AppDelegate() {
    GameEventDispatcher::sharedInstance()->dropQueuedEvents();
}

// A negative level identifier means that no battle is to be opened; 0 is a level like the others.
AppDelegate::AppDelegate(int launchBattleLevelId, std::string matchPlace)
    : launchBattleLevelId(launchBattleLevelId), matchPlace(std::move(matchPlace)) {}

// Returns true with neither view nor scene set up. The launch goes on in onExpansionFileAvailable,
// so code that needs the graphics set or the director's view belongs there.
bool AppDelegate::applicationDidFinishLaunching() {
    mvutil::PluginRegistry::dump();
    if (localGameService) {
        auto service = std::make_shared<mvinternal::LocalGameService>(
            gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + "/game-service", std::string());
        // The name is looked up whenever the alias is asked for, so a later change in the profile
        // is picked up.
        service->setAliasSource([] { return PlayerProfile::sharedInstance()->getPlayerName(); });
        service->setViewPresenter(&GameServiceOverlay::present);
        mvinternal::SocialGamingBackendGameService::declare(service);
    }
    if (!cloudFolder.empty() || !cloudUrl.empty()) {
        // The folder wins when both a folder and an address are set. The module has to be declared
        // before initModules below.
        if (!cloudFolder.empty()) {
            mvinternal::CloudStorageBackendStore::declareModule("CloudStoragePlugin", cloudFolder);
        } else {
            mvinternal::CloudStorageBackendStore::declareWebDavModule("CloudStoragePlugin", cloudUrl);
        }
        mvutil::CloudStorageManager::sharedInstance()->initModules();
    }
    mvutil::ExpansionFileManager* expansionFiles = mvutil::ExpansionFileManager::sharedInstance();
    expansionFiles->addModule("ApkExpansion", "googleplay", mvinternal::kPlatformEvery);
    expansionFiles->setItemData("ApkExpansion.googleplay.debug.logs", "true");
    expansionFiles->addDelegate(static_cast<mvutil::ExpansionFileDelegate*>(this), "");
    expansionFiles->initModules();
    // Comes last because the answer goes to the delegate registered above; asked earlier, it could
    // be missed.
    expansionFiles->checkForExpansionFiles("ApkExpansion");
    return true;
}

void AppDelegate::onExpansionFileAvailable(const std::string& /*moduleId*/, const std::string& /*value*/) {
    mvutil::ExpansionFileManager::purgeSharedInstance();

    mvutil::MoreGamesManager* moreGames = mvutil::MoreGamesManager::sharedInstance();
    moreGames->initModules();
    moreGames->addDelegate(static_cast<mvutil::MoreGamesDelegate*>(this), "");
    moreGames->displayMoreGames("");

    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->setOpenGLView(getOpenGLView());
    fillSharedData();

    // Starts from the values of the low set; the branches below change what differs.
    resolutionLevel = 0;
    atlasScaleFactor = 2;
    labelScaleFactor = 1;
    std::vector<std::string> searchPaths;
    // The high set is tried first, so an iPad2 gets the medium set just when the hardware checks
    // have refused it the high one.
    if (isHighResolutionDevice(false)) {
        resolutionLevel = 2;
        atlasScaleFactor = 1;
        searchPaths = {"shared/gfx-hd", "gfx-hd"};
        // 640 / 320 gives a content scale of 2, and the medium set's 480 / 320 gives 1.5. The low
        // set leaves the director's factor as it is.
        director->setContentScaleFactor(640.0f / kDesignHeight);
    } else if (isMediumResolutionDevice()) {
        resolutionLevel = 1;
        atlasScaleFactor = 1;
        searchPaths = {"shared/gfx-md", "gfx-md"};
        director->setContentScaleFactor(480.0f / kDesignHeight);
    } else {
        // Notes whether the screen and device alone would suit the high set, leaving memory and
        // texture size out, since the low set may have been chosen for those.
        highResolutionScreen = isHighResolutionDevice(true);
        if (startsWith(queryDeviceName(), "iPad2")) {
            labelScaleFactor = 2;
        }
    }
    // The resource root stays last in every set; in the low set it is the only path.
    gannet::GNFileUtils::sharedFileUtils()->setSearchPaths(searchPaths);
    getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, gannet::kResolutionFixedHeight);

    director->setDisplayStats(false);
    director->setDepthTest(false);
    director->setProjection(gannet::kGNDirectorProjection2D);
    director->setAnimationInterval(1.0 / 60.0);
}

void AppDelegate::onPlayButtonClicked(const std::string& /*moduleId*/) {
    mvutil::MoreGamesManager::purgeSharedInstance();
    // The order of the tests matters: the matches are started even when computerPlays is off, and
    // the computer plays only if that start succeeded.
    if (!matchPlace.empty() && startOnlineMatches(matchPlace) && computerPlays) {
        ComputerPlays::start();
    }
    SplashScene* splash = SplashScene::create();
    if (splash && launchBattleLevelId >= 0) {
        splash->openBattleWhenLoaded(launchBattleLevelId);
    }
    // Both launch levels may be set; the online match is then requested second.
    if (splash && launchOnlineLevelId >= 0) {
        splash->openOnlineMatchWhenLoaded(launchOnlineLevelId);
    }
    gannet::GNDirector::sharedDirector()->runWithScene(splash);
}

// The event goes out first, while sound and animation are still running, so its receivers can act
// before everything stops. The overlay and backgroundTime are set together, since the time is
// needed only to decide what to do with the overlay on return.
void AppDelegate::applicationDidEnterBackground() {
    dispatchNow(kBackgroundEvent);
    // A running battle without its turn screen reacts to the event itself.
    GameScene* battle = runningBattle();
    const bool battleHandlesIt = battle && !battle->getTurnHandler()->isShowingTurnScreen();
    if (!battleHandlesIt && !PauseOverlay::isSuppressed() && startupDone) {
        PauseOverlay::create()->show();
        backgroundTime = static_cast<int32_t>(wallClockSeconds());
    }
    gannet::GNLog("enterbackground");
    pauseAudio();
    // There may be no sound engine yet, and then nothing needs pausing.
    if (mvutil::SoundEngine* sound = mvutil::SoundEngine::peekSharedInstance()) {
        sound->pauseAll();
    }
    gannet::GNDirector::sharedDirector()->stopAnimation();
    pauseInputManager();
}

// Sound and animation come back before the choice below, so the battle or overlay acts in a
// running game. An overlay that is resumed or refreshed gets no foreground event from here.
void AppDelegate::applicationWillEnterForeground() {
    if (mvutil::SoundEngine* sound = mvutil::SoundEngine::peekSharedInstance()) {
        sound->resumeAll();
    }
    resumeAudio();
    gannet::GNDirector::sharedDirector()->startAnimation();
    GameScene* battle = runningBattle();
    if ((battle && !battle->getTurnHandler()->isShowingTurnScreen()) || PauseOverlay::isSuppressed() ||
        !startupDone) {
        // Suppression is used up by one return: the next move to the background shows the overlay
        // again unless it is set anew.
        PauseOverlay::setSuppressed(false);
        dispatchNow(kForegroundEvent);
    } else if (PauseOverlay* overlay = NotificationManager::sharedInstance()->getPauseOverlay()) {
        // Away for longer than a second: the game waits for the player's touch.
        if (wallClockSeconds() - backgroundTime > 1) {
            overlay->refreshTexts();
        } else {
            overlay->resume();
        }
    }
    resumeInputManager();
}

void AppDelegate::applicationWillTerminate() {
    resetGameLayer();
}

// Follows the system clock, which can be changed while the game is away. A clock set back gives a
// negative span, which the foreground handler treats as a short absence.
int64_t AppDelegate::wallClockSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

// The hardware checks can be skipped, but the list of early devices and the frame height count in
// both cases. The height must exceed the limit: 320 is refused, 321 is enough.
bool AppDelegate::isHighResolutionDevice(bool skipHardwareChecks) {
    const float frameHeight = getOpenGLView()->getFrameSize().height;
    const std::string deviceName = queryDeviceName();
    if (!skipHardwareChecks) {
        // A failed query (0) refuses nothing.
        const int64_t memoryMiB = queryPhysicalMemory() >> 20;
        // Both ends belong to the refused range. The shift drops the remainder, so anything below
        // 513 MiB still counts as 512 and is refused.
        if (memoryMiB >= kLeastRefusedMemoryMiB && memoryMiB <= kMostRefusedMemoryMiB) {
            return false;
        }
        const int maxTextureSize = queryMaxTextureSize();
        // A size of 2047 is refused and 2048 passes; 0 or less is taken as no answer and refuses
        // nothing.
        if (maxTextureSize >= 1 && maxTextureSize <= kLargestRefusedTextureSize) {
            return false;
        }
    }
    for (const char* early : {"iPad1", "iPod1", "iPod2", "iPod3", "iPod4"}) {
        if (startsWith(deviceName, early)) {
            return false;
        }
    }
    return frameHeight > kLowSetHeight;
}

// Makes no memory or texture check of its own; it relies on being asked after
// isHighResolutionDevice has said no.
bool AppDelegate::isMediumResolutionDevice() {
    return startsWith(queryDeviceName(), "iPad2") && getOpenGLView()->getFrameSize().height > kLowSetHeight;
}

int64_t AppDelegate::queryPhysicalMemory() {
    return getPhysicalMemory();
}

int AppDelegate::queryMaxTextureSize() {
    return gannet::GNConfiguration::sharedConfiguration()->getMaxTextureSize();
}

std::string AppDelegate::queryDeviceName() {
    return mvutil::Framework::getDeviceName();
}

gannet::GNEGLView* AppDelegate::getOpenGLView() {
    return gannet::GNEGLView::sharedOpenGLView();
}

int64_t getPhysicalMemory() {
    return mvutil::Framework::getMemorySize();
}

// Shifting by 10 divides the byte count by 1024 and rounds down: 1 GiB gives 1048576.
int64_t getPhysicalMemoryKB() {
    return getPhysicalMemory() >> 10;
}

// Shifting by 20 gives whole MiB, rounded down: 1 GiB gives 1024.
int64_t getPhysicalMemoryMB() {
    return getPhysicalMemory() >> 20;
}

} // namespace kestrelmoor
