/*
 * Switches one scene between two states: the faction screen, with no selector set, and the
 * campaigns of a choice, with a selector set. The back handlers tell the states apart by that
 * selector. A choice runs through onFactionChosen, perhaps the tutorial question, then
 * switchToCampaigns, which blocks input, waits for the faction screen to go, builds the selector
 * and slides it in before enableInput. Going back reverses this and uses the kept mFactionChoice
 * to focus the tile the player came from.
 */
#include "src/menus/LevelSelectionSceneSP.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "src/hud/NotificationManager.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/FactionSelectionNode.h"
#include "src/menus/LevelSelectorSP.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"

namespace kestrelmoor {

namespace {
constexpr float kButtonSlideSeconds = 0.4f;
constexpr float kSelectorSlideSeconds = 0.3f;
constexpr float kBattleFadeSeconds = 1.0f;
constexpr float kReturnSeconds = 0.4f;

// Searches the factions one by one for an exact name match. The result is -1 when none matches,
// which showCampaigns treats as no faction and so offers no promotion.
int factionIdNamed(const std::string& name) {
    for (const auto& [id, faction] : FactionData::getAll()) {
        if (faction.name == name) {
            return id;
        }
    }
    return -1;
}
} // namespace

LevelSelectionSceneSP* LevelSelectionSceneSP::create(int campaignToShow, int levelToMark, int factionChoice,
                                                     bool newBackground) {
    return gannet::gnCreateAutoreleased<LevelSelectionSceneSP>([&](LevelSelectionSceneSP* scene) {
        return scene->initScene(campaignToShow, levelToMark, factionChoice, newBackground);
    });
}

bool LevelSelectionSceneSP::initScene(int campaignToShow, int levelToMark, int factionChoice, bool newBackground) {
    if (!init(GameSetup::kSinglePlayer)) {
        return false;
    }
    // Both values must be stored before showCampaigns runs, because it passes mLevelToMark to the
    // selector. A choice given here leaves mSlideFrom at -1, so the selector is placed at its
    // final position, not slid in.
    mCampaignToShow = campaignToShow;
    mLevelToMark = levelToMark;
    setMenuBackground(nullptr, newBackground);
    if (factionChoice != kChoiceNone) {
        mFactionChoice = factionChoice;
        showCampaigns();
    } else {
        showFactionSelection();
    }
    return true;
}

void LevelSelectionSceneSP::onEnter() {
    AbstractLevelSelectionScene::onEnter();
    analyticsEnterView("LevelSelectionSingleplayer");
}

void LevelSelectionSceneSP::showFactionSelection() {
    FactionSelectionNode* selection = FactionSelectionNode::create(
        [this] { onTutorialSelected(); }, [this] { onSecondFactionSelected(); }, [this] { onFirstFactionSelected(); },
        kHeaderHeight, [this] { onContinueClicked(); });
    if (!selection) {
        return;
    }
    selection->setAnchorPoint(gannet::GNPointZero);
    selection->setPosition(gannet::GNPointZero);
    showBackIcon(false);
    // A choice is still set when the player comes back from the campaigns. Its tile gets the
    // focus, then the choice is cleared so that the faction screen starts with none.
    if (mFactionChoice != kChoiceNone) {
        selection->focusTile(mFactionChoice);
        selection->activateControls();
        getControlHandler()->resetFocus();
        mFactionChoice = kChoiceNone;
    }
    setFactionSelection(selection);
}

void LevelSelectionSceneSP::onFirstFactionSelected() {
    onFactionChosen(kChoiceFirstFaction);
}

void LevelSelectionSceneSP::onSecondFactionSelected() {
    onFactionChosen(kChoiceSecondFaction);
}

// Buttons are disabled first so that a second press cannot start another switch while the question
// or the slide is running. With the question pending, the choice is parked in mFactionChoice,
// where the answer callbacks find it.
void LevelSelectionSceneSP::onFactionChosen(int choice) {
    if (FactionSelectionNode* selection = getFactionSelection()) {
        selection->setButtonsEnabled(false);
    }
    if (PlayerProfile::sharedInstance()->isTutorialQuestionPending()) {
        mFactionChoice = choice;
        askTutorialQuestion();
        return;
    }
    // The side is 1 for left and 3 for right, as read by showCampaigns: the first faction's
    // campaigns enter from the left, the second's from the right. The tutorial uses 2, from above.
    switchToCampaigns(choice, choice == kChoiceFirstFaction ? 1 : 3);
}

void LevelSelectionSceneSP::onTutorialSelected() {
    PlayerProfile::sharedInstance()->clearTutorialQuestion();
    switchToCampaigns(kChoiceTutorial, 2);
}

void LevelSelectionSceneSP::switchToCampaigns(int choice, int slideFrom) {
    if (FactionSelectionNode* selection = getFactionSelection()) {
        selection->hide();
    }
    mFactionChoice = choice;
    mSlideFrom = slideFrom;
    // The 0.45 s delay gives the faction screen time to hide before it is removed. The selector
    // then slides for 0.3 s, so input blocked below comes back after about 0.75 s, or later if a
    // campaign has to be scrolled to.
    runLater(kSwitchSeconds, [this] {
        setFactionSelection(nullptr);
        showCampaigns();
        slideSelectorIn();
    });
    slideLeftButtonOutAndIn();
    blockInput();
}

// Moves the button out by its own width, waits, and returns it, 0.4 s each, 1.2 s in total.
// Running actions are stopped first so two slides cannot compete, and the fixed end at x = 0
// restores the place even after an interrupted slide.
void LevelSelectionSceneSP::slideLeftButtonOutAndIn() {
    MenuButtonSprite* button = getLeftButton();
    const float y = button->getPositionY();
    button->stopAllActions();
    button->runAction(gannet::GNSequence::create(
        gannet::GNMoveTo::create(kButtonSlideSeconds, gannet::GNPoint(-button->getContentSize().width, y)),
        gannet::GNDelayTime::create(kButtonSlideSeconds),
        gannet::GNMoveTo::create(kButtonSlideSeconds, gannet::GNPoint(0.0f, y)), nullptr));
}

void LevelSelectionSceneSP::askTutorialQuestion() {
    // The pending mark is cleared before the popup opens, because declining goes back through
    // onFactionChosen, which would otherwise ask again instead of switching to the campaigns.
    PlayerProfile::sharedInstance()->clearTutorialQuestion();
    const std::string& text = mvutil::Language::getString("T_QUESTION_TUTORIAL");
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                                           gannet::GNSize(220.0f, 0.0f), gannet::kGNTextAlignmentCenter);
    Popup* popup = Popup::create(label);
    if (!popup) {
        switchToCampaigns(mFactionChoice, mFactionChoice == kChoiceFirstFaction ? 1 : 3);
        return;
    }
    popup->addQuestionButtons(
        [this] {
            mTutorialQuestion = nullptr;
            // Makes showCampaigns open the first level's popup on plate 0 once the tutorial
            // selector exists, so accepting the question leads straight to a mission card.
            mOpenFirstPopup = true;
            onTutorialSelected();
        },
        [this] {
            mTutorialQuestion = nullptr;
            if (mFactionChoice == kChoiceSecondFaction) {
                onSecondFactionSelected();
            } else {
                onFirstFactionSelected();
            }
        });
    mTutorialQuestion = popup;
    popup->open();
}

void LevelSelectionSceneSP::showCampaigns() {
    const moorshare::SharedData* shared = moorshare::SharedData::sharedInstance();
    int factionId = -1;
    if (mFactionChoice == kChoiceFirstFaction) {
        factionId = factionIdNamed(shared->getArmyData().firstFactionShortName);
    } else if (mFactionChoice == kChoiceSecondFaction) {
        factionId = factionIdNamed(shared->getArmyData().secondFactionShortName);
    }
    const bool promotion = factionId != -1 && !shared->getPlayMoreData().rows.empty();
    LevelSelectorSP* selector = LevelSelectorSP::create(this, mLevelToMark, factionId, promotion, getPlateAreaHeight());
    // The mark is used once: a selector built later, after a trip back to the faction screen, gets
    // -1.
    mLevelToMark = -1;
    if (!selector) {
        return;
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    selector->setAnchorPoint(gannet::GNPointZero);
    // Puts the selector one window size outside the screen on the chosen side. In a window 1024
    // wide, side 3 starts at (1024, 0) and slideSelectorIn moves it to (0, 0). Without a side it
    // sits in place but faded out.
    switch (mSlideFrom) {
    case 3:
        selector->setPosition(gannet::GNPoint(window.width, 0.0f));
        break;
    case 2:
        selector->setPosition(gannet::GNPoint(0.0f, window.height));
        break;
    case 1:
        selector->setPosition(gannet::GNPoint(-window.width, 0.0f));
        break;
    default:
        selector->setPosition(gannet::GNPointZero);
        selector->fadeOut(0.0f);
        break;
    }
    showBackIcon(true);
    setSelector(selector);
    if (mOpenFirstPopup) {
        mOpenFirstPopup = false;
        if (CampaignBox* plate = selector->getPlate(0)) {
            plate->openFirstLevelPopup();
        }
    }
}

// Does nothing when the selector was placed without a side. The neighbouring plates are hidden at
// once so that just the current one is seen sliding; enableInput fades them in again.
void LevelSelectionSceneSP::slideSelectorIn() {
    AbstractLevelSelectorNode* selector = getSelector();
    if (mSlideFrom <= 0 || !selector) {
        return;
    }
    selector->fadeOutOtherPlates(0.0f);
    selector->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNMoveTo::create(kSelectorSlideSeconds, gannet::GNPointZero),
        brisquell::LambdaAction::create([this] { enableInput(); })));
}

void LevelSelectionSceneSP::enableInput() {
    AbstractLevelSelectorNode* selector = getSelector();
    if (selector) {
        selector->fadeInOtherPlates(0.3f);
    }
    // A requested campaign is scrolled to first, and input stays blocked during that second.
    // Clearing mCampaignToShow before the delayed call makes the second pass fall through to the
    // base class instead of scrolling again.
    if (selector && mCampaignToShow > 0 && selector->hasPlateOfCampaign(mCampaignToShow)) {
        selector->scrollToPage(selector->getPageOfCampaign(mCampaignToShow), 1.0f);
        mCampaignToShow = -1;
        runLater(1.0f, [this] { enableInput(); });
        return;
    }
    mCampaignToShow = -1;
    AbstractLevelSelectionScene::enableInput();
}

// Needs a selector, which both callers check. The popup, animations and input of the current plate
// are ended before the plates hide, and the selector is dropped 0.4 s later, when the faction
// screen takes its place.
void LevelSelectionSceneSP::returnToFactionSelection() {
    blockInput();
    if (CampaignBox* plate = getSelector()->getCurrentPlate()) {
        plate->closePopup();
        plate->stopAnimations();
        plate->releaseInput(false);
    }
    hidePlates();
    updateArrows(true);
    runLater(kReturnSeconds, [this] {
        setSelector(nullptr);
        showFactionSelection();
        if (FactionSelectionNode* selection = getFactionSelection()) {
            selection->show();
        }
    });
    slideLeftButtonOutAndIn();
}

void LevelSelectionSceneSP::onLeftButton() {
    if (!isLeftButtonEnabled()) {
        return;
    }
    if (!getSelector()) {
        leave(kExitMainMenu);
        return;
    }
    returnToFactionSelection();
}

// The order decides who gets the key: blocked input swallows it, then a notification may consume
// it, then an open popup closes, and only then does the scene go back. On the faction screen
// mLeaving keeps repeated presses from leaving twice.
void LevelSelectionSceneSP::keyBackClicked() {
    if (isInputBlocked() || NotificationManager::sharedInstance()->onBackKey() || !isLeftButtonEnabled()) {
        return;
    }
    if (!getSelector()) {
        if (!mLeaving) {
            mLeaving = true;
            leave(kExitMainMenu);
        }
        return;
    }
    CampaignBox* plate = getSelector()->getCurrentPlate();
    if (plate && plate->isPopupOpen()) {
        plate->closePopup();
        return;
    }
    returnToFactionSelection();
}

void LevelSelectionSceneSP::startNewGameOf(int levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    // The faction comes from the level's campaign; an unknown level gives -1.
    setup.faction = level ? CampaignData::getFactionId(CampaignData::getById(level->getCampaignId())) : -1;
    if (LoadingSceneGame* loading = LoadingSceneGame::create(levelId, setup, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kBattleFadeSeconds, loading));
    }
}

void LevelSelectionSceneSP::onContinueClicked() {
    gannet::GNLog("LevelSelectionSceneSP::onContinueClicked()");
    if (FactionSelectionNode* selection = getFactionSelection()) {
        selection->hide();
    }
    // A savegame of the last level wins. Otherwise the next level starts if unlocked, else the
    // last one is replayed. If level 12 was last and 13 follows, a save resumes 12; without one,
    // 13 starts when unlocked and 12 when not.
    const int last = PlayerProfile::sharedInstance()->getLastPlayedLevel();
    const int next = last > 0 ? getNextLevelId(last) : -1;
    if (last > 0 && savegameExists(last)) {
        startSavedGame(last);
    } else if (last > 0 && !PlayerProfile::sharedInstance()->isLevelUnlocked(next)) {
        startNewGameOf(last);
    } else if (next > 0) {
        startNewGameOf(next);
    }
}

} // namespace kestrelmoor
