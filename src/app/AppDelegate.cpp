#include "src/app/AppDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "service/core/PluginRegistry.h"

#include <GLES2/gl2.h>

namespace kestrelmoor {

bool AppDelegate::applicationDidFinishLaunching() {
    mvutil::PluginRegistry::dump();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->setOpenGLView(gannet::GNEGLView::sharedOpenGLView());
    // After the view's GL defaults, which clear to black.
    glClearColor(kClearRed / 255.0f, kClearGreen / 255.0f, kClearBlue / 255.0f, 1.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(gannet::GNScene::create());
    return true;
}

} // namespace kestrelmoor
