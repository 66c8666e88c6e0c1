/*
 * Builds the handler through the autorelease factory; its initialiser just stores the scene
 * pointer and always reports success.
 */
#include "src/players/GameEndHandler.h"

namespace kestrelmoor {

GameEndHandler* GameEndHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<GameEndHandler>([&](GameEndHandler* handler) {
        (void)players;
        handler->mScene = scene;
        return true;
    });
}

} // namespace kestrelmoor
