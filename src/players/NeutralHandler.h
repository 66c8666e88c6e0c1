#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/IGameEventReceiver.h"

namespace kestrelmoor {

class Unit;

// Adopts the units that belong to no player: their context falls back to the map's, as a player's units
// fall back through their player; takes destroyed ones out of the scene. Main thread only.
class NeutralHandler : public gannet::GNObject, public IGameEventReceiver {
public:
    ~NeutralHandler() override;

    // Listens to the placing and destroying of units. Autoreleased.
    static NeutralHandler* create();

    void onGameEvent(Message* message) override;

private:
    static void adopt(Unit* unit);
};

} // namespace kestrelmoor
