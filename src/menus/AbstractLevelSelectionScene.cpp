/*
 * Runs the frame around a level selection: background, header with status bar, rank sprite and two
 * corner buttons, with a level selector or a faction selection in the middle. init builds the
 * moving parts outside the window, onEnter blocks input, and onEnterTransitionDidFinish slides
 * them in and then brings up the middle part. leave plays this backwards and ends in
 * gotoNextScene, which goes by the target leave stored. Battles take another way out:
 * startSavedGame and startNewGame fade straight to a loading scene.
 */
#include "src/menus/AbstractLevelSelectionScene.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/input/InputManager.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/AbstractLevelSelectorNode.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/FactionSelectionNode.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LevelSelectorMP.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuCorners.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/RankSprite.h"
#include "src/menus/ShopScene.h"
#include "src/menus/SpriteSheets.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/util/PauseCounters.h"
#include "src/util/Resolution.h"
#include "src/util/SaveFiles.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace kestrelmoor {

namespace {
constexpr float kBattleFadeSeconds = 1.0f;
constexpr int32_t kSaveSlot = 0;
// Distance from the window's middle to the inner edge of each page arrow: in a window 1024 wide
// the left arrow ends at 335.5 and the right one begins at 688.5.
constexpr float kArrowOffset = 176.5f;
constexpr float kPlatesFadeSeconds = 0.3f;

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

// False when the scene could not be made; the running scene then stays, and callers pass the
// result on.
bool replaceWithFade(gannet::GNScene* scene) {
    if (!scene) {
        return false;
    }
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kBattleFadeSeconds, scene));
    return true;
}

gannet::GNFiniteTimeAction* waitThenMove(float delay, float duration, const gannet::GNPoint& target) {
    return gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                    gannet::GNMoveTo::create(duration, target));
}

// Derives the frame names from the icon's: IconShop gives IconShop, IconShopPressed and IconShop
// again. The offsets shift the sprite from where the component placed it. The result can be null,
// so users of a kept icon test it first.
SpriteFrameComponent* iconOn(MenuButtonSprite* button, const std::string& icon, float dx, float dy) {
    SpriteFrameComponent* look =
        SpriteFrameComponent::create(button, 0, icon.c_str(), (icon + "Pressed").c_str(), icon.c_str());
    if (!look) {
        return nullptr;
    }
    if (gannet::GNSprite* sprite = look->getSprite()) {
        sprite->setPosition(gannet::GNPoint(sprite->getPositionX() + dx, sprite->getPositionY() + dy));
    }
    button->addComponent(look);
    return look;
}
} // namespace

AbstractLevelSelectionScene::~AbstractLevelSelectionScene() {
    // The children go before the sheets, because unloading passes over a texture that something
    // still holds.
    removeAllChildrenWithCleanup(true);
    unloadMissionSheets();
}

void AbstractLevelSelectionScene::loadMissionSheets() {
    for (const SpriteSheetEntry& entry : getMissionSpriteSheets(resolutionLevel)) {
        // A sheet whose texture is already cached, for instance from another scene, is not loaded
        // a second time.
        if (!gannet::GNTextureCache::sharedTextureCache()->textureForKey((entry.name + ".png").c_str())) {
            loadSpriteSheetEntry(entry);
        }
    }
}

void AbstractLevelSelectionScene::unloadMissionSheets() {
    // Asks for the list afresh, so resolutionLevel has to be the same as when the sheets were
    // loaded for both lists to match.
    for (const SpriteSheetEntry& entry : getMissionSpriteSheets(resolutionLevel)) {
        gannet::GNTexture2D* texture =
            gannet::GNTextureCache::sharedTextureCache()->textureForKey((entry.name + ".png").c_str());
        // A texture still used elsewhere keeps its frames.
        if (texture && texture->isSingleReference()) {
            unloadSpriteSheetEntry(entry);
        }
    }
}

bool AbstractLevelSelectionScene::init(int gameMode) {
    if (!GNScene::init()) {
        return false;
    }
    mGameMode = gameMode;
    loadMissionSheets();
    const gannet::GNSize window = windowSize();
    addChild(MenuBackground::create(false, false), 0);

    mHeader = frameSprite("LSmenuHeader");
    mHeader->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    // Anchored at its bottom edge and 20 above the window's top, so the header starts wholly out
    // of sight until the transition ends.
    mHeader->setPosition(gannet::GNPoint(window.width * 0.5f, window.height + 20.0f));
    const float headerWidth = mHeader->getContentSize().width;
    // Stretches the header to the window's width but never shrinks it: a window of 1280 over a
    // header of 1024 gives 1.25, one of 800 gives 1. A width of zero also gives 1, which avoids
    // the division.
    mHeader->setScale(headerWidth > 0.0f ? std::max(window.width / headerWidth, 1.0f) : 1.0f);
    addChild(mHeader.get(), 5);
    gannet::GNSprite* texture = frameSprite("LSmenuHeaderTexture");
    texture->setAnchorPoint(gannet::GNPointZero);
    const float textureWidth = texture->getContentSize().width;
    texture->setScale(textureWidth > 0.0f && window.width / textureWidth > 1.0f ? window.width / textureWidth : 1.0f);
    mHeader->addChild(texture);

    mStatusBar = MenuStatusBarTop::create();
    if (mStatusBar) {
        mStatusBar->setAnchorPoint(gannet::GNPoint(0.5f, 0.65f));
        // In the header's coordinates, since the bar is its child and moves with it. It starts
        // raised by its own height and later slides down to 0.
        mStatusBar->setPosition(gannet::GNPoint(headerWidth * 0.5f, mStatusBar->getContentSize().height));
        mHeader->addChild(mStatusBar.get(), -1);
    }

    MenuCorners::addTo(this, 10);

    mLeftButton = MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1", "ButtonLeft1Select",
                                           [this](MenuButton*) { onLeftButton(); });
    mRightButton = MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select",
                                            [this](MenuButton*) { onRightButton(); });
    if (!mLeftButton || !mRightButton) {
        return false;
    }
    // Both icons sit on the same button and only one should show at a time; showBackIcon swaps
    // them.
    mMenuIcon = iconOn(mLeftButton.get(), "IconMenu", -5.0f, 0.0f);
    mBackIcon = iconOn(mLeftButton.get(), "IconBack", -10.0f, 2.0f);
    if (mBackIcon) {
        mBackIcon->setVisible(false);
    }
    mLeftButton->addComponent(ControllerButtonComponent::create(mLeftButton.get(), 'a'));
    mLeftButton->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    // One button width left of the window, so that its right edge just touches the border. The
    // right button is set up as its mirror image, and slideButtons brings both to the border.
    mLeftButton->setPosition(gannet::GNPoint(-mLeftButton->getContentSize().width, window.height - 31.0f));
    addChild(mLeftButton.get(), 15);
    iconOn(mRightButton.get(), "IconShop", 11.0f, 0.0f);
    mRightButton->addComponent(ControllerButtonComponent::create(mRightButton.get(), 'a'));
    mRightButton->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mRightButton->setPosition(gannet::GNPoint(window.width + mRightButton->getContentSize().width, window.height - 31.0f));
    addChild(mRightButton.get(), 15);
    // Each button is the other's neighbour on both sides, so moving the focus left or right goes
    // back and forth between the two.
    mLeftButton->setLeftNeighbor(mRightButton.get());
    mLeftButton->setRightNeighbor(mRightButton.get());
    mRightButton->setLeftNeighbor(mLeftButton.get());
    mRightButton->setRightNeighbor(mLeftButton.get());
    mControlHandler = ControlHandler::create(0);
    mControlHandler->addNode(mLeftButton.get());
    mControlHandler->addNode(mRightButton.get());
    mControlHandler->selectButton(mRightButton.get());
    return true;
}

bool AbstractLevelSelectionScene::initMultiplayer(int gameMode, bool newBackground) {
    if (!init(gameMode)) {
        return false;
    }
    // With newBackground false, the null makes this call return without a change and the
    // background added by init goes on showing.
    setMenuBackground(nullptr, newBackground);
    LevelSelectorMP* selector = LevelSelectorMP::create(this, getPlateAreaHeight());
    if (!selector) {
        return false;
    }
    selector->setAnchorPoint(gannet::GNPointZero);
    selector->setPosition(gannet::GNPointZero);
    // Made invisible at once, so that showPlates can fade it in after the header has arrived.
    selector->fadeOut(0.0f);
    setSelector(selector);
    return true;
}

float AbstractLevelSelectionScene::getPlateAreaHeight() {
    return windowSize().height - kHeaderHeight;
}

// Takes over a background that may still hang in another scene, or makes a new one with createNew,
// whatever was passed. Null without createNew keeps the present one.
void AbstractLevelSelectionScene::setMenuBackground(MenuBackground* background, bool createNew) {
    if (createNew) {
        background = MenuBackground::create(false, false);
    }
    if (!background) {
        return;
    }
    // Holds the node while it has no parent; taking it out of its old scene could otherwise drop
    // the last reference before it is added here.
    gannet::GNRetained<MenuBackground> kept(background);
    // The current background may be passed in again; it is then only detached and added anew, not
    // cleaned up.
    if (mMenuBackground && mMenuBackground != background) {
        mMenuBackground->removeFromParentAndCleanup(true);
    }
    if (background->getParent()) {
        background->removeFromParentAndCleanup(false);
    }
    addChild(background, 0);
    mMenuBackground = background;
}

void AbstractLevelSelectionScene::setSelector(AbstractLevelSelectorNode* selector) {
    if (mSelector) {
        mSelector->removeFromParentAndCleanup(true);
    }
    mSelector = selector;
    if (selector) {
        addChild(selector, 3);
    }
    // The arrows belong to the selector that is going, so they are dropped in any case and made
    // again only if the new one has several pages.
    for (gannet::GNRetained<gannet::GNSprite>* arrow : {&mLeftArrow, &mRightArrow}) {
        if (*arrow) {
            (*arrow)->removeFromParentAndCleanup(true);
            arrow->reset();
        }
    }
    if (!selector || !selector->hasSeveralPages()) {
        return;
    }
    const gannet::GNSize window = windowSize();
    const float y = (window.height - kHeaderHeight) * 0.5f;
    mLeftArrow = frameSprite("LSmenuArrow");
    mLeftArrow->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mLeftArrow->setPosition(gannet::GNPoint(window.width * 0.5f - kArrowOffset, y));
    mLeftArrow->setFlipX(true);
    mRightArrow = frameSprite("LSmenuArrow");
    mRightArrow->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mRightArrow->setPosition(gannet::GNPoint(window.width * 0.5f + kArrowOffset, y));
    for (gannet::GNSprite* arrow : {mLeftArrow.get(), mRightArrow.get()}) {
        // They start transparent, and updateArrows fades in the ones that lead somewhere.
        arrow->setOpacity(0);
        addChild(arrow, 15);
    }
}

void AbstractLevelSelectionScene::setFactionSelection(FactionSelectionNode* selection) {
    if (mFactionSelection) {
        mFactionSelection->removeFromParentAndCleanup(true);
    }
    mFactionSelection = selection;
    if (selection) {
        addChild(selection, 3);
    }
}

// Repeats without end: one second up to 1.07 and one second back to 1, so a beat lasts two
// seconds. The targets are absolute, which draws a node of another scale to 1.
void AbstractLevelSelectionScene::startPulse(gannet::GNNode* node) {
    node->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(1.0f, 1.07f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(1.0f, 1.0f)))));
}

void AbstractLevelSelectionScene::showPlate(int index, bool openPopup) {
    if (!mSelector) {
        return;
    }
    mSelector->scrollToPage(index, AbstractLevelSelectorNode::kTapSeconds);
    if (openPopup) {
        // An index without a plate only scrolls. The popup is asked for in the same call, not
        // after the scroll has finished.
        if (CampaignBox* plate = mSelector->getPlate(index)) {
            plate->openFirstLevelPopup();
        }
    }
}

bool AbstractLevelSelectionScene::startSavedGame(int levelId) {
    if (!savegameExists(levelId)) {
        return false;
    }
    return replaceWithFade(LoadingSceneGame::createFromSave(levelId, kSaveSlot, mGameMode, false));
}

bool AbstractLevelSelectionScene::startNewGame(int levelId, const GameSetup& setup) {
    // The level's old save is given up as soon as this is called, before the loading scene exists.
    if (savegameExists(levelId)) {
        deleteSavegame(levelId, kSaveSlot);
    }
    return replaceWithFade(LoadingSceneGame::create(levelId, setup, false));
}

void AbstractLevelSelectionScene::setButtonsEnabled(bool enabled) {
    mLeftButton->setEnabled(enabled);
    if (mRightButton) {
        mRightButton->setEnabled(enabled);
    }
}

bool AbstractLevelSelectionScene::isLeftButtonEnabled() const {
    return mLeftButton && mLeftButton->isEnabled();
}

void AbstractLevelSelectionScene::showBackIcon(bool back) {
    if (mMenuIcon) {
        mMenuIcon->setVisible(!back);
    }
    if (mBackIcon) {
        mBackIcon->setVisible(back);
    }
}

bool AbstractLevelSelectionScene::isBackIconShown() const {
    return mBackIcon && mBackIcon->isVisible();
}

// The step runs as an action of this scene. Members it uses can have changed by then, so steps
// test them again.
void AbstractLevelSelectionScene::runLater(float delay, std::function<void()> step) {
    runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                       brisquell::LambdaAction::create(std::move(step))));
}

// state is 1 while the arrow fades in, -1 while it fades out and 0 when idle. A call for the
// direction already running returns, so frequent calls do not restart the fade; one for the
// opposite direction replaces it. An opacity other than 255 counts as fading out.
void AbstractLevelSelectionScene::fadeArrow(gannet::GNSprite* arrow, int& state, uint8_t opacity) {
    const int wanted = opacity == 255 ? 1 : -1;
    if (!arrow || state == wanted) {
        return;
    }
    state = wanted;
    // This also stops the old fade's closing step, which would otherwise set state to 0 in the
    // middle of the new fade.
    arrow->stopAllActions();
    // The closing step keeps a reference to state, so state has to be a member that outlives the
    // action, not a local variable.
    arrow->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(0.2f, opacity),
                                                              brisquell::LambdaAction::create([&state] { state = 0; })));
}

void AbstractLevelSelectionScene::updateArrows(bool hide) {
    if (hide || !mSelector) {
        fadeArrow(mLeftArrow.get(), mLeftArrowState, 0);
        fadeArrow(mRightArrow.get(), mRightArrowState, 0);
        return;
    }
    // At 0 only the right arrow fades in, at 1 only the left, in between both. Nothing fades out
    // here; that takes a call with hide or a missing selector.
    const float ratio = mSelector->getScrollRatio();
    if (ratio > 0.0f) {
        fadeArrow(mLeftArrow.get(), mLeftArrowState, 255);
    }
    if (ratio < 1.0f) {
        fadeArrow(mRightArrow.get(), mRightArrowState, 255);
    }
}

void AbstractLevelSelectionScene::onEnter() {
    GNScene::onEnter();
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::InputManager::sharedInstance()->addDelegate(this, "");
    const gannet::GNSize window = windowSize();
    if (mRankSprite) {
        mRankSprite->removeFromParentAndCleanup(true);
    }
    mRankSprite = RankSprite::create();
    if (mRankSprite) {
        mRankSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
        // The first time it starts above the window and slides in later; on a return to this scene
        // it stands at its final place at once.
        mRankSprite->setPosition(gannet::GNPoint(window.width * 0.5f, mFirstEnter ? window.height : window.height - 85.0f));
        mRankSprite->setScale(0.8f);
        addChild(mRankSprite.get(), 15);
    }
    if (mStatusBar) {
        mStatusBar->refresh();
    }
    // Keeps taps out while everything slides in. With a selector, showPlates schedules the
    // enableInput that ends this.
    blockInput();
}

void AbstractLevelSelectionScene::onEnterTransitionDidFinish() {
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Either track is left playing, so the music does not start over when coming from a scene that
    // already plays it.
    if (!sound->isMusicPlaying("music_main_theme") && !sound->isMusicPlaying("music_menu")) {
        sound->playMusic("music_menu", false, 0, 0.0f);
    }
    sound->playSound("sfx_open_menu");
    const gannet::GNSize window = windowSize();
    mHeader->runAction(waitThenMove(0.1f, 0.3f, gannet::GNPoint(mHeader->getPositionX(), window.height - kHeaderHeight)));
    if (mFirstEnter && mRankSprite) {
        mRankSprite->runAction(waitThenMove(0.1f, 0.3f, gannet::GNPoint(mRankSprite->getPositionX(), window.height - 85.0f)));
    }
    if (mStatusBar) {
        mStatusBar->runAction(waitThenMove(0.3f, 0.3f, gannet::GNPoint(mStatusBar->getPositionX(), 0.0f)));
    }
    slideButtons(true, 0.3f);
    if (mSelector) {
        mSelector->setTouchEnabled(false);
        if (mAutoShowPlates) {
            // The header arrives after 0.1 + 0.3 = 0.4 s, just when the plates begin to fade in.
            // They are done at 0.7 s, as are the buttons, and input opens at 0.4 + 0.5 = 0.9 s.
            runLater(0.4f, [this] { showPlates(); });
        }
    }
    if (mFactionSelection) {
        runLater(0.4f, [this] {
            // Tested again because the selection can be replaced or cleared during the wait.
            if (mFactionSelection) {
                mFactionSelection->show();
            }
        });
        runLater(0.8f, [this] {
            if (mFactionSelection) {
                mFactionSelection->activateControls();
            }
        });
    }
    // Cleared only here, since onEnter and the rank sprite's slide above both depend on it.
    mFirstEnter = false;
    GNScene::onEnterTransitionDidFinish();
}

// The buttons are anchored at their outer edges, so they rest at x 0 and at the window's width,
// and lie one button width further out when hidden.
void AbstractLevelSelectionScene::slideButtons(bool in, float delay) {
    const float leftX = in ? 0.0f : -mLeftButton->getContentSize().width;
    const float rightX = in ? windowSize().width : windowSize().width + mRightButton->getContentSize().width;
    mLeftButton->runAction(waitThenMove(delay, 0.4f, gannet::GNPoint(leftX, mLeftButton->getPositionY())));
    mRightButton->runAction(waitThenMove(delay, 0.4f, gannet::GNPoint(rightX, mRightButton->getPositionY())));
}

void AbstractLevelSelectionScene::onExit() {
    // Undoes the registrations of onEnter; without this both dispatchers would go on calling a
    // scene that is no longer running.
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    GNScene::onExit();
    if (mSelector) {
        releaseCurrentPlate(false);
    } else if (mFactionSelection) {
        mFactionSelection->deactivateControls();
    }
    mControlHandler->deactivate();
}

void AbstractLevelSelectionScene::showPlates() {
    if (!mSelector) {
        return;
    }
    mSelector->fadeIn(kPlatesFadeSeconds);
    // Longer than the fade of 0.3 s, so the plates are fully visible before they can be touched.
    runLater(0.5f, [this] { enableInput(); });
}

void AbstractLevelSelectionScene::enableInput() {
    unblockInput();
    if (mSelector) {
        mSelector->setTouchEnabled(true);
    }
}

void AbstractLevelSelectionScene::hidePlates() {
    if (!mSelector) {
        return;
    }
    // Touch goes first, so the pages cannot be dragged while they fade.
    mSelector->setTouchEnabled(false);
    mSelector->fadeOut(kPlatesFadeSeconds);
}

void AbstractLevelSelectionScene::prepareLeave() {
    if (mSelector) {
        hidePlates();
        updateArrows(true);
    } else if (mFactionSelection) {
        mFactionSelection->hide();
    }
}

// Starts the way out and returns at once; the scene changes when the header is gone. The buttons
// finish at 0.5 s, the status bar at 0.6 s, the rank sprite and the header at 0.7 s.
void AbstractLevelSelectionScene::leave(int target) {
    // Stored now because gotoNextScene reads it only when the animation has ended.
    mExitTarget = target;
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_popup_close", 0.3f);
    prepareLeave();
    // Also the guard against leaving twice: the button and back key handlers call leave only while
    // their button is enabled.
    setButtonsEnabled(false);
    slideButtons(false, 0.1f);
    if (mStatusBar) {
        mStatusBar->runAction(
            waitThenMove(0.3f, 0.3f, gannet::GNPoint(mStatusBar->getPositionX(), mStatusBar->getContentSize().height)));
    }
    const gannet::GNSize window = windowSize();
    if (mRankSprite) {
        mRankSprite->runAction(waitThenMove(0.4f, 0.3f, gannet::GNPoint(mRankSprite->getPositionX(), window.height)));
    }
    // The change of scene hangs on this action, so stopping the header's actions during the way
    // out would leave the player on an empty screen.
    mHeader->runAction(gannet::GNSequence::createWithTwoActions(
        waitThenMove(0.4f, 0.3f, gannet::GNPoint(mHeader->getPositionX(), window.height + 20.0f)),
        brisquell::LambdaAction::create([this] { gotoNextScene(); })));
}

// Hands the background on to the next scene. Another target, or a scene that could not be made,
// changes nothing.
void AbstractLevelSelectionScene::gotoNextScene() {
    gannet::GNScene* next = nullptr;
    if (mExitTarget == kExitShop) {
        ShopScene* shop = ShopScene::create(mGameMode, 0);
        if (shop) {
            shop->setMenuBackground(mMenuBackground);
        }
        next = shop;
    } else if (mExitTarget == kExitMainMenu) {
        MainMenu* menu = MainMenu::create(mGameMode == GameSetup::kOnlineMatch ? 1 : 0, 0, 0);
        if (menu) {
            menu->setMenuBackground(mMenuBackground);
        }
        next = menu;
    }
    if (next) {
        gannet::GNDirector::sharedDirector()->replaceScene(next);
    }
}

// Does nothing without a selector or a current plate, so it can be called in either mode.
void AbstractLevelSelectionScene::releaseCurrentPlate(bool unregisterScene) {
    CampaignBox* plate = mSelector ? mSelector->getCurrentPlate() : nullptr;
    if (plate) {
        plate->stopAnimations();
        plate->releaseInput(unregisterScene);
    }
}

void AbstractLevelSelectionScene::onLeftButton() {
    if (mSelector) {
        releaseCurrentPlate(true);
    } else if (mFactionSelection) {
        mFactionSelection->deactivateControls();
    }
    if (isLeftButtonEnabled()) {
        leave(kExitMainMenu);
    }
}

void AbstractLevelSelectionScene::onRightButton() {
    if (!mRightButton) {
        gannet::gnReportAssert("Invalid state!?");
    }
    if (mSelector) {
        releaseCurrentPlate(true);
    } else if (mFactionSelection) {
        mFactionSelection->deactivateControls();
    }
    // Focus and controller input are given up before leaving; onExit later removes the same
    // delegate again.
    mControlHandler->resetFocus();
    mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
    if (mRightButton && mRightButton->isEnabled()) {
        leave(kExitShop);
    }
}

// The first taker wins: blocked input swallows the key, then a notification may use it, then an
// open popup closes, and only then does the scene leave. With a popup open, one press closes it
// and a later one goes to the main menu.
void AbstractLevelSelectionScene::keyBackClicked() {
    if (isInputBlocked() || NotificationManager::sharedInstance()->onBackKey()) {
        return;
    }
    if (mSelector) {
        CampaignBox* plate = mSelector->getCurrentPlate();
        if (plate && plate->isPopupOpen()) {
            plate->closePopup();
            return;
        }
        releaseCurrentPlate(true);
    }
    if (mFactionSelection) {
        mFactionSelection->deactivateControls();
    }
    if (isLeftButtonEnabled()) {
        leave(kExitMainMenu);
    }
}

void AbstractLevelSelectionScene::onControllerConnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    if (mSelector) {
        mSelector->releasePlates();
    }
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
}

void AbstractLevelSelectionScene::onControllerDisconnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    if (mSelector) {
        mSelector->refreshPlates();
    }
}

void AbstractLevelSelectionScene::onButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/,
                                                  int button) {
    // Button 8 takes the same way as the back key. The focus and the faction controls are reset
    // afterwards even if the key only closed a popup or was swallowed.
    if (button != 8) {
        return;
    }
    keyBackClicked();
    mControlHandler->resetFocus();
    if (mFactionSelection) {
        mFactionSelection->deactivateControls();
    }
}

} // namespace kestrelmoor
