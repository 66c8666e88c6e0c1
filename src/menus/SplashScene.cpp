#include "src/menus/SplashScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"
#include "service/input/InputManager.h"
#include "service/l10n/Locale.h"
#include "src/app/AppDelegate.h"
#include "src/app/Resolution.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerManager.h"
#include "src/level/LevelData.h"
#include "src/menus/MainMenu.h"
#include "src/profile/OnlineGameIds.h"
#include "src/scenes/GameSetup.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/script/QuestEvents.h"
#include "src/script/QuestHandler.h"

namespace kestrelmoor {

namespace {

constexpr float kFadeSeconds = 2.0f;

enum Step { kStart = 0, kTexts = 1, kSounds = 3, kImages = 4, kData = 5, kSceneSwitch = 6, kFinished = 7 };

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
    addChild(gannet::GNLayerColor::create(
                 gannet::gnColor4B{AppDelegate::kClearRed, AppDelegate::kClearGreen, AppDelegate::kClearBlue, 255}),
             -1);
    setSheetsToLoad(getStartupSpriteSheets(resolutionLevel));
    mStepStart = std::chrono::steady_clock::now();
    return true;
}

void SplashScene::onEnter() {
    gannet::GNScene::onEnter();
}

void SplashScene::onExit() {
    gannet::GNScene::onExit();
    startupDone = true;
}

void SplashScene::logStep(const char* tag) {
    const auto now = std::chrono::steady_clock::now();
    gannet::GNLog("time %-20s: %6.2f sec", tag, std::chrono::duration<double>(now - mStepStart).count());
    mStepStart = now;
}

void SplashScene::openBattle() {
    // Against the computer, on the side of the level's first player record.
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    const LevelData* level = LevelData::getLevelById(mBattleLevelId);
    if (level && !level->getPlayers().empty()) {
        setup.faction = level->getPlayers().front().factionId;
    }
    if (LoadingSceneGame* loading = LoadingSceneGame::create(mBattleLevelId, setup, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(
            gannet::GNTransitionFade::create(kFadeSeconds, loading, gannet::gnColor3B{255, 255, 255}));
    }
}

void SplashScene::openMainMenu() {
    if (MainMenu* menu = MainMenu::create(0, 0, 1)) {
        gannet::GNDirector::sharedDirector()->replaceScene(
            gannet::GNTransitionFade::create(kFadeSeconds, menu, gannet::gnColor3B{255, 255, 255}));
    }
}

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
        setState(kSounds);
        break;
    }
    case kSounds:
        SoundSystem::sharedInstance();
        logStep("LOADING_SOUNDS");
        setState(kImages);
        break;
    case kImages:
        if (loadNextSheet()) {
            logStep("LOADING_IMAGES");
            setState(kData);
        }
        break;
    case kData:
        LevelData::loadLevelFile();
        fillOnlineGameIds();
        QuestEvents::loadIdentifiers();
        QuestHandler::sharedInstance();
        startControllers();
        logStep("LOADING_DATA");
        setState(kSceneSwitch);
        break;
    case kSceneSwitch:
        if (mBattleLevelId >= 0) {
            openBattle();
        } else {
            openMainMenu();
        }
        setState(kFinished);
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
