#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The buttons of a selected unit's interactions; holds only what its callers need so far (one per battle,
// destroyed when the battle is left). Main thread only.
class InteractionButtonHandler : public gannet::GNObject, public GameSingleton<InteractionButtonHandler> {
public:
    static void purge() { purgeSharedInstance(); }

private:
    friend class GameSingleton<InteractionButtonHandler>;
    InteractionButtonHandler() = default;
};

} // namespace kestrelmoor
