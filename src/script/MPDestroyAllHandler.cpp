#include "src/script/MPDestroyAllHandler.h"

namespace kestrelmoor {

MPDestroyAllHandler* MPDestroyAllHandler::create(GameScene* scene, gannet::GNArray* players) {
    (void)scene;
    (void)players;
    return gannet::gnCreateAutoreleased<MPDestroyAllHandler>([](MPDestroyAllHandler*) { return true; });
}

} // namespace kestrelmoor
