/*
 * Builds the pause menu's pages inside one popup and carries out the choice to leave or surrender.
 * Each page swaps the content and adds its own buttons, and mOnMainPage tells onBack whether to
 * close the popup or return to the main page. Leaving runs through confirmExit, which closes the
 * popup, announces the departure and has leaveBattle replace the scene. Surrendering normally
 * closes the popup and sends a surrender message for the active player, then the battle-over
 * event, without replacing the scene here.
 */
#include "src/hud/PausePopup.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/MissionLog.h"
#include "src/hud/PauseOverlay.h"
#include "src/level/LevelData.h"
#include "src/menus/BasicSettingsNode.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/rules/GameSetup.h"
#include "src/hud/MissionManager.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"
#include "src/util/IBattleScene.h"

namespace kestrelmoor {

namespace {

const gannet::gnColor3B kTextColour{80, 70, 40};
constexpr float kSurrenderBoxWidth = 220.0f;
constexpr float kLeaveFadeSeconds = 0.5f;

void link(MenuButton* button, MenuButton* up, MenuButton* down, MenuButton* left, MenuButton* right) {
    button->setUpNeighbor(up);
    button->setDownNeighbor(down);
    button->setLeftNeighbor(left);
    button->setRightNeighbor(right);
}

// The menus' page of a single-player level: 1 for a tutorial, 2 and 3 for the two factions' campaigns.
int pageOfLevel(const LevelData* level) {
    // The tutorial test comes first, so a tutorial gets page 1 whatever its factions. Otherwise
    // the first player's faction decides, and a level with no players or another faction gets page
    // 0.
    if (level->isTutorial()) {
        return 1;
    }
    const std::vector<PlayerSetup>& players = level->getPlayers();
    const std::string faction = players.empty() ? std::string() : getFactionName(players.front().factionId);
    if (faction == "US") {
        return 2;
    }
    return faction == "JP" ? 3 : 0;
}

} // namespace

PausePopup* PausePopup::create(int32_t mode) {
    return gannet::gnCreateAutoreleased<PausePopup>([mode](PausePopup* popup) { return popup->initPause(mode); });
}

bool PausePopup::initPause(int32_t mode) {
    if (!initWithContent(nullptr, kLargeFrame)) {
        return false;
    }
    // Fixed once, when the popup is made: without a running battle, in a tutorial or in local
    // multiplayer the main page has no surrender button.
    IBattleScene* battle = IBattleScene::running();
    mSurrenderAllowed =
        battle && !battle->isTutorial() && battle->getGameMode() != GameSetup::kLocalMultiplayer;
    mBackgroundMode = mode == kOpenedForBackground;
    showMainPage();
    return true;
}

bool PausePopup::isShowingMainPage() const {
    return mOnMainPage;
}

void PausePopup::showMainPage() {
    // While the buttons are still sliding the request is dropped, not postponed: the page and
    // mOnMainPage stay as they are.
    if (areButtonsSliding()) {
        return;
    }
    gannet::GNNode* content = nullptr;
    // The bare title replaces the mission log only if the popup was opened for the background and
    // no mission has started. One started mission is enough to bring the log back.
    if (mBackgroundMode && MissionManager::sharedInstance()->countStartedMissions() == 0) {
        content = gannet::GNNodeRGBA::create();
        const gannet::GNSize size = content->getContentSize();
        const std::string& title = mvutil::Language::getString("T_GAME_PAUSE_MENU");
        if (gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(title.c_str(), getFontName(0), 20.0f)) {
            label->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            label->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * 0.45f));
            content->addChild(label);
        }
    } else {
        content = MissionLog::create(getPieceScale());
    }
    // showSettings added the sliders and the checkbox to the control handler itself, so they are
    // taken out here, before their page is switched away. Otherwise the handler would still list
    // controls of a page no longer shown.
    if (mSettingsPage) {
        for (VolumeSlider* slider : mSettingsPage->getSliders()) {
            getControlHandler()->removeNode(slider);
        }
        getControlHandler()->removeNode(mSettingsPage->getVoicesCheckbox());
    }
    mSettingsPage = nullptr;
    switchContent(content);
    mMainPage = content;
    mOnMainPage = true;

    MenuButton* cancelButton = addLeftButton([this](MenuButton* pressed) { cancel(pressed); }, "IconCancel");
    MenuButton* menu = addRightButton([this](MenuButton* pressed) { showExitConfirmation(pressed); }, "IconMenu");
    MenuButton* settings = addRightButton([this](MenuButton* pressed) { showSettings(pressed); }, "IconSettings");
    MenuButton* surrender =
        mSurrenderAllowed
            ? addRightButton([this](MenuButton* pressed) { showSurrenderConfirmation(pressed); }, "IconSurrender")
            : nullptr;
    animateButtonsIn();
    if (!cancelButton || !menu || !settings) {
        return;
    }
    // Left and right run in a ring through the right-hand buttons: moving right goes from menu to
    // surrender, settings and back to menu, or just between menu and settings when surrender is
    // missing. Up and down lead to cancel, and from cancel to settings.
    link(cancelButton, settings, settings, nullptr, nullptr);
    link(menu, cancelButton, cancelButton, settings, surrender ? surrender : settings);
    link(settings, cancelButton, cancelButton, surrender ? surrender : menu, menu);
    if (surrender) {
        link(surrender, cancelButton, cancelButton, menu, settings);
    }
    getControlHandler()->selectButton(cancelButton);
}

bool PausePopup::onBack() {
    if (PauseOverlay::isShown()) {
        return false;
    }
    // The key counts as used while the popup closes, so a second press does not start another
    // close.
    if (isClosing()) {
        return true;
    }
    if (isShowingMainPage()) {
        close();
    } else {
        showMainPage();
    }
    return true;
}

void PausePopup::showConfirmation(const std::string& text, float boxWidth, MenuButton::Callback onConfirm,
                                  bool focusOnConfirm) {
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(mConfirmationTextSize),
                                   gannet::GNSize(boxWidth, mConfirmationBox.height), gannet::kGNTextAlignmentCenter);
    if (label) {
        label->setColor(kTextColour);
    }
    switchContent(label);
    // From here on onBack, which the cancel button also calls, returns to the main page instead of
    // closing the popup.
    mOnMainPage = false;
    MenuButton* cancelButton = addLeftButton([this](MenuButton*) { onBack(); }, "IconCancel");
    MenuButton* confirm = addRightButton(std::move(onConfirm), "IconConfirm");
    // With two buttons, up and down both lead to the other one. The caller picks the one selected
    // first: confirm for leaving, cancel for surrendering.
    if (cancelButton && confirm) {
        link(cancelButton, confirm, confirm, nullptr, nullptr);
        link(confirm, cancelButton, cancelButton, nullptr, nullptr);
        getControlHandler()->selectButton(focusOnConfirm ? confirm : cancelButton);
    }
    animateButtonsIn();
}

void PausePopup::showExitConfirmation(MenuButton* pressed) {
    if (pressed) {
        pressed->setEnabled(false);
    }
    showConfirmation(mvutil::Language::getString("T_CONFIRM_EXIT"), mConfirmationBox.width,
                     [this](MenuButton* confirmPressed) { confirmExit(confirmPressed); }, true);
}

void PausePopup::showSurrenderConfirmation(MenuButton* pressed) {
    if (pressed) {
        pressed->setEnabled(false);
    }
    IBattleScene* battle = IBattleScene::running();
    const bool online = battle && battle->getGameMode() == GameSetup::kOnlineMatch;
    showConfirmation(mvutil::Language::getString(online ? "T_MULTIPLAYER_FORFEIT_WARNING" : "T_CONFIRM_SURRENDER"),
                     kSurrenderBoxWidth, [this](MenuButton* confirmPressed) { confirmSurrender(confirmPressed); },
                     false);
}

void PausePopup::showSettings(MenuButton* pressed) {
    if (pressed) {
        pressed->setEnabled(false);
    }
    BasicSettingsNode* settings = BasicSettingsNode::create(true);
    mSettingsPage = settings;
    switchContent(settings);
    mOnMainPage = false;
    MenuButton* cancelButton = addLeftButton([this](MenuButton*) { onBack(); }, "IconCancel");
    getControlHandler()->selectButton(cancelButton);
    if (settings && cancelButton) {
        const std::vector<VolumeSlider*> sliders = settings->getSliders();
        std::vector<MenuButton*> buttons(sliders.begin(), sliders.end());
        buttons.push_back(settings->getVoicesCheckbox());
        // Null entries go before the links are made, since the loop below calls methods on each
        // entry.
        buttons.erase(std::remove(buttons.begin(), buttons.end(), nullptr), buttons.end());
        if (!buttons.empty()) {
            cancelButton->setUpNeighbor(buttons.front());
            cancelButton->setLeftNeighbor(buttons.front());
            cancelButton->setRightNeighbor(buttons.back());
            // The controls form a chain, sliders first and checkbox last, with cancel at both
            // ends. With two sliders and the checkbox, moving right from the first slider reaches
            // the second, the checkbox, then cancel.
            for (size_t i = 0; i < buttons.size(); ++i) {
                buttons[i]->setLeftNeighbor(i == 0 ? cancelButton : buttons[i - 1]);
                buttons[i]->setRightNeighbor(i + 1 < buttons.size() ? buttons[i + 1] : cancelButton);
                getControlHandler()->addNode(buttons[i]);
            }
        }
    }
    animateButtonsIn();
}

void PausePopup::closeForGood() {
    // The close sends the popup's one closing message (11); sending it here as well would lower a block
    // that another holder raised.
    close();
}

void PausePopup::confirmExit(MenuButton* pressed) {
    if (pressed) {
        pressed->setEnabled(false);
    }
    // The popup may go with the battle's scene; the steps below still need it.
    const gannet::GNRetained<PausePopup> keep(this);
    closeForGood();
    dispatchMessageNow(kLeaveBattleEvent, 1);
    leaveBattle();
}

void PausePopup::confirmSurrender(MenuButton* pressed) {
    IBattleScene* battle = IBattleScene::running();
    // An online match without a local player has nobody to surrender, so this becomes a plain
    // exit. The test comes before the button is disabled and the popup closed because confirmExit
    // does both itself.
    if (battle && battle->getGameMode() == GameSetup::kOnlineMatch && !battle->getLocalPlayer()) {
        confirmExit(pressed);
        return;
    }
    if (pressed) {
        pressed->setEnabled(false);
    }
    const gannet::GNRetained<PausePopup> keep(this);
    closeForGood();
    SoundSystem::sharedInstance()->playMusicThen("music_game_lost", "music_menu", 0.0f);
    // The cast gives null for an object that is not a Player, and the message then carries null.
    auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    // The message lives on the stack, so a listener must not keep its address beyond the dispatch.
    PlayerMessage surrender(kSurrenderEvent, 0, 0, active);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&surrender);
    dispatchMessageNow(kBattleOverEvent);
}

void PausePopup::leaveBattle() {
    IBattleScene* battle = IBattleScene::running();
    if (!battle) {
        return;
    }
    gannet::GNScene* menus = nullptr;
    switch (battle->getGameMode()) {
    case GameSetup::kOnlineMatch:
        // Progress is saved and the turn submitted only for a match that has not ended, and both
        // happen before the menus are created.
        if (!battle->isOnlineMatchEnded()) {
            battle->saveProfileProgress();
            battle->submitTurnOnLeaving();
        }
        menus = LoadingSceneMenu::createToMainMenu(false, true);
        break;
    case GameSetup::kLocalMultiplayer:
        menus = LoadingSceneMenu::create(LoadingSceneMenu::kMultiplayerLevels, 0, 0, -1);
        break;
    case GameSetup::kSinglePlayer: {
        // A level id that finds nothing still leads to the level menus, with page 0 and campaign
        // 0.
        const LevelData* level = LevelData::getLevelById(battle->getLevelId());
        menus = LoadingSceneMenu::create(LoadingSceneMenu::kSinglePlayerLevels, level ? pageOfLevel(level) : 0,
                                         level ? level->getCampaignId() : 0, -1);
        break;
    }
    default:
        // An unknown mode returns before a menu scene is created, so the battle's scene is not
        // replaced.
        gannet::gnReportAssert("Unknown/Unsupported GameMode!");
        return;
    }
    if (menus) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kLeaveFadeSeconds, menus));
    }
}

} // namespace kestrelmoor
