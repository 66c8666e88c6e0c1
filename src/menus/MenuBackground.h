#pragma once

// The sea-battle backdrop behind the front-end screens; holds only what its callers need so far: the
// still painted artwork, without its animated layers. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

namespace kestrelmoor {

class MenuBackground : public gannet::GNNodeRGBA {
public:
    // Kind 0 is the still backdrop of the loading screens. Autoreleased.
    static MenuBackground* create(int kind);

    bool init() override;
};

} // namespace kestrelmoor
