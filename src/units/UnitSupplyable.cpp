/*
 * Shows a resupply as hopping crates with a sound and keeps the unit's two resupply buttons with
 * their price labels. A kResuppliedTask naming both units starts crates on both tiles, any other
 * one drops them on the own unit; startSprite gives each crate a chain of actions that ends in
 * callbacks into this component. The self effect blocks input, and mInputBlocked pairs that block
 * with one release, whether the last crate, a stop, a takeover or cleanup comes first. init must
 * fill the sprites before an effect can show anything.
 */
#include "src/units/UnitSupplyable.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNCallFuncN.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeat.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/audio/SoundFadeAction.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kFirstDroppingSprite = 3;
// Has the longest start delay of the dropping crates, so the self effect is over when this one is
// done; onLastSpriteDone compares against it.
constexpr int32_t kLastSprite = UnitSupplyable::kSpriteCount - 1;
constexpr float kSpriteAngle = -10.0f;
constexpr float kHopSeconds = 0.4f;
// A third of kHopSeconds: fade in, hold and fade out fill one hop (3 x 0.1333 = 0.4), so a crate
// is transparent again when the next hop sets it back.
constexpr float kFadeSeconds = 0.13333334f;
constexpr float kPi = 3.14159265f;

// A battle-wide setting: unit contexts hold no copy.
float animationSpeed() {
    // A factor on durations: larger values play slower, and 0 makes them zero and mutes the sound
    // of kResuppliedTask.
    return getGameContext()->getFloat("animation.speed");
}

gannet::GNPoint basePoint(const HexTile* tile) {
    const gannet::GNPoint position = tile->getPosition();
    const gannet::GNSize size = tile->getContentSize();
    // A tile of 100 by 80 at (200, 100) gives (195, 128).
    return gannet::GNPoint(position.x - 0.05f * size.width, position.y + 0.35f * size.height);
}

gannet::GNLabelAtlas* priceLabelOf(MenuButtonToggleSprite* button) {
    return button ? dynamic_cast<gannet::GNLabelAtlas*>(button->getChildByTag(InteractionButton::kPriceLabelTag))
                  : nullptr;
}

MenuButtonToggleSprite* buildResupplyButton(int32_t mode) {
    InteractionButton::Look look;
    look.tag = mode;
    look.inactiveFrame = "iconStockInactive";
    look.activeFrame = "iconStockActive";
    look.silent = true;
    look.badge = InteractionButton::Badge::Gold;
    // The callback captures this bool and no component, and it looks the handler up only when the
    // button is pressed.
    const bool full = mode == kFullResupplyMode;
    return InteractionButton::create(look, [full](MenuButton* sender) {
        InteractionButtonHandler* handler = InteractionButtonHandler::sharedInstance();
        full ? handler->onFullResupplyButton(sender) : handler->onResupplyStepButton(sender);
    });
}

} // namespace

UnitSupplyable::UnitSupplyable() {
    mTypeId = kUnitSupplyableTypeId;
}

UnitSupplyable::~UnitSupplyable() {
    cleanup();
    releaseButtons();
}

bool UnitSupplyable::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    // Without the frame (a battle without the effect sheet) there are no crates to show.
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("SupplyingAnimation04");
    for (auto& sprite : mSprites) {
        // Without a frame the slot stays null and startSprite skips it.
        sprite = frame ? gannet::GNSprite::createWithSpriteFrame(frame) : nullptr;
        if (sprite) {
            sprite->setRotation(kSpriteAngle);
        }
    }
    setAbilityTasks({kFinishNowTask, kResupplySoundTask, kResuppliedTask});
    enable();
    return true;
}

// May run again from the destructor: the slots are then null and mInputBlocked is false, so
// nothing is released twice. The buttons are left to releaseButtons.
void UnitSupplyable::cleanup() {
    for (auto& sprite : mSprites) {
        if (sprite && sprite->getParent()) {
            sprite->removeFromParentAndCleanup(true);
        }
        sprite.reset();
    }
    releaseInputBlock();
    if (mSound) {
        // Detached before the reference goes, so that a late end of the sound cannot call into
        // this component.
        mSound->setCompletionListener(nullptr, nullptr);
        mSound.reset();
    }
    mMap.reset();
}

void UnitSupplyable::releaseButtons() {
    mSingleButton.reset();
    mFullButton.reset();
    mSinglePriceLabel.reset();
    mFullPriceLabel.reset();
}

void UnitSupplyable::createButtons() {
    // An existing button is kept, so a repeated call does not replace it or its price label.
    if (!mSingleButton) {
        mSingleButton = buildResupplyButton(kSingleResupplyMode);
        mSinglePriceLabel = priceLabelOf(mSingleButton.get());
    }
    if (!mFullButton) {
        mFullButton = buildResupplyButton(kFullResupplyMode);
        mFullPriceLabel = priceLabelOf(mFullButton.get());
    }
}

// Null when nothing is selected, the selection is not a Unit, or its component is missing or
// disabled. The getters then return null and the price setters drop the text.
UnitSupplyable* UnitSupplyable::activeSelectionComponent() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    auto* component = unit ? dynamic_cast<UnitSupplyable*>(unit->getComponentByName("supplyable")) : nullptr;
    return component && component->isEnabled() ? component : nullptr;
}

MenuButtonToggleSprite* UnitSupplyable::getActiveSelectionSingleButton() {
    UnitSupplyable* component = activeSelectionComponent();
    return component ? component->mSingleButton.get() : nullptr;
}

MenuButtonToggleSprite* UnitSupplyable::getActiveSelectionFullButton() {
    UnitSupplyable* component = activeSelectionComponent();
    return component ? component->mFullButton.get() : nullptr;
}

void UnitSupplyable::setActiveSelectionSinglePrice(const std::string& text) {
    UnitSupplyable* component = activeSelectionComponent();
    if (component && component->mSinglePriceLabel) {
        component->mSinglePriceLabel->setString(text.c_str());
    }
}

void UnitSupplyable::setActiveSelectionFullPrice(const std::string& text) {
    UnitSupplyable* component = activeSelectionComponent();
    if (component && component->mFullPriceLabel) {
        component->mFullPriceLabel->setString(text.c_str());
    }
}

void UnitSupplyable::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Keeps the component alive through the switch, even if something called below drops the last
    // other reference.
    gannet::GNRetained<UnitSupplyable> keepSelf(this);
    switch (task->getId()) {
    case kResuppliedTask: {
        auto* data = dynamic_cast<UnitInteractionTaskData*>(task);
        if (!data) {
            break;
        }
        Unit* supplier = data->getUnit();
        Unit* target = data->getTargetUnit();
        const bool sound = animationSpeed() > 0.0f;
        if (target && supplier) {
            playSupplyAnimation(supplier, target);
            if (sound && (!supplier->isInvisible() || !target->isInvisible())) {
                playSupplySound();
            }
        } else {
            // Taken when either unit is missing from the task; the effect then plays on the
            // component's own unit.
            playSelfSupplyAnimation(mUnit);
            if (sound && !mUnit->isInvisible()) {
                playSupplySound();
            }
        }
        break;
    }
    case kFinishNowTask:
        stopSupplyAnimation();
        break;
    case kResupplySoundTask:
        playSupplySound();
        break;
    default:
        break;
    }
}

HexTile* UnitSupplyable::tileUnder(const Unit* unit) const {
    if (!mMap) {
        return nullptr;
    }
    const gannet::GNPoint position = unit->getPosition();
    const gannet::GNPoint at = mMap->getMapPositionAt(position.x, position.y);
    return mMap->getTileAt(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

// Does nothing if the sprite, tile or map is missing, so a caller that must know whether the crate
// runs checks its parent afterwards.
void UnitSupplyable::startSprite(int32_t index, HexTile* tile, bool last) {
    gannet::GNSprite* sprite = mSprites[static_cast<size_t>(index)].get();
    if (!sprite || !tile || !mMap) {
        return;
    }
    // A crate still in use is taken off and its actions stopped, so that a restart does not leave
    // two chains of callbacks on one sprite.
    if (sprite->getParent()) {
        sprite->removeFromParentAndCleanup(true);
    }
    sprite->stopAllActions();
    mMap->addChildAtMapPosition(tile->getMapPositionX(), tile->getMapPositionY(), sprite, mUnit->getLayer() + 1);
    const gannet::GNPoint base = basePoint(tile);
    sprite->setPosition(base);
    sprite->setOpacity(0);

    const float s = animationSpeed();
    const float hop = 0.75f * tile->getContentSize().height;
    const bool rising = index < kFirstDroppingSprite;
    // Crates 2, 1, 0 and 3, 4, 5 get the orders 0, 1, 2, so both groups start together, each with
    // the crate numbered nearest the split.
    const int32_t order = rising ? 2 - index : index - kFirstDroppingSprite;
    // 0.1736482 is the cosine of 80 degrees, so a dropping crate starts off by exactly its later
    // move and lands on base. With a hop of 60 it starts 10.4 left and 60 up, then moves by (10.4,
    // -60).
    const gannet::GNPoint start = rising ? base : gannet::GNPoint(base.x - 0.1736482f * hop, base.y + hop);
    const float angle = (rising ? 100.0f : 80.0f) * kPi / 180.0f;
    const gannet::GNPoint delta(hop * std::cos(angle), rising ? hop : -hop);
    gannet::GNFiniteTimeAction* flash = gannet::GNSequence::create(
        gannet::GNFadeTo::create(kFadeSeconds * s, 255), gannet::GNDelayTime::create(kFadeSeconds * s),
        gannet::GNFadeTo::create(kFadeSeconds * s, 0), nullptr);
    // MoveBy is relative: without the jump back to start, three rounds would carry the crate three
    // hops away.
    gannet::GNFiniteTimeAction* oneHop = gannet::GNSequence::createWithTwoActions(
        gannet::GNMoveTo::create(0.0f, start),
        gannet::GNEaseSineInOut::create(
            gannet::GNSpawn::createWithTwoActions(gannet::GNMoveBy::create(kHopSeconds * s, delta), flash)));
    gannet::GNArray* steps = gannet::GNArray::create();
    // At speed 1 the delays are 0, 0.133 and 0.267 seconds, so the last crate ends after 0.267 + 3
    // x 0.4 = 1.467 seconds.
    steps->addObject(gannet::GNDelayTime::create(static_cast<float>(order) * 0.8f / 6.0f * s));
    steps->addObject(gannet::GNRepeat::create(oneHop, 3));
    steps->addObject(gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&UnitSupplyable::onSpriteDone)));
    // Queued for each crate, but the first to finish takes a playing sound and clears mSound, so
    // the later calls return at once.
    steps->addObject(
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&UnitSupplyable::fadeOutSupplySound)));
    if (last) {
        steps->addObject(
            gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&UnitSupplyable::onLastSpriteDone)));
    }
    sprite->runAction(gannet::GNSequence::create(steps));
}

void UnitSupplyable::playSupplyAnimation(Unit* supplier, Unit* target) {
    if (supplier->isInvisible() && target->isInvisible()) {
        return;
    }
    HexTile* from = tileUnder(supplier);
    HexTile* to = tileUnder(target);
    // A self effect whose crates are taken over here would never end: its input block goes now.
    releaseInputBlock();
    // A null tile skips only its own three crates. None is started as last, so this effect never
    // touches the input block.
    for (int32_t i = 0; i < kSpriteCount; ++i) {
        startSprite(i, i < kFirstDroppingSprite ? from : to, false);
    }
}

void UnitSupplyable::playSelfSupplyAnimation(Unit* unit) {
    if (unit->isInvisible()) {
        return;
    }
    HexTile* tile = tileUnder(unit);
    // One block per running self effect: its last crate releases it.
    const bool alreadyBlocked = mInputBlocked;
    if (!alreadyBlocked) {
        mInputBlocked = true;
        blockInput();
    }
    bool lastStarted = false;
    for (int32_t i = kFirstDroppingSprite; i < kSpriteCount; ++i) {
        gannet::GNSprite* sprite = mSprites[static_cast<size_t>(i)].get();
        // A crate on the map belongs to a running effect and is left to it. All three are started
        // with last set, but onLastSpriteDone reacts to crate 5 alone.
        if (sprite && !sprite->getParent()) {
            startSprite(i, tile, true);
            lastStarted = lastStarted || (i == kLastSprite && sprite->getParent());
        }
    }
    // No crate of ours will end this effect (none drawn, or a supply's crate runs there): let go at once.
    if (!lastStarted && !alreadyBlocked) {
        releaseInputBlock();
    }
}

void UnitSupplyable::onSpriteDone(gannet::GNNode* sprite) {
    if (sprite && sprite->getParent()) {
        sprite->removeFromParentAndCleanup(true);
    }
}

void UnitSupplyable::onLastSpriteDone(gannet::GNNode* sprite) {
    if (sprite == mSprites[static_cast<size_t>(kLastSprite)].get()) {
        releaseInputBlock();
    }
}

void UnitSupplyable::releaseInputBlock() {
    if (mInputBlocked) {
        mInputBlocked = false;
        unblockInput();
    }
}

void UnitSupplyable::stopSupplyAnimation() {
    for (auto& sprite : mSprites) {
        if (!sprite) {
            continue;
        }
        // This also discards the callbacks still queued, onLastSpriteDone among them, so the input
        // block has to be released below.
        sprite->stopAllActions();
        if (sprite->getParent()) {
            sprite->removeFromParentAndCleanup(true);
        }
    }
    releaseInputBlock();
    onSupplySoundEnded(mSound.get());
}

void UnitSupplyable::playSupplySound() {
    SoundSystem::playKept("sfx_support_truck", mSound, this,
                          mvutil::AudioPlayer::completionSelector(&UnitSupplyable::onSupplySoundEnded));
}

void UnitSupplyable::onSupplySoundEnded(mvutil::AudioPlayer* player) {
    SoundSystem::releaseKept(player, mSound);
}

void UnitSupplyable::fadeOutSupplySound() {
    if (!mSound || mSound->getState() != mvutil::AudioPlayer::kStatePlaying) {
        return;
    }
    // Without a listener the fading player cannot report its end while mSound already holds a
    // newer one. The fade runs on the unit because the crate that triggers it has just left the
    // map.
    mSound->setCompletionListener(nullptr, nullptr);
    mUnit->runAction(SoundFadeAction::createFadeOut(mSound.get(), true, 0.2f));
    mSound.reset();
}

} // namespace kestrelmoor
