/*
 * Runs the shop screen: a header with status bar and title, paging arrows, a back button and the
 * scroll layer that holds the offers. initShop() parks the moving parts off their places and hides
 * the list; onEnterTransitionDidFinish() slides and fades them in, and close() plays the reverse
 * before leave() changes the scene. Depending on how it was created, the shop pops back to the
 * scene below or replaces itself with the level selection of its game mode. Controller focus
 * belongs either to the scene's own control handler, which knows the back button, or to the scroll
 * layer. Sheets that the scene had to load itself are recorded and given back in the destructor.
 */
#include "src/menus/ShopScene.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/input/InputManager.h"
#include "service/l10n/Language.h"
#include "src/audio/AudioPause.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneOnlineMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/MenuCorners.h"
#include "src/menus/MenuStatusBarTop.h"
#include "src/menus/ShopScrollLayer.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"
#include "src/util/Resolution.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int kControllerB = 8;

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

// The target is an absolute position in the parent's coordinates. Delays count from the call, so
// moves started together form one staggered timeline.
gannet::GNFiniteTimeAction* waitThenMove(float delay, float duration, const gannet::GNPoint& target) {
    return gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                    gannet::GNMoveTo::create(duration, target));
}

// The cache key is the sheet name plus ".png". A null result is what loadSheets() takes as "not
// loaded yet".
gannet::GNTexture2D* sheetTexture(const SpriteSheetEntry& sheet) {
    return gannet::GNTextureCache::sharedTextureCache()->textureForKey((sheet.name + ".png").c_str());
}

} // namespace

ShopScene* ShopScene::create(int gameMode, int popOnBack) {
    return gannet::gnCreateAutoreleased<ShopScene>(
        [&](ShopScene* scene) { return scene->initShop(gameMode, popOnBack != 0); });
}

ShopScene::~ShopScene() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (mvutil::InputManager* input = mvutil::InputManager::peekSharedInstance()) {
        input->removeDelegate(this, "");
    }
    // The children and the retained parts must go before the texture check below: their sprites
    // hold references, and with those still alive a texture would not count as singly referenced
    // and its sheet would stay loaded.
    removeAllChildrenWithCleanup(true);
    mScrollLayer.reset();
    mHeader.reset();
    mStatusBar.reset();
    mTitle.reset();
    mLeftArrow.reset();
    mRightArrow.reset();
    mBackButton.reset();
    for (const SpriteSheetEntry& sheet : mLoadedSheets) {
        gannet::GNTexture2D* texture = sheetTexture(sheet);
        // A texture still used elsewhere keeps its frames.
        if (texture && texture->isSingleReference()) {
            unloadSpriteSheetEntry(sheet);
        }
    }
}

void ShopScene::loadSheets() {
    // Over the battle the menu and selection sheets are not loaded.
    SpriteSheetGroup sheets = getMenuSpriteSheets();
    for (const SpriteSheetEntry& sheet : getMissionSpriteSheets(resolutionLevel)) {
        sheets.push_back(sheet);
    }
    for (const SpriteSheetEntry& sheet : sheets) {
        // Only sheets loaded by this call are recorded. One that was already cached belongs to
        // someone else, and the destructor must not unload it; a failed load is not recorded
        // either.
        if (!sheetTexture(sheet) && loadSpriteSheetEntry(sheet)) {
            mLoadedSheets.push_back(sheet);
        }
    }
}

bool ShopScene::initShop(int gameMode, bool popOnBack) {
    if (!GNScene::init()) {
        return false;
    }
    mGameMode = gameMode;
    mPopOnBack = popOnBack;
    mControlHandler = ControlHandler::create(0);
    // The sheets have to be in place before the build methods below ask for frames by name.
    loadSheets();
    const gannet::GNSize window = windowSize();
    mScrollLayer = ShopScrollLayer::create(this, window.height - kHeaderHeight);
    if (!mScrollLayer) {
        return false;
    }
    mScrollLayer->setAnchorPoint(gannet::GNPointZero);
    mScrollLayer->setPosition(gannet::GNPointZero);
    // A fade of zero length hides the list at once; it stays hidden until the entry animation
    // fades it in.
    mScrollLayer->fadeOut(0.0f);
    addChild(mScrollLayer.get());
    buildHeader();
    buildCorners();
    buildArrows();
    if (!buildBackButton()) {
        return false;
    }
    // Registered last, so a gold event finds the scene fully built and a failed build leaves
    // before registering.
    GameEventDispatcher::sharedInstance()->addReceiver(this, kGoldSetEvent, 0);
    return true;
}

void ShopScene::buildHeader() {
    const gannet::GNSize window = windowSize();
    mHeader = frameSprite("LSmenuHeader");
    mHeader->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    // With its anchor at the bottom edge, the header waits 20 above the window's top until the
    // entry animation pulls it down.
    mHeader->setPosition(gannet::GNPoint(window.width / 2.0f, window.height + 20.0f));
    const float headerWidth = mHeader->getContentSize().width;
    // The header is stretched to fill the window but not shrunk: 480 wide in a window of 960 gives
    // 2, in a window of 400 it stays at 1 and overhangs 40 on both sides. A zero width falls back
    // to 1 instead of dividing by it.
    mHeader->setScale(headerWidth > 0.0f ? std::max(1.0f, window.width / headerWidth) : 1.0f);
    addChild(mHeader.get());
    gannet::GNSprite* texture = frameSprite("LSmenuHeaderTexture");
    texture->setAnchorPoint(gannet::GNPointZero);
    texture->setPosition(gannet::GNPointZero);
    const float textureWidth = texture->getContentSize().width;
    texture->setScale(textureWidth > 0.0f ? std::max(1.0f, window.width / textureWidth) : 1.0f);
    mHeader->addChild(texture);

    mStatusBar = MenuStatusBarTop::create();
    if (mStatusBar) {
        mStatusBar->setAnchorPoint(gannet::GNPoint(0.5f, 0.65f));
        // The bar's position is in the header's unscaled coordinates. It waits one bar height up
        // and drops to 0 on entry; close() sends it back to the same height.
        mStatusBar->setPosition(gannet::GNPoint(headerWidth / 2.0f, mStatusBar->getContentSize().height));
        mHeader->addChild(mStatusBar.get(), -1);
    }

    mTitle = frameSprite("ShopTitle");
    mTitle->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mTitle->setPosition(gannet::GNPoint(headerWidth / 2.0f, 25.0f));
    mHeader->addChild(mTitle.get());
    if (gannet::GNLabelTTF* name = gannet::GNLabelTTF::create(mvutil::Language::getString("T_SHOP_NAME").c_str(),
                                                              getFontName(0), static_cast<float>(getFontSize(0)))) {
        const gannet::GNSize titleSize = mTitle->getContentSize();
        name->setColor(gannet::gnColor3B{0, 0, 0});
        name->setPosition(gannet::GNPoint(titleSize.width / 2.0f, titleSize.height * 0.6f));
        mTitle->addChild(name);
    }
}

void ShopScene::buildCorners() {
    MenuCorners::addTo(this, 0);
}

void ShopScene::buildArrows() {
    // With a single page both arrows stay null, so code that uses them has to accept that;
    // fadeArrow() and updateArrows() do.
    if (!mScrollLayer->hasMorePages()) {
        return;
    }
    const gannet::GNSize window = windowSize();
    const float y = (window.height - kHeaderHeight) / 2.0f;
    mLeftArrow = frameSprite("LSmenuArrow");
    mLeftArrow->setFlipX(true);
    mLeftArrow->setPosition(gannet::GNPoint(17.0f, y));
    mRightArrow = frameSprite("LSmenuArrow");
    mRightArrow->setPosition(gannet::GNPoint(window.width - 17.0f, y));
    for (gannet::GNSprite* arrow : {mLeftArrow.get(), mRightArrow.get()}) {
        arrow->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        // The arrows start invisible and appear through updateArrows().
        arrow->setOpacity(0);
        addChild(arrow);
    }
}

bool ShopScene::buildBackButton() {
    mBackButton = MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1", "ButtonLeft1Select",
                                           [this](MenuButton* button) { onBackPressed(button); });
    if (!mBackButton) {
        return false;
    }
    const char* icon = mPopOnBack ? "IconBack" : "IconMenu";
    const char* iconPressed = mPopOnBack ? "IconBackPressed" : "IconMenuPressed";
    if (SpriteFrameComponent* look = SpriteFrameComponent::create(mBackButton.get(), 0, icon, iconPressed, icon)) {
        if (gannet::GNSprite* sprite = look->getSprite()) {
            const gannet::GNPoint shift = mPopOnBack ? gannet::GNPoint(-6.0f, 1.5f) : gannet::GNPoint(-5.0f, 0.0f);
            sprite->setPosition(gannet::GNPoint(sprite->getPositionX() + shift.x, sprite->getPositionY() + shift.y));
        }
        mBackButton->addComponent(look);
    }
    // A shop that pops back builds its own background. Otherwise one is put in through
    // setMenuBackground() and passed on to the next scene in leave().
    if (mPopOnBack) {
        if (MenuBackground* background = MenuBackground::create(false, false)) {
            addChild(background, -100);
            mMenuBackground = background;
        }
    }
    const gannet::GNSize window = windowSize();
    mBackButton->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    // The button starts one own width left of the window: at 60 wide it covers -60 to 0, and the
    // entry slides it to x = 0.
    mBackButton->setPosition(gannet::GNPoint(-mBackButton->getContentSize().width, window.height - 31.0f));
    mBackButton->setTouchableWhileLocked(true);
    addChild(mBackButton.get());
    mControlHandler->addNode(mBackButton.get());
    mBackButton->addComponent(ControllerButtonComponent::create(mBackButton.get(), 'a'));
    // This hands the focus from the back button to the list; activateFocus() of this scene is the
    // way back.
    mControlHandler->setButtonCallback(2, [this] { mScrollLayer->activateFocus(); });
    return true;
}

void ShopScene::setMenuBackground(MenuBackground* background) {
    // Setting the current background again must do nothing, or it would be removed with cleanup
    // just before being added back.
    if (!background || background == mMenuBackground) {
        return;
    }
    // Detaching the node from its old parent may drop the last other reference, so it is held
    // until addChild() has taken it.
    gannet::GNRetained<MenuBackground> kept(background);
    if (mMenuBackground) {
        mMenuBackground->removeFromParentAndCleanup(true);
    }
    if (background->getParent()) {
        background->removeFromParentAndCleanup(false);
    }
    addChild(background, -100);
    mMenuBackground = background;
}

// The wait is an action of the scene itself, so its steps may capture this as long as they are
// started here and not on an object that can outlive the scene.
void ShopScene::runLater(float delay, std::function<void()> step) {
    runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delay),
                                                       brisquell::LambdaAction::create(std::move(step))));
}

void ShopScene::onEnter() {
    GNScene::onEnter();
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    // Refreshed on each entry, because the gold may have changed while another scene was in front.
    if (mStatusBar) {
        mStatusBar->refresh();
    }
    analyticsEnterView("ShopScene");
}

void ShopScene::onEnterTransitionDidFinish() {
    SoundSystem* sound = SoundSystem::sharedInstance();
    if (!sound->isMusicPlaying()) {
        sound->playMusic("music_menu", false, 0, 0.0f);
    }
    const gannet::GNSize window = windowSize();
    // Counted from here, the header moves from 0.1 to 0.4 s, the status bar from 0.3 to 0.6 s and
    // the back button from 0.3 to 0.7 s. Starting after the transition keeps these moves from
    // being spent behind the fade.
    mHeader->runAction(waitThenMove(0.1f, 0.3f, gannet::GNPoint(mHeader->getPositionX(), window.height - kHeaderHeight)));
    if (mStatusBar) {
        mStatusBar->runAction(waitThenMove(0.3f, 0.3f, gannet::GNPoint(mStatusBar->getPositionX(), 0.0f)));
    }
    mBackButton->runAction(waitThenMove(0.3f, 0.4f, gannet::GNPoint(0.0f, mBackButton->getPositionY())));
    mScrollLayer->setTouchEnabled(false);
    // The list fades in from 0.4 to 0.7 s and takes touches from 0.4 + 0.5 = 0.9 s, so an offer
    // can't be pressed by touch while it is still appearing.
    runLater(0.4f, [this] {
        mScrollLayer->fadeIn(0.3f);
        runLater(0.5f, [this] { mScrollLayer->setTouchEnabled(true); });
    });
    mvutil::InputManager* input = mvutil::InputManager::sharedInstance();
    input->addDelegate(this, "");
    // With a controller already present the focus goes straight to the list; one plugged in later
    // gets there through onControllerConnected().
    if (!input->getDeviceNamesOfType(0, "").empty()) {
        mScrollLayer->activateFocus();
    }
    GNScene::onEnterTransitionDidFinish();
}

void ShopScene::onExit() {
    GNScene::onExit();
    // Undoes the registrations made on entry. A scene that is pushed over and shown again
    // registers anew, so both sides have to stay paired.
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    if (mvutil::InputManager* input = mvutil::InputManager::peekSharedInstance()) {
        input->removeDelegate(this, "");
    }
    // The offer wall paused the audio when it opened from here.
    resumeAudio();
}

void ShopScene::onBackPressed(MenuButton* button) {
    // The touch button, the back key and the controller all end here. The enabled flag, cleared
    // below, lets only the first press through, so close() and the scene change it schedules run
    // once.
    if (!button || !button->isEnabled()) {
        return;
    }
    mvutil::InputManager* input = mvutil::InputManager::sharedInstance();
    for (const std::string& name : input->getDeviceNames("")) {
        if (mvutil::InputDevice* device = input->getDevice(name, "")) {
            device->reset();
        }
    }
    input->setEnabled(true);
    button->setEnabled(false);
    close();
    // A store request that never got its answer would keep the controller paused.
    if (isInputManagerPaused()) {
        resumeInputManager();
    }
}

// The list and arrows fade from 0 to 0.3 s, the back button leaves from 0.1 to 0.5 s, the status
// bar from 0.3 to 0.6 s and the header from 0.4 to 0.7 s. leave() hangs on the header because it
// finishes last; a longer move elsewhere would be cut off.
void ShopScene::close() {
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_popup_close", 0.3f);
    mScrollLayer->setTouchEnabled(false);
    mScrollLayer->fadeOut(0.3f);
    fadeArrow(mLeftArrow.get(), mLeftArrowState, false);
    fadeArrow(mRightArrow.get(), mRightArrowState, false);
    mBackButton->runAction(waitThenMove(
        0.1f, 0.4f, gannet::GNPoint(-mBackButton->getContentSize().width, mBackButton->getPositionY())));
    if (mStatusBar) {
        mStatusBar->runAction(waitThenMove(
            0.3f, 0.3f, gannet::GNPoint(mStatusBar->getPositionX(), mStatusBar->getContentSize().height)));
    }
    mHeader->runAction(gannet::GNSequence::createWithTwoActions(
        waitThenMove(0.4f, 0.3f, gannet::GNPoint(mHeader->getPositionX(), windowSize().height + 20.0f)),
        brisquell::LambdaAction::create([this] { leave(); })));
}

void ShopScene::leave() {
    if (mPopOnBack) {
        popSceneWithFade(kPopFadeSeconds);
        return;
    }
    // Replacing the scene may release the shop while this method is still running, so a reference
    // is held until it returns.
    gannet::GNRetained<ShopScene> keep(this);
    AbstractLevelSelectionScene* selection = nullptr;
    switch (mGameMode) {
    case 0:
        selection = LevelSelectionSceneSP::create(-1, -1, 0, false);
        break;
    case 1:
        selection = LevelSelectionSceneLocalMP::create(false);
        break;
    case 2:
        selection = LevelSelectionSceneOnlineMP::create(false);
        break;
    default:
        gannet::gnLogError("Assert failed: %s", "Unknown/Unsupported GameMode!");
        // The back button is spent: the main menu is the way out.
        if (MainMenu* menu = MainMenu::create(0, 0, 0)) {
            menu->setMenuBackground(mMenuBackground);
            gannet::GNDirector::sharedDirector()->replaceScene(menu);
        }
        return;
    }
    if (selection) {
        // The background is handed over before the switch, so the next scene can go on with the
        // same one.
        selection->setMenuBackground(mMenuBackground, false);
        gannet::GNDirector::sharedDirector()->replaceScene(selection);
    }
}

// A plain pop would switch without a fade. After popScene() the scene below is the director's next
// one, and it is replaced by a fade that leads into it: with battle and shop stacked, the pop
// selects the battle and the fade then brings it in. With nothing below there is no fade.
void ShopScene::popSceneWithFade(float duration) {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    if (!director->getRunningScene()) {
        gannet::gnLogError("Assert failed: %s", "running scene must not be NULL");
        return;
    }
    director->popScene();
    gannet::GNScene* below = director->getNextScene();
    if (below) {
        director->replaceScene(gannet::GNTransitionFade::create(duration, below));
    }
}

// The state is 1 while fading in, -1 while fading out and 0 when idle. A request in the running
// direction is dropped, so repeated calls during scrolling don't restart the fade; the opposite
// one stops it and takes over. The closing action writes through the captured reference, so state
// must be a field that lives as long as the arrow's actions, not a local.
void ShopScene::fadeArrow(gannet::GNSprite* arrow, int& state, bool in) {
    if (!arrow || state == (in ? 1 : -1)) {
        return;
    }
    state = in ? 1 : -1;
    arrow->stopAllActions();
    arrow->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeTo::create(0.3f, in ? 255 : 0), brisquell::LambdaAction::create([&state] { state = 0; })));
}

void ShopScene::updateArrows(bool hide) {
    if (!mLeftArrow || !mRightArrow) {
        return;
    }
    if (hide) {
        fadeArrow(mLeftArrow.get(), mLeftArrowState, false);
        fadeArrow(mRightArrow.get(), mRightArrowState, false);
        return;
    }
    // Showing only fades arrows in: 0 brings up the right one, 0.5 both, 1 the left one. The arrow
    // at the reached end is left as it is, so it goes away only through a call with hide set.
    const float ratio = mScrollLayer->getScrollRatio();
    if (ratio > 0.0f) {
        fadeArrow(mLeftArrow.get(), mLeftArrowState, true);
    }
    if (ratio < 1.0f) {
        fadeArrow(mRightArrow.get(), mRightArrowState, true);
    }
}

void ShopScene::onItemUnavailable(ShopItem* item) {
    mScrollLayer->removeItemFromNavigation(item);
}

void ShopScene::refreshFocus() {
    mScrollLayer->refreshFocus();
}

// Called to bring the controller focus out of the list and onto the back button.
void ShopScene::activateFocus() {
    mControlHandler->activate();
    mControlHandler->selectButton(mBackButton.get());
}

void ShopScene::keyBackClicked() {
    // An open notification gets the key first; if it takes it, the shop stays.
    if (NotificationManager::sharedInstance()->onBackKey()) {
        return;
    }
    onBackPressed(mBackButton.get());
}

void ShopScene::onButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int button) {
    if (button == kControllerB) {
        keyBackClicked();
    }
}

void ShopScene::onControllerConnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    // The scene's own handler gives up its focus before the list takes it, so the two don't both
    // react to the controller.
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    mScrollLayer->activateFocus();
    PlayerProfile::sharedInstance()->clearNoControllerFlag();
}

void ShopScene::onControllerDisconnected(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/) {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    // Both possible holders of the focus are cleared, since either may have had it when the
    // controller went away.
    mScrollLayer->deactivateFocus();
}

void ShopScene::onGameEvent(Message* message) {
    // The status bar is optional, so a gold change without one is ignored.
    if (message->getId() == kGoldSetEvent && mStatusBar) {
        mStatusBar->refresh();
    }
}

} // namespace kestrelmoor
