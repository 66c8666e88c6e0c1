/*
 * Starts the empty scene through its own init and, once the base class has finished leaving it,
 * shows the banner again.
 */
#include "src/services/InterstitialScene.h"

#include "src/services/AdBannerManager.h"

namespace kestrelmoor {

InterstitialScene* InterstitialScene::create() {
    return gannet::gnCreateAutoreleased<InterstitialScene>([](InterstitialScene* scene) { return scene->init(); });
}

void InterstitialScene::onExit() {
    GNScene::onExit();
    AdBannerManager::sharedInstance()->showBanner();
}

} // namespace kestrelmoor
