#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

class GameScene;

// The rule of two-player battles that the side left without units loses; holds only what its callers need
// so far (battles of game modes 1 and 2 make one for their scene and players). Main thread only.
class MPDestroyAllHandler : public gannet::GNObject {
public:
    // Autoreleased; neither the scene nor the players are retained, the scene holds both.
    static MPDestroyAllHandler* create(GameScene* scene, gannet::GNArray* players);
};

} // namespace kestrelmoor
