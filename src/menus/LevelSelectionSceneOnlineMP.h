#pragma once

// The online level selection: the multiplayer campaigns at once. Main thread only.

#include "src/menus/AbstractLevelSelectionScene.h"

namespace kestrelmoor {

class LevelSelectionSceneOnlineMP : public AbstractLevelSelectionScene {
public:
    // Null when the scene or its selector cannot be made. Autoreleased.
    static LevelSelectionSceneOnlineMP* create(bool newBackground);

    void onEnter() override;
    // Online matches have no local savegame.
    bool startSavedGame(int levelId) override;
    // Loads the match only for a signed-in player, else asks for the sign-in; false either way, so the plate
    // keeps its popup.
    bool startNewGame(int levelId, const GameSetup& setup) override;

private:
    bool initScene(bool newBackground);
};

} // namespace kestrelmoor
