/*
 * Ties the backend type names to the factories that create their modules. Each factory takes a
 * module id and a type name and returns a new object: a connector that knows its backend by
 * platform class name, an in-library object without such a name, or a dialog wrapper that owns a
 * connector. Registering only records the factories, so apart from the plugin entries no service
 * object is created here. The registerClass calls belong to the platform side of the same pairing.
 */
#include "service/framework/ServiceModules.h"

#include "service/analytics/AnalyticsConnectorNative.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/billing/BillingConnectorNative.h"
#include "service/billing/BillingManager.h"
#include "service/core/PluginRegistry.h"
#include "service/dialog/InfoDialogConnector.h"
#include "service/dialog/RateMeDialog.h"
#include "service/input/InputConnectorNative.h"
#include "service/input/InputManager.h"
#include "service/interstitial/InterstitialBackendMetaConfig.h"
#include "service/interstitial/InterstitialConnectorNative.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/moregames/MoreGamesConnectorNative.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/AnalyticsBackendGoogle.h"
#include "service/platform/BillingBackendAppStore.h"
#include "service/platform/DialogManagerPlatform.h"
#include "service/platform/InputBackendSystem.h"
#include "service/platform/InterstitialBackendAdColony.h"
#include "service/platform/InterstitialBackendSponsorpay.h"
#include "service/platform/MoreGamesManagerPlatform.h"
#include "service/platform/VirtualCurrencyBackendSponsorpay.h"
#include "service/platform/VirtualCurrencyBackendSupersonic.h"
#include "service/social/SocialGamingConnectorNative.h"
#include "service/virtualcurrency/VirtualCurrencyBackendMetaConfig.h"
#include "service/virtualcurrency/VirtualCurrencyConnectorNative.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include <memory>
#include <string>

namespace mvinternal {

namespace {

// A backend type whose modules are bridge connectors to backend objects of one platform class name.
template <class Manager, class ConnectorNative>
void registerBridgeType(const std::string& backendType, const std::string& platformClassName) {
    // The factory runs later, when a module is built, so it captures its own copy of the class
    // name; a reference would outlive the argument. Each call returns a new object through a raw
    // pointer, which the manager receives.
    Manager::addModuleType(backendType, [platformClassName](const std::string& moduleId, const std::string& type) {
        return new ConnectorNative(moduleId, type, platformClassName);
    });
}

// Unlike the bridge types, the connector takes no platform class name and is the working object
// itself. Its constructor must accept exactly the module id and the type.
template <class Manager, class Connector> void registerInLibraryType(const std::string& backendType) {
    Manager::addModuleType(backendType, [](const std::string& moduleId, const std::string& type) {
        return new Connector(moduleId, type);
    });
}

// A dialog module that keeps its own state around a bridge to the platform's dialog backend.
template <class Wrapper> void registerDialogType(const std::string& backendType, const std::string& platformClassName) {
    mvutil::DialogManager::addModuleType(
        backendType, [platformClassName](const std::string& moduleId, const std::string& type) {
            // The bridge gets the same id and type as the wrapper around it, so both go by one
            // module identity. Ownership moves into the wrapper, whose constructor must therefore
            // take a unique_ptr as its third argument.
            auto backend = std::make_unique<DialogConnectorNative>(moduleId, type, platformClassName);
            return new Wrapper(moduleId, type, std::move(backend));
        });
}

} // namespace

void registerModules() {
    // The clients behind the advertising, offer-wall and analytics backend types are this build's own
    // local layers.
    const char* const plugins[][2] = {
        {"LocalOfferWall", "1.0.0"},         // "supersonic"
        {"LocalRewardedOfferWall", "1.0.0"}, // "sponsorpay"
        {"LocalUsageAnalytics", "1.0.0"},    // "google"
        {"LocalVideoAds", "1.0.0"},          // "adcolony"
        {"AppleServices", ""},
        {"gannet-2.x", "2.2.6"},
        {"Spine", "0.0.0"},
        {"SoundEngine", "0.0.0"},
        {"CoreFramework", "3.0.24"},
    };
    // The loop covers the array whatever its length, so a new row above is enough to register
    // another plugin. Each entry is a heap object handed to the registry and not freed here.
    for (const auto& plugin : plugins) {
        mvutil::PluginRegistry::registerPlugin(new mvutil::PluginRegistryEntry(plugin[0], plugin[1], ""));
    }

    // The two texts serve different sides: the first is the backend type a module is declared
    // with, the second the platform class its connector asks for. Both are plain strings, so the
    // compiler notices no misspelling in either; change one only together with its other users.
    registerBridgeType<mvutil::BillingManager, BillingConnectorNative>("appstore", "BillingBackendAppStore");
    registerBridgeType<mvutil::InterstitialManager, InterstitialConnectorNative>("adcolony",
                                                                                 "InterstitialBackendAdColony");
    // Types are added per manager, so "metaconfig" can be used again for virtual currencies below,
    // where it creates another class.
    registerInLibraryType<mvutil::InterstitialManager, InterstitialBackendMetaConfig>("metaconfig");
    InterstitialBackendAdColony::registerClass();
    InterstitialBackendSponsorpay::registerClass();
    registerBridgeType<mvutil::MoreGamesManager, MoreGamesConnectorNative>("moregames",
                                                                           "MoreGamesBackendRichMoreGames");
    MoreGamesManagerPlatform::registerClasses();
    registerBridgeType<mvutil::AnalyticsManager, AnalyticsConnectorNative>("google", "AnalyticsBackendGoogle");
    AnalyticsBackendGoogle::registerClass();
    // Both dialog types go through the same connector class. They differ in the wrapper, which
    // holds the dialog's own state, and in the platform class behind it.
    registerDialogType<InfoDialogConnector>("info", "DialogBackendInfo");
    registerDialogType<RateMeDialog>("rateme", "DialogBackendRateMe");
    DialogManagerPlatform::registerClasses();
    // The two offer-wall types share one connector class as well, and only the captured class name
    // tells their modules apart. A further offer wall of this kind needs no new connector, just
    // another type name and platform class.
    registerBridgeType<mvutil::VirtualCurrencyManager, VirtualCurrencyConnectorNative>(
        "sponsorpay", "VirtualCurrencyBackendSponsorpay");
    registerBridgeType<mvutil::VirtualCurrencyManager, VirtualCurrencyConnectorNative>(
        "supersonic", "VirtualCurrencyBackendSupersonic");
    registerInLibraryType<mvutil::VirtualCurrencyManager, VirtualCurrencyBackendMetaConfig>("metaconfig");
    VirtualCurrencyBackendSponsorpay::registerClass();
    VirtualCurrencyBackendSupersonic::registerClass();
    registerBridgeType<mvutil::InputManager, InputConnectorNative>("system", "InputBackendSystem");
    InputBackendSystem::registerClass();
    // Its type, "appstore", was added at the top. The two calls may stand apart, because the
    // factory uses the class name only once a module is built.
    BillingBackendAppStore::registerClass();
    registerBridgeType<mvutil::SocialGamingManager, SocialGamingConnectorNative>("gamecenter",
                                                                                 "SocialGamingBackendGameCenter");
    // Online matches through a match store; the launch declares a module of it only when given a store.
    registerBridgeType<mvutil::MultiplayerManager, MultiplayerConnectorNative>(
        mvutil::MultiplayerBackendLocal::kBackendType, mvutil::MultiplayerBackendLocal::kClassName);
}

} // namespace mvinternal
