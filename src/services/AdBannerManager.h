#pragma once

#include "gannet/base/GNGeometry.h"

namespace kestrelmoor {

// The game's glue to the banner-ad service; holds only what its callers need so far (the room the banner
// takes, none while no banner is shown). Main thread only.
class AdBannerManager {
public:
    static gannet::GNSize getBannerSize() { return gannet::GNSize(0.0f, 0.0f); }
};

} // namespace kestrelmoor
