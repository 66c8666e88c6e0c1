#pragma once

// The common base of the three level selection scenes; holds only what the campaign plates and the
// selectors need so far: the game mode, the level button count, the battle starts and the scene's
// controller navigation. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/InertInputDelegate.h"
#include "src/scenes/GameSetup.h"

namespace kestrelmoor {

class AbstractLevelSelectionScene : public gannet::GNScene, public InertInputDelegate {
public:
    using gannet::GNScene::init;
    // False when the engine's scene init fails.
    virtual bool init(int gameMode);

    int getGameMode() const { return mGameMode; }
    bool isMultiplayer() const { return mGameMode == GameSetup::kLocalMultiplayer || mGameMode == GameSetup::kOnlineMatch; }
    bool isSinglePlayer() const { return mGameMode == GameSetup::kSinglePlayer; }
    // Level buttons made so far by this scene's plates: the tilt of the next one, 0 for the very first.
    int getLevelButtonCount() const { return mLevelButtonCount; }
    void incrementLevelButtonCount() { ++mLevelButtonCount; }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }

    // Continues the level's slot-0 savegame through the battle loading scene; false without one.
    virtual bool startSavedGame(int levelId);
    // Deletes the level's slot-0 savegame and loads a new battle of it; false when none could be made.
    virtual bool startNewGame(int levelId, const GameSetup& setup);
    virtual void setButtonsEnabled(bool enabled) { (void)enabled; }

private:
    int mGameMode = GameSetup::kOnlineMatch;
    int mLevelButtonCount = 0;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
