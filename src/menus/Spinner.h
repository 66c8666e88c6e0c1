#pragma once

// The busy indicator: an outer ring that turns smoothly and an inner ring that turns a quarter each
// second. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

namespace kestrelmoor {

class Spinner : public gannet::GNNodeRGBA {
public:
    // Autoreleased.
    static Spinner* create();

    bool init() override;
};

} // namespace kestrelmoor
