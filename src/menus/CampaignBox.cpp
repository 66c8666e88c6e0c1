/*
 * Builds one plate, from a campaign or from the shared promotion data, and passes input between
 * the plate, the level popup on it and the scene. After creation, activate and deactivate follow
 * the page changes. In between, onLevelButton opens the popup and fades the level buttons out,
 * onPopupAction starts a battle through the scene or first asks about a restart, and
 * closePopupState fades the buttons in again. mLevelPopup doubles as state: while it is set, no
 * second popup opens and activate gives control to the popup's handler instead of the plate's.
 */
#include "src/menus/CampaignBox.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/level/LevelData.h"
#include "src/menus/AbstractLevelSelectionScene.h"
#include "src/menus/AutoScrollNode.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LevelButton.h"
#include "src/menus/LevelPopup.h"
#include "src/menus/PlayMoreButton.h"
#include "src/menus/Popup.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"
#include "src/util/SaveFiles.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr const char* kPlateFrame = "LSmenuPlate";
constexpr float kTitleTop = 10.0f;
constexpr float kNameInset = 13.0f;
constexpr float kButtonRowExtra = 9.0f;
constexpr float kButtonRowLow = 25.0f;
constexpr float kButtonRowHigh = 48.0f;
constexpr int kLevelsForLowRow = 6;
constexpr int kButtonTouchPriority = 1;
constexpr float kPromotionGapLimit = 10.0f;
constexpr float kPromotionDelayStep = 2.0f;

bool controllerConnected() {
    return mvutil::InputManager::sharedInstance()->hasControllers();
}

gannet::GNLabelTTF* translatedLabel(const std::string& key, int sizeType) {
    const std::string& text = mvutil::Language::getString(key);
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)));
}

// Opacity reaches every descendant that takes one.
void setTreeOpacity(gannet::GNNode* node, uint8_t opacity) {
    gannet::GNArray* children = node->getChildren();
    const uint32_t count = children ? children->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            rgba->setOpacity(opacity);
        }
        // Descends even through a child that takes no opacity itself, since nodes below it may.
        // The value overwrites what a descendant had; it is not multiplied with it.
        setTreeOpacity(child, opacity);
    }
}

} // namespace

// levelToMark names the level whose unlocking the plate shows: its button starts locked and update
// later plays the animation. An id without a button on this plate marks nothing.
CampaignBox* CampaignBox::create(const CampaignData& campaign, AbstractLevelSelectionScene* scene, int levelToMark) {
    return gannet::gnCreateAutoreleased<CampaignBox>(
        [&](CampaignBox* box) { return box->initWithCampaign(campaign, scene, levelToMark); });
}

CampaignBox* CampaignBox::createPromotion(AbstractLevelSelectionScene* scene) {
    return gannet::gnCreateAutoreleased<CampaignBox>([&](CampaignBox* box) { return box->initPromotion(scene); });
}

CampaignBox::~CampaignBox() = default;

// Returns the title sprite because both inits measure it: the button rows are laid out by its
// width.
gannet::GNSprite* CampaignBox::addTitle(const std::string& titleFrame, const std::string& nameKey, bool alwaysScroll) {
    const gannet::GNSize plate = getContentSize();
    gannet::GNSprite* title = frameSprite(titleFrame);
    title->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    title->setPosition(gannet::GNPoint(plate.width * 0.5f, plate.height - kTitleTop));
    addChild(title);

    const gannet::GNSize titleSize = title->getContentSize();
    gannet::GNLabelTTF* name = translatedLabel(nameKey, 11);
    gannet::GNNode* shown = name;
    const float room = titleSize.width - 2.0f * kNameInset;
    // The name keeps 13 free at both ends: on a title 200 wide the room is 174, and a name of 174
    // or more scrolls. Where no scroller can be made, the plain label is shown.
    if (alwaysScroll || name->getContentSize().width >= room) {
        if (AutoScrollNode* scroller = AutoScrollNode::create(gannet::GNSize(room, name->getContentSize().height),
                                                              true, name, gannet::GNPointZero, gannet::GNSizeZero)) {
            shown = scroller;
        }
    }
    shown->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    shown->setPosition(gannet::GNPoint(kNameInset, titleSize.height * 0.55f));
    title->addChild(shown);
    return title;
}

bool CampaignBox::initWithCampaign(const CampaignData& campaign, AbstractLevelSelectionScene* scene, int levelToMark) {
    if (!hasSpriteFrame(kPlateFrame) || !initWithSpriteFrameName(kPlateFrame)) {
        return false;
    }
    mScene = scene;
    mCampaign = campaign;
    mOpenFromStart = campaign.openFromStart;
    const gannet::GNSize plate = getContentSize();

    const std::string titleFrame = std::string("LSCampain") +
                                   (campaign.multiplayer ? std::string("Multiplayer") : getFactionName(campaign.getFactionId()));
    const float titleWidth = addTitle(titleFrame, campaign.nameKey, campaign.multiplayer)->getContentSize().width;

    // The description is a child of the picture, so a campaign without a loaded picture shows no
    // description either.
    if (!campaign.imageFrame.empty() && hasSpriteFrame(campaign.imageFrame)) {
        gannet::GNSprite* picture = frameSprite(campaign.imageFrame);
        picture->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
        picture->setPosition(gannet::GNPoint(plate.width * 0.5f, plate.height * 0.45f));
        addChild(picture);
        const gannet::GNSize pictureSize = picture->getContentSize();
        const std::string& text = mvutil::Language::getString(campaign.descriptionKey);
        gannet::GNLabelTTF* description =
            gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(13)),
                                       gannet::GNSize(pictureSize.width * 0.75f, 0.0f), gannet::kGNTextAlignmentLeft);
        description->setColor(gannet::gnColor3B{76, 76, 76});
        description->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
        description->setPosition(gannet::GNPoint(kNameInset, pictureSize.height * 0.5f));
        picture->addChild(description);
    }
    addLevelButtons(levelToMark, titleWidth);
    setUpControlHandler();
    return true;
}

// While the tutorial question is pending, the pulse is kept for a tutorial level that is the first
// button of the whole scene, which buttonCount 0 tells. Otherwise a level pulses when it is open,
// has no result yet and is not the marked one, which gets its unlock animation instead.
bool CampaignBox::shouldPulse(const LevelButton* button, int buttonCount, int levelToMark) const {
    if (mCampaign.multiplayer) {
        return false;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    const int levelId = button->getLevelId();
    if (profile->isTutorialQuestionPending()) {
        const LevelData* level = LevelData::getLevelById(levelId);
        return buttonCount == 0 && level && level->isTutorial();
    }
    return !button->isLocked() && levelId != levelToMark && !profile->hasLevelResult(levelId);
}

void CampaignBox::addLevelButtons(int levelToMark, float titleWidth) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // A locked campaign locks all its buttons, even that of a level which is open from the start.
    const bool locked = !mOpenFromStart && !profile->isCampaignUnlocked(mCampaign.id);
    const size_t wanted = std::min(mCampaign.levelIds.size(), static_cast<size_t>(kMaxLevelButtons));
    int number = 0;
    for (size_t k = 0; k < wanted; ++k) {
        const int levelId = mCampaign.levelIds[k];
        const LevelData* level = LevelData::getLevelById(levelId);
        if (!level) {
            // A level the table does not know cannot be opened: its button is left out.
            gannet::gnReportAssert("Broken game data?!?");
            continue;
        }
        ++number;
        const int count = mScene ? mScene->getLevelButtonCount() : 0;
        const bool buttonLocked =
            locked || !(level->isUnlockedFromStart() || profile->isLevelUnlocked(levelId));
        LevelButton* button = LevelButton::create(levelId, number, count, buttonLocked,
                                                  [this](MenuButton* pressed) { onLevelButton(pressed); });
        if (!button) {
            continue;
        }
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setTouchPriority(kButtonTouchPriority);
        button->addComponent(ControllerButtonComponent::create(button, 'a'));
        if (!mLevelButtons.empty()) {
            mLevelButtons.back()->setRightNeighbor(button);
            button->setLeftNeighbor(mLevelButtons.back());
        }
        if (shouldPulse(button, count, levelToMark)) {
            button->startPulsing();
        }
        // The marked level is shown locked although the profile may already have it open, so that
        // update has a lock to open. The index counts buttons, not levelIds, and is taken before
        // the push_back below: with two buttons made so far it is 2.
        if (levelId == levelToMark) {
            button->setLocked(true, true);
            mMarkedIndex = static_cast<int>(mLevelButtons.size());
        }
        if (mScene) {
            mScene->incrementLevelButtonCount();
        }
        addChild(button);
        mLevelButtons.push_back(button);
    }

    // Without buttons, front() below would have nothing to return.
    if (mLevelButtons.empty()) {
        return;
    }
    const gannet::GNSize plate = getContentSize();
    const float rowWidth = mLevelButtons.front()->getContentSize().width;
    const auto n = static_cast<float>(mLevelButtons.size());
    // The row holds n buttons and n + 1 equal gaps. With a title 291 wide the row is 300; five
    // buttons of 48 leave 60, so a gap is 10. On a plate 320 wide x starts at 10 + 24 + 10 = 44,
    // the first button's centre, and steps by 58, which puts the third in the middle at 160.
    const float gap = (titleWidth + kButtonRowExtra - n * rowWidth) / (n + 1.0f);
    float x = (plate.width - (titleWidth + kButtonRowExtra)) * 0.5f + rowWidth * 0.5f + gap;
    // The campaign's whole list counts here, not the buttons made: with five levels the row lies
    // at 48, with six it lies at 25 though it still has at most five buttons.
    const float y = static_cast<int>(mCampaign.levelIds.size()) < kLevelsForLowRow ? kButtonRowHigh : kButtonRowLow;
    for (LevelButton* button : mLevelButtons) {
        button->setPosition(gannet::GNPoint(x, y));
        x += rowWidth + gap;
    }
}

// mLevelButtons stays empty on this plate, so the loops over level buttons elsewhere do nothing.
// An entry whose button cannot be made is left out of the row.
bool CampaignBox::initPromotion(AbstractLevelSelectionScene* scene) {
    const moorshare::PlayMoreData& data = moorshare::SharedData::sharedInstance()->getPlayMoreData();
    if (!hasSpriteFrame(data.plateFrame) || !initWithSpriteFrameName(data.plateFrame.c_str())) {
        return false;
    }
    mScene = scene;
    mOpenFromStart = true;
    const gannet::GNSize plate = getContentSize();
    gannet::GNSprite* title = addTitle(data.headlineFrame, data.headlineKey, false);

    for (const moorshare::PlayMoreEntry& entry : data.rows) {
        PlayMoreButton* button = PlayMoreButton::create({entry.logoFrame, entry.plateFrame, entry.storeLink});
        if (!button) {
            continue;
        }
        button->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        button->setTouchPriority(kButtonTouchPriority);
        button->addComponent(ControllerButtonComponent::create(button, 'a'));
        addChild(button);
        mPromotionButtons.push_back(button);
    }
    if (!mPromotionButtons.empty()) {
        const auto n = static_cast<float>(mPromotionButtons.size());
        const float width = mPromotionButtons.front()->getContentSize().width;
        const float titleWidth = title->getContentSize().width;
        // A lone button has no gap to divide: it is centred.
        const float gap = mPromotionButtons.size() > 1 ? std::min((titleWidth - n * width) / (n - 1.0f), kPromotionGapLimit) : 0.0f;
        // The gap is at most 10 and shrinks, even below zero, to keep the row within the title:
        // three buttons of 80 get 10 under a title of 300, but (252 - 240) / 2 = 6 under one of
        // 252. With 10 the step is 90, and on a plate 320 wide the centres lie at 70, 160 and 250.
        const float step = width + gap;
        // The title's lower edge. The buttons are centred at half of it, midway between the title
        // and the bottom of the plate.
        const float titleBottom = title->getPositionY() - title->getContentSize().height * title->getAnchorPoint().y;
        float x = plate.width * 0.5f - step * (n - 1.0f) * 0.5f;
        for (PlayMoreButton* button : mPromotionButtons) {
            button->setPosition(gannet::GNPoint(x, titleBottom * 0.5f));
            x += step;
        }
    }
    setUpControlHandler();
    return true;
}

void CampaignBox::setUpControlHandler() {
    // The bindings are kept for the controller layer; its operations have no effect on this platform.
    mControlHandler = ControlHandler::create(0);
    // Hands control back to the scene. The handler switched off is the popup's while that is
    // shown, otherwise the plate's.
    mControlHandler->setButtonCallback(1, [this] {
        if (mPagedByController) {
            return;
        }
        if (mLevelPopup && mLevelPopup->isShown()) {
            mLevelPopup->getControlHandler()->deactivate();
        } else {
            mControlHandler->deactivate();
        }
        if (mScene) {
            mScene->getControlHandler()->resetFocus();
            mScene->getControlHandler()->activate();
        }
    });
}

void CampaignBox::onEnter() {
    GNSprite::onEnter();
    // With a controller, activate starts the animations of the current page, so a pulse begun
    // while the buttons were built is stopped here.
    if (controllerConnected()) {
        stopAnimations();
    }
    // Once: a scene entered again after a pushed one would otherwise schedule the plate twice.
    if (!mUpdateScheduled) {
        scheduleUpdate();
        mUpdateScheduled = true;
    }
}

void CampaignBox::update(float /*dt*/) {
    // The unlock animation waits until the page is current and fully opaque, so it is not spent on
    // a plate that is still fading in. Clearing mMarkedIndex makes it play once.
    if (mMarkedIndex >= 0 && mActive && getOpacity() == 255 &&
        mMarkedIndex < static_cast<int>(mLevelButtons.size())) {
        mLevelButtons[static_cast<size_t>(mMarkedIndex)]->playUnlockAnimation();
        mMarkedIndex = -1;
    }
}

void CampaignBox::setOpacity(uint8_t opacity) {
    GNSprite::setOpacity(opacity);
    setTreeOpacity(this, opacity);
}

// Locked buttons are neither enabled nor offered to the controller. The button chosen for focus is
// the first open one, or with selectLast the last open one: with levels 1 and 2 open and 3 locked,
// that is 1 or 2.
void CampaignBox::activate(bool selectLast) {
    mActive = true;
    MenuButton* focus = nullptr;
    for (LevelButton* button : mLevelButtons) {
        if (button->isLocked()) {
            continue;
        }
        button->setEnabled(true);
        mControlHandler->addNode(button);
        if (!focus || selectLast) {
            focus = button;
        }
    }
    if (focus) {
        mControlHandler->selectButton(focus);
    }
    if (controllerConnected()) {
        startAnimations();
    }
    // deactivate silences an open popup but keeps it, so on return the popup gets control rather
    // than the buttons beneath it.
    ControlHandler* handler = mLevelPopup ? mLevelPopup->getControlHandler() : mControlHandler.get();
    handler->resetFocus();
    handler->activate();
}

void CampaignBox::deactivate() {
    mActive = false;
    for (LevelButton* button : mLevelButtons) {
        button->setEnabled(false);
        button->onControllerUnselect();
        mControlHandler->removeNode(button);
    }
    // With its level buttons removed the handler should have no focus left; one that remains is
    // reported and the page is deactivated all the same.
    if (mControlHandler->getFocusedNode()) {
        gannet::gnReportAssert("button collection not empty!?");
    }
    mPagedByController = false;
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    if (controllerConnected()) {
        stopAnimations();
    }
    if (mLevelPopup) {
        mLevelPopup->getControlHandler()->resetFocus();
        mLevelPopup->getControlHandler()->deactivate();
    }
}

void CampaignBox::stopAnimations() {
    for (LevelButton* button : mLevelButtons) {
        button->stopFeedback();
    }
    for (PlayMoreButton* button : mPromotionButtons) {
        // Also drops a delayed start from startAnimations that is still waiting, which would
        // otherwise set the button pulsing after the page has stopped.
        button->stopAllActions();
        button->stopPulse();
    }
}

void CampaignBox::startAnimations() {
    const int count = mScene ? mScene->getLevelButtonCount() : 0;
    for (LevelButton* button : mLevelButtons) {
        if (!button->isPulsing() && shouldPulse(button, count, -1)) {
            button->startPulsing();
        }
    }
    const auto n = static_cast<float>(mPromotionButtons.size());
    for (size_t i = 0; i < mPromotionButtons.size(); ++i) {
        PlayMoreButton* button = mPromotionButtons[i];
        // The starts are staggered: of three buttons the first begins at once, the others after 2
        // and 4 seconds, and all are given a pause of 2 * (3 - 1) = 4.
        const float pause = kPromotionDelayStep * (n - 1.0f);
        button->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(kPromotionDelayStep * static_cast<float>(i)),
            brisquell::LambdaAction::create([button, pause] { button->startPulse(pause); })));
    }
}

// button must be a LevelButton, as the cast below is not checked. A press while a popup is held
// still switches the handlers off but opens no second popup.
void CampaignBox::onLevelButton(MenuButton* button) {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    if (mScene) {
        mScene->getControlHandler()->resetFocus();
        mScene->getControlHandler()->deactivate();
    }
    if (mLevelPopup || !button) {
        return;
    }
    const int levelId = static_cast<LevelButton*>(button)->getLevelId();
    const int mode = mScene ? mScene->getGameMode() : 0;
    LevelPopup* popup = LevelPopup::create(levelId, mode, this, [this](int action) { onPopupAction(action); });
    if (!popup) {
        return;
    }
    popup->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    popup->setPosition(gannet::GNPoint(getContentSize().width * 0.5f, 10.0f));
    mLevelPopup = popup;
    popup->show();
    addChild(popup);
    // The buttons are disabled as well as faded, since fading changes how they look, not whether
    // they answer a press.
    for (LevelButton* levelButton : mLevelButtons) {
        levelButton->finishUnlockAnimation();
        levelButton->runAction(gannet::GNFadeTo::create(kButtonFadeSeconds, 0));
        levelButton->setEnabled(false);
    }
}

void CampaignBox::onPopupAction(int action) {
    if (!mLevelPopup) {
        return;
    }
    const int levelId = mLevelPopup->getLevelId();
    const int mode = mScene ? mScene->getGameMode() : 0;
    // A break ends in closePopupState, which drops the popup and brings the buttons back. A return
    // leaves the popup open, as when the restart question is asked or the scene could not start
    // the battle.
    switch (action) {
    case LevelPopup::kActionNewGame:
        // A new game on a level with a savegame is confirmed first, except in mode 2.
        if (mode != 2 && savegameExists(levelId)) {
            openRestartConfirmation(levelId);
            return;
        }
        if (!mScene || !mScene->startNewGame(levelId, mLevelPopup->getGameSetup())) {
            return;
        }
        break;
    case LevelPopup::kActionPlay:
        if (!mScene) {
            return;
        }
        mScene->getControlHandler()->resetFocus();
        mvutil::InputManager::sharedInstance()->removeDelegate(mScene, "");
        // The savegame is tried first; if the scene cannot start it, a new game with the popup's
        // setup takes its place.
        if (!mScene->startSavedGame(levelId) && !mScene->startNewGame(levelId, mLevelPopup->getGameSetup())) {
            return;
        }
        break;
    default:
        break;
    }
    closePopupState();
}

void CampaignBox::fadeLevelButtons(uint8_t opacity, bool enableUnlocked) {
    for (LevelButton* button : mLevelButtons) {
        button->runAction(gannet::GNFadeTo::create(kButtonFadeSeconds, opacity));
        if (enableUnlocked && !button->isLocked()) {
            button->setEnabled(true);
        }
    }
}

void CampaignBox::closePopupState() {
    // While mLevelPopup is set, onLevelButton would refuse to open another. Locked buttons fade in
    // again too but stay disabled.
    mLevelPopup.reset();
    fadeLevelButtons(255, true);
    if (mScene) {
        mScene->getControlHandler()->resetFocus();
        mScene->getControlHandler()->deactivate();
    }
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

void CampaignBox::openRestartConfirmation(int levelId) {
    // Remembered because the answer arrives in a later callback.
    mRestartLevelId = levelId;
    const std::string& text = mvutil::Language::getString("T_MISSION_RESTART_CONFIRM");
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                                           gannet::GNSize(220.0f, 0.0f), gannet::kGNTextAlignmentCenter);
    Popup* popup = Popup::create(label);
    if (!popup) {
        return;
    }
    popup->addQuestionButtons([this] { onRestartConfirmed(); }, [this] { onRestartCancelled(); });
    // The level popup stays open under the question, so its buttons and the scene's are disabled
    // to keep the choice with the question. onRestartCancelled enables them again.
    mLevelPopup->setButtonsEnabled(false);
    if (mScene) {
        mScene->setButtonsEnabled(false);
    }
    mConfirmPopup = popup;
    popup->open();
    mLevelPopup->getControlHandler()->resetFocus();
    if (mScene) {
        mvutil::InputManager::sharedInstance()->addDelegate(mScene, "");
    }
}

void CampaignBox::onRestartConfirmed() {
    mConfirmPopup = nullptr;
    if (!mLevelPopup) {
        return;
    }
    // Copied before closePopupState lets the popup go, because startNewGame below still needs the
    // setup.
    const GameSetup setup = mLevelPopup->getGameSetup();
    mLevelPopup->hide();
    closePopupState();
    if (mScene) {
        mScene->startNewGame(mRestartLevelId, setup);
    }
    releaseInput(false);
}

void CampaignBox::onRestartCancelled() {
    mConfirmPopup = nullptr;
    if (mLevelPopup) {
        mLevelPopup->setButtonsEnabled(true);
    }
    if (mScene) {
        mScene->setButtonsEnabled(true);
    }
    releaseInput(false);
}

bool CampaignBox::isPopupOpen() const {
    return mLevelPopup && mLevelPopup->isShown();
}

// Runs the back action itself, so that the buttons fade in and the handlers change over through
// closePopupState. Does nothing without a popup.
void CampaignBox::closePopup() {
    if (mLevelPopup) {
        mLevelPopup->hide();
        onPopupAction(LevelPopup::kActionBack);
    }
}

void CampaignBox::openFirstLevelPopup() {
    if (isPopupOpen() || mLevelButtons.empty()) {
        return;
    }
    onLevelButton(mLevelButtons.front());
}

// Silences the plate and its popup. With unregisterScene the scene is also taken off the input
// manager; both restart answers pass false and leave it registered.
void CampaignBox::releaseInput(bool unregisterScene) {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    if (mLevelPopup) {
        mLevelPopup->getControlHandler()->resetFocus();
        mLevelPopup->getControlHandler()->deactivate();
    }
    if (unregisterScene && mScene) {
        mvutil::InputManager::sharedInstance()->removeDelegate(mScene, "");
    }
}

} // namespace kestrelmoor
