/*
 * Runs the game's start-up as a chain of steps behind a logo, then fades into the first real
 * scene. update() does one step per frame and keeps its place in the LoadingScene state, so the
 * screen can be drawn between the blocking steps. The order matters: texts come before the label
 * that shows one, and level data before openNextScene(), which looks levels up. Configuration
 * values pass through applyConfigurationToProfile(), which limits each number before it reaches
 * the player profile.
 */
#include "src/menus/SplashScene.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNString.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "service/ads/AdManager.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/audio/SoundEngine.h"
#include "service/billing/BillingManager.h"
#include "service/data/GNDictionaryExtensions.h"
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"
#include "service/input/InputManager.h"
#include "service/l10n/Locale.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/Platform.h"
#include "service/social/SocialGamingManager.h"
#include "src/util/Resolution.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerManager.h"
#include "src/level/LevelData.h"
#include "src/menus/MainMenu.h"
#include "src/profile/OnlineGameIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/units/QuestEvents.h"
#include "src/menus/QuestHandler.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/services/PurchaseDelegate.h"
#include "src/util/FontTable.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 2.0f;
// The fade passes through the same white as the layer behind the logo.
const gannet::gnColor3B kWhite{255, 255, 255};

// Steps in running order; kFinished has no case in update(), which then does nothing.
enum Step { kStart = 0, kTexts, kBackends, kSounds, kImages, kData, kSceneSwitch, kFinished };

// What a configuration may set: nothing from outside makes a timer run for years or a weight or reward
// absurd.
constexpr int64_t kTenYearsSeconds = int64_t{10} * 365 * 86400;
constexpr int64_t kTenYearsMinutes = kTenYearsSeconds / 60;
constexpr int64_t kMaximumWeight = 1000;
constexpr int64_t kMaximumGold = 1000000;
// Kept as 16 bits in the player file.
constexpr int64_t kMaximumCount = 32767;

// Negative values become 0 and large ones the maximum: with a maximum of 1000, -3 gives 0 and 5000
// gives 1000. The cast loses nothing because each maximum used here fits in 32 bits; the largest,
// ten years in seconds, is 315360000.
int32_t clamped(int64_t value, int64_t maximum) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, 0), maximum));
}

// Null both for a missing key and for an entry that is not a dictionary, so callers need a single
// test.
gannet::GNDictionary* sectionOf(gannet::GNDictionary* root, const char* key) {
    return dynamic_cast<gannet::GNDictionary*>(root->objectForKey(key));
}

// Hands a present text entry, converted, to the setter.
void readEntry(gannet::GNDictionary* section, const std::string& key, const std::function<void(int64_t)>& set) {
    // A missing entry, or one that is not text, never reaches the setter, and the profile keeps
    // the value it had.
    if (auto* text = dynamic_cast<gannet::GNString*>(section->objectForKey(key))) {
        set(text->intValue());
    }
}

// Copies every text entry of the section.
void readEveryEntry(gannet::GNDictionary* section, const std::function<void(const std::string&, int64_t)>& set) {
    gannet::GNArray* keys = section->allKeys();
    if (!keys) {
        return;
    }
    for (unsigned int i = 0; i < keys->count(); ++i) {
        auto* key = dynamic_cast<gannet::GNString*>(keys->objectAtIndex(i));
        auto* text = key ? dynamic_cast<gannet::GNString*>(section->objectForKey(key->getCString())) : nullptr;
        if (text) {
            set(key->getCString(), text->intValue());
        }
    }
}

// A text shorter than the prefix simply compares as different, so no length check is needed.
bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The game's controller manager (unless the start-up made it already) with the pause button on, then the
// input service's modules: game controllers reach the scenes from here on.
void startControllers() {
    if (!ControllerManager::peekSharedInstance()) {
        ControllerManager::init();
    }
    ControllerManager::sharedInstance()->setPauseButtonEnabled(true);
    mvutil::InputManager::sharedInstance()->initModules();
}

} // namespace

SplashScene* SplashScene::create() {
    return gannet::gnCreateAutoreleased<SplashScene>([](SplashScene* scene) { return scene->init(); });
}

bool SplashScene::init() {
    if (!LoadingScene::init()) {
        return false;
    }
    setSheetsToLoad(getStartupSpriteSheets(resolutionLevel));
    createLayout();
    mStepStart = std::chrono::steady_clock::now();
    return true;
}

// The logo and the label are both optional: the start-up goes on without them. The label begins
// empty because no texts are loaded yet; update() fills it after the kTexts step.
void SplashScene::createLayout() {
    const gannet::GNSize size = gannet::GNDirector::sharedDirector()->getWinSize();
    addChild(gannet::GNLayerColor::create(gannet::gnColor4B{255, 255, 255, 255}, size.width, size.height), -1);
    if (gannet::GNSprite* logo = gannet::GNSprite::create("gfx/menu/mv_logo.png")) {
        logo->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        logo->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.5f));
        logo->setScale(resolutionLevel == 0 && highResolutionScreen ? 0.5f : 1.0f);
        addChild(logo);
        setBackdrop(logo);
    }
    if (gannet::GNLabelTTF* label =
            gannet::GNLabelTTF::create("", getFontName(0), static_cast<float>(getFontSize(10)))) {
        label->setColor(gannet::gnColor3B{0, 0, 0});
        label->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
        label->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.05f));
        addChild(label);
        setLabel(label);
    }
}

// Calls GNScene directly, so anything LoadingScene itself would do on entering is passed over;
// onExit() does the same.
void SplashScene::onEnter() {
    gannet::GNScene::onEnter();
}

void SplashScene::onExit() {
    gannet::GNScene::onExit();
    startupDone = true;
}

// Logs the time since the previous call and restarts the clock, so each line covers its own step.
// The images step logs once, after its last sheet, and so reports the sum over all its frames.
void SplashScene::logStep(const char* tag) {
    const auto now = std::chrono::steady_clock::now();
    gannet::GNLog("time %-20s: %6.2f sec", tag, std::chrono::duration<double>(now - mStepStart).count());
    mStepStart = now;
}

// Compares prefixes exactly, including case. The bare https prefix is 8 characters long and is
// refused for having no host. Each loopback prefix ends in a colon or slash, so a longer host name
// that merely begins with localhost does not match.
bool SplashScene::isAllowedConfigurationAddress(const std::string& address) {
    if (startsWith(address, "https://")) {
        return address.size() > 8;
    }
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                                 "http://[::1]:", "http://[::1]/"}) {
        if (startsWith(address, loopback)) {
            return true;
        }
    }
    return false;
}

// Anything but a dictionary, null included, is ignored. Sections and entries are independent: one
// that is absent leaves its profile value alone, so a partial configuration changes only what it
// names.
void SplashScene::applyConfigurationToProfile(gannet::GNObject* configuration) {
    auto* root = dynamic_cast<gannet::GNDictionary*>(configuration);
    if (!root) {
        return;
    }
    if (gannet::GNDictionary* analytics = sectionOf(root, "analytics")) {
        readEntry(analytics, "popup.interval", [](int64_t days) {
            // The entry is in days and the profile takes seconds. The product is formed in 64 bits
            // before the limit applies: 30 days give 2592000, while 4000 days give 345600000 and
            // are cut to 315360000.
            PlayerProfile::sharedInstance()->setAnalyticsPopupInterval(clamped(days * 86400, kTenYearsSeconds));
        });
    }
    if (gannet::GNDictionary* offerwall = sectionOf(root, "offerwall")) {
        readEveryEntry(offerwall, [](const std::string& key, int64_t weight) {
            PlayerProfile::sharedInstance()->setOfferwallValue(key, clamped(weight, kMaximumWeight));
        });
    }
    if (gannet::GNDictionary* interstitials = sectionOf(root, "interstitial.manager")) {
        readEveryEntry(interstitials, [](const std::string& key, int64_t weight) {
            PlayerProfile::sharedInstance()->setInterstitialManagerValue(key, clamped(weight, kMaximumWeight));
        });
    }
    if (gannet::GNDictionary* interstitial = sectionOf(root, "interstitial")) {
        readEntry(interstitial, "interstitial", [](int64_t seconds) {
            PlayerProfile::sharedInstance()->setInterstitialInterval(clamped(seconds, kTenYearsSeconds));
        });
        readEntry(interstitial, "supersonic.timer", [](int64_t value) {
            PlayerProfile::sharedInstance()->setSupersonicTimer(clamped(value, kTenYearsSeconds));
        });
    }
    if (gannet::GNDictionary* rateMe = sectionOf(root, "rateme")) {
        readEveryEntry(rateMe, [](const std::string& key, int64_t minutes) {
            PlayerProfile::sharedInstance()->setRateMeValue(key, clamped(minutes, kTenYearsMinutes));
        });
    }
    if (gannet::GNDictionary* social = sectionOf(root, "social.gaming")) {
        readEntry(social, "popup.interval", [](int64_t count) {
            PlayerProfile::sharedInstance()->setSocialGamingPopupInterval(clamped(count, kMaximumCount));
        });
    }
    if (gannet::GNDictionary* reward = sectionOf(root, "daily.reward")) {
        // Days count from 1 and are part of the key, reward.amount1 to reward.amount7; a day
        // without an entry keeps its amount.
        for (int32_t day = 1; day <= 7; ++day) {
            readEntry(reward, "reward.amount" + std::to_string(day), [day](int64_t gold) {
                PlayerProfile::sharedInstance()->setDailyRewardAmount(day, clamped(gold, kMaximumGold));
            });
        }
    }
    if (gannet::GNDictionary* like = sectionOf(root, "facebook.like")) {
        readEntry(like, "facebook.timeout", [](int64_t minutes) {
            PlayerProfile::sharedInstance()->setFacebookTimeout(clamped(minutes, kTenYearsMinutes));
        });
    }
}

// Brings up the services, skipping the initialisation of those that already ran theirs. Several
// sharedInstance() calls drop their result and are made only for their effect. The purchase
// delegate is added before availability is requested, so that it is in place for the answer.
void SplashScene::loadBackends() {
    LibraryDelegate::sharedInstance();
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    if (!social->isInitialized()) {
        social->initModules();
    }
    QuestEvents::loadIdentifiers();
    QuestHandler::sharedInstance();
    mvutil::AdManager* ads = mvutil::AdManager::sharedInstance();
    if (!ads->isInitialized()) {
        ads->initModules();
    }
    // Creating the banner glue registers it already; a delegate is never added twice.
    ads->addDelegate(AdBannerManager::sharedInstance(), "");
    startControllers();
    mvutil::BillingManager* billing = mvutil::BillingManager::sharedInstance();
    if (!billing->isInitialized()) {
        billing->initModules();
    }
    billing->addDelegate(PurchaseDelegate::sharedInstance(), "");
    billing->requestInAppPurchaseAvailable("");

    // The packaged values are applied before the remote ones are asked for, so a remote answer
    // handled afterwards has the last word. It comes in through the same applyConfiguration().
    gannet::GNDictionary* packaged = gannet::GNDictionary::createWithContentsOfFile("config.plist");
    applyConfiguration(packaged);
    const std::string address = mvinternal::Platform::getConfigValue(kRemoteConfigurationKey, "");
    if (isAllowedConfigurationAddress(address)) {
        mvutil::GNDictionaryExtensions::requestDictionary(
            address.c_str(), this, static_cast<gannet::SEL_CallFuncO>(&SplashScene::applyConfiguration));
    } else if (!address.empty()) {
        gannet::gnLogError("SplashScene: the remote configuration is not asked for: %s is neither https nor "
                           "this machine",
                           gannet::gnQuotedExcerpt(address).c_str());
    }
    mvinternal::FrameworkWrapper::requestNotificationPermission();
}

// Runs once per start, which is what makes the start count right. The level file has to be read
// here because openNextScene() looks up levels by id.
void SplashScene::loadData() {
    LevelData::loadLevelFile();
    fillOnlineGameIds();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    mvutil::AnalyticsManager::sharedInstance()->enterView("SplashScene", "");
    mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
    engine->setVolume(0, profile->getMusicVolume());
    engine->setVolume(1, profile->getSoundVolume());
    profile->incrementStartCount();
}

// Picks the target by priority: an online level, a battle level, a pending match, then the main
// menu. A negative id means not set, so online 5 with battle 3 opens level 5 as an online match.
void SplashScene::openNextScene() {
    gannet::GNScene* next = nullptr;
    const int levelId = mOnlineLevelId >= 0 ? mOnlineLevelId : mBattleLevelId;
    if (levelId >= 0) {
        // Against the computer or online, on the side of the level's first player record.
        GameSetup setup;
        setup.gameMode = mOnlineLevelId >= 0 ? GameSetup::kOnlineMatch : GameSetup::kSinglePlayer;
        const LevelData* level = LevelData::getLevelById(levelId);
        // For an unknown level, or one without player records, the setup keeps its default
        // faction.
        if (level && !level->getPlayers().empty()) {
            setup.faction = level->getPlayers().front().factionId;
        }
        if (mOnlineLevelId >= 0) {
            // As the level popup sets up an online match: the one match mode, the level's own start gold.
            setup.matchMode = 1;
            setup.startGold = level ? level->getStartGoldDefault() : setup.startGold;
        }
        mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
        if (mOnlineLevelId >= 0 && !multiplayer->getLocalPlayer("")) {
            // The service signs in before it starts the match: both requests run in their order.
            multiplayer->login("");
        }
        next = LoadingSceneGame::create(levelId, setup, false);
    } else if (mvutil::TurnbasedMatch* match = mvutil::MultiplayerManager::sharedInstance()->getPendingMatch("")) {
        next = LoadingSceneGame::createWithMatch(match);
    } else {
        next = MainMenu::create(0, 0, 1);
    }
    if (next) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kFadeSeconds, next, kWhite));
    }
}

// Each case ends by choosing the next state, and the work of that state waits for the next frame.
// This is how the loading text set in kTexts can appear before the slow backends start.
void SplashScene::update(float /*dt*/) {
    switch (getState()) {
    case kStart:
        mStepStart = std::chrono::steady_clock::now();
        setState(kTexts);
        break;
    case kTexts: {
        mvutil::LanguageParserOSXStrings parser;
        mvutil::Language::loadStrings(&parser, "l10n", mvutil::Locale::getCurrentLocale());
        logStep("LOADING_TEXT");
        if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(getLabel())) {
            label->setString(mvutil::Language::getString("T_GAME_LOADING").c_str());
        }
        setState(kBackends);
        break;
    }
    case kBackends:
        loadBackends();
        logStep("LOADING_BACKENDS");
        setState(kSounds);
        break;
    case kSounds:
        SoundSystem::sharedInstance();
        logStep("LOADING_SOUNDS");
        setState(kImages);
        break;
    case kImages:
        // Stays in this state, one call per frame, until loadNextSheet() reports that it is done.
        if (loadNextSheet()) {
            logStep("LOADING_IMAGES");
            setState(kData);
        }
        break;
    case kData:
        loadData();
        logStep("LOADING_DATA");
        setState(kSceneSwitch);
        break;
    case kSceneSwitch:
        openNextScene();
        // The splash can still be updated while the fade runs; leaving kSceneSwitch keeps the next
        // scene from being created twice.
        setState(kFinished);
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
