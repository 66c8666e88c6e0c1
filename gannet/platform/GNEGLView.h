#pragma once

#include "gannet/platform/GNEGLViewProtocol.h"

namespace gannet {

// The one concrete view: the protocol's logic over the platform window.
class GNEGLView : public GNEGLViewProtocol {
public:
    // Constructed on first use with the platform window's size in pixels; destroyed at process exit.
    static GNEGLView* sharedOpenGLView();
    // Destroys the shared view now (tests and shutdown).
    static void purgeSharedOpenGLView();

    ~GNEGLView() override;

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    // Sets both scales, asks the platform view for a new layout; always true.
    virtual bool setContentScaleFactor(float contentScaleFactor);

protected:
    GNEGLView();
};

} // namespace gannet
