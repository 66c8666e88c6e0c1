/*
 * Builds four tiles out of sight, the two factions beyond the side edges and the tutorial and
 * continue tiles fully transparent, and moves them in and out on request. Buttons stay disabled
 * from creation until the enter animation ends, when a tagged action on the node enables them and
 * releases the owner's input block. Hiding replaces that tagged action and sends the tiles back to
 * where they started. A chosen tile runs the owner's callback and then switches the controller
 * handling off. At most one enter or exit sound is held at a time, and it is detached from the
 * node before the node dies.
 */
#include "src/menus/FactionSelectionNode.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/menus/FactionButton.h"
#include "src/util/FrameSprite.h"
#include "src/menus/SharedData.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"
#include "src/util/SaveFiles.h"

namespace kestrelmoor {

namespace {
// These times have to fit kEnterSeconds: the fades end at 0.6 + 0.3 = 0.9 seconds and the slides
// at 0.4 + 0.45 = 0.85, so the buttons are enabled at 0.9 with the tiles in place. Lengthening one
// means checking that sum.
constexpr float kFadeSeconds = 0.3f;
constexpr float kTutorialWait = 0.6f;
constexpr float kTileWait = 0.4f;
const gannet::gnColor3B kLabelColour{80, 80, 80};

gannet::GNLabelTTF* tileLabel(const std::string& key, float fontSize, float maxWidth) {
    const std::string& text = mvutil::Language::getString(key);
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), fontSize);
    const float width = label->getContentSize().width;
    // Shrinks the font in proportion to the excess: size 20 giving a width of 150 where 120 is
    // allowed becomes 20 * 120 / 150 = 16. Shorter texts keep their size.
    if (width > maxWidth && width > 0.0f) {
        label->setFontSize(fontSize * maxWidth / width);
    }
    label->setColor(kLabelColour);
    return label;
}

gannet::GNFiniteTimeAction* waitThenFadeIn() {
    return gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(kTutorialWait),
                                                    gannet::GNFadeTo::create(kFadeSeconds, 255));
}
} // namespace

FactionSelectionNode* FactionSelectionNode::create(Choice onTutorial, Choice onSecondFaction, Choice onFirstFaction,
                                                   float heightLeftOut, Choice onContinue) {
    return gannet::gnCreateAutoreleased<FactionSelectionNode>([&](FactionSelectionNode* node) {
        return node->initWithChoices(std::move(onTutorial), std::move(onSecondFaction), std::move(onFirstFaction),
                                     heightLeftOut, std::move(onContinue));
    });
}

// The sound player holds this node as its listener, so a sound still running has to be detached
// before the node is gone.
FactionSelectionNode::~FactionSelectionNode() {
    stopSound();
}

// The pressed and selected frames are found by adding a suffix to the base name. labelX and limit
// are fractions of the tile's width, while labelY is in plain units. An empty key makes no label,
// which the continue button uses because it adds its own later. Null when the button cannot be
// made.
FactionButton* FactionSelectionNode::makeTile(const char* frame, gannet::GNNode* overlay, Choice choice,
                                              const std::string& labelKey, float fontSize, float labelX, float labelY,
                                              float limit) {
    const std::string base = frame;
    FactionButton* tile = FactionButton::create(base.c_str(), (base + "Pressed").c_str(), (base + "Select").c_str(),
                                                overlay, std::move(choice), 0.0f);
    if (!tile) {
        return nullptr;
    }
    const gannet::GNSize size = tile->getContentSize();
    if (!labelKey.empty()) {
        gannet::GNLabelTTF* label = tileLabel(labelKey, fontSize, size.width * limit);
        label->setPosition(gannet::GNPoint(size.width * labelX, labelY));
        tile->addChild(label);
    }
    tile->setTouchPriority(-2);
    tile->addComponent(ControllerButtonComponent::create(tile, 'a'));
    return tile;
}

bool FactionSelectionNode::initWithChoices(Choice onTutorial, Choice onSecondFaction, Choice onFirstFaction,
                                           float heightLeftOut, Choice onContinue) {
    if (!init()) {
        return false;
    }
    mOnTutorial = std::move(onTutorial);
    mOnSecondFaction = std::move(onSecondFaction);
    mOnFirstFaction = std::move(onFirstFaction);
    mOnContinue = std::move(onContinue);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float w = window.width;
    const float h = window.height - heightLeftOut;
    setContentSize(gannet::GNSize(w, h));
    const moorshare::ArmyData& armies = moorshare::SharedData::sharedInstance()->getArmyData();

    // Captures the address of the field, not a copy of the function, so an empty choice is noticed
    // at the press and skipped. The node must outlive the choice's call, because the controls are
    // switched off on it afterwards.
    auto then = [this](Choice* choice) {
        return [this, choice] {
            if (*choice) {
                (*choice)();
            }
            deactivateControls();
        };
    };
    mLeftTile = makeTile("FactionTileLeft", frameSprite(armies.firstFactionFrame), then(&mOnFirstFaction),
                         armies.firstArmyNameKey, static_cast<float>(armies.firstLabelFontSize), 0.45f, 15.0f, 0.75f);
    // Uses the left tile's frame, mirrored further down, and so the label's place is mirrored too:
    // on a tile 200 wide the left label sits at 90 and this one at 110, each at most 150 wide.
    mRightTile = makeTile("FactionTileLeft", frameSprite(armies.secondFactionFrame), then(&mOnSecondFaction),
                          armies.secondArmyNameKey, static_cast<float>(armies.firstLabelFontSize), 0.55f, 15.0f, 0.75f);
    mTutorialTile = makeTile("FactionTileMiddle", frameSprite("FactionTutorial"), then(&mOnTutorial),
                             armies.tutorialPlayerNameKey, static_cast<float>(armies.secondLabelFontSize), 0.5f, 12.0f,
                             0.73f);
    mContinueButton = makeTile("ButtonLS", frameSprite("IconContinue"), [this] {
        // The button is in the scene and gets enabled even when there is no game to continue. Its
        // zero opacity is what marks that case, so a press on the unseen button does nothing.
        if (mContinueButton->getOpacity() != 0) {
            if (mOnContinue) {
                mOnContinue();
            }
            deactivateControls();
        }
    }, "", 0.0f, 0.0f, 0.0f, 0.0f);
    // Everything below uses the four tiles unchecked, so one that could not be made fails the
    // whole node.
    if (!mLeftTile || !mRightTile || !mTutorialTile || !mContinueButton) {
        return false;
    }
    // With its right edge as anchor at x 0 the tile lies just beyond the left edge of the window.
    // The right tile does the same with its left edge at the window's width. The x of either tile
    // is therefore its inner edge, which the slide targets rely on.
    mLeftTile->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
    mLeftTile->setPosition(gannet::GNPoint(0.0f, h * 0.11f));
    addChild(mLeftTile.get(), 2);
    mRightTile->setFlipped(true);
    mRightTile->setAnchorPoint(gannet::GNPointZero);
    mRightTile->setPosition(gannet::GNPoint(w, h * 0.11f));
    addChild(mRightTile.get(), 2);
    mTutorialTile->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    mTutorialTile->setScale(0.95f);
    // The top edge is the anchor, so the tile rises above the node into the height that was left
    // out: with h at 700 its top is at 742.
    mTutorialTile->setPosition(gannet::GNPoint(w * 0.5f, h * 1.06f));
    // Transparent until show() fades it in.
    mTutorialTile->setOpacity(0);
    addChild(mTutorialTile.get(), 1);

    const gannet::GNSize button = mContinueButton->getContentSize();
    gannet::GNSprite* background = frameSprite("FactionContinueBackground");
    background->setPosition(gannet::GNPoint(button.width * 0.5f, button.height * 0.1f));
    mContinueButton->addChild(background);
    const std::string& continueText = mvutil::Language::getString("T_GAME_ONLINE_CONTINUE");
    gannet::GNLabelTTF* continueLabel =
        gannet::GNLabelTTF::create(continueText.c_str(), getFontName(0), static_cast<float>(getFontSize(1)));
    continueLabel->setColor(kLabelColour);
    continueLabel->setPosition(gannet::GNPoint(button.width * 0.5f, button.height * 0.08f));
    mContinueButton->addChild(continueLabel);
    mContinueButton->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mContinueButton->setPosition(gannet::GNPoint(w * 0.5f, h * 0.04f));
    mContinueButton->setOpacity(0);
    addChild(mContinueButton.get());

    // Controller directions are set one by one and are not all symmetric: down from the tutorial
    // tile leads to the left tile, and up from the continue button leads to the right one. Adding
    // a tile means setting both ends of each new link.
    mTutorialTile->setLeftNeighbor(mLeftTile.get());
    mTutorialTile->setRightNeighbor(mRightTile.get());
    mTutorialTile->setDownNeighbor(mLeftTile.get());
    mLeftTile->setRightNeighbor(mRightTile.get());
    mLeftTile->setUpNeighbor(mTutorialTile.get());
    mLeftTile->setDownNeighbor(mContinueButton.get());
    mRightTile->setLeftNeighbor(mLeftTile.get());
    mRightTile->setUpNeighbor(mTutorialTile.get());
    mRightTile->setDownNeighbor(mContinueButton.get());
    mContinueButton->setLeftNeighbor(mLeftTile.get());
    mContinueButton->setRightNeighbor(mRightTile.get());
    mContinueButton->setUpNeighbor(mRightTile.get());

    mControlHandler = ControlHandler::create(0);
    for (FactionButton* tile : {mLeftTile.get(), mRightTile.get(), mTutorialTile.get(), mContinueButton.get()}) {
        mControlHandler->addNode(tile);
    }
    // The tutorial tile is the one selected at the start.
    mControlHandler->selectButton(mTutorialTile.get());
    // Stays so until the end of the enter animation enables them.
    setButtonsEnabled(false);
    return true;
}

void FactionSelectionNode::setButtonsEnabled(bool enabled) {
    for (FactionButton* tile : {mLeftTile.get(), mRightTile.get(), mTutorialTile.get(), mContinueButton.get()}) {
        tile->setEnabled(enabled);
    }
}

// The inner edge of the left tile at rest. A 1136 by 640 window has an aspect of 1.775, above the
// limit, so the tile stops at its own width with its outer edge on the window's edge. A 1024 by
// 768 window has 1.333, so the tile goes on to the middle, 512.
float FactionSelectionNode::firstTileTargetX(const gannet::GNSize& window, float tileWidth) {
    return window.width / window.height > kWideAspect ? tileWidth : window.width * 0.5f;
}

// The mirror of the left tile: window 1136 and tile 300 give 836, and a narrow window gives the
// same middle, where the two inner edges meet.
float FactionSelectionNode::secondTileTargetX(const gannet::GNSize& window, float tileWidth) {
    return window.width / window.height > kWideAspect ? window.width - tileWidth : window.width * 0.5f;
}

bool FactionSelectionNode::hasGameToContinue() {
    const int last = PlayerProfile::sharedInstance()->getLastPlayedLevel();
    // A last level below 1 means none was played, and a next level below 1 means none follows. The
    // save is looked for first, so a saved last level counts even when nothing comes after it.
    return last >= 1 && (savegameExists(last) || getNextLevelId(last) >= 1);
}

void FactionSelectionNode::show() {
    // Keeps the tiles from being chosen while they are still moving.
    setButtonsEnabled(false);
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    playSound("sfx_faction_selection_enter");
    mTutorialTile->stopAllActions();
    mTutorialTile->runAction(waitThenFadeIn());
    if (hasGameToContinue()) {
        mContinueButton->stopAllActions();
        mContinueButton->runAction(waitThenFadeIn());
    }
    const float firstX = firstTileTargetX(window, mLeftTile->getContentSize().width);
    const float secondX = secondTileTargetX(window, mRightTile->getContentSize().width);
    // Each tile keeps its height and changes only its x. Its old actions are stopped first, so
    // that a slide out still in progress does not pull against this one.
    for (auto [tile, x] : {std::make_pair(mLeftTile.get(), firstX), std::make_pair(mRightTile.get(), secondX)}) {
        tile->stopAllActions();
        tile->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(kTileWait),
            gannet::GNMoveTo::create(kSlideSeconds, gannet::GNPoint(x, tile->getPositionY()))));
    }
    // Drops the end of an earlier animation, so that two of them cannot both fire.
    stopActionByTag(kAnimationTag);
    gannet::GNAction* done = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kEnterSeconds), brisquell::LambdaAction::create([this] {
            setButtonsEnabled(true);
            // Matches the one block set by the owner before show(); releasing it anywhere else as
            // well would upset the balance.
            unblockInput();
        }));
    done->setTag(kAnimationTag);
    runAction(done);
}

void FactionSelectionNode::hide() {
    setButtonsEnabled(false);
    playSound("sfx_faction_selection_exit");
    // Also removes a fade in that is still waiting, which would otherwise bring the tile back
    // after it was hidden.
    mTutorialTile->stopAllActions();
    mTutorialTile->runAction(gannet::GNFadeTo::create(kFadeSeconds, 0));
    if (mContinueButton->getOpacity() != 0) {
        mContinueButton->stopAllActions();
        mContinueButton->runAction(gannet::GNFadeTo::create(kFadeSeconds, 0));
    }
    // The node is as wide as the window, so these are the places beyond the edges where the tiles
    // were built.
    const float w = getContentSize().width;
    for (auto [tile, x] : {std::make_pair(mLeftTile.get(), 0.0f), std::make_pair(mRightTile.get(), w)}) {
        tile->stopAllActions();
        tile->runAction(gannet::GNMoveTo::create(kSlideSeconds, gannet::GNPoint(x, tile->getPositionY())));
    }
    // Replaces a running enter animation, whose end would otherwise release an input block.
    stopActionByTag(kAnimationTag);
    // The delay has no effect of its own. It carries the tag for the 0.45 seconds of the slide,
    // and the next show() removes it like any other animation.
    gannet::GNAction* wait = gannet::GNDelayTime::create(kSlideSeconds);
    wait->setTag(kAnimationTag);
    runAction(wait);
}

void FactionSelectionNode::activateControls() {
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

void FactionSelectionNode::deactivateControls() {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
}

void FactionSelectionNode::focusTile(int choice) {
    // The order follows the numbering of the choices, so 2 gives index 1, the left tile. Numbers
    // outside 1 to 3 leave the focus alone.
    FactionButton* tiles[] = {mTutorialTile.get(), mLeftTile.get(), mRightTile.get()};
    if (choice >= 1 && choice <= 3) {
        mControlHandler->selectButton(tiles[choice - 1]);
    }
}

void FactionSelectionNode::playSound(const std::string& name) {
    // Comes before the lookup, so the previous sound ends even when the new one is not found.
    stopSound();
    mvutil::AudioPlayer* player = SoundSystem::sharedInstance()->getSound(name);
    if (!player) {
        return;
    }
    player->setVolume(PlayerProfile::sharedInstance()->getSoundVolume());
    // Set before playing starts, so that the end of even a very short sound is reported.
    player->setCompletionListener(this, mvutil::AudioPlayer::completionSelector(&FactionSelectionNode::onSoundFinished));
    mSoundPlayer = player;
    player->play();
}

void FactionSelectionNode::onSoundFinished(mvutil::AudioPlayer* player) {
    // A report from a player that has since been replaced must not stop the current one.
    if (player == mSoundPlayer.get()) {
        stopSound();
    }
}

void FactionSelectionNode::stopSound() {
    if (!mSoundPlayer) {
        return;
    }
    // The player may be the one reporting its end: it stays alive until this call returns.
    const gannet::GNRetained<mvutil::AudioPlayer> player = mSoundPlayer;
    // The field is cleared and the listener removed before the stop, so a completion report raised
    // by stopping cannot come back into this method with a player still set.
    mSoundPlayer.reset();
    player->setCompletionListener(nullptr, nullptr);
    player->stop();
}

} // namespace kestrelmoor
