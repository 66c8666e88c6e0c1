#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>

namespace gannet {

class GNTexture2D;

// A framebuffer object that redirects drawing into a grid's texture. Main thread only (GL calls).
class GNGrabber : public GNObject {
public:
    GNGrabber();
    ~GNGrabber() override;

    // Attaches the texture as the colour target; the binding in use before is kept.
    void grab(GNTexture2D* texture);
    // Draws go into the grabbed texture, cleared to transparent black, until afterRender.
    void beforeRender(GNTexture2D* texture);
    void afterRender(GNTexture2D* texture);

private:
    uint32_t mFramebuffer = 0;
    int32_t mOldFramebuffer = 0;
    float mOldClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace gannet
