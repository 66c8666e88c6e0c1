#include "src/app/AppDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "service/core/PluginRegistry.h"

namespace kestrelmoor {

bool AppDelegate::applicationDidFinishLaunching() {
    mvutil::PluginRegistry::dump();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->setOpenGLView(gannet::GNEGLView::sharedOpenGLView());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    gannet::GNScene* scene = gannet::GNScene::create();
    // A window-sized colour layer: the sea behind everything the scene will hold.
    scene->addChild(gannet::GNLayerColor::create(gannet::gnColor4B{kClearRed, kClearGreen, kClearBlue, 255}));
    director->runWithScene(scene);
    return true;
}

} // namespace kestrelmoor
