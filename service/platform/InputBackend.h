#pragma once

// A game-controller backend object of the platform side: besides set-up and disposal it is called once a
// frame, on the main queue, through the connector of its module.

#include "service/platform/PlatformBackend.h"

#include <string>

namespace mvinternal {

class InputBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;
    virtual void update() = 0;
};

} // namespace mvinternal
