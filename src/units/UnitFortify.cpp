/*
 * Runs a unit's fortification as a chain of tasks. kFortifyTask announces the start and sends
 * kFortifyNowTask, which marks the unit fortified and starts a zero-length action; that action
 * ends in fortifyDone, whose kFortifyDoneTask shows the sprites and announces the result. Leaving
 * follows the same path through the unfortify tasks and leaveDone. The flags mFortifying and
 * mLeaving mark a chain that has not reached its done task, so that kFinishNowTask can complete it
 * early. The button is shared by the whole class and counted by its holders.
 */
#include "src/units/UnitFortify.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/audio/AudioPlayer.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/level/UnitTemplate.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/QuestEvents.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"

namespace kestrelmoor {

namespace {

// Both the fortify and the leave step run under this tag on the unit, which is how kFinishNowTask
// finds the action to stop.
constexpr int32_t kStepActionTag = 3;

const int32_t kSubscribedTasks[] = {kFinishNowTask,   kFortifyNowTask,    kUnfortifyNowTask, kFortifyTask,
                                    kUnfortifyTask,   kMoveStartedTask,   kFortifyDoneTask,  kUnfortifyDoneTask,
                                    kButtonOnTask,    kCombatDeathTask,   kBecameVisibleTask, kBecameHiddenTask};
// The save record's tasks stay subscribed while the component is off.
constexpr int32_t kSaveTask = kWriteSaveDataTask;
constexpr int32_t kRestoreTask = kApplySaveDataTask;

// One button for all units; mHoldsButton in each component records whether that component counts
// as a holder.
InteractionButton::Shared sharedButton;

MenuButtonToggleSprite* buildButton() {
    InteractionButton::Look look;
    look.tag = kFortifyMode;
    look.inactiveFrame = "iconFortifyInactive";
    look.activeFrame = "iconFortifyActive";
    look.silent = true;
    look.badge = InteractionButton::Badge::Gold;
    look.price = InteractionButtonHandler::kFortifyPrice;
    // The callback captures no unit, because the button outlives any single holder and serves
    // whichever unit is selected.
    return InteractionButton::create(look, [](MenuButton* sender) {
        InteractionButtonHandler::sharedInstance()->onFortifyButton(sender);
    });
}

} // namespace

UnitFortify::UnitFortify() {
    mTypeId = kUnitFortifyTypeId;
}

MenuButtonToggleSprite* UnitFortify::getSharedButton() {
    return sharedButton.button;
}

MenuButtonToggleSprite* UnitFortify::getActiveSelectionButton() {
    // A missing or different object under this key leaves unit null, and the result is then null
    // too.
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    Component* fortify = unit ? unit->getComponentByName("fortify") : nullptr;
    return fortify && fortify->isEnabled() ? sharedButton.button : nullptr;
}

UnitFortify::~UnitFortify() {
    // Gives back a hold that releaseButtons has not already returned; the flag prevents a second
    // release.
    if (mHoldsButton) {
        InteractionButton::releaseShared(sharedButton);
    }
}

bool UnitFortify::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!UnitAbilityComponent::init(owner, priority, name, id)) {
        return false;
    }
    auto* drawable = dynamic_cast<BaseVisualComponent*>(mUnit->getComponentByName("drawable"));
    gannet::GNSprite* node = drawable ? drawable->getSprite() : nullptr;
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    const gannet::GNSize size = node ? node->getContentSize() : gannet::GNSize();
    // The sprites sit at the centre of the unit's picture, shifted by the template's offsets. With
    // a 100 by 80 picture and offsets 4 and -6 the position is (54, 34). Without a drawable sprite
    // the size counts as zero and the offsets alone remain.
    const gannet::GNPoint position(size.width * 0.5f + static_cast<float>(unitTemplate ? unitTemplate->fortifyValue1 : 0),
                                   size.height * 0.5f + static_cast<float>(unitTemplate ? unitTemplate->fortifyValue2 : 0));
    // A missing frame leaves that sprite out.
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    if (gannet::GNSpriteFrame* front = frames->spriteFrameByName("FortifyFront")) {
        mFrontSprite = gannet::GNSprite::createWithSpriteFrame(front);
    }
    if (gannet::GNSpriteFrame* below = frames->spriteFrameByName("FortifyBelow")) {
        mBelowSprite = gannet::GNSprite::createWithSpriteFrame(below);
    }
    for (gannet::GNSprite* sprite : {mFrontSprite.get(), mBelowSprite.get()}) {
        if (sprite) {
            sprite->setPosition(position);
        }
    }
    keepTasks({kSaveTask, kRestoreTask});
    setAbilityTasks(kSubscribedTasks);
    enable();
    return true;
}

void UnitFortify::createButtons() {
    // Repeated calls must take one hold at most, since the destructor and releaseButtons give back
    // just one.
    if (!mHoldsButton) {
        InteractionButton::retainShared(sharedButton, buildButton);
        mHoldsButton = true;
    }
}

void UnitFortify::releaseButtons() {
    if (mHoldsButton) {
        InteractionButton::releaseShared(sharedButton);
        mHoldsButton = false;
    }
}

void UnitFortify::cleanup() {
    // Must come before the resets: hideSprites finds the sprites through these members, and once
    // they are empty it would leave the nodes attached to the unit's picture.
    hideSprites();
    mFrontSprite.reset();
    mBelowSprite.reset();
    mSound.detach();
    UnitAbilityComponent::cleanup();
}

void UnitFortify::showSprites() {
    auto* drawable = dynamic_cast<BaseVisualComponent*>(mUnit->getComponentByName("drawable"));
    gannet::GNSprite* node = drawable ? drawable->getSprite() : nullptr;
    // The front sprite's parent stands for the state of both sprites, so a second call adds
    // nothing. Without a front sprite the lower one is not shown either.
    if (!node || !mFrontSprite || mFrontSprite->getParent()) {
        return;
    }
    node->addChild(mFrontSprite.get());
    if (mBelowSprite) {
        // The negative order draws this child behind the unit's own picture.
        node->addChild(mBelowSprite.get(), -1);
    }
}

void UnitFortify::hideSprites() {
    if (!mFrontSprite || !mFrontSprite->getParent()) {
        return;
    }
    // With their actions: a fade left running on a node off the tree would wait for ever and keep it.
    mFrontSprite->removeFromParentAndCleanup(true);
    if (mBelowSprite && mBelowSprite->getParent()) {
        mBelowSprite->removeFromParentAndCleanup(true);
    }
}

void UnitFortify::dispatch(int32_t messageId) {
    // The message lives on the stack, so a receiver must not keep a pointer to it after
    // dispatchEvent returns.
    UnitMessage message(messageId, 0, 0, mUnit);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

void UnitFortify::leaveInteractionMode() {
    // Resets the mode only while it is still the fortify mode, so that another mode chosen in the
    // meantime survives the end of this chain.
    if (mUnit->getContext()->getInt("unit.interactionmode") == kFortifyMode &&
        mUnit->getContext()->getObject("unit.interactionmode")) {
        mUnit->getContext()->setInt("unit.interactionmode", -1);
    }
}

// Calls the given method from an action on the unit instead of directly, so the now task returns
// before the done step follows. Stopping the unit's action by its tag cancels the call, after
// which someone else has to make it, as kFinishNowTask does.
void UnitFortify::runDone(void (UnitFortify::*done)()) {
    gannet::GNAction* action = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(0.0f), gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(done)));
    action->setTag(kStepActionTag);
    mUnit->runAction(action);
}

void UnitFortify::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!mUnit) {
        return;
    }
    // Cases below still write members such as mLeaving after sending tasks and messages. Should
    // one of those lead to the release of this component, this hold keeps it alive until the
    // switch is left.
    gannet::GNRetained<UnitFortify> keepSelf(this);
    switch (task->getId()) {
    case kRestoreTask: {
        auto* restore = dynamic_cast<UnitSorageTaskData*>(task);
        const UnitSaveData* record = restore ? restore->getSaveData() : nullptr;
        // A save record decides when the task carries one; otherwise the unit's own flag does. No
        // events are sent, as restoring is not a change in play.
        if (record ? record->fortified != 0 : mUnit->isFortified()) {
            showSprites();
        } else {
            hideSprites();
        }
        break;
    }
    case kCombatDeathTask:
        // Only shown sprites fade: an action on a node off the tree waits for ever and keeps it.
        for (gannet::GNSprite* sprite : {mFrontSprite.get(), mBelowSprite.get()}) {
            if (sprite && sprite->getParent()) {
                sprite->runAction(gannet::GNFadeOut::create(0.6f));
            }
        }
        break;
    case kMoveStartedTask:
        // Goes straight to the now task, past kUnfortifyTask, so a move does not dispatch
        // kUnfortifyStartsEvent.
        if (mUnit->isFortified()) {
            TaskData::send(mUnit, kUnfortifyNowTask);
        }
        break;
    case kFinishNowTask:
        mSound.detach();
        // The pending action is stopped before its method is called by hand; left running, it
        // would call the method again and report the change twice.
        if (mFortifying) {
            mUnit->stopActionByTag(kStepActionTag);
            fortifyDone();
        }
        if (mLeaving) {
            mUnit->stopActionByTag(kStepActionTag);
            leaveDone();
        }
        break;
    case kFortifyTask:
        dispatch(kFortifyStartsEvent);
        TaskData::send(mUnit, kFortifyNowTask);
        break;
    case kFortifyNowTask:
        mFortifying = true;
        // The unit counts as fortified from here on, while the sprites and kFortifiedEvent wait
        // for the done task.
        mUnit->setFortified(true);
        // No sound when animations are switched off by a speed of 0, or when the unit is
        // invisible.
        if (mUnit->getContext()->getFloat("animation.speed") > 0.0f && !mUnit->isInvisible()) {
            mSound.replace("sfx_fortify");
        }
        runDone(&UnitFortify::fortifyDone);
        break;
    case kFortifyDoneTask:
        showSprites();
        dispatch(kFortifiedEvent);
        leaveInteractionMode();
        mFortifying = false;
        break;
    case kUnfortifyTask:
        // A nonzero first parameter makes the leave silent. It travels along the chain: 1 here is
        // passed to kUnfortifyNowTask, kept in mSilentLeave and sent on by leaveDone, so neither
        // kUnfortifyStartsEvent nor kUnfortifiedEvent goes out.
        if (task->getParam1() == 0) {
            dispatch(kUnfortifyStartsEvent);
        }
        TaskData::send(mUnit, kUnfortifyNowTask, task->getParam1());
        break;
    case kUnfortifyNowTask:
        mLeaving = true;
        mUnit->setFortified(false);
        // Stored in a member because the action's callback takes no arguments.
        mSilentLeave = task->getParam1() != 0;
        runDone(&UnitFortify::leaveDone);
        break;
    case kUnfortifyDoneTask:
        hideSprites();
        if (task->getParam1() == 0) {
            dispatch(kUnfortifiedEvent);
        }
        leaveInteractionMode();
        mLeaving = false;
        break;
    case kBecameVisibleTask:
        // The front sprite's visibility answers for both. Opacity is set back to 255 because the
        // hidden case leaves it at 0, and making the sprite visible alone would show nothing.
        if (mFrontSprite && !mFrontSprite->isVisible()) {
            for (gannet::GNSprite* sprite : {mFrontSprite.get(), mBelowSprite.get()}) {
                if (sprite) {
                    sprite->setVisible(true);
                    sprite->setOpacity(255);
                }
            }
        }
        break;
    case kBecameHiddenTask:
        if (mFrontSprite && mFrontSprite->isVisible()) {
            for (gannet::GNSprite* sprite : {mFrontSprite.get(), mBelowSprite.get()}) {
                if (sprite) {
                    sprite->setOpacity(0);
                    sprite->setVisible(false);
                }
            }
        }
        break;
    default:
        break;
    }
}

// Reached from the step action or from kFinishNowTask, so the quest report is made on either path.
void UnitFortify::fortifyDone() {
    TaskData::send(mUnit, kFortifyDoneTask);
    QuestEvents::reportFortify(mUnit);
}

void UnitFortify::leaveDone() {
    TaskData::send(mUnit, kUnfortifyDoneTask, mSilentLeave ? 1 : 0);
}

} // namespace kestrelmoor
