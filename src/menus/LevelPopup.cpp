/*
 * Builds the expanded view of one mission, fades it in and out, and turns button presses into
 * action codes for its owner. The choices for the match gather in mSetup: mode and faction at the
 * start, gold whenever the slider settles, and the chosen faction just before a new game is
 * reported. In multiplayer the same popup has a second page with settings, and mSettingsOpen
 * decides what back, play and new game mean. Switching pages disables the controls for a moment
 * and enables those that fit the new page afterwards.
 */
#include "src/menus/LevelPopup.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/menus/AutoScrollNode.h"
#include "src/menus/FactionSelector.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"
#include "src/util/SaveFiles.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

// Gold amounts between the level's limits are rounded to multiples of this.
constexpr float kGoldStep = 500.0f;
// How long the controls stay disabled after a change of page.
constexpr float kSwitchSeconds = 0.1f;
// The gold row and the faction selector are placed at these fractions of the popup's height.
constexpr float kRowY = 0.63f;
constexpr float kSelectorY = 0.67f;
constexpr float kButtonInset = 15.0f;
constexpr float kButtonBottom = 13.0f;

// Derives the three looks from one name: "ButtonLS" also needs "ButtonLSPressed" and
// "ButtonLSSelect". The icon has only a pressed variant, so its normal picture serves for the
// selected state too. Null when the button sprite cannot be made.
MenuButtonSprite* popupButton(const char* frame, const char* icon, MenuButton::Callback callback) {
    const std::string base = frame;
    MenuButtonSprite* button = MenuButtonSprite::create(base.c_str(), (base + "Pressed").c_str(),
                                                        (base + "Select").c_str(), std::move(callback));
    if (!button) {
        return nullptr;
    }
    const std::string iconName = icon;
    if (SpriteFrameComponent* look =
            SpriteFrameComponent::create(button, 0, iconName.c_str(), (iconName + "Pressed").c_str(), iconName.c_str())) {
        button->addComponent(look);
    }
    button->addComponent(ControllerButtonComponent::create(button, 'a'));
    return button;
}

// Reaches direct children only and passes over those without an opacity of their own. A node
// without children may have no array at all.
void setChildrenOpacity(gannet::GNNode* node, uint8_t opacity) {
    gannet::GNArray* children = node->getChildren();
    const uint32_t count = children ? children->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(children->objectAtIndex(i))) {
            rgba->setOpacity(opacity);
        }
    }
}

} // namespace

LevelPopup* LevelPopup::create(int levelId, int gameMode, CampaignBox* plate, ActionCallback callback) {
    return gannet::gnCreateAutoreleased<LevelPopup>(
        [&](LevelPopup* popup) { return popup->initWithLevel(levelId, gameMode, plate, std::move(callback)); });
}

// Level, campaign, mode and background frame are checked before anything is added, so a refusal
// there leaves no half-built popup. The control handler is the exception and is created first.
bool LevelPopup::initWithLevel(int levelId, int gameMode, CampaignBox* plate, ActionCallback callback) {
    mControlHandler = ControlHandler::create(0);
    const LevelData* level = LevelData::getLevelById(levelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (!campaign) {
        return false;
    }
    // The test relies on the modes being consecutive numbers from single player to online match.
    if (gameMode < GameSetup::kSinglePlayer || gameMode > GameSetup::kOnlineMatch) {
        gannet::gnReportAssert("Unknown/Invalid GameMode!");
        return false;
    }
    // A level without players gives -1, which goes both into the setup and into the faction name
    // lookup for the frame.
    const int firstFaction = level->getPlayers().empty() ? -1 : level->getPlayers().front().factionId;
    const std::string frame =
        std::string("LSMissionExpanded") + (campaign->multiplayer ? std::string("Multiplayer") : getFactionName(firstFaction));
    // The frame's presence is tested first, so the sprite is not initialised with an unknown name.
    if (!hasSpriteFrame(frame) || !initWithSpriteFrameName(frame.c_str())) {
        return false;
    }
    mPlate = plate;
    mActionCallback = std::move(callback);
    mLevelId = levelId;
    mSetup.gameMode = gameMode;
    mSetup.faction = firstFaction;
    mMultiplayer = gameMode != GameSetup::kSinglePlayer;
    mMinGold = level->getStartGoldMin();
    mMaxGold = level->getStartGoldMax();

    const bool medal = PlayerProfile::sharedInstance()->hasLevelMedal(levelId);
    // A new game is offered only beside a saved one, and not for online matches. The extra button
    // also changes what play does in multiplayer, see onPlay().
    const bool offerNewGame = gameMode != GameSetup::kOnlineMatch && savegameExists(levelId);
    const gannet::GNSize size = getContentSize();

    // The screws are added after the picture so that they are drawn on top of it.
    if (!level->getPictureFrame().empty()) {
        gannet::GNSprite* picture = frameSprite(level->getPictureFrame());
        picture->setAnchorPoint(gannet::GNPointZero);
        addChild(picture);
        gannet::GNSprite* screws = frameSprite("LSMissionExpandedScrews");
        screws->setAnchorPoint(gannet::GNPointZero);
        addChild(screws);
    }

    const std::string& title = mvutil::Language::getString(level->getTextKey());
    gannet::GNLabelTTF* name = gannet::GNLabelTTF::create(title.c_str(), getFontName(0), static_cast<float>(getFontSize(12)));
    // The name must end before the medal. For a popup 300 wide and a medal 40 wide the room is 300
    // - 18 - 40 = 242; without a medal it is 300 - 28 = 272.
    const float room = medal ? size.width - 18.0f - frameSprite("Medal")->getContentSize().width : size.width - 28.0f;
    gannet::GNNode* nameNode = name;
    // A name wider than its room runs inside a clipped scroller of exactly that width. If the
    // scroller cannot be made, the plain label is used at full length.
    if (name->getContentSize().width > room) {
        if (AutoScrollNode* scroller = AutoScrollNode::create(gannet::GNSize(room, name->getContentSize().height), true,
                                                              name, gannet::GNPointZero, gannet::GNSizeZero)) {
            nameNode = scroller;
        }
    }
    nameNode->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    nameNode->setPosition(gannet::GNPoint(14.0f, size.height - 10.0f));
    addChild(nameNode);
    mNameLabel = nameNode;

    const std::string& description = mvutil::Language::getString(level->getDescriptionKey());
    mDescriptionLabel = gannet::GNLabelTTF::create(description.c_str(), getFontName(0), static_cast<float>(getFontSize(13)),
                                                   gannet::GNSize(size.width - 64.0f, 0.0f), gannet::kGNTextAlignmentLeft);
    mDescriptionLabel->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mDescriptionLabel->setPosition(gannet::GNPoint(14.0f, size.height - 32.0f));
    addChild(mDescriptionLabel.get());

    // Local matches let the player set the gold; online ones take the level's default as it
    // stands, without rounding, and offer the choice of faction instead.
    if (mMultiplayer) {
        mSetup.matchMode = 1;
        if (gameMode == GameSetup::kLocalMultiplayer) {
            addMultiplayerSettings(size);
        } else {
            mSetup.startGold = level->getStartGoldDefault();
            // Without two armies to choose from there is no online match to set up.
            mFactionSelector = FactionSelector::create(this);
            if (!mFactionSelector) {
                return false;
            }
            mFactionSelector->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            mFactionSelector->setPosition(gannet::GNPoint(size.width * 0.5f, size.height * kSelectorY));
            // Hidden and disabled until showSettings() opens the settings page.
            mFactionSelector->setEnabled(false);
            mFactionSelector->setVisible(false);
            addChild(mFactionSelector.get());
        }
    }
    addButtons(size, offerNewGame);

    if (medal) {
        gannet::GNSprite* medalSprite = frameSprite("Medal");
        medalSprite->setAnchorPoint(gannet::GNPoint(1.0f, 1.0f));
        medalSprite->setPosition(gannet::GNPoint(size.width - 8.0f, size.height - 15.0f));
        medalSprite->setScale(0.7f);
        addChild(medalSprite);
    }
    // Everything starts transparent for show() to fade in. This has to follow the last addChild(),
    // since only children present now are reached.
    setOpacity(0);
    setChildrenOpacity(this, 0);
    // Play is the last button added, so the focus starts there: index 1 of two buttons, 2 of
    // three, and -1 when there are none.
    mFocusIndex = static_cast<int>(mButtons.size()) - 1;
    return true;
}

// Creates the gold row hidden, as the popup opens on the mission page. The slider and the number
// may fail to be created; the other methods therefore test them before use.
void LevelPopup::addMultiplayerSettings(const gannet::GNSize& size) {
    const LevelData* level = LevelData::getLevelById(mLevelId);
    const int defaultGold = level->getStartGoldDefault();
    // Turns the default amount into a slider position from the limits: 2000 between 1000 and 5000
    // gives 1000 / 4000 = 0.25. Equal limits would divide by zero and give 0 instead.
    const float position = mMaxGold > mMinGold ? static_cast<float>(defaultGold - mMinGold) / static_cast<float>(mMaxGold - mMinGold) : 0.0f;
    mSetup.startGold = stepGold(position);

    mGoldSlider = VolumeSlider::create("IconGoldSlider", position);
    const float y = size.height * kRowY;
    // Stays 0 without a slider, so the text and the number then sit 5 points either side of the
    // middle.
    float sliderHalf = 0.0f;
    if (mGoldSlider) {
        mGoldSlider->setDelegate(this);
        mGoldSlider->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mGoldSlider->setPosition(gannet::GNPoint(size.width * 0.5f, y));
        mGoldSlider->setEnabled(false);
        mGoldSlider->setVisible(false);
        addChild(mGoldSlider.get());
        sliderHalf = mGoldSlider->getContentSize().width * 0.5f;
    }
    const std::string& text = mvutil::Language::getString("T_GAME_SLIDER_GOLD");
    mGoldTextLabel = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(13)));
    mGoldTextLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldTextLabel->setPosition(gannet::GNPoint(size.width * 0.5f - sliderHalf - 5.0f, y));
    mGoldTextLabel->setVisible(false);
    addChild(mGoldTextLabel.get());
    mGoldNumber = NumberLabel::create("gfx/numbers.PNG", "");
    if (mGoldNumber) {
        mGoldNumber->setNumber(mSetup.startGold);
        mGoldNumber->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
        mGoldNumber->setPosition(gannet::GNPoint(size.width * 0.5f + sliderHalf + 5.0f, y));
        mGoldNumber->setVisible(false);
        addChild(mGoldNumber.get());
    }
}

// Adds the buttons from left to right and links them in that order for the controller. mButtons
// keeps the same order, with play at the end, which the initial focus relies on. Without both back
// and play nothing is added.
void LevelPopup::addButtons(const gannet::GNSize& size, bool offerNewGame) {
    mBackButton = popupButton("ButtonLS", "IconBack", [this](MenuButton*) { onBack(); });
    mPlayButton = popupButton("ButtonLSPlay", "IconPlay", [this](MenuButton*) { onPlay(); });
    if (!mBackButton || !mPlayButton) {
        return;
    }
    mBackButton->setAnchorPoint(gannet::GNPointZero);
    mBackButton->setPosition(gannet::GNPoint(kButtonInset, kButtonBottom));
    addChild(mBackButton.get());
    mPlayButton->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
    mPlayButton->setPosition(gannet::GNPoint(size.width - kButtonInset, kButtonBottom));
    addChild(mPlayButton.get());
    mButtons.push_back(mBackButton.get());
    MenuButton* beforePlay = mBackButton.get();
    if (offerNewGame) {
        mNewGameButton = popupButton("ButtonLS", "IconRestart", [this](MenuButton*) { onNewGame(); });
        if (mNewGameButton) {
            mNewGameButton->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
            // Leaves one inset between this button and play. In a popup 300 wide with play 80
            // wide, play begins at 300 - 15 - 80 = 205 and this button ends at 300 - 80 - 30 =
            // 190.
            mNewGameButton->setPosition(
                gannet::GNPoint(size.width - mPlayButton->getContentSize().width - 2.0f * kButtonInset, kButtonBottom));
            addChild(mNewGameButton.get());
            mBackButton->setRightNeighbor(mNewGameButton.get());
            mNewGameButton->setLeftNeighbor(mBackButton.get());
            mButtons.push_back(mNewGameButton.get());
            beforePlay = mNewGameButton.get();
        }
    }
    // beforePlay is the new game button when there is one and the back button otherwise, so the
    // chain has no gap.
    beforePlay->setRightNeighbor(mPlayButton.get());
    mPlayButton->setLeftNeighbor(beforePlay);
    mButtons.push_back(mPlayButton.get());
}

// Maps a slider position to gold, rounded to the nearest step. With limits 1200 and 4300, position
// 0.5 gives 2750, then 5.5 + 0.5 = 6 steps, so 3000.
int LevelPopup::stepGold(float position) const {
    if (mMaxGold <= mMinGold) {
        return mMinGold;
    }
    const float gold = static_cast<float>(mMinGold) + static_cast<float>(mMaxGold - mMinGold) * position;
    const int stepped = static_cast<int>(gold / kGoldStep + 0.5f) * static_cast<int>(kGoldStep);
    // Rounding can leave the range: 1200 rounds to 1000 and 4300 to 4500. The clamp brings both
    // back, so the ends are reachable even when they are not multiples of the step.
    return std::clamp(stepped, mMinGold, mMaxGold);
}

// Each child with an opacity gets its own fade, because the popup's fade is not relied on to reach
// them. The optional action follows the popup's fade, which is as long as the children's.
void LevelPopup::fadeAll(uint8_t opacity, gannet::GNFiniteTimeAction* then) {
    gannet::GNArray* children = getChildren();
    const uint32_t count = children ? children->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        if (dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            child->runAction(gannet::GNFadeTo::create(kFadeSeconds, opacity));
        }
    }
    gannet::GNFiniteTimeAction* fade = gannet::GNFadeTo::create(kFadeSeconds, opacity);
    runAction(then ? gannet::GNSequence::createWithTwoActions(fade, then) : fade);
}

void LevelPopup::show() {
    if (mShown) {
        return;
    }
    mShown = true;
    fadeAll(255, nullptr);
}

// mShown stays true until the fade is over, so a show() during it does nothing.
void LevelPopup::hide() {
    if (!mShown) {
        return;
    }
    fadeAll(0, brisquell::LambdaAction::create([this] { onHidden(); }));
}

void LevelPopup::onHidden() {
    // Set before the removal, which may release the last reference to the popup.
    mShown = false;
    removeFromParentAndCleanup(true);
}

// The slider and the faction selector follow the buttons only while the settings page is open; on
// the mission page they stay disabled even when the buttons are enabled.
void LevelPopup::setButtonsEnabled(bool enabled) {
    mButtonsEnabled = enabled;
    for (MenuButton* button : mButtons) {
        button->setEnabled(enabled);
    }
    const bool settings = enabled && mSettingsOpen;
    if (mGoldSlider) {
        mGoldSlider->setEnabled(settings);
    }
    if (mFactionSelector) {
        mFactionSelector->setEnabled(settings);
    }
}

// On the settings page back returns to the mission page without telling the owner. Otherwise the
// owner hears of it first, then the popup fades out.
void LevelPopup::onBack() {
    if (mMultiplayer && mSettingsOpen) {
        showSettings(false);
        return;
    }
    if (mActionCallback) {
        mActionCallback(kActionBack);
    }
    hide();
}

// In multiplayer, play on the settings page starts a new game; on the mission page it opens the
// settings unless a saved game exists. Single player, and multiplayer with a saved game, report
// kActionPlay and close.
void LevelPopup::onPlay() {
    if (mMultiplayer) {
        if (mSettingsOpen) {
            onNewGame();
            return;
        }
        if (!mNewGameButton) {
            showSettings(true);
            return;
        }
    }
    // Kept alive: a started battle lets the plate drop its reference.
    retain();
    if (mActionCallback) {
        mActionCallback(kActionPlay);
    }
    hide();
    release();
}

// Multiplayer needs its settings first, so the first press only opens that page. The gold is
// already in mSetup from the slider's callbacks, while the faction is fetched here, before the
// owner is told. The popup does not hide itself after this action.
void LevelPopup::onNewGame() {
    if (mMultiplayer && !mSettingsOpen) {
        showSettings(true);
        return;
    }
    if (mFactionSelector) {
        mSetup.faction = mFactionSelector->getChosenFaction();
    }
    if (mActionCallback) {
        mActionCallback(kActionNewGame);
    }
}

// Swaps the description and the new game button for the settings controls, or back. Everything is
// disabled at once, so a press during the change cannot act on the page that is going away.
void LevelPopup::showSettings(bool open) {
    mSettingsOpen = open;
    setButtonsEnabled(false);
    if (mNewGameButton) {
        mNewGameButton->setVisible(!open);
    }
    mDescriptionLabel->setVisible(!open);
    // The name makes way only for the faction selector; the gold row leaves it visible.
    if (mFactionSelector) {
        mNameLabel->setVisible(!open);
        mFactionSelector->setVisible(open);
    }
    if (mSetup.gameMode == GameSetup::kLocalMultiplayer) {
        // The casts give three different node types one common type for the list; those that were
        // not created are skipped.
        for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(mGoldSlider.get()),
                                     static_cast<gannet::GNNode*>(mGoldTextLabel.get()),
                                     static_cast<gannet::GNNode*>(mGoldNumber.get())}) {
            if (node) {
                node->setVisible(open);
            }
        }
        // Puts the slider above both buttons for the controller, with play as the way down from
        // it.
        if (mGoldSlider) {
            mPlayButton->setUpNeighbor(mGoldSlider.get());
            mBackButton->setUpNeighbor(mGoldSlider.get());
            mGoldSlider->setDownNeighbor(mPlayButton.get());
        }
    }
    // A quick second switch cancels the pending enabling, so the controls wait the full pause
    // after the latest one.
    stopActionByTag(kSwitchActionTag);
    gannet::GNAction* enable = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kSwitchSeconds), brisquell::LambdaAction::create([this] { enableAfterSwitch(); }));
    enable->setTag(kSwitchActionTag);
    runAction(enable);
}

// Reads mSettingsOpen when the pause ends: new game belongs to the mission page, the slider and
// the selector to the settings page, back and play to both.
void LevelPopup::enableAfterSwitch() {
    mBackButton->setEnabled(true);
    mPlayButton->setEnabled(true);
    if (mNewGameButton) {
        mNewGameButton->setEnabled(!mSettingsOpen);
    }
    if (mFactionSelector) {
        mFactionSelector->setEnabled(mSettingsOpen);
    }
    if (mGoldSlider) {
        mGoldSlider->setEnabled(mSettingsOpen);
    }
}

// While the slider moves only the displayed number follows, already rounded; mSetup keeps its
// amount until onSliderValueChanged().
void LevelPopup::onSliderValueChanging(VolumeSlider* slider) {
    if (mGoldNumber) {
        mGoldNumber->setNumber(stepGold(slider->getValue()));
    }
}

// Stores the amount and shows that same rounded value, so the number on screen is the gold the
// owner will get.
void LevelPopup::onSliderValueChanged(VolumeSlider* slider) {
    mSetup.startGold = stepGold(slider->getValue());
    if (mGoldNumber) {
        mGoldNumber->setNumber(mSetup.startGold);
    }
}

// A single step counts as a finished change. The amount is read from the slider itself, so the
// direction is not needed.
void LevelPopup::onSliderStepped(VolumeSlider* slider, int /*direction*/) {
    onSliderValueChanged(slider);
}

} // namespace kestrelmoor
