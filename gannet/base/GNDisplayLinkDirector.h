#pragma once

#include "gannet/base/GNDirector.h"

namespace gannet {

// The director driven by the display link: one main loop per display-link tick.
class GNDisplayLinkDirector : public GNDirector {
public:
    GNDisplayLinkDirector();
    ~GNDisplayLinkDirector() override;

    // Restarts the animation when it runs.
    void setAnimationInterval(double interval) override;
    // The main loop idles until the next start.
    void stopAnimation() override;
    void startAnimation() override;
    // Purges after end, idles while stopped, else draws a frame and drains the autorelease pool.
    void mainLoop() override;

    bool isInvalid() const { return mInvalid; }

protected:
    bool mInvalid = false;
};

} // namespace gannet
