#include "src/menus/EndScene.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/dialog/DialogManager.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/l10n/Language.h"
#include "src/app/SharedData.h"
#include "src/app/SpriteSheets.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/MissionLog.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/FrameSprite.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/script/MissionManager.h"
#include "src/script/QuestEvents.h"
#include "src/script/ScriptMission.h"
#include "src/services/AchievementReports.h"
#include "src/services/AnalyticsEvents.h"
#include "src/services/FacebookLikeNode.h"
#include "src/sprite/ClipNode.h"
#include "src/sprite/GNPhysicSprite.h"
#include "src/util/PauseCounters.h"
#include "src/util/Ranks.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kestrelmoor {

namespace {

using gannet::GNPoint;
using gannet::GNSize;

constexpr int kPanelZ = 10;
constexpr int kBackgroundZ = 8;
constexpr int kVignetteZ = 9;
constexpr float kPanelMove = 0.4f;
constexpr float kFirstPlateDelay = 2.0f;
constexpr float kNextPlateDelay = 1.3f;
constexpr float kStarPause = 1.3f;
constexpr float kRankPause = 1.75f;
constexpr float kShakeDuration = 0.15f;
constexpr float kButtonTopMargin = 55.0f;
constexpr int kControllerConfirmCode = 97;
constexpr int kControllerBackCode = 8;
constexpr int32_t kTopXp = 127000;
// A tick's delay that means "next frame".
constexpr float kNextFrame = 0.0f;
constexpr float kNoTick = -1.0f;

GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

gannet::GNFiniteTimeAction* call(std::function<void()> function) {
    return brisquell::LambdaAction::create(std::move(function));
}

gannet::GNSequence* sequence(gannet::GNFiniteTimeAction* first, gannet::GNFiniteTimeAction* second,
                             gannet::GNFiniteTimeAction* third = nullptr) {
    return third ? gannet::GNSequence::create(first, second, third, nullptr)
                 : gannet::GNSequence::create(first, second, nullptr);
}

float scaledWidth(const gannet::GNNode* node) {
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}


} // namespace

namespace {

// The end scene's own side buttons answer while the intro holds the input.
MenuButtonSprite* lockedSideButton(bool right, const char* icon, float iconOffset, float iconScale,
                                   MenuButton::Callback callback) {
    MenuButtonSprite* button = EndScene::createSideButton(right, icon, iconOffset, iconScale, std::move(callback));
    if (button) {
        button->setTouchableWhileLocked(true);
    }
    return button;
}

} // namespace

MenuButtonSprite* EndScene::createSideButton(bool right, const char* icon, float iconOffset, float iconScale,
                                             MenuButton::Callback callback) {
    MenuButtonSprite* button =
        right ? MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select", std::move(callback))
              : MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1", "ButtonLeft1Select", std::move(callback));
    if (!button) {
        return nullptr;
    }
    const std::string iconName = icon;
    if (SpriteFrameComponent* look = SpriteFrameComponent::create(button, 0, iconName.c_str(),
                                                                  (iconName + "Pressed").c_str(), iconName.c_str())) {
        if (gannet::GNSprite* sprite = look->getSprite()) {
            sprite->setPositionX(sprite->getPositionX() + iconOffset);
            sprite->setScale(iconScale);
        }
        button->addComponent(look);
    }
    return button;
}

EndScene::~EndScene() {
    if (mvutil::DialogManager* dialogs = mvutil::DialogManager::sharedInstance()) {
        dialogs->removeDelegate(this, "");
    }
    if (gannet::GNDirector* director = gannet::GNDirector::sharedDirector()) {
        if (gannet::GNKeypadDispatcher* keypad = director->getKeypadDispatcher()) {
            keypad->removeDelegate(this);
        }
    }
    stopActionByTag(kPromptActionTag);
    stopCounterSound(mXpCounterSound);
    stopCounterSound(mGoldCounterSound);
    if (mControlHandler) {
        mControlHandler->resetFocus();
        mControlHandler->deactivate();
    }
}

EndScene* EndScene::create(GameScene* gameScene, bool surrendered) {
    return gannet::gnCreateAutoreleased<EndScene>(
        [&](EndScene* scene) { return scene->init(gameScene, surrendered); });
}

bool EndScene::init(GameScene* gameScene, bool surrendered) {
    if (!GNScene::init()) {
        return false;
    }
    mSurrendered = surrendered;
    mLayoutUnit = static_cast<float>(static_cast<int>(windowSize().height * 0.1f));
    settleResult(gameScene);
    // The battle let the menu sheets go; the panels, the insignia and the bullets are drawn from them.
    for (const SpriteSheetEntry& sheet : getMenuSpriteSheets()) {
        loadSpriteSheetEntry(sheet);
    }
    buildPresentation();
    if (!mLost) {
        unlockFollowingLevel();
        PlayerProfile::sharedInstance()->save();
    }
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_close", 0.0f);
    mControlHandler = ControlHandler::create(0);
    if (mControlHandler) {
        addChild(mControlHandler);
        mControlHandler->addNode(mSkipButton.get());
        mControlHandler->selectButton(mSkipButton.get());
        mControlHandler->setButtonCallback(kControllerBackCode, [this] { keyBackClicked(); });
        mControlHandler->commitBindings();
    }
    if (mSkipButton) {
        mSkipButton->addComponent(ControllerButtonComponent::create(mSkipButton.get(), 'a'));
    }
    return true;
}

void EndScene::settleResult(GameScene* gameScene) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    EndResult::Inputs inputs;
    inputs.surrendered = mSurrendered;
    std::map<int32_t, ScriptMission*> missions;
    for (const auto& entry : MissionManager::sharedInstance()->getMissions()) {
        mMissions[entry.first] = entry.second;
        missions[entry.first] = entry.second;
    }
    Player* local = nullptr;
    if (gameScene) {
        mLevelId = gameScene->getLevelId();
        mTutorial = gameScene->isTutorial();
        mGameSetup = *gameScene->getGameSetup();
        inputs.profileXp = gameScene->getProfileXp();
        inputs.profileGold = gameScene->getMatchStartGold();
        inputs.battleXp = gameScene->getXpTotal();
        local = gameScene->getLocalPlayer();
    }
    inputs.tutorial = mTutorial;
    inputs.levelFinishedBefore = profile->hasLevelResult(mLevelId);
    inputs.medalRecorded = profile->hasLevelMedal(mLevelId);
    inputs.scriptMedalReward = MissionManager::sharedInstance()->getMedalReward();
    inputs.matchGold = local ? local->getMatchGold() : 0;
    if (savegameExists(mLevelId)) {
        deleteSavegame(mLevelId, 0);
    }
    mResult = EndResult::compute(inputs, missions);
    mLost = mResult.lost;
    mBattleXp = mResult.replayedTutorial ? 0 : inputs.battleXp;
    for (const int32_t reward : mResult.starRewards) {
        profile->reportGoldEarned(reward);
    }
    trackXpRange(inputs.profileXp, mResult.totalXp);
    if (gameScene) {
        gameScene->storeBattleResult(mResult.totalXp, mResult.savedGold());
    }
    if (!mLost && !inputs.medalRecorded) {
        if (mResult.allMissionsCompleted) {
            profile->setLevelMedal(mLevelId, true);
        } else if (!inputs.levelFinishedBefore) {
            profile->setLevelMedal(mLevelId, false);
        }
    }
    trackSinglePlayerResult(!mLost, mSurrendered, mLevelId, inputs.profileGold, mResult.savedGold());
    reportBattleWonAchievements(gameScene, !mLost);
    QuestEvents::reportMissionWon(!mLost, mResult.allMissionsCompleted, mTutorial);

    mKills = local ? local->getUnitsKilled() : 0;
    mShownXp = inputs.profileXp;
    mShownGold = inputs.profileGold;
    mGoldEarned = mResult.goldEarned;
    mProgress = RankProgress::fromXp(mShownXp);
}

int32_t EndScene::lockedLevelToUnlock(int32_t levelId) {
    const LevelData* level = LevelData::getLevelById(levelId);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (!level || level->isUnlockedFromStart() || profile->isLevelUnlocked(levelId)) {
        return -1;
    }
    return levelId;
}

void EndScene::unlockFollowingLevel() {
    const LevelData* level = LevelData::getLevelById(mLevelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (!campaign) {
        return;
    }
    const std::vector<int>& levels = campaign->levelIds;
    const auto found = std::find(levels.begin(), levels.end(), mLevelId);
    if (found == levels.end()) {
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (found + 1 == levels.end()) {
        const CampaignData* next = CampaignData::getById(campaign->unlocksCampaignId);
        if (!next) {
            return;
        }
        mUnlockedCampaignId = next->id;
        profile->unlockCampaign(next->id);
        if (!next->levelIds.empty()) {
            mUnlockedLevelId = lockedLevelToUnlock(next->levelIds.front());
        }
    } else {
        mUnlockedLevelId = lockedLevelToUnlock(*(found + 1));
    }
    if (mUnlockedLevelId != -1) {
        profile->unlockLevel(mUnlockedLevelId);
    }
}

int32_t EndScene::getPageValue() const {
    if (mTutorial) {
        return 1;
    }
    const moorshare::ArmyData& army = moorshare::SharedData::sharedInstance()->getArmyData();
    const std::string faction = getFactionName(mGameSetup.faction);
    if (!army.firstFactionShortName.empty() && faction == army.firstFactionShortName) {
        return 2;
    }
    if (!army.secondFactionShortName.empty() && faction == army.secondFactionShortName) {
        return 3;
    }
    return 0;
}

void EndScene::onEnter() {
    GNScene::onEnter();
    if (!mEntered) {
        mEntered = true;
        startEntry();
    }
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->getKeypadDispatcher()->addDelegate(this);
    director->getTouchDispatcher()->setMultiTouchEnabled(false);
    mvutil::DialogManager::sharedInstance()->addDelegate(this, "");
    analyticsEnterView("EndSceneSingleplayer");
}

void EndScene::onExit() {
    GNScene::onExit();
    mvutil::DialogManager::sharedInstance()->removeDelegate(this, "");
    gannet::GNDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
    if (mControlHandler) {
        mControlHandler->resetFocus();
        mControlHandler->deactivate();
    }
    stopActionByTag(kPromptActionTag);
}

void EndScene::keyBackClicked() {
    if (NotificationManager::sharedInstance()->onBackKey()) {
        return;
    }
    if (mSkipButton && mSkipButton->isEnabled()) {
        onSkipPressed(mSkipButton.get());
    }
    if (mRightButton && mRightButton->isEnabled()) {
        if (mLost) {
            onRetryPressed(mRightButton.get());
        } else {
            onNextPressed(mRightButton.get());
        }
    }
}

void EndScene::onDialogButtonPressed(const std::string& /*moduleId*/, int /*button*/) {
    resumeInputManager();
}

void EndScene::update(float /*dt*/) {
    const GNSize window = windowSize();
    const GNPoint half(window.width * 0.5f, window.height * 0.5f);
    if (mBgUpper && mTopPanel) {
        mBgUpper->setPosition(mTopPanel->getPosition() - half);
    }
    if (mBgLower && mBottomPanel) {
        mBgLower->setPosition(mBottomPanel->getPosition() - half);
    }
}

void EndScene::disableButtons() {
    for (MenuButtonSprite* button : {mRightButton.get(), mLeftButton.get(), mSkipButton.get()}) {
        if (button) {
            button->setEnabled(false);
        }
    }
    stopActionByTag(kPromptActionTag);
}

void EndScene::onRetryPressed(MenuButton* /*button*/) {
    disableButtons();
    SoundSystem* sound = SoundSystem::sharedInstance();
    if (sound->isMusicPlaying("music_game_won") || sound->isMusicPlaying("music_game_lost")) {
        sound->fadeOutMusic(1.3f);
    }
    if (LoadingSceneGame* loading = LoadingSceneGame::create(mLevelId, mGameSetup, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(1.0f, loading));
    }
}

void EndScene::onNextPressed(MenuButton* button) {
    disableButtons();
    const LevelData* level = LevelData::getLevelById(mLevelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (campaign) {
        const std::vector<int>& levels = campaign->levelIds;
        const auto found = std::find(levels.begin(), levels.end(), mLevelId);
        if (found != levels.end() && found + 1 != levels.end()) {
            GameSetup setup;
            setup.gameMode = mGameSetup.gameMode;
            setup.faction = mGameSetup.faction;
            setup.startGold = mGameSetup.startGold;
            setup.matchMode = 0;
            if (LoadingSceneGame* loading = LoadingSceneGame::create(*(found + 1), setup, false)) {
                gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(1.0f, loading));
            }
            return;
        }
    }
    onMenuPressed(button);
}

void EndScene::onMenuPressed(MenuButton* /*button*/) {
    disableButtons();
    const GNSize window = windowSize();
    runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { returnToMenu(); })));
    const struct {
        gannet::GNNode* panel;
        GNPoint by;
    } moves[] = {{mTopPanel.get(), GNPoint(0.0f, window.height)},
                 {mBottomPanel.get(), GNPoint(0.0f, -window.height)},
                 {mLeftPanel.get(), GNPoint(-window.width, 0.0f)},
                 {mRightPanel.get(), GNPoint(window.width, 0.0f)}};
    for (const auto& move : moves) {
        if (move.panel) {
            move.panel->runAction(gannet::GNMoveBy::create(0.4f, move.by));
        }
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
}

void EndScene::returnToMenu() {
    if (LoadingSceneMenu* loading = LoadingSceneMenu::create(LoadingSceneMenu::kSinglePlayerLevels, getPageValue(), mUnlockedCampaignId,
                                                                 mUnlockedLevelId)) {
        gannet::GNDirector::sharedDirector()->replaceScene(loading);
    }
}

void EndScene::runPostResultPrompt() {
    if (mTutorial || mLost) {
        return;
    }
    if (mvutil::DialogManager::sharedInstance()->requestDialog(0, "DialogPool")) {
        pauseInputManager();
        return;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (!profile->isFacebookLikeDue() || NotificationManager::sharedInstance()->hasNotifications()) {
        return;
    }
    blockInput();
    FacebookLikeNode* content = FacebookLikeNode::create([this] { onLikePopupClosed(); });
    if (Popup* popup = content ? Popup::createLarge(content) : nullptr) {
        popup->open(true);
    } else {
        onLikePopupClosed();
    }
}

void EndScene::onLikePopupClosed() {
    unblockInput();
    PlayerProfile::sharedInstance()->markFacebookLikeOffered();
}

// The presentation.

void EndScene::buildPresentation() {
    buildPanels();
    buildVignette();
    buildInsignia();
    buildBullets();
    buildPlates();
    buildButtons();
    buildCurrencyBar();
}

void EndScene::buildPanels() {
    const GNSize window = windowSize();
    const GNPoint rest[] = {GNPoint(window.width, window.height * 0.85f),
                            GNPoint(window.width, window.height * 0.85f + 1.0f), GNPoint(window.width, window.height),
                            GNPoint(window.width, window.height)};
    gannet::GNRetained<gannet::GNNode>* panels[] = {&mTopPanel, &mBottomPanel, &mLeftPanel, &mRightPanel};
    for (int i = 0; i < 4; ++i) {
        gannet::GNNode* panel = gannet::GNNode::create();
        panel->setContentSize(window);
        panel->setAnchorPoint(GNPoint(0.5f, 0.5f));
        panel->setPosition(rest[i]);
        addChild(panel, kPanelZ);
        *panels[i] = panel;
    }
    mBgUpper = frameSprite("menuBackgroundMiddleUpper");
    mBgUpper->setAnchorPoint(GNPoint(0.5f, 0.0f));
    mBgLower = frameSprite("menuBackgroundMiddleLower");
    mBgLower->setAnchorPoint(GNPoint(0.5f, 1.0f));
    mBgLeft = frameSprite("menuBackgroundright");
    mBgLeft->setFlipX(true);
    mBgLeft->setAnchorPoint(GNPoint(1.0f, 0.5f));
    mBgRight = frameSprite("menuBackgroundright");
    mBgRight->setAnchorPoint(GNPoint(0.0f, 0.5f));
    const float upperWidth = mBgUpper->getContentSize().width;
    const float sideWidth = mBgRight->getContentSize().width;
    const float sideScale = sideWidth > 0.0f ? std::max(1.0f, (window.width - upperWidth) / 2.0f / sideWidth) : 1.0f;
    mBgLeft->setScale(sideScale);
    mBgRight->setScale(sideScale);
    mBgLeft->setPosition(GNPoint(-upperWidth / 2.0f, 0.0f));
    mBgRight->setPosition(GNPoint(upperWidth / 2.0f, 0.0f));
    for (gannet::GNSprite* piece : {mBgUpper.get(), mBgLower.get(), mBgLeft.get(), mBgRight.get()}) {
        addChild(piece, kBackgroundZ);
    }
    update(0.0f);
}

void EndScene::buildVignette() {
    const GNSize window = windowSize();
    const struct {
        GNPoint anchor;
        bool flipX;
        bool flipY;
    } quarters[] = {{GNPoint(0.0f, 1.0f), true, true},
                    {GNPoint(1.0f, 1.0f), false, true},
                    {GNPoint(0.0f, 0.0f), true, false},
                    {GNPoint(1.0f, 0.0f), false, false}};
    for (const auto& quarter : quarters) {
        gannet::GNSprite* gradient = frameSprite("menuGradient");
        const GNSize size = gradient->getContentSize();
        if (size.width > 0.0f && size.height > 0.0f) {
            gradient->setScaleX(window.width / 2.0f / size.width);
            gradient->setScaleY(window.height / 2.0f / size.height);
        }
        gradient->setFlipX(quarter.flipX);
        gradient->setFlipY(quarter.flipY);
        gradient->setAnchorPoint(quarter.anchor);
        gradient->setPosition(GNPoint(window.width / 2.0f, window.height / 2.0f));
        gradient->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
        gradient->setOpacity(0);
        addChild(gradient, kVignetteZ);
        mVignette.emplace_back(gradient);
    }
}

GNPoint EndScene::insigniaPlace() const {
    const float height = mInsignia ? mInsignia->getContentSize().height : 0.0f;
    return GNPoint(0.0f, windowSize().height * 0.6f - 0.25f * mLayoutUnit - height / 2.0f);
}

void EndScene::addInsigniaStars(gannet::GNSprite* insignia, int32_t stars, int32_t rank) {
    const float s = insignia->getContentSize().width * insignia->getScale() / 628.0f;
    for (int32_t i = 0; i <= stars; ++i) {
        gannet::GNSprite* star = frameSprite(getRankStarFrameName(rank));
        star->setPosition(GNPoint((216.0f + 49.5f * static_cast<float>(i)) * s, 101.0f * s));
        insignia->addChild(star);
    }
}

void EndScene::buildInsignia() {
    mInsignia = frameSprite(kRankNames[std::clamp(mProgress.rank, 0, kRankCount - 1)]);
    mInsignia->setPosition(insigniaPlace());
    addInsigniaStars(mInsignia.get(), mProgress.star, mProgress.rank);
    mTopPanel->addChild(mInsignia.get(), 3);
}

GNPoint EndScene::bulletPlace(int32_t index) const {
    return GNPoint((-6.75f + 0.675f * static_cast<float>(index)) * mBulletSize.width, 1.25f * mLayoutUnit);
}

int32_t EndScene::bulletTarget() const {
    const int64_t span = int64_t{mProgress.nextStarXp} - mProgress.starFloorXp;
    if (span <= 0) {
        return kBulletCount;
    }
    const double share = static_cast<double>(int64_t{mShownXp} - mProgress.starFloorXp) / static_cast<double>(span);
    return static_cast<int32_t>(std::clamp(share * kBulletCount + 0.5, 0.0, static_cast<double>(kBulletCount)));
}

void EndScene::buildBullets() {
    const GNSize window = windowSize();
    for (int32_t i = 0; i < kBulletCount; ++i) {
        gannet::GNSprite* empty = frameSprite("xpBulletEmpty");
        mBulletSize = empty->getContentSize();
        empty->setAnchorPoint(GNPoint(0.0f, 0.0f));
        empty->setPosition(bulletPlace(i));
        mTopPanel->addChild(empty);
    }
    mBulletClip = ClipNode::create(window);
    mBulletClip->setPosition(
        GNPoint(-window.width / 2.0f, static_cast<float>(static_cast<int>(mBulletSize.height)) * 0.1f + 1.25f * mLayoutUnit));
    mTopPanel->addChild(mBulletClip.get(), 5);

    mXpLabel = NumberLabel::create("gfx/numbers4.PNG", "");
    if (mXpLabel) {
        mXpLabel->setNumber(mShownXp);
        mXpLabel->setAnchorPoint(GNPoint(0.5f, 0.0f));
        mXpLabel->setPosition(GNPoint(0.0f, static_cast<float>(static_cast<int>(mBulletSize.height)) - 0.8f * mLayoutUnit));
        mTopPanel->addChild(mXpLabel.get(), 1);
        mXpLabelBack = frameSprite("numberBackground");
        mXpLabelBack->setAnchorPoint(GNPoint(0.5f, 0.5f));
        const GNSize label = mXpLabel->getContentSize();
        mXpLabelBack->setPosition(mXpLabel->getPosition() + GNPoint(0.0f, label.height / 2.0f));
        const float backWidth = mXpLabelBack->getContentSize().width;
        if (backWidth > 0.0f) {
            mXpLabelBack->setScaleX(std::max(1.0f, 1.6f * label.width / backWidth));
        }
        mTopPanel->addChild(mXpLabelBack.get());
    }
    mBulletsShown = std::min(kBulletCount, bulletTarget());
    for (int32_t i = 0; i < mBulletsShown; ++i) {
        if (!hasSpriteFrame("xpBullet")) {
            break;
        }
        GNPhysicSprite* bullet = GNPhysicSprite::createWithSpriteFrameName("xpBullet");
        bullet->setAnchorPoint(GNPoint(0.0f, 0.0f));
        bullet->setPosition(bulletPlace(i));
        mTopPanel->addChild(bullet, 5, kRestingBulletTag);
    }
}

void EndScene::buildPlates() {
    MissionLog::Missions missions;
    for (const auto& entry : mMissions) {
        missions[entry.first] = entry.second.get();
    }
    const float unit = mLayoutUnit;
    auto push = [&](MissionLog* plate, int32_t xp, bool missionPlate) {
        if (!plate) {
            return;
        }
        plate->setAnchorPoint(GNPoint(0.5f, 1.0f));
        plate->setPosition(GNPoint(0.0f, -unit));
        plate->setValue(xp);
        if (missionPlate) {
            plate->hideDetails();
        }
        mPendingPlates.emplace_back(plate);
    };
    auto missionXp = [](ScriptMission* mission) {
        const bool counts = mission->getStatus() == ScriptMission::kCompleted || mission->getMaxProgress() >= 0;
        return counts ? mission->getEarnedXp() : 0;
    };
    auto pushMission = [&](ScriptMission* mission) {
        push(MissionLog::createForMission(mission, missions), missionXp(mission), true);
    };
    auto shown = [](ScriptMission* mission) { return mission && !mission->getText().empty(); };

    // A battle without a shown mission has nothing to celebrate beyond its kills.
    mAllMissionsCompletedShown =
        mResult.allMissionsCompleted &&
        std::any_of(mMissions.begin(), mMissions.end(), [&](const auto& entry) { return shown(entry.second.get()); });
    if (mAllMissionsCompletedShown) {
        push(MissionLog::createWithText(mvutil::Language::getString("T_ENDSCREEN_ALL"), true, true, missions),
             mResult.medalReward, true);
    }
    if (!mLost) {
        for (auto it = mMissions.rbegin(); it != mMissions.rend(); ++it) {
            if (shown(it->second.get()) && it->second->isPrimary()) {
                pushMission(it->second.get());
            }
        }
    } else {
        for (const bool failed : {true, false}) {
            for (const auto& entry : mMissions) {
                ScriptMission* mission = entry.second.get();
                if (shown(mission) && mission->isPrimary() &&
                    (mission->getStatus() == ScriptMission::kFailed) == failed) {
                    pushMission(mission);
                }
            }
        }
    }
    for (const auto& entry : mMissions) {
        if (shown(entry.second.get()) && !entry.second->isPrimary()) {
            pushMission(entry.second.get());
        }
    }
    const std::string kills =
        mvutil::Language::getFormattedString("T_ENDSCREEN_KILLS", "NR", std::to_string(mKills).c_str(), nullptr);
    push(MissionLog::createWithText(kills, false, false, MissionLog::Missions()), mBattleXp, false);
}

void EndScene::buildButtons() {
    const GNSize window = windowSize();
    mSkipButton = lockedSideButton(true, "IconSkip", 11.0f, 1.0f, [this](MenuButton* button) { onSkipPressed(button); });
    if (mLost) {
        mRightButton = lockedSideButton(true, "IconRestart", 8.0f, 0.8f,
                                       [this](MenuButton* button) { onRetryPressed(button); });
    } else {
        mRightButton = lockedSideButton(true, "IconEndturn", 11.0f, 1.0f,
                                       [this](MenuButton* button) { onNextPressed(button); });
    }
    mLeftButton = lockedSideButton(false, "IconMenu", -5.0f, 1.0f, [this](MenuButton* button) { onMenuPressed(button); });
    if (!mSkipButton || !mRightButton || !mLeftButton) {
        return;
    }
    const float top = window.height / 2.0f - kButtonTopMargin;
    mSkipButton->setAnchorPoint(GNPoint(1.0f, 1.0f));
    mSkipButton->setPosition(GNPoint(window.width / 2.0f, top));
    mRightButton->setAnchorPoint(GNPoint(1.0f, 1.0f));
    mRightButton->setPosition(GNPoint(window.width / 2.0f + mRightButton->getContentSize().width, top));
    mRightButton->setEnabled(false);
    mLeftButton->setAnchorPoint(GNPoint(0.0f, 1.0f));
    mLeftButton->setPosition(GNPoint(-window.width / 2.0f - mLeftButton->getContentSize().width, top));
    mLeftButton->setEnabled(false);
    mRightPanel->addChild(mSkipButton.get());
    mRightPanel->addChild(mRightButton.get());
    mLeftPanel->addChild(mLeftButton.get());
    mSkipButton->setLeftNeighbor(mLeftButton.get());
    mLeftButton->setRightNeighbor(mSkipButton.get());
    mFocusedButton = mSkipButton.get();
}

void EndScene::buildCurrencyBar() {
    const GNSize window = windowSize();
    mCurrencyBar = gannet::GNNode::create();
    mCurrencyMiddle = frameSprite("CurrencyInfoMiddle");
    mCurrencyLeftCap = frameSprite("CurrencyInfoEdge");
    mCurrencyLeftCap->setFlipX(true);
    mCurrencyRightCap = frameSprite("CurrencyInfoEdge");
    mGoldIcon = frameSprite("GoldIcon");
    mGoldIcon->setScale(0.65f);
    mGoldLabel = NumberLabel::create("gfx/numbers.PNG", "");
    mEarnedLabel = NumberLabel::create("gfx/numbers.PNG", " :");
    mCurrencyBar->setContentSize(mCurrencyMiddle->getContentSize());
    mCurrencyBar->setAnchorPoint(GNPoint(0.5f, 0.0f));
    mCurrencyBar->setPosition(GNPoint(0.0f, 0.05f * window.height + 0.6f * window.height - 5.0f));
    for (gannet::GNNode* piece : {static_cast<gannet::GNNode*>(mCurrencyMiddle.get()),
                                  static_cast<gannet::GNNode*>(mCurrencyLeftCap.get()),
                                  static_cast<gannet::GNNode*>(mCurrencyRightCap.get()),
                                  static_cast<gannet::GNNode*>(mGoldIcon.get())}) {
        mCurrencyBar->addChild(piece);
    }
    if (mGoldLabel) {
        mGoldLabel->setNumber(mShownGold);
        mGoldLabel->setAnchorPoint(GNPoint(1.0f, 0.0f));
        mCurrencyBar->addChild(mGoldLabel.get());
    }
    if (mEarnedLabel) {
        mEarnedLabel->setNumber(mGoldEarned);
        mEarnedLabel->setAnchorPoint(GNPoint(1.0f, 0.0f));
        mEarnedLabel->setVisible(mGoldEarned >= 1);
        mCurrencyBar->addChild(mEarnedLabel.get());
    }
    mTopPanel->addChild(mCurrencyBar.get());
    layoutCurrencyBar();
}

void EndScene::layoutCurrencyBar() {
    if (!mCurrencyBar) {
        return;
    }
    const float iconWidth = mGoldIcon->getContentSize().width;
    const float iconScale = mGoldIcon->getScale();
    const float goldWidth = mGoldLabel ? scaledWidth(mGoldLabel.get()) : 0.0f;
    const float earnedWidth = mEarnedLabel && mEarnedLabel->isVisible() ? scaledWidth(mEarnedLabel.get()) : 0.0f;
    const float width = std::max(80.0f, iconWidth * iconScale + goldWidth + earnedWidth + 16.0f);
    const float middleHeight = mCurrencyMiddle->getContentSize().height;
    // The bar hangs from the top edge: its pieces are centred on its origin, the icon and labels below it.
    mCurrencyLeftCap->setPosition(GNPoint(0.0f, 0.0f));
    mCurrencyRightCap->setPosition(GNPoint(width, 0.0f));
    mCurrencyMiddle->setPosition(GNPoint(width / 2.0f, 0.0f));
    const float middleWidth = mCurrencyMiddle->getContentSize().width;
    if (middleWidth > 0.0f) {
        mCurrencyMiddle->setScaleX(width / middleWidth);
    }
    const float iconX = (iconWidth + goldWidth + earnedWidth + width) / 2.0f + 2.5f;
    mGoldIcon->setPosition(GNPoint(iconX, -2.5f - mGoldIcon->getContentSize().height * iconScale));
    if (mGoldLabel) {
        const float y = -5.1f - mGoldLabel->getContentSize().height * mGoldLabel->getScaleY();
        mGoldLabel->setPosition(GNPoint(iconX - iconWidth - earnedWidth - 2.0f, y));
        if (mEarnedLabel) {
            mEarnedLabel->setPosition(GNPoint(iconX - iconWidth - 2.0f, y));
        }
    }
    mCurrencyBar->setContentSize(GNSize(width, middleHeight));
}

// Nothing moves before the scene is on stage: a scene that never shows leaves no action or timer behind
// holding it.
void EndScene::startEntry() {
    const GNSize window = windowSize();
    if (mTutorial && mRightButton) {
        gannet::GNFiniteTimeAction* shrink = gannet::GNEaseSineIn::create(gannet::GNSpawn::create(
            gannet::GNScaleTo::create(0.75f, 0.88f), gannet::GNFadeTo::create(0.75f, 128), nullptr));
        gannet::GNFiniteTimeAction* grow = gannet::GNEaseSineOut::create(gannet::GNSpawn::create(
            gannet::GNScaleTo::create(0.75f, 1.0f), gannet::GNFadeTo::create(0.75f, 255), nullptr));
        mRightButton->runAction(gannet::GNRepeatForever::create(sequence(shrink, grow)));
    }
    for (const auto& gradient : mVignette) {
        gradient->runAction(gannet::GNFadeTo::create(1.0f, 255));
    }
    const struct {
        gannet::GNNode* panel;
        GNPoint offset;
    } entries[] = {{mTopPanel.get(), GNPoint(0.0f, window.height)},
                   {mBottomPanel.get(), GNPoint(0.0f, -window.height)},
                   {mLeftPanel.get(), GNPoint(-window.width, 0.0f)},
                   {mRightPanel.get(), GNPoint(window.width, 0.0f)}};
    for (const auto& entry : entries) {
        entry.panel->setPosition(entry.panel->getPosition() + entry.offset);
        gannet::GNFiniteTimeAction* move = gannet::GNMoveBy::create(kPanelMove, entry.offset * -1.0f);
        if (entry.panel == mBottomPanel.get()) {
            entry.panel->runAction(sequence(move, call([this] { onBottomPanelArrived(); })));
        } else if (entry.panel == mRightPanel.get()) {
            entry.panel->runAction(sequence(move, call([this] { onRightPanelArrived(); })));
        } else {
            entry.panel->runAction(move);
        }
    }
    const float upperWidth = mBgUpper->getContentSize().width;
    const GNPoint half(window.width / 2.0f, window.height / 2.0f);
    mBgLeft->setPosition(mLeftPanel->getPosition() - half - GNPoint(upperWidth / 2.0f, 0.0f));
    mBgRight->setPosition(mRightPanel->getPosition() - half + GNPoint(upperWidth / 2.0f, 0.0f));
    mBgLeft->runAction(sequence(gannet::GNMoveBy::create(kPanelMove, GNPoint(window.width, 0.0f)),
                                gannet::GNDelayTime::create(0.3f),
                                gannet::GNEaseSineIn::create(gannet::GNMoveBy::create(1.0f, GNPoint(-window.width, 0.0f)))));
    mBgRight->runAction(sequence(gannet::GNMoveBy::create(kPanelMove, GNPoint(-window.width, 0.0f)),
                                 gannet::GNDelayTime::create(0.3f),
                                 gannet::GNEaseSineIn::create(gannet::GNMoveBy::create(1.0f, GNPoint(window.width, 0.0f)))));
    update(0.0f);
    runAction(sequence(gannet::GNDelayTime::create(kFirstPlateDelay), call([this] { showNextPlate(); })));
    scheduleUpdate();
}

void EndScene::onBottomPanelArrived() {
    startVerticalShake();
}

void EndScene::onRightPanelArrived() {
    if (MenuBackground* background = MenuBackground::create(false, false)) {
        addChild(background, -1);
    }
}

// Plates and the XP count.

void EndScene::showNextPlate() {
    if (mPendingPlates.empty()) {
        mFinishWhenIdle = true;
        if (mCounterIdle) {
            finishPresentation();
        }
        return;
    }
    gannet::GNRetained<MissionLog> plate = mPendingPlates.back();
    mPendingPlates.pop_back();
    const float delay = mShownPlates.empty() ? 0.0f : 0.4f;
    mShownPlates.push_back(plate);
    plate->setOpacity(0);
    plate->setScale(10.0f);
    MissionLog* node = plate.get();
    plate->runAction(sequence(gannet::GNDelayTime::create(delay),
                              gannet::GNSpawn::create(gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.4f, 1.0f)),
                                                      gannet::GNEaseSineIn::create(gannet::GNFadeTo::create(0.4f, 255)),
                                                      nullptr),
                              call([this, node] { onPlateShown(node); })));
    mBottomPanel->addChild(node);
    movePlatesDown(static_cast<float>(static_cast<int>(node->getContentSize().height + 0.25f * mLayoutUnit)));
    node->glowPrimaryMissions();
    node->glowSecondaryMissions();
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_endscreen_mission_plate", delay);
}

void EndScene::movePlatesDown(float amount) {
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_plate_move");
    for (const auto& plate : mShownPlates) {
        if (plate->getOpacity() == 255) {
            plate->setOpacity(254);
            plate->runAction(sequence(gannet::GNDelayTime::create(1.5f),
                                      gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.5f, 0))));
        }
        if (plate->getOpacity() != 0) {
            plate->runAction(
                gannet::GNEaseSineInOut::create(gannet::GNMoveBy::create(0.5f, GNPoint(0.0f, -2.0f * amount))));
        }
    }
}

void EndScene::onPlateShown(gannet::GNNode* node) {
    auto* plate = static_cast<MissionLog*>(node);
    if (plate->hasMission()) {
        plate->revealFirstIcon();
    }
    fillXpBullets();
    mPendingXp = EndResult::saturate(int64_t{mPendingXp} + plate->getValue());
    if (mCounterIdle) {
        mCounterIdle = false;
        scheduleXpTick(kNextFrame);
    }
    startShake();
    if (!mPendingPlates.empty()) {
        runAction(sequence(gannet::GNDelayTime::create(kNextPlateDelay), call([this] { showNextPlate(); })));
    } else {
        mAllPlatesShown = true;
        mFinishWhenIdle = true;
        if (mCounterIdle) {
            finishPresentation();
        }
    }
}

// One repeating timer whose interval each tick sets: a one-shot timer set anew in its own callback would
// be taken off when the callback returns, and a new timer a frame would allocate a frame.
void EndScene::scheduleXpTick(float delay) {
    schedule(gannet::gnScheduleSelector(&EndScene::countXpTick), delay);
}

void EndScene::countXpTick(float /*dt*/) {
    const int64_t span = int64_t{mProgress.nextStarXp} - mProgress.starFloorXp;
    mCounterStep = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(mPendingXp, span * 2 / 100)));
    if (int64_t{mShownXp} + mCounterStep >= kTopXp) {
        unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
        mPendingXp = 0;
        mCounterStep = 0;
        fillXpBullets();
        stopCounterSound(mXpCounterSound);
        mFinishWhenIdle = true;
        mCounterIdle = true;
        if (mAllPlatesShown) {
            finishPresentation();
        }
        return;
    }
    float nextDelay = kNoTick;
    if (mPendingXp < mCounterStep) {
        nextDelay = kNoTick;
    } else {
        if (mShownXp < mProgress.nextStarXp && mShownXp + mCounterStep > mProgress.nextStarXp) {
            mPendingXp -= mProgress.nextStarXp - mShownXp;
            mShownXp = mProgress.nextStarXp;
        } else {
            mShownXp += mCounterStep;
            mPendingXp -= mCounterStep;
        }
        if (!mXpCounterSound) {
            if (mvutil::AudioPlayer* sound = SoundSystem::sharedInstance()->getSound("sfx_xp_counter")) {
                mXpCounterSound = sound;
                sound->setLooping(true);
                sound->play();
            }
        } else {
            mXpCounterSound->resume();
        }
        nextDelay = kNextFrame;
    }
    if (mShownXp >= mProgress.nextStarXp) {
        const int32_t previousRank = mProgress.rank;
        mProgress = RankProgress::fromXp(mShownXp);
        mStarRewardPending = true;
        if (mProgress.rank == previousRank) {
            showStarGained();
            runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { throwBullets(); })));
            nextDelay = kStarPause;
        } else {
            showRankUp();
            runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] {
                                   throwBullets();
                                   startShake();
                               })));
            nextDelay = kRankPause;
        }
    }
    fillXpBullets();
    mCounterIdle = true;
    if (nextDelay == kNoTick) {
        unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
        if (mFinishWhenIdle) {
            finishPresentation();
        }
    } else {
        mCounterIdle = false;
        scheduleXpTick(nextDelay);
    }
    if (nextDelay != kNextFrame && mXpCounterSound) {
        stopCounterSound(mXpCounterSound);
        SoundSystem::sharedInstance()->playSound("sfx_xp_counter_end");
    }
}

void EndScene::fillXpBullets() {
    const int32_t target = std::min(kBulletCount, bulletTarget());
    for (int32_t i = mBulletsShown; i < target; ++i) {
        const GNPoint place = bulletPlace(i);
        gannet::GNSprite* flying = frameSprite("xpBullet");
        flying->setAnchorPoint(GNPoint(0.0f, 0.0f));
        flying->setPosition(GNPoint(place.x + windowSize().width / 2.0f, -mBulletSize.height));
        flying->runAction(sequence(gannet::GNMoveTo::create(0.1f, GNPoint(flying->getPositionX(), -0.1f * mBulletSize.height)),
                                   gannet::GNDelayTime::create(0.21f), gannet::GNRemoveSelf::create()));
        mBulletClip->addChild(flying);
        if (hasSpriteFrame("xpBullet")) {
            GNPhysicSprite* resting = GNPhysicSprite::createWithSpriteFrameName("xpBullet");
            resting->setAnchorPoint(GNPoint(0.0f, 0.0f));
            resting->setPosition(place);
            resting->setOpacity(0);
            resting->runAction(sequence(gannet::GNDelayTime::create(0.1f), gannet::GNFadeTo::create(0.2f, 255)));
            mTopPanel->addChild(resting, 5, kRestingBulletTag);
        }
    }
    mBulletsShown = std::max(mBulletsShown, target);
    if (mXpLabel) {
        mXpLabel->setNumber(mShownXp);
    }
}

void EndScene::showStarGained() {
    if (!mInsignia) {
        return;
    }
    const float s = mInsignia->getContentSize().width * mInsignia->getScale() / 628.0f;
    gannet::GNSprite* star = frameSprite(getRankStarFrameName(mProgress.rank));
    const GNPoint place((216.0f + 49.5f * static_cast<float>(mProgress.star)) * s, 101.0f * s);
    star->setPosition(place);
    star->setScale(10.0f);
    star->setRotation(-270.0f);
    star->setOpacity(0);
    star->runAction(gannet::GNSpawn::create(gannet::GNEaseSineInOut::create(gannet::GNRotateBy::create(0.5f, 270.0f)),
                                            gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.5f, 1.0f)),
                                            gannet::GNFadeIn::create(0.15f), nullptr));
    mInsignia->addChild(star);
    runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { startShake(); })));
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_star_gained");
    emitSparks(50, place);
}

void EndScene::emitSparks(int count, const GNPoint& point) {
    burstSparks(mInsignia.get(), count, point, 0.3f);
}

void EndScene::burstSparks(gannet::GNNode* parent, int count, const GNPoint& point, float delay) {
    if (!parent) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string frame = "Spark" + std::to_string(std::rand() % 3 + 1);
        if (!hasSpriteFrame(frame)) {
            continue;
        }
        GNPhysicSprite* spark = GNPhysicSprite::createWithSpriteFrameName(frame.c_str());
        spark->setPosition(point);
        spark->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
        const float scale = static_cast<float>(std::rand() % 40 + 25) / 100.0f;
        spark->setScale(scale);
        const int spread = std::max(1, static_cast<int>(spark->getContentSize().width * 17.5f));
        spark->setPhysics(true, static_cast<float>(std::rand() % spread - spread / 2),
                          static_cast<float>(std::rand() % spread - spread / 2), 120.0f);
        gannet::GNFiniteTimeAction* shrink = sequence(gannet::GNDelayTime::create(0.5f), gannet::GNScaleTo::create(scale, 0.0f),
                                            gannet::GNRemoveSelf::create());
        if (delay > 0.0f) {
            spark->setVisible(false);
            spark->runAction(sequence(gannet::GNDelayTime::create(delay), call([spark] {
                                          spark->setVisible(true);
                                          spark->startPhysics();
                                      }),
                                      shrink));
            parent->addChild(spark);
        } else {
            parent->addChild(spark);
            spark->startPhysics();
            spark->runAction(shrink);
        }
    }
}

void EndScene::showRankUp() {
    const GNPoint place = insigniaPlace();
    const std::string newRank = kRankNames[std::clamp(mProgress.rank, 0, kRankCount - 1)];
    const int32_t previous = mProgress.rank > 0 ? mProgress.rank - 1 : kRankCount - 1;
    gannet::GNSprite* flash = frameSprite(newRank);
    flash->setPosition(place);
    flash->setScale(0.0f);
    flash->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    flash->runAction(sequence(gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.5f, 1.0f)),
                              call([this] { fadeInNewRank(); }),
                              sequence(gannet::GNDelayTime::create(0.5f), gannet::GNTintTo::create(0.5f, 0, 0, 0),
                                       gannet::GNRemoveSelf::create())));
    mTopPanel->addChild(flash, 1);
    gannet::GNSprite* old = frameSprite(kRankNames[previous]);
    old->setPosition(place);
    old->setColor(gannet::gnColor3B{0, 0, 0});
    old->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    old->runAction(sequence(gannet::GNEaseSineOut::create(gannet::GNTintTo::create(0.5f, 255, 255, 255)),
                            gannet::GNEaseSineIn::create(gannet::GNTintTo::create(0.5f, 0, 0, 0)),
                            gannet::GNRemoveSelf::create()));
    mTopPanel->addChild(old, 100);
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_rank_up");
}

void EndScene::fadeInNewRank() {
    gannet::GNSprite* incoming = frameSprite(kRankNames[std::clamp(mProgress.rank, 0, kRankCount - 1)]);
    incoming->setPosition(insigniaPlace());
    incoming->setOpacity(0);
    incoming->runAction(sequence(gannet::GNEaseSineIn::create(gannet::GNFadeIn::create(0.5f)),
                                 call([this] { replaceRankInsignia(); }), gannet::GNRemoveSelf::create()));
    mTopPanel->addChild(incoming, 0);
    if (mInsignia) {
        mInsignia->runAction(gannet::GNFadeOut::create(0.5f));
    }
}

void EndScene::replaceRankInsignia() {
    if (mInsignia) {
        mInsignia->removeFromParentAndCleanup(true);
    }
    mInsignia = frameSprite(kRankNames[std::clamp(mProgress.rank, 0, kRankCount - 1)]);
    mInsignia->setPosition(insigniaPlace());
    addInsigniaStars(mInsignia.get(), 0, mProgress.rank);
    mTopPanel->addChild(mInsignia.get(), 3);
    gannet::GNSprite* glow = frameSprite("GlowEffect");
    const float reach = static_cast<float>(static_cast<int>(mInsignia->getContentSize().width / 3.0f)) / 3.0f;
    glow->setAnchorPoint(GNPoint(0.5f, 0.41f));
    glow->setPosition(GNPoint(insigniaPlace().x - reach, insigniaPlace().y));
    glow->setBlendFunc(gannet::gnBlendFunc{GL_ONE, GL_ONE});
    glow->setOpacity(0);
    glow->runAction(gannet::GNEaseSineInOut::create(gannet::GNMoveBy::create(0.6f, GNPoint(2.0f * reach, 0.0f))));
    glow->runAction(sequence(gannet::GNEaseSineOut::create(gannet::GNFadeIn::create(0.2f)),
                             gannet::GNDelayTime::create(0.4f),
                             sequence(gannet::GNEaseSineOut::create(gannet::GNFadeOut::create(0.2f)),
                                      gannet::GNRemoveSelf::create())));
    mTopPanel->addChild(glow, 100);
}

void EndScene::throwBullets() {
    const GNSize window = windowSize();
    mBulletClip->removeAllChildrenWithCleanup(true);
    while (gannet::GNNode* node = mTopPanel->getChildByTag(kRestingBulletTag)) {
        auto* bullet = static_cast<GNPhysicSprite*>(node);
        bullet->stopAllActions();
        bullet->setOpacity(255);
        bullet->setTag(-1);
        const int width = std::max(1, static_cast<int>(0.4f * window.width));
        const int height = std::max(1, static_cast<int>(mBulletSize.height));
        bullet->setPhysics(false, static_cast<float>(std::rand() % width) - 0.2f * window.width,
                           static_cast<float>((std::rand() % height) * 7), 1000.0f);
        bullet->startPhysics();
        bullet->runAction(sequence(gannet::GNRotateBy::create(1.5f, static_cast<float>(std::rand() % 540 - 270)),
                                   gannet::GNRemoveSelf::create()));
    }
    const int32_t reward = mProgress.starGold();
    NumberLabel* label = NumberLabel::create("gfx/numbersOutlinedBig.PNG", ":");
    if (label && mCurrencyBar) {
        label->setNumber(reward);
        label->setColor(gannet::gnWHITE);
        const float iconWidth = mGoldIcon->getContentSize().width * mGoldIcon->getScale();
        label->setAnchorPoint(GNPoint(0.5f, 0.0f));
        label->setPosition(GNPoint(-iconWidth / 2.0f, mLayoutUnit));
        gannet::GNSprite* icon = frameSprite("GoldIcon");
        icon->setAnchorPoint(GNPoint(0.0f, 0.0f));
        icon->setPosition(GNPoint(label->getPositionX() + 0.6f * label->getContentSize().width, mLayoutUnit));
        const float targetY =
            mCurrencyBar->getPositionY() - mCurrencyBar->getContentSize().height - label->getContentSize().height;
        for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(label), static_cast<gannet::GNNode*>(icon)}) {
            node->runAction(sequence(gannet::GNEaseSineOut::create(
                                         gannet::GNMoveTo::create(1.5f, GNPoint(node->getPositionX(), targetY))),
                                     gannet::GNFadeOut::create(0.3f), gannet::GNRemoveSelf::create()));
            mTopPanel->addChild(node, 4);
        }
    }
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_ammo_throw");
    mBulletsShown = 0;
    addStarReward();
}

void EndScene::addStarReward() {
    mStarRewardPending = false;
    mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    if (mGoldLabel) {
        mGoldLabel->setNumber(mShownGold);
    }
    if (mEarnedLabel) {
        mEarnedLabel->setNumber(mGoldEarned);
        mEarnedLabel->setVisible(mGoldEarned > 0);
    }
    layoutCurrencyBar();
}

void EndScene::showMedal() {
    mAllMissionsCompletedShown = false;
    gannet::GNSprite* medal = frameSprite("Medal");
    const GNSize size = medal->getContentSize();
    const int unit = static_cast<int>(mLayoutUnit);
    medal->setPosition(GNPoint(mBgUpper->getContentSize().width / 2.0f - static_cast<float>(unit / 8) - 0.8f * size.width,
                               -mLayoutUnit - 0.4f * size.height));
    medal->setOpacity(0);
    medal->setScale(10.0f);
    medal->runAction(gannet::GNEaseSineIn::create(gannet::GNSpawn::create(
        gannet::GNScaleTo::create(0.3f, 0.8f), gannet::GNFadeIn::create(0.15f), nullptr)));
    mBottomPanel->addChild(medal, 50);
    runAction(sequence(gannet::GNDelayTime::create(0.3f), call([this] { startShake(); })));
    SoundSystem::sharedInstance()->playSound("sfx_endscreen_medal");
}

void EndScene::countGold(float /*dt*/) {
    SoundSystem* sound = SoundSystem::sharedInstance();
    if (!mGoldCounterSound && mGoldEarned > 0) {
        if (mvutil::AudioPlayer* player = sound->getSound("sfx_endscreen_gold_counter")) {
            mGoldCounterSound = player;
            player->setLooping(true);
            player->setVolume(0.4f);
            runAction(sequence(gannet::GNDelayTime::create(0.2f), call([this] {
                                   if (mGoldCounterSound) {
                                       mGoldCounterSound->play();
                                   }
                               })));
        }
    }
    const int32_t chunk = std::clamp(static_cast<int32_t>(static_cast<float>(mGoldEarned) * 0.25f), 1, 50);
    if (chunk < mGoldEarned) {
        mShownGold = EndResult::saturate(int64_t{mShownGold} + chunk);
        mGoldEarned -= chunk;
        mGoldLabel->setNumber(mShownGold);
        mEarnedLabel->setNumber(mGoldEarned);
        mEarnedLabel->setVisible(true);
        layoutCurrencyBar();
        return;
    }
    unschedule(gannet::gnScheduleSelector(&EndScene::countGold));
    mShownGold = EndResult::saturate(int64_t{mShownGold} + mGoldEarned);
    mGoldEarned = 0;
    mGoldLabel->setNumber(mShownGold);
    mEarnedLabel->setNumber(0);
    mEarnedLabel->setVisible(false);
    layoutCurrencyBar();
    stopCounterSound(mGoldCounterSound);
    sound->playSound("sfx_endscreen_counter_end");
    gannet::GNAction* prompt =
        runAction(sequence(gannet::GNDelayTime::create(1.0f), call([this] { runPostResultPrompt(); })));
    prompt->setTag(kPromptActionTag);
}

void EndScene::finishPresentation() {
    const bool startGold = mGoldEarned >= 1 && mPendingXp == 0;
    if (mFinished) {
        if (mGoldEarned >= 1) {
            schedule(gannet::gnScheduleSelector(&EndScene::countGold));
        }
        return;
    }
    mFinished = true;
    if (mSkipButton && mRightButton && mLeftButton) {
        mSkipButton->setEnabled(false);
        mSkipButton->runAction(gannet::GNEaseSineIn::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(mSkipButton->getContentSize().width, 0.0f))));
        mRightButton->setEnabled(true);
        mRightButton->runAction(gannet::GNEaseSineOut::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(-mRightButton->getContentSize().width, 0.0f))));
        mLeftButton->setEnabled(true);
        mLeftButton->runAction(gannet::GNEaseSineOut::create(
            gannet::GNMoveBy::create(0.5f, GNPoint(mLeftButton->getContentSize().width, 0.0f))));
    }
    if (mAllMissionsCompletedShown) {
        runAction(sequence(gannet::GNDelayTime::create(0.5f), call([this] { showMedal(); })));
    }
    if (startGold) {
        schedule(gannet::gnScheduleSelector(&EndScene::countGold));
    }
    if (mSkipButton && mRightButton && mLeftButton) {
        mSkipButton->setControllerSelected(false);
        mRightButton->setLeftNeighbor(mLeftButton.get());
        mLeftButton->setRightNeighbor(mRightButton.get());
        mFocusedButton = mRightButton.get();
        mRightButton->setControllerSelected(true);
        if (mControlHandler) {
            mControlHandler->addNode(mRightButton.get());
            mControlHandler->addNode(mLeftButton.get());
            mControlHandler->selectButton(mRightButton.get());
        }
        mRightButton->addComponent(ControllerButtonComponent::create(mRightButton.get(), 'a'));
        mLeftButton->addComponent(ControllerButtonComponent::create(mLeftButton.get(), 'a'));
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
}

// Skip.

void EndScene::onSkipPressed(MenuButton* /*button*/) {
    if (mSkipButton) {
        mSkipButton->setEnabled(false);
    }
    const GNSize window = windowSize();
    gannet::GNLayerColor* flash = gannet::GNLayerColor::create(gannet::gnColor4B{255, 255, 255, 0}, window.width,
                                                               window.height);
    flash->runAction(sequence(gannet::GNFadeTo::create(0.2f, 255), call([this] { fastForward(); }),
                              sequence(gannet::GNFadeTo::create(0.2f, 0), mvutil::GNActionSuicide::create())));
    addChild(flash, 1000);
}

void EndScene::advanceStarsWithGold() {
    while (mShownXp >= mProgress.nextStarXp && mProgress.advance()) {
        mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    }
}

void EndScene::fastForward() {
    unschedule(gannet::gnScheduleSelector(&EndScene::countXpTick));
    stopCounterSound(mXpCounterSound);
    stopCounterSound(mGoldCounterSound);
    mFinishWhenIdle = true;
    mCounterIdle = true;
    stopAllActions();
    stopShake();
    for (const auto& plate : mPendingPlates) {
        plate->stopAllActions();
    }
    for (const auto& plate : mShownPlates) {
        plate->stopAllActions();
        plate->setScale(1.0f);
        plate->setOpacity(0);
    }
    // A star reached whose bullets were not thrown yet still pays.
    if (mStarRewardPending) {
        mStarRewardPending = false;
        mGoldEarned = EndResult::saturate(int64_t{mGoldEarned} + mProgress.starGold());
    }
    mShownXp = EndResult::saturate(int64_t{mShownXp} + mPendingXp);
    mPendingXp = 0;
    advanceStarsWithGold();
    // With every plate already out, the one pushed first is the last shown: it stays, at rest.
    if (mPendingPlates.empty() && !mShownPlates.empty()) {
        gannet::GNRetained<MissionLog> first = mShownPlates.back();
        for (const auto& shown : mShownPlates) {
            if (shown.get() != first.get()) {
                shown->removeFromParentAndCleanup(true);
            }
        }
        mShownPlates = {first};
        first->setPosition(GNPoint(0.0f, -mLayoutUnit));
        first->setOpacity(255);
        if (first->hasMission()) {
            first->showFirstIcon();
        }
    }
    while (!mPendingPlates.empty()) {
        gannet::GNRetained<MissionLog> plate = mPendingPlates.back();
        mPendingPlates.pop_back();
        for (const auto& shown : mShownPlates) {
            shown->removeFromParentAndCleanup(true);
        }
        mShownPlates.clear();
        plate->setOpacity(255);
        plate->setScale(1.0f);
        mBottomPanel->addChild(plate.get());
        if (plate->hasMission()) {
            plate->showFirstIcon();
        }
        mShownPlates.push_back(plate);
        mShownXp = EndResult::saturate(int64_t{mShownXp} + plate->getValue());
        advanceStarsWithGold();
    }
    if (mGoldLabel) {
        mGoldLabel->setNumber(mShownGold);
    }
    if (mEarnedLabel) {
        mEarnedLabel->setNumber(mGoldEarned);
        mEarnedLabel->setVisible(mGoldEarned > 0);
    }
    layoutCurrencyBar();
    mProgress = RankProgress::fromXp(mShownXp);
    if (mInsignia) {
        mInsignia->removeFromParentAndCleanup(true);
    }
    mInsignia = frameSprite(kRankNames[std::clamp(mProgress.rank, 0, kRankCount - 1)]);
    mInsignia->setPosition(insigniaPlace());
    addInsigniaStars(mInsignia.get(), mProgress.star, mProgress.rank);
    mTopPanel->addChild(mInsignia.get(), 3);
    mBulletClip->removeAllChildrenWithCleanup(true);
    while (gannet::GNNode* bullet = mTopPanel->getChildByTag(kRestingBulletTag)) {
        bullet->removeFromParentAndCleanup(true);
    }
    mBulletsShown = 0;
    fillXpBullets();
    finishPresentation();
}

// The shake.

void EndScene::startVerticalShake() {
    mShakeHorizontal = false;
    mShakeVertical = true;
    startShake();
}

void EndScene::startShake() {
    if (mShaking) {
        return;
    }
    mShaking = true;
    schedule(gannet::gnScheduleSelector(&EndScene::shakeStep));
    scheduleOnce(gannet::gnScheduleSelector(&EndScene::stopShakeTimer), kShakeDuration);
}

void EndScene::shakeStep(float /*dt*/) {
    const GNPoint offset(mShakeHorizontal ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f,
                         mShakeVertical ? static_cast<float>(std::rand() % 3) - 1.5f : 0.0f);
    for (gannet::GNNode* panel : {mTopPanel.get(), mBottomPanel.get(), mLeftPanel.get(), mRightPanel.get()}) {
        panel->setPosition(panel->getPosition() - mShakeOffset + offset);
    }
    mShakeOffset = offset;
}

void EndScene::stopShakeTimer(float /*dt*/) {
    stopShake();
}

void EndScene::stopShake() {
    unschedule(gannet::gnScheduleSelector(&EndScene::shakeStep));
    unschedule(gannet::gnScheduleSelector(&EndScene::stopShakeTimer));
    if (mShaking) {
        for (gannet::GNNode* panel : {mTopPanel.get(), mBottomPanel.get(), mLeftPanel.get(), mRightPanel.get()}) {
            panel->setPosition(panel->getPosition() - mShakeOffset);
        }
    }
    mShakeOffset = GNPoint(0.0f, 0.0f);
    mShaking = false;
    mShakeVertical = true;
    mShakeHorizontal = true;
}

void EndScene::stopCounterSound(gannet::GNRetained<mvutil::AudioPlayer>& slot) {
    if (slot) {
        slot->stop();
        slot.reset();
    }
}

} // namespace kestrelmoor
