#pragma once

// The game's application object: the launch in three steps, each started by a service's answer in a
// later frame (expansion files, then the more-games screen, then the splash scene), the choice of the
// resolution set, and the game's reaction to the background and foreground. Main thread only.

#include "gannet/platform/GNApplication.h"
#include "service/expansion/ExpansionFileDelegate.h"
#include "service/moregames/MoreGamesDelegate.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNEGLView;
}

namespace kestrelmoor {

class AppDelegate : public gannet::GNApplication,
                    public mvutil::ExpansionFileDelegate,
                    public mvutil::MoreGamesDelegate {
public:
    // The sea colour behind the splash scene, RGB bytes.
    static constexpr unsigned char kClearRed = 24;
    static constexpr unsigned char kClearGreen = 52;
    static constexpr unsigned char kClearBlue = 80;

    // A level id of 0 or more: the splash scene opens that level's battle once the start-up data is
    // loaded (a launch option; the menus do that otherwise).
    // A match folder or server URL, when given, starts online matches through it.
    explicit AppDelegate(int launchBattleLevelId = -1, std::string matchPlace = std::string());
    // A folder shared with other data folders: the launch serves the cloud saves from it.
    void setCloudFolder(const std::string& folder) { cloudFolder = folder; }
    // A WebDAV collection in its place.
    void setCloudUrl(const std::string& url) { cloudUrl = url; }
    // A level id of 0 or more: the splash scene starts or joins that level's online match (a launch option).
    void setOnlineLevel(int levelId) { launchOnlineLevelId = levelId; }
    // The computer plays this device's side of the online matches (a test launch option).
    void setComputerPlays(bool on) { computerPlays = on; }
    // The social gaming module runs on the data folder's own game service (the program; tests keep theirs).
    void setLocalGameService(bool on) { localGameService = on; }
    // Messages still queued when the program ends hold game objects: they go while the game's tables live.
    ~AppDelegate() override;

    // Always true.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Frees the game's singletons; nothing calls it on this platform.
    void applicationWillTerminate() override;

    void onExpansionFileAvailable(const std::string& moduleId, const std::string& value) override;
    void onPlayButtonClicked(const std::string& moduleId) override;

    // With skipHardwareChecks the memory and texture size do not count, only the device name and the
    // frame height.
    bool isHighResolutionDevice(bool skipHardwareChecks);
    bool isMediumResolutionDevice();

protected:
    // The device facts the resolution choice reads; tests give their own.
    // Physical memory in bytes, 0 when it cannot be read.
    virtual int64_t queryPhysicalMemory();
    // 0 when the GL context cannot tell.
    virtual int queryMaxTextureSize();
    virtual std::string queryDeviceName();
    // The view the director draws to; its frame size (pixels) counts for the choice.
    virtual gannet::GNEGLView* getOpenGLView();
    // Whole seconds of the wall clock, which the return from the background compares.
    virtual int64_t wallClockSeconds();

private:
    // Wall-clock seconds when a pause overlay was shown on entering the background.
    int32_t backgroundTime = 0;
    int launchBattleLevelId;
    int launchOnlineLevelId = -1;
    std::string cloudFolder;
    std::string cloudUrl;
    std::string matchPlace;
    bool localGameService = false;
    bool computerPlays = false;
};

// The physical memory from the platform's query, 0 when it fails; in bytes, KiB and MiB.
int64_t getPhysicalMemory();
int64_t getPhysicalMemoryKB();
int64_t getPhysicalMemoryMB();

} // namespace kestrelmoor
