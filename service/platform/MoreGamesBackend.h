#pragma once

// What a platform-side more-games backend answers, besides setup and dispose. Main thread only.

#include "service/platform/PlatformBackend.h"

namespace mvinternal {

class MoreGamesBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    // Shows the page, or, without content, answers at once that the player goes on.
    virtual void displayMoreGames() = 0;
};

} // namespace mvinternal
