#pragma once

// The pass and play level selection: the multiplayer campaigns at once. Main thread only.

#include "src/menus/AbstractLevelSelectionScene.h"

namespace kestrelmoor {

class LevelSelectionSceneLocalMP : public AbstractLevelSelectionScene {
public:
    // Null when the scene or its selector cannot be made. Autoreleased.
    static LevelSelectionSceneLocalMP* create(bool newBackground);

    void onEnter() override;

private:
    bool initScene(bool newBackground);
};

} // namespace kestrelmoor
