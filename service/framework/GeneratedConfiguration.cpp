/*
 * Declares the modules of each service manager with their backend types and items, through one
 * apply overload per manager type. Order matters: addModule clears a module's items, and an item
 * for an undeclared module is dropped with a warning, so each declaration comes before its items.
 * All of it must run before initModules, which closes the configuration. Modules that depend on
 * account settings are declared through declareWithAccounts, which can swap their backend type for
 * the dummy.
 */
#include "service/framework/GeneratedConfiguration.h"

#include "gannet/support/GNLog.h"
#include "service/ads/AdManager.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/billing/BillingManager.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/dialog/DialogManager.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/input/InputManager.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/social/SocialGamingManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

namespace {

// An item whose value is one of the build's account settings.
struct AccountItem {
    // The item key the module receives. It may differ from the setting's name: both AdColony
    // modules fill the same zone key from settings of their own.
    const char* key;
    const char* setting;
};

// Declares the module with its backend type and sets its account items. Without every one of its
// settings the module is declared with "dummy" instead, after a warning that names what is missing and
// where it is read from; the values themselves are never logged.
template <class Manager>
void declareWithAccounts(Manager& manager, const std::string& moduleId, const std::string& backendType,
                         const std::vector<AccountItem>& accounts) {
    // Collected first, because the backend type is known only after the last setting was read, and
    // addModule would clear items set before it.
    std::vector<std::pair<std::string, std::string>> items;
    bool complete = true;
    for (const AccountItem& account : accounts) {
        const std::string value = ServiceAccountSettings::get(account.setting);
        if (value.empty()) {
            complete = false;
            gannet::gnLogWarning("Missing %s (environment %s or %s): the module %s runs on its dummy backend",
                                 account.setting, ServiceAccountSettings::getEnvironmentName(account.setting).c_str(),
                                 ServiceAccountSettings::kFileName, moduleId.c_str());
            // Goes on with the rest, so one run warns about each missing setting and not just the
            // first.
            continue;
        }
        items.emplace_back(account.key, value);
    }
    manager.addModule(moduleId, complete ? backendType : std::string("dummy"), kPlatformEvery);
    // Settings that were found are stored even when the module was declared as a dummy.
    for (const auto& item : items) {
        manager.setItemData(moduleId, item.first, item.second, kPlatformEvery);
    }
}

// Sets the pairs in list order, so a later pair with the same key replaces an earlier one. The
// module has to be declared already.
template <class Manager>
void setItems(Manager& manager, const std::string& moduleId,
              const std::vector<std::pair<std::string, std::string>>& items) {
    for (const auto& item : items) {
        manager.setItemData(moduleId, item.first, item.second, kPlatformEvery);
    }
}

} // namespace

void GeneratedConfiguration::apply(mvutil::AdManager& manager) {
    // Unless a type is registered under this name, initModules finds no factory for it and uses
    // the connector from createDefaultModule.
    manager.addModule("MyAds", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::BillingManager& manager) {
    manager.addModule("MyBilling", "appstore", kPlatformEvery);
    std::vector<std::pair<std::string, std::string>> items = {{"appstore.debug.logs", "false"}};
    // Packs count from 1 and item indexes from 0: pack 1 becomes consumable item 0 with the suffix
    // ".gold_pack_01", pack 5 becomes item 4. The fixed "0" in the suffix gives two digits only up
    // to pack 9.
    for (int pack = 1; pack <= 5; ++pack) {
        const std::string suffix = ".gold_pack_0" + std::to_string(pack);
        items.emplace_back("billingmanager.consumable.item." + std::to_string(pack - 1), "com.mv.tidemarmoor" + suffix);
        // The item's full name is part of this key, dots included. That works because the
        // setItemData overload with a module identifier takes the key whole, while the
        // two-argument one would split it at a dot.
        items.emplace_back("billingmanager.map.items.com.mv.tidemarmoor" + suffix,
                           "com.mv.tidemarmoorpremium" + suffix);
    }
    setItems(manager, "MyBilling", items);
}

void GeneratedConfiguration::apply(mvutil::CloudStorageManager& manager) {
    manager.addModule("CloudStoragePlugin", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::InterstitialManager& manager) {
    // Both AdColony modules share the application setting but have separate zone settings. A
    // missing zone turns only its own module into a dummy, a missing application identifier turns
    // both.
    declareWithAccounts(manager, "AdColonyDailyRewardInterstitial", "adcolony",
                        {{"adcolony.application.identifier", "adcolony.application.identifier"},
                         {"adcolony.zone.identifier", "adcolony.zone.identifier.dailyreward"}});
    // Has to follow the declaration, which empties the module's items. The items are set on a
    // dummy fallback too.
    setItems(manager, "AdColonyDailyRewardInterstitial",
             {{"adcolony.use.rewarded.interstitial", "true"}, {"adcolony.debug.logs", "true"}});
    declareWithAccounts(manager, "AdColonyRewardInterstitials", "adcolony",
                        {{"adcolony.application.identifier", "adcolony.application.identifier"},
                         {"adcolony.zone.identifier", "adcolony.zone.identifier.reward"}});
    setItems(manager, "AdColonyRewardInterstitials",
             {{"adcolony.use.rewarded.interstitial", "true"}, {"adcolony.debug.logs", "false"}});
    // The position among these calls has no effect: initModules walks the modules in key order and
    // prepares connectors of type "metaconfig" after the others.
    manager.addModule("DefaultInterstitials", "metaconfig", kPlatformEvery);
    manager.addModule("AdColonyInterstitials", "dummy", kPlatformEvery);
    manager.addModule("AdmobInterstitials", "dummy", kPlatformEvery);
    manager.addModule("ChartboostInterstitials", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::MoreGamesManager& manager) {
    manager.addModule("MoreGames", "moregames", kPlatformEvery);
    manager.setItemData("MoreGames", "moregames.debug.logs", "none", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::ExpansionFileManager& manager) {
    // While this is the manager's only module, a request with an empty identifier reaches it as
    // well.
    manager.addModule("ApkExpansion", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::MultiplayerManager& manager) {
    manager.addModule("MultiplayerPlugin", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::AnalyticsManager& manager) {
    // The single setting decides the backend: without it the module is still declared, so requests
    // find a connector, but as a dummy.
    declareWithAccounts(manager, "Analytics", "google",
                        {{"google.application.identifier", "google.application.identifier"}});
    manager.setItemData("Analytics", "google.debug.logs", "true", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::DialogManager& manager) {
    manager.addModule("InfoDialog", "info", kPlatformEvery);
    manager.setItemData("InfoDialog", "info.debug.logs", "none", kPlatformEvery);
    manager.addModule("RateMe", "rateme", kPlatformEvery);
    manager.setItemData("RateMe", "rateme.debug.logs", "none", kPlatformEvery);
    manager.addModule("RemoveAds", "dummy", kPlatformEvery);
    manager.addModule("DialogPool", "dummy", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::VirtualCurrencyManager& manager) {
    // Needs both settings; with just one of them the module is declared as a dummy.
    declareWithAccounts(manager, "SponsorpayOfferwall", "sponsorpay",
                        {{"sponsorpay.application.identifier", "sponsorpay.application.identifier"},
                         {"sponsorpay.security.token", "sponsorpay.security.token"}});
    setItems(manager, "SponsorpayOfferwall",
             {{"sponsorpay.currency.name", "T_GAME_SLIDER_GOLD"}, {"sponsorpay.debug.logs", "none"}});
    declareWithAccounts(manager, "SuperSonicOfferwall", "supersonic",
                        {{"supersonic.application.identifier", "supersonic.application.identifier"}});
    setItems(manager, "SuperSonicOfferwall",
             {{"supersonic.application.name", "tidemarmoor"},
              {"supersonic.use.local.callbacks", "true"},
              {"supersonic.debug.logs", "none"},
              {"supersonic.debug.testmode", "none"}});
    // The value of "backend.0" is a module identifier, not a backend type, and the weight key
    // begins with the same identifier. Renaming SuperSonicOfferwall therefore means changing its
    // declaration, its items and both entries here. SponsorpayOfferwall is declared above but not
    // listed.
    manager.addModule("Offerwall", "metaconfig", kPlatformEvery);
    setItems(manager, "Offerwall", {{"backend.0", "SuperSonicOfferwall"}, {"SuperSonicOfferwall.weight", "1"}});
}

void GeneratedConfiguration::apply(mvutil::InputManager& manager) {
    manager.addModule("InputProvider", "system", kPlatformEvery);
    // The key prefix here is not the backend type "system", unlike the debug keys of most other
    // modules.
    manager.setItemData("InputProvider", "inputmanager.debug.logs", "none", kPlatformEvery);
}

void GeneratedConfiguration::apply(mvutil::SocialGamingManager& manager) {
    // The step count is kept as text because item values are strings.
    struct Achievement {
        const char* suffix;
        const char* type;
        const char* steps;
    };
    // The position of an entry becomes the index in its item keys, from 0 for "rank.general" to 31
    // for "campaign.us6". Inserting or moving an entry renumbers those after it. Entries of type
    // "default" have one step, the incremental ones more.
    static const Achievement kAchievements[] = {
        {"rank.general", "default", "1"},     {"subMove", "incremental", "500"},
        {"campaign.us1", "default", "1"},     {"campaign.jp1", "default", "1"},
        {"campaign.us2", "default", "1"},     {"campaign.jp2", "default", "1"},
        {"campaign.us3", "default", "1"},     {"campaign.jp3", "default", "1"},
        {"campaign.us4", "default", "1"},     {"campaign.jp4", "default", "1"},
        {"campaign.us5", "default", "1"},     {"campaign.jp5", "default", "1"},
        {"perfectVictory", "default", "1"},   {"aTrap", "default", "1"},
        {"leftBehind", "default", "1"},       {"fundingWar", "incremental", "100000"},
        {"capDepot", "incremental", "30"},    {"chameleon", "incremental", "100"},
        {"collateralDamage", "default", "1"}, {"trapCard", "incremental", "25"},
        {"cappingWire", "incremental", "25"}, {"3rdLaw", "default", "1"},
        {"fleshWound", "incremental", "200"}, {"boom", "incremental", "50"},
        {"kingSkies", "incremental", "50"},   {"bombRain", "incremental", "100"},
        {"sizeMatter", "default", "1"},       {"hitSunk", "incremental", "25"},
        {"cantHide", "incremental", "50"},    {"toShore", "incremental", "75"},
        {"shipOcopter", "default", "1"},      {"campaign.us6", "default", "1"},
    };
    const std::string moduleId = "SocialGamingPlugin";
    // Ends with a dot, so suffixes are appended directly; the leaderboard below uses it too.
    const std::string gamePrefix = "grp.com.mv.tidemarmoorfree.";
    manager.addModule(moduleId, "gamecenter", kPlatformEvery);
    manager.setItemData(moduleId, "gamecenter.debug.logs", "true", kPlatformEvery);
    int index = 0;
    for (const Achievement& achievement : kAchievements) {
        // The index grows once per achievement, and its three items share the key stem. The second
        // entry, "subMove", gives "gamecenter.achievement.1" with ".gameId" set to the prefix plus
        // "subMove", ".type" to "incremental" and ".steps" to "500".
        const std::string key = "gamecenter.achievement." + std::to_string(index++);
        setItems(manager, moduleId,
                 {{key + ".gameId", gamePrefix + achievement.suffix},
                  {key + ".type", achievement.type},
                  {key + ".steps", achievement.steps}});
    }
    // Leaderboards have an index of their own, starting again at 0.
    manager.setItemData(moduleId, "gamecenter.leaderboard.0.gameId", gamePrefix + "lb.xp", kPlatformEvery);
}

} // namespace mvinternal
