#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's glue to the advertising and virtual-currency services; holds only what its callers need so
// far: the singleton the application's teardown lets go of. Main thread only.
class LibraryDelegate : public gannet::GNObject, public GameSingleton<LibraryDelegate> {
private:
    friend class GameSingleton<LibraryDelegate>;
    LibraryDelegate() = default;
};

} // namespace kestrelmoor
