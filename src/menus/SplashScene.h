#pragma once

// The first scene: the maker's logo on white with a loading text, while the start-up runs one step a
// frame (string tables; the service glue and managers with the packaged and the remote configuration; the
// sound system; the start-up sheets one a frame; the level data, online game ids and the player profile);
// then a two-second fade through white into a waiting online match or the main menu. Sets startupDone when
// it exits. Main thread only.

#include "src/menus/LoadingScene.h"

#include <chrono>
#include <string>

namespace gannet {
class GNDictionary;
}

namespace kestrelmoor {

class SplashScene : public LoadingScene {
public:
    // The "framework.plist" value that names the remote configuration; empty (the default) asks nothing.
    static constexpr const char* kRemoteConfigurationKey = "remote.configuration.address";

    // Autoreleased; null without a director.
    static SplashScene* create();

    bool init() override;
    void update(float dt) override;
    // Without the keypad registration of the other loading scenes.
    void onEnter() override;
    void onExit() override;
    // The white layer, the logo and the loading label.
    virtual void createLayout();

    // Applies one configuration dictionary to the profile (the packaged file, and the remote copy whenever
    // it arrives); anything that is not a dictionary changes nothing. Values are clamped to sane ranges.
    void applyConfiguration(gannet::GNObject* configuration) { applyConfigurationToProfile(configuration); }
    static void applyConfigurationToProfile(gannet::GNObject* configuration);
    // An https address, or http to this machine; anything else is not asked.
    static bool isAllowedConfigurationAddress(const std::string& address);

    // Once the start-up data is loaded, the battle of the level opens through the battle loading scene
    // (a launch option); without one a waiting match or the main menu opens.
    void openBattleWhenLoaded(int levelId) { mBattleLevelId = levelId; }
    // The same for an online match of the level: the player signs in to the multiplayer service and the
    // battle loading scene starts or joins the match.
    void openOnlineMatchWhenLoaded(int levelId) { mOnlineLevelId = levelId; }

private:
    void loadBackends();
    void loadData();
    void openNextScene();
    // One line "time <tag>: <seconds spent in the step> sec".
    void logStep(const char* tag);

    int mBattleLevelId = -1;
    int mOnlineLevelId = -1;
    std::chrono::steady_clock::time_point mStepStart;
};

} // namespace kestrelmoor
