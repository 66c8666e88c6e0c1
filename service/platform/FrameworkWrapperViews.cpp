// The root view over the game's view. Platform views added to it are a model only on this platform: no
// banner backend exists that would lay one over the window.

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformView.h"

namespace mvinternal {

PlatformView* FrameworkWrapper::getRootView() {
    // Never released: views may still leave it at program exit.
    static PlatformView* root = new PlatformView();
    float width = 0.0f;
    float height = 0.0f;
    getScreenSize(&width, &height);
    root->setFrame(gannet::GNRect(0.0f, 0.0f, width, height));
    return root;
}

void FrameworkWrapper::addSubView(PlatformView* view) {
    getRootView()->addSubview(view);
}

} // namespace mvinternal
