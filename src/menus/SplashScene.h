#pragma once

// The first scene; holds only what its callers need so far: it spreads the start-up over frames, one
// step a frame (string tables, the sound system, the start-up sheets one a frame, the level data and the
// online game ids), shows the sea colour meanwhile, and sets startupDone when it exits. Main thread only.

#include "src/menus/LoadingScene.h"

#include <chrono>

namespace kestrelmoor {

class SplashScene : public LoadingScene {
public:
    // Autoreleased; null without a director.
    static SplashScene* create();

    bool init() override;
    void update(float dt) override;
    // Without the keypad registration of the other loading scenes.
    void onEnter() override;
    void onExit() override;

    // Once the start-up data is loaded, the battle of the level opens through the battle loading scene
    // (a launch option); without one the main menu opens.
    void openBattleWhenLoaded(int levelId) { mBattleLevelId = levelId; }

private:
    // Through a two-second fade through white, as the main menu would.
    void openBattle();
    void openMainMenu();
    // One line "time <tag>: <seconds spent in the step> sec".
    void logStep(const char* tag);

    int mBattleLevelId = -1;
    std::chrono::steady_clock::time_point mStepStart;
};

} // namespace kestrelmoor
