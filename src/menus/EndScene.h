#pragma once

// The result screen of a single-player battle; holds only what its callers need so far: what the battle
// it follows was and whether it was given up. Main thread only.

#include "gannet/layers_scenes/GNScene.h"

#include <cstdint>

namespace kestrelmoor {

class GameScene;

class EndScene : public gannet::GNScene {
public:
    // Autoreleased; the battle scene is read here, not kept.
    static EndScene* create(GameScene* gameScene, bool surrendered);

    int32_t getLevelId() const { return mLevelId; }
    bool wasSurrendered() const { return mSurrendered; }

private:
    bool init(GameScene* gameScene, bool surrendered);

    int32_t mLevelId = -1;
    bool mSurrendered = false;
};

} // namespace kestrelmoor
