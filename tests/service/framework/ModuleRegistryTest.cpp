// The build's registration: the plugin registry the launch dumps, and what serves each module of this
// game's managers once built (this build has no platform backends, so every module falls back to its
// service's dummy, after the platform class names the backend it could not create).
#include "service/framework/ServiceModules.h"

#include "service/ads/AdManager.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/billing/BillingManager.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/core/PluginRegistry.h"
#include "service/dialog/DialogManager.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/input/InputManager.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/social/SocialGamingManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using testing::ElementsAreArray;

namespace {

class ModuleRegistryTest : public kmtest::ServiceLibraryTest {};

TEST_F(ModuleRegistryTest, ThePluginDumpListsNineEntriesTheCoreFrameworkLast) {
    // The registry is shared by the process, so it is emptied first; otherwise entries registered
    // earlier could add to the nine.
    mvutil::PluginRegistry::clear();
    mvinternal::registerModules();
    kmtest::LogCapture capture;
    mvutil::PluginRegistry::dump();
    const std::string dump = capture.take();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(dump.rfind("Gannet: Dump Plugin Registry: 9\n", 0), 0u) << dump;
    // Ten line ends: the heading and one line for each of the nine entries.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 10);
    // The four lines are searched as one string, so they must stand next to each other in this
    // order.
    EXPECT_NE(dump.find("    gannet-2.x: Version 2.2.6\n    Spine: Version 0.0.0\n    SoundEngine: Version 0.0.0\n"
                        "    CoreFramework: Version 3.0.24\n"),
              std::string::npos)
        << dump;
    // An entry without a version still gets its line, with the space after the colon.
    EXPECT_NE(dump.find("    AppleServices: Version \n"), std::string::npos);
    for (const mvutil::PluginRegistryEntry* entry : mvutil::PluginRegistry::getPlugins()) {
        EXPECT_EQ(entry->getInfoTextKey(), "");
    }
}

// The modules of one manager and the platform backend classes it tried and failed to make, in the order it
// tried them; a module whose backend this build has keeps its backend type.
struct ServedModules {
    const char* manager;
    // The call is put off until the loop below runs it, so that what the manager logs falls into
    // that row's own capture.
    std::function<std::vector<std::string>()> build;
    std::vector<std::string> modules;
    std::vector<std::string> triedClasses;
    // The backend expected of each module in the row, used only while backends is empty. A filled
    // backends replaces it and needs one entry per module, in the order of modules.
    const char* backend = "dummy";
    // Per module, where they differ.
    std::vector<std::string> backends = {};
};

// The returned function holds its own copy of the module names, since the parameter is gone by the
// time it runs. It purges first, so that initModules() works on a newly constructed manager, and
// reads the backends before the second purge, which ends the manager's life.
template <class Manager> std::function<std::vector<std::string>()> builder(std::vector<std::string> modules) {
    return [modules] {
        Manager::purgeSharedInstance();
        Manager* manager = Manager::sharedInstance();
        manager->initModules();
        std::vector<std::string> backends;
        for (const std::string& module : modules) {
            backends.push_back(manager->getModuleBackend(module));
        }
        Manager::purgeSharedInstance();
        return backends;
    };
}

// Each row names its modules twice: the builder asks for them, and the modules field gives the
// number of answers to expect. The two lists have to stay alike. The interstitials row, with six
// modules and no backend of its own, expects "dummy" six times.
TEST_F(ModuleRegistryTest, EveryModuleOfTheGameIsServedItsBridgesAskingForTheirPlatformClasses) {
    const std::vector<ServedModules> managers = {
        {"ads", builder<mvutil::AdManager>({"MyAds"}), {"MyAds"}, {}},
        {"billing", builder<mvutil::BillingManager>({"MyBilling"}), {"MyBilling"}, {}, "appstore"},
        {"cloud", builder<mvutil::CloudStorageManager>({"CloudStoragePlugin"}), {"CloudStoragePlugin"}, {}},
        {"interstitials",
         builder<mvutil::InterstitialManager>({"AdColonyDailyRewardInterstitial", "AdColonyRewardInterstitials",
                                               "DefaultInterstitials", "AdColonyInterstitials", "AdmobInterstitials",
                                               "ChartboostInterstitials"}),
         {"AdColonyDailyRewardInterstitial", "AdColonyRewardInterstitials", "DefaultInterstitials",
          "AdColonyInterstitials", "AdmobInterstitials", "ChartboostInterstitials"},
         {}},
        {"more games", builder<mvutil::MoreGamesManager>({"MoreGames"}), {"MoreGames"}, {}, "moregames"},
        {"expansion files", builder<mvutil::ExpansionFileManager>({"ApkExpansion"}), {"ApkExpansion"}, {}},
        {"multiplayer", builder<mvutil::MultiplayerManager>({"MultiplayerPlugin"}), {"MultiplayerPlugin"}, {}},
        {"analytics", builder<mvutil::AnalyticsManager>({"Analytics"}), {"Analytics"}, {}},
        {"dialogs",
         builder<mvutil::DialogManager>({"InfoDialog", "RateMe", "RemoveAds", "DialogPool"}),
         {"InfoDialog", "RateMe", "RemoveAds", "DialogPool"},
         // The rate-me dialog names no store address in this game's items.
         {"DialogBackendRateMe"},
         "dummy",
         {"info", "dummy", "dummy", "dummy"}},
        {"offer walls",
         builder<mvutil::VirtualCurrencyManager>({"SponsorpayOfferwall", "SuperSonicOfferwall", "Offerwall"}),
         {"SponsorpayOfferwall", "SuperSonicOfferwall", "Offerwall"},
         {}},
        {"input", builder<mvutil::InputManager>({"InputProvider"}), {"InputProvider"}, {}, "system"},
        {"social gaming",
         builder<mvutil::SocialGamingManager>({"SocialGamingPlugin"}),
         {"SocialGamingPlugin"},
         {"SocialGamingBackendGameCenter"}},
    };
    // The group takes the class name alone, up to the first character that is not a letter, digit
    // or underscore.
    const std::regex tried("Error: Failed to create backend (\\w+)");
    for (const ServedModules& served : managers) {
        SCOPED_TRACE(served.manager);
        // A new capture for each row keeps one manager's failed classes out of the next one's
        // list.
        kmtest::LogCapture capture;
        const std::vector<std::string> backends = served.build();
        const std::string log = capture.take();
        // Without a list of its own a row expects its one backend repeated: three modules of the
        // offer walls give three times "dummy". The dialogs bring their own list, as "info" stands
        // beside three dummies.
        EXPECT_EQ(backends, served.backends.empty() ? std::vector<std::string>(served.modules.size(), served.backend)
                                                    : served.backends);
        std::vector<std::string> classes;
        // A default-constructed iterator marks the end. The iterator refers to the log's
        // characters and to the expression without copying them, so both must outlive the loop.
        for (auto match = std::sregex_iterator(log.begin(), log.end(), tried); match != std::sregex_iterator();
             ++match) {
            classes.push_back((*match)[1]);
        }
        // Order and number both count: a class tried twice fails the test, and an empty list means
        // that no creation may have failed.
        EXPECT_THAT(classes, ElementsAreArray(served.triedClasses)) << log;
    }
}

} // namespace
