#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

class GameScene;

// Decides when a battle is over and settles it with the battle scene; holds only what its callers need so
// far (every battle makes one for its scene and players and keeps it to the end). Main thread only.
class GameEndHandler : public gannet::GNObject {
public:
    // Autoreleased; neither the scene nor the players are retained, the scene holds both.
    static GameEndHandler* create(GameScene* scene, gannet::GNArray* players);

    GameScene* getScene() const { return mScene; }

private:
    GameScene* mScene = nullptr;
};

} // namespace kestrelmoor
