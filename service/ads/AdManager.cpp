/*
 * Routes banner requests to the connector of the named module and the platform's numbered messages
 * back to that module's delegates. Each request first looks up an initialised connector and is
 * dropped when there is none. The visibility flag is the only state held here, and it is set
 * whether or not a connector is found.
 */
#include "service/ads/AdManager.h"

#include "gannet/platform/GNEGLView.h"
#include "service/ads/AdBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"

namespace mvutil {

using mvinternal::AdConnector;

AdManager::AdManager() : AbstractManager("AdManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

AdConnector* AdManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::AdBackendDummy(moduleId);
}

void AdManager::requestAd(const std::string& moduleId) {
    if (AdConnector* connector = getInitializedModule(moduleId)) {
        connector->requestAd();
    }
}

void AdManager::setAdVisibility(bool visible, const std::string& moduleId) {
    // One flag serves all modules, so isAdVisible answers with the latest request, whichever
    // module it named.
    mAdVisible = visible;
    if (AdConnector* connector = getInitializedModule(moduleId)) {
        connector->setAdVisibility(visible);
    }
}

bool AdManager::isAdVisible(const std::string& moduleId) const {
    (void)moduleId;
    return mAdVisible;
}

gannet::GNSize AdManager::getAdSize(const std::string& moduleId) {
    AdConnector* connector = getInitializedModule(moduleId);
    if (!connector) {
        return gannet::GNSize(0.0f, 0.0f);
    }
    gannet::GNSize size = connector->getAdSize();
    // A view without a size yet has no scale to divide by.
    const float scale = gannet::GNEGLView::sharedOpenGLView()->getScaleX();
    // Both sides are divided by the horizontal scale: at scale 2, a banner of 640 by 100 becomes
    // 320 by 50. Without a positive scale the backend's size is returned unchanged.
    if (scale > 0.0f) {
        size.width /= scale;
        size.height /= scale;
    }
    return size;
}

void AdManager::startRemoveAdButtonAnimation(const std::string& moduleId) {
    if (AdConnector* connector = getInitializedModule(moduleId)) {
        connector->startRemoveAdButtonAnimation();
    }
}

void AdManager::stopRemoveAdButtonAnimation(bool keepVisible, const std::string& moduleId) {
    if (AdConnector* connector = getInitializedModule(moduleId)) {
        connector->stopRemoveAdButtonAnimation(keepVisible);
    }
}

void AdManager::onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) {
    // These numbers must match what the platform side sends. An unknown code is ignored and
    // reaches no delegate.
    switch (code) {
    case 0:
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onRequestAdSuccess(moduleId); });
        break;
    case 1: {
        // The error code is the first argument and is converted once, so all delegates get the
        // same value.
        const int32_t errorCode = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onRequestAdFailure(moduleId, errorCode); });
        break;
    }
    case 2:
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onPresentAd(moduleId); });
        break;
    case 3:
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onDismissAd(moduleId); });
        break;
    case 4:
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onLeaveApplication(moduleId); });
        break;
    case 5:
        notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onPressRemoveAdButton(moduleId); });
        break;
    default:
        break;
    }
}

} // namespace mvutil
