/*
 * Shows the action buttons of the selected unit in a bar framed by three wing sprites. Game events
 * enter through onGameEvent, and many end in refresh, which empties the bar, collects the buttons
 * that the unit's components offer, lays them out and animates them, and then marks the costs that
 * cannot be met. The disabled and highlighted ids live outside this cycle, so they carry over from
 * one selection to the next. initWithHud must have succeeded first, because the other methods use
 * the HUD, the bar and the wings without checking them.
 */
#include "src/hud/UnitActionBar.h"

#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/CarrierWheel.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/IconSelectionBar.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SelectionWheel.h"
#include "src/map/HexTile.h"
#include "src/menus/NumberLabel.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/Context.h"
#include "src/object/InteractingUnits.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/BuilderComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/DealerComponent.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/MinelayerComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "src/units/UnitRotation.h"
#include "src/units/UnitSupplyable.h"
#include "src/units/UnitTransporter.h"
#include "src/util/IBattleScene.h"
#include "src/util/IBattleScript.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kestrelmoor {

namespace {

constexpr int32_t kPaidSilentRunKind = 3;
constexpr float kBarHeightFactor = 1.6f;
constexpr float kWingAnchorY = -0.15f;

// Looks the selection up anew on each call, so it follows changes made elsewhere. The result is
// null when nothing is selected or the selected object is not a unit.
Unit* selectedUnit() {
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

float windowWidth() {
    return gannet::GNDirector::sharedDirector()->getWinSize().width;
}

gannet::GNActionInterval* eased(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// An eased slide or scale from where the node already is would hold it still for its whole run: only
// real ones are started. Callers stop the node's actions first.
void slideTo(gannet::GNNode* node, const gannet::GNPoint& position) {
    const gannet::GNPoint& at = node->getPosition();
    if (at.x != position.x || at.y != position.y) {
        node->runAction(eased(gannet::GNMoveTo::create(UnitActionBar::kSlideSeconds, position)));
    }
}

void scaleTo(gannet::GNNode* node, float scaleX, float scaleY) {
    if (node->getScaleX() != scaleX || node->getScaleY() != scaleY) {
        node->runAction(eased(gannet::GNScaleTo::create(UnitActionBar::kSlideSeconds, scaleX, scaleY)));
    }
}

bool contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

MenuButtonToggleSprite* toggleOf(MenuButton* button) {
    return dynamic_cast<MenuButtonToggleSprite*>(button);
}

void append(std::vector<MenuButton*>* buttons, MenuButton* button) {
    if (button) {
        buttons->push_back(button);
    }
}

// The number a cost label shows; -1 without one.
int32_t costOf(MenuButton* button) {
    // The cost label can be of two types: the text of an atlas label is parsed, while a number
    // label gives its value directly. Atlas text that does not start with a number parses as 0,
    // which callers treat as a real cost, unlike -1.
    gannet::GNNode* label = button->getChildByTag(UnitActionBar::kCostLabelTag);
    if (auto* atlas = dynamic_cast<gannet::GNLabelAtlas*>(label)) {
        return std::atoi(atlas->getString());
    }
    if (auto* number = dynamic_cast<NumberLabel*>(label)) {
        return number->getNumber();
    }
    return -1;
}

void markShort(gannet::GNNode* marker, bool isShort) {
    // The overlay that signals a shortage is expected as the marker's first child. It is switched
    // by opacity, so the marker itself stays as it is; a null or childless marker is left alone.
    gannet::GNArray* children = marker ? marker->getChildren() : nullptr;
    if (!children || children->count() == 0) {
        return;
    }
    if (auto* overlay = dynamic_cast<gannet::GNNodeRGBA*>(children->objectAtIndex(0))) {
        overlay->setOpacity(isShort ? 255 : 0);
    }
}

// Goes through the button's own activation instead of just clearing its toggle state. The toggled
// check matters: activating a button that is already off would press it again.
void pressAttackButtonOff() {
    MenuButtonToggleSprite* attack = AbstractAttack::getAttackButton();
    if (attack && attack->isToggled()) {
        attack->activate();
    }
}

void pressSupplyButtonOff() {
    MenuButtonToggleSprite* supply = SupplyComponent::getActiveSelectionButton();
    if (supply && supply->isToggled()) {
        supply->activate();
    }
}

void addCamouflageButtons(std::vector<MenuButton*>* buttons, Unit* unit, const HexTile* tile) {
    UnitCamouflage* camouflage = unit->getCamouflageComponent();
    if (!camouflage) {
        return;
    }
    const int32_t kind = camouflage->getCamouflageType();
    const int32_t mode = camouflage->getCamouflageMode();
    const bool coverTile = tile && tile->canCamouflage();
    // Going into camouflage is offered to kind 0 alone, on a tile that gives cover, and not while
    // the unit is attacked, detected or already camouflaged.
    if (!camouflage->isAttacked() && kind == 0 && !camouflage->isDetected() && !unit->isCamouflaged() &&
        coverTile) {
        append(buttons, UnitCamouflage::getCamouflageButton());
    }
    MenuButtonToggleSprite* silentRun = nullptr;
    // The paid kind has its own button, offered until it is paid for. For the other kinds the mode
    // decides: 1 needs a cover tile, 2 gets no button, and anything above 2 needs no cover. A
    // camouflaged unit in mode 1 on an open tile therefore gets nothing, while one in mode 3 gets
    // the button there.
    if (kind == kPaidSilentRunKind) {
        if (camouflage->isSilentRunAvailable() && !camouflage->isSilentRunPaid()) {
            silentRun = UnitCamouflage::getPaidSilentRunButton();
        }
    } else if (unit->isCamouflaged() && mode != 2 && (mode > 1 || (mode > 0 && coverTile))) {
        silentRun = UnitCamouflage::getSilentRunButton();
    }
    if (silentRun) {
        // The button comes from a static getter and is not tied to this unit, so its toggle state
        // is set from the unit's own camouflage each time it is offered.
        silentRun->setToggled(camouflage->isCamouflageModeActive());
        buttons->push_back(silentRun);
    }
}

void addResupplyButtons(std::vector<MenuButton*>* buttons, Unit* unit) {
    if (!unit->needSupplys(true)) {
        return;
    }
    const int32_t step = unit->getResupplyPrice();
    const int32_t full = unit->getFullResupplyPrice();
    if (MenuButtonToggleSprite* single = UnitSupplyable::getActiveSelectionSingleButton()) {
        UnitSupplyable::setActiveSelectionSinglePrice(std::to_string(step));
        buttons->push_back(single);
    }
    // The full resupply appears only when it costs more than one step. With a step of 30 and a
    // full price of 90 both buttons show; with both at 30 the second would offer the same purchase
    // again.
    if (full > step) {
        if (MenuButtonToggleSprite* all = UnitSupplyable::getActiveSelectionFullButton()) {
            UnitSupplyable::setActiveSelectionFullPrice(std::to_string(full));
            buttons->push_back(all);
        }
    }
}

bool offersAttack(Unit* unit) {
    AttackHandlerComponent* handler = unit->getAttackHandler();
    if (!handler || handler->getAttacksLeft() <= 0) {
        return false;
    }
    // No target is named here, since the question is whether the unit has an area attack at all.
    // Such an attack is offered without an enemy in range as long as ammunition is left; other
    // attacks need an enemy in range. A landed airplane offers neither.
    AbstractAttack* attack = unit->getAttackFor(nullptr);
    const bool areaReady = attack && attack->isAreaAttack() && handler->getAmmo() > 0;
    const AirplaneComponent* airplane = unit->getAirplaneComponent();
    return (unit->hasEnemyInFireRange() || areaReady) && !(airplane && airplane->isLanded());
}

void addTransportButtons(std::vector<MenuButton*>* buttons, Unit* unit) {
    TransportComponent* hold = unit->getTransportComponent();
    if (!hold || hold->isEmpty() || unit->getHealth() <= 0 ||
        !dynamic_cast<UnitTransporter*>(unit->getComponentByName("transporter"))) {
        return;
    }
    // A carrier gets the unboard button instead of one button per loaded unit. The restock button
    // serves the whole deck, so the loop stops at the first aircraft of the same owner that needs
    // resupply.
    if (unit->isCarrier()) {
        append(buttons, CarrierComponent::getActiveSelectionUnboardButton());
        CarrierComponent* carrier = unit->getCarrierComponent();
        for (Unit* aircraft : hold->getLoadedUnits()) {
            if (carrier && aircraft->getPlayer() == unit->getPlayer() && carrier->needsResupply(aircraft)) {
                append(buttons, CarrierComponent::getActiveSelectionRestockButton());
                break;
            }
        }
        return;
    }
    const std::vector<MenuButtonToggleSprite*> places = UnitTransporter::getActiveSelectionPlaceButtons();
    // One place button is shown per loaded unit, capped by the buttons that exist. With six place
    // buttons and two units loaded, the first two are taken; the minimum keeps the end iterator
    // inside the vector.
    const size_t count = std::min(places.size(), hold->getLoadedCount());
    buttons->insert(buttons->end(), places.begin(), places.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace

UnitActionBar::~UnitActionBar() = default;

UnitActionBar* UnitActionBar::create(GlobalHud* hud, float y0) {
    return gannet::gnCreateAutoreleased<UnitActionBar>(
        [&](UnitActionBar* bar) { return bar->initWithHud(hud, y0); });
}

bool UnitActionBar::initWithHud(GlobalHud* hud, float y0) {
    if (!hud) {
        return false;
    }
    mHud = hud;
    mY0 = y0;
    const float hudWidth = hud->getContentSize().width;
    // The middle wing is made before the bar because its height determines the height of the bar.
    mMiddleWing = frameSprite("BigWingMiddle");
    mIconBar = IconSelectionBar::create(
        gannet::GNSize(hudWidth, kBarHeightFactor * mMiddleWing->getContentSize().height), false, kSpacing,
        gannet::GNPoint(6.0f, -5.0f), gannet::GNSizeZero);
    if (!mIconBar) {
        return false;
    }
    mIconBar->setPosition(gannet::GNPoint(0.0f, y0));
    hud->addChild(mIconBar.get(), 1);
    mLeftWing = frameSprite("BigWing");
    mRightWing = frameSprite("BigWing");
    mRightWing->setFlipX(true);
    // The side wings are anchored at their inner edges, so an x position names the point where
    // they meet the middle wing, and scaling them to zero width folds them towards it.
    mLeftWing->setAnchorPoint(gannet::GNPoint(1.0f, kWingAnchorY));
    mRightWing->setAnchorPoint(gannet::GNPoint(0.0f, kWingAnchorY));
    mMiddleWing->setAnchorPoint(gannet::GNPoint(0.5f, kWingAnchorY));
    // The wings start hidden at the centre of the HUD, and the first spread slides the sides
    // outward from there. They are added without the bar's order of 1, which leaves them behind
    // the buttons.
    for (gannet::GNSprite* wing : {mLeftWing.get(), mRightWing.get(), mMiddleWing.get()}) {
        wing->setPosition(gannet::GNPoint(hudWidth / 2.0f, y0));
        wing->setVisible(false);
        hud->addChild(wing);
    }
    return true;
}

float UnitActionBar::wingWidthFor(size_t count, float buttonWidth, float windowWidth, float wingWidth) {
    const float n = static_cast<float>(count);
    // Adds the button widths and gaps of a fifth of a button, then takes off half a button. Three
    // buttons of width 100 give 300 + 40 - 50 = 290. In a window of 1000 with side wings of 200
    // the result is capped at 600, so that both sides still fit.
    const float width = n * buttonWidth + (n - 1.0f) * 0.2f * buttonWidth - 0.5f * buttonWidth;
    return std::min(width, windowWidth - 2.0f * wingWidth);
}

float UnitActionBar::barWidthFor(size_t count, float buttonWidth, float windowWidth, float wingWidth) {
    // Counts one spacing per button and one more, so there is a gap at both ends: three buttons of
    // width 100 take 300 plus four spacings. The cap is the same as for the wings.
    const float width = static_cast<float>(count) * (buttonWidth + kSpacing) + kSpacing;
    return std::min(width, windowWidth - 2.0f * wingWidth);
}

std::vector<int32_t> UnitActionBar::allInteractionIds() {
    std::vector<int32_t> ids;
    // Both ends of a range are included, which makes 18 + 100 + 100 + 10 + 3 = 231 ids. They are
    // listed singly so that a later enable event can take out just one; a button whose tag lies
    // outside these ranges is not affected by disabling everything.
    const struct {
        int32_t first;
        int32_t last;
    } ranges[] = {{0, 17}, {1000, 1099}, {2000, 2099}, {3000, 3009}, {123, 125}};
    for (const auto& range : ranges) {
        for (int32_t id = range.first; id <= range.last; ++id) {
            ids.push_back(id);
        }
    }
    return ids;
}

void UnitActionBar::refresh(Unit* unit, bool untoggle) {
    // Events may concern any unit, so callers pass theirs without checking it. A null unit or one
    // that is not selected leaves the bar untouched.
    if (!unit || unit != selectedUnit()) {
        return;
    }
    // The clearing has to come first, because the fill appends to the button list and to the build
    // ids. The values come last, as they are marked on the buttons the fill has put in place.
    clearButtons(untoggle);
    fill(unit);
    // Folding before the fill would start slides that a shown bar's spread replaces at once.
    if (mButtons.empty()) {
        foldWings();
    }
    updateValues(unit);
}

void UnitActionBar::releaseControlHandler(Unit* unit) {
    ControlHandler* handler = mHud->getControlHandler();
    IBattleScene* scene = mHud->getScene();
    // Undoes giveInputToController: the controller loses its focus and the scene gets its input
    // delegate back. The check of the scene's flag keeps the delegate from being added twice.
    if (handler && handler->isActive()) {
        handler->resetFocus();
        handler->deactivate();
        if (scene && !scene->isInputDelegateActive()) {
            scene->addInputDelegate();
            scene->setInputDelegateActive(true);
        }
    }
    // A mode of 0 or more means that an interaction is under way; -1 is the idle value that a
    // selection change writes. The unit may be null, in which case only the controller part runs.
    if (scene && unit && unit->getContext()->getInt("unit.interactionmode") >= 0) {
        scene->setInteractionModeActive(false);
    }
}

// The order of the blocks is the order of the buttons in the bar. Besides collecting, this
// switches off supply and attack buttons that no longer apply, closes their tooltips and records
// the build ids, so it is meant to run once per fill, after clearButtons.
std::vector<MenuButton*> UnitActionBar::offeredButtons(Unit* unit) {
    std::vector<MenuButton*> buttons;
    const HexTile* tile = unit->getTile();
    for (int32_t index = 0; index < unit->getTransformCount(); ++index) {
        TransformComponent* transform = unit->getTransformComponent(index);
        if (transform && transform->isEnabled() && transform->canTransform(true)) {
            append(&buttons, transform->getButton());
        }
    }
    if (unit->canFortify() && tile && tile->canFortify() && !unit->isFortified()) {
        append(&buttons, UnitFortify::getActiveSelectionButton());
    }
    addCamouflageButtons(&buttons, unit, tile);
    addResupplyButtons(&buttons, unit);
    const SupplyComponent* supply = unit->getSupplyComponent();
    // A mobile supplier reaches units of its own layer by taps alone: the button is for stationary
    // suppliers and for targets on another layer, and stays while its own mode is on.
    const bool supplyModeOn = unit->getContext()->getInt("unit.interactionmode") == kSupplyMode;
    if (supply && supply->getSupplyLoad() > 0 && unit->getContext()->getInt("unit.supplyable.targets") == 1 &&
        (unit->isStationarySupplier() || supply->hasOtherLayerTargets() || supplyModeOn)) {
        append(&buttons, SupplyComponent::getActiveSelectionButton());
    } else {
        // Supplying is no longer possible: its mode ends too, or the next tap would still try to supply.
        if (supplyModeOn) {
            pressSupplyButtonOff();
        }
        if (mHud->getTooltipButtonId() == kSupplyMode) {
            mHud->dismissTooltip();
        }
    }
    AttackHandlerComponent* handler = unit->getAttackHandler();
    // The attack button can still be on although this unit's handler is not in attack mode. It is
    // switched off before the button is offered again.
    if (handler && !handler->isAttackMode()) {
        pressAttackButtonOff();
    }
    if (offersAttack(unit)) {
        append(&buttons, AbstractAttack::getAttackButton());
    } else if (mHud->getTooltipButtonId() == kAttackMode) {
        mHud->dismissTooltip();
    }
    append(&buttons, SonarComponent::getActiveSelectionButton());
    append(&buttons, DetectMineComponent::getActiveSelectionButton());
    append(&buttons, DisarmMineComponent::getActiveSelectionButton());
    addTransportButtons(&buttons, unit);
    // A running script withholds the reinforcements it took out of this base.
    const bool scriptRuns = IBattleScript::current() != nullptr;
    for (MenuButtonToggleSprite* offer : DealerComponent::getActiveSelectionButtons()) {
        // An offer's tag is the base plus the reinforcement's id, so subtracting the base gives
        // the id to look up. An offer tagged kOfferTagBase + 7 is left out while a script runs and
        // 7 is excluded.
        if (!(scriptRuns &&
              contains(unit->getExcludedReinforcements(), offer->getTag() - DealerComponent::kOfferTagBase))) {
            append(&buttons, offer);
        }
    }
    if (BuilderComponent* builder = unit->getBuilderComponent()) {
        for (MenuButtonToggleSprite* option : BuilderComponent::getActiveSelectionButtons()) {
            // The builder is asked with the option's number, its tag less the base, while
            // mBuildIds keeps the full tag.
            if (builder->canBuild(option->getTag() - BuilderComponent::kModeBase)) {
                buttons.push_back(option);
                mBuildIds.push_back(option->getTag());
            }
        }
        mBuildCount = static_cast<int32_t>(mBuildIds.size());
    }
    append(&buttons, MinelayerComponent::getActiveSelectionButton());
    const UnitRotation* rotation = unit->getRotationComponent();
    if (rotation && rotation->canRotate()) {
        append(&buttons, UnitRotation::getSelectedRotateButton());
    }
    return buttons;
}

void UnitActionBar::fill(Unit* unit) {
    if (!unit) {
        return;
    }
    const Player* owner = unit->getPlayer();
    const auto* active = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    // Buttons are given only to the player whose turn it is, and not to a computer player. The
    // early return leaves the button list empty, which makes refresh fold the wings.
    if (!owner || owner != active || active->isComputer()) {
        releaseControlHandler(unit);
        return;
    }
    for (MenuButton* button : offeredButtons(unit)) {
        // Ids disabled by a script are dropped before the bar sees them, so they take up no room
        // in the layout and get no neighbours.
        if (contains(mDisabledIds, button->getTag())) {
            button->setVisible(false);
            continue;
        }
        // A component may hand out the same button twice (a carrier's own buttons): the bar keeps one.
        if (mIconBar->addButton(button->getTag(), button)) {
            mButtons.push_back(button);
        }
    }
    if (mButtons.empty()) {
        releaseControlHandler(unit);
        mHud->onControllerConfirm();
        return;
    }
    const size_t count = mButtons.size();
    for (size_t i = 0; i < count; ++i) {
        MenuButton* button = mButtons[i];
        button->setVisible(true);
        button->setEnabled(true);
        if (BlockButtonComponent* block = button->getBlockButtonComponent()) {
            block->setHud(mHud);
        }
        if (count > 1) {
            // The neighbours form a ring: of three buttons, index 0 has (0 + 3 - 1) % 3 = 2 above
            // it and 1 below. Adding the count before subtracting keeps the unsigned index from
            // wrapping below zero. A single button gets no neighbours.
            button->setUpNeighbor(mButtons[(i + count - 1) % count]);
            button->setDownNeighbor(mButtons[(i + 1) % count]);
        }
    }
    if (ControlHandler* handler = mHud->getControlHandler()) {
        handler->selectNode(mButtons.front());
    }
    // The first button's width stands for all of them in both width formulas, so buttons of mixed
    // widths would not match the computed size.
    const float buttonWidth = mButtons.front()->getContentSize().width;
    const float wingWidth = mRightWing->getContentSize().width;
    spreadWings(wingWidthFor(count, buttonWidth, windowWidth(), wingWidth));
    const float barWidth = barWidthFor(count, buttonWidth, windowWidth(), wingWidth);
    // The first argument tells the bar that its width has reached the cap. The exact float
    // comparison relies on barWidthFor returning this same expression when it caps, so the two
    // must be changed together.
    mIconBar->layout(barWidth == windowWidth() - 2.0f * wingWidth, barWidth);
    // Has to follow the layout, because it takes the buttons' current positions as their
    // destinations.
    showButtons();
    if (mCarrierWheel) {
        mCarrierWheel->highlightButtons(mHighlightedIds);
    }
    TaskData filled(kButtonsShownTask, 0, 0);
    unit->sendTask(&filled);
    releaseControlHandler(unit);
}

void UnitActionBar::spreadWings(float wingWidth) {
    const float hudWidth = mHud->getContentSize().width;
    const float middleWidth = mMiddleWing->getContentSize().width;
    mMiddleWing->setVisible(true);
    // Stopping the actions also drops the hide that ends a running fold; otherwise the wing would
    // vanish in the middle of the spread.
    mMiddleWing->stopAllActions();
    // The middle wing is stretched to the wanted width: 290 over a sprite width of 145 gives a
    // scale of 2. A sprite without width keeps scale 1 instead of dividing by zero.
    scaleTo(mMiddleWing.get(), middleWidth > 0.0f ? wingWidth / middleWidth : 1.0f, mMiddleWing->getScaleY());
    slideTo(mMiddleWing.get(), gannet::GNPoint(mMiddleWing->getPositionX(), mY0));
    // The sides go to the ends of the stretched middle. With a HUD of 1000 and a wing width of 290
    // they meet it at 645 and 355, which is 500 plus and minus 145.
    const struct {
        gannet::GNSprite* wing;
        float x;
    } sides[] = {{mRightWing.get(), (hudWidth + wingWidth) / 2.0f}, {mLeftWing.get(), (hudWidth - wingWidth) / 2.0f}};
    for (const auto& side : sides) {
        side.wing->setVisible(true);
        side.wing->stopAllActions();
        // A wing below the lower edge of the HUD takes its x at once, so that it only rises
        // instead of also sliding sideways.
        if (side.wing->getPositionY() < 0.0f) {
            side.wing->setPositionX(side.x);
        }
        slideTo(side.wing, gannet::GNPoint(side.x, mY0));
        scaleTo(side.wing, 1.0f, 1.0f);
    }
}

void UnitActionBar::showButtons() {
    for (MenuButton* button : mButtons) {
        button->setEnabled(true);
        button->stopAllActions();
        // A copy of the position is needed, since the next step may move the button before the
        // slide back to this point is started.
        const gannet::GNPoint laidOut = button->getPosition();
        // A button scaled down to nothing starts at the bottom and rises as it grows. One that is
        // still visible already stands at its destination, so slideTo starts nothing for it.
        if (button->getScale() <= 0.0f) {
            button->setPosition(gannet::GNPoint(laidOut.x, 0.0f));
        }
        slideTo(button, laidOut);
        scaleTo(button, 1.0f, 1.0f);
        if (contains(mHighlightedIds, button->getTag())) {
            // One round lasts 0.3 + 0.6 + 0.3 = 1.2 seconds, going up to 1.1, down to 0.9 and back
            // to 1.0. Ending at normal size lets the rounds join without a jump, and the tag lets
            // stopHighlighting find the pulse later.
            gannet::GNAction* pulse = gannet::GNRepeatForever::create(gannet::GNSequence::create(
                gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.3f, 1.1f)),
                eased(gannet::GNScaleTo::create(0.6f, 0.9f)),
                gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.3f, 1.0f)), nullptr));
            pulse->setTag(kPulseActionTag);
            button->runAction(pulse);
        }
    }
}

void UnitActionBar::hide(bool untoggle) {
    clearButtons(untoggle);
    foldWings();
}

void UnitActionBar::clearButtons(bool untoggle) {
    // The list, the build ids and the bar are emptied together, so that no later call works on
    // buttons from the previous fill. The wings are left alone, as refresh may spread them again
    // at once.
    mButtons.clear();
    mBuildIds.clear();
    mBuildCount = 0;
    mIconBar->clear(untoggle, true, true);
    mIconBar->layout(false, 0.0f);
}

void UnitActionBar::foldWings() {
    const float middleX = mMiddleWing->getPositionX();
    for (gannet::GNSprite* side : {mLeftWing.get(), mRightWing.get()}) {
        side->stopAllActions();
        // The hide runs after the scaling in one sequence, so the fold can be seen to its end. The
        // move towards the middle is a separate action that runs at the same time.
        side->runAction(gannet::GNSequence::create(eased(gannet::GNScaleTo::create(kSlideSeconds, 0.0f, 1.0f)),
                                                   gannet::GNHide::create(), nullptr));
        side->runAction(
            eased(gannet::GNMoveTo::create(kSlideSeconds, gannet::GNPoint(middleX, side->getPositionY()))));
    }
    mMiddleWing->stopAllActions();
    mMiddleWing->runAction(gannet::GNSequence::create(eased(gannet::GNScaleTo::create(kSlideSeconds, 0.0f, 1.0f)),
                                                      gannet::GNHide::create(), nullptr));
}

void UnitActionBar::updateValues(Unit* unit) {
    // Both gold amounts count towards a price: with 120 and 30 a cost of 150 can be met, while 151
    // is marked short.
    const int32_t available = mHud->getGoldTarget() + mHud->getMatchGoldTarget();
    for (MenuButton* button : mButtons) {
        const int32_t cost = costOf(button);
        gannet::GNNode* gold = button->getChildByTag(kGoldMarkerTag);
        // Each button is marked for one resource at most, tried in the order gold, supply,
        // ammunition. Gold does not depend on the unit, so it is handled before the null check;
        // the other two compare with the unit's own stock and count only while their marker is
        // visible.
        if (gold && cost >= 0) {
            markShort(gold, available < cost);
            continue;
        }
        if (!unit || cost < 0) {
            continue;
        }
        gannet::GNNode* supplyMarker = button->getChildByTag(kSupplyMarkerTag);
        const SupplyComponent* supply = unit->getSupplyComponent();
        if (supplyMarker && supplyMarker->isVisible() && supply) {
            markShort(supplyMarker, supply->getSupplyLoad() < cost);
            continue;
        }
        gannet::GNNode* ammunition = button->getChildByTag(kAmmunitionMarkerTag);
        const AttackHandlerComponent* handler = unit->getAttackHandler();
        if (ammunition && handler && ammunition->isVisible()) {
            markShort(ammunition, handler->getAmmo() < cost);
        }
    }
}

void UnitActionBar::resetToggles() {
    for (MenuButton* button : mButtons) {
        if (MenuButtonToggleSprite* toggle = toggleOf(button)) {
            toggle->setToggled(false);
        }
    }
    // A button explained by an open tooltip loses its highlight along with the tooltip. The value
    // -1 means that no tooltip is open.
    const int tooltipButton = mHud->getTooltipButtonId();
    if (tooltipButton != -1) {
        stopHighlighting(tooltipButton);
        mHud->dismissTooltip();
    }
}

void UnitActionBar::highlight(int32_t id) {
    if (id < 0 || contains(mHighlightedIds, id)) {
        return;
    }
    // The id is kept even without a selected unit, and the pulse then starts with the next fill
    // that contains the button. For a selected unit the refresh starts it now, through
    // showButtons.
    mHighlightedIds.push_back(id);
    if (Unit* unit = selectedUnit()) {
        refresh(unit, false);
    }
    highlightOnSelectionWheel();
}

void UnitActionBar::highlightOnSelectionWheel() {
    SelectionWheel* wheel = mHud->getSelectionWheel();
    if (wheel && wheel->isOpen()) {
        wheel->highlightButtons(mHighlightedIds);
    }
}

void UnitActionBar::stopHighlighting(int32_t id) {
    if (id < 0) {
        return;
    }
    MenuButton* found = nullptr;
    for (MenuButton* button : mButtons) {
        if (button->getTag() == id) {
            found = button;
        }
    }
    // The pulse can be stopped anywhere between 0.9 and 1.1, so a short scaling brings the button
    // back to its normal size.
    if (found && found->getActionByTag(kPulseActionTag)) {
        found->stopActionByTag(kPulseActionTag);
        found->runAction(gannet::GNScaleTo::create(0.1f, 1.0f));
    }
    mHighlightedIds.erase(std::remove(mHighlightedIds.begin(), mHighlightedIds.end(), id), mHighlightedIds.end());
    // The wheels are told after the id has been erased, because they receive the whole list of
    // what is still highlighted.
    if (mCarrierWheel) {
        mCarrierWheel->highlightButtons(mHighlightedIds);
    }
    highlightOnSelectionWheel();
}

void UnitActionBar::setCarrierWheel(CarrierWheel* wheel) {
    mCarrierWheel = wheel;
    // A new wheel takes over the current highlights at once, as some may have been set before it
    // existed. Passing null detaches the wheel, and the other methods check for that.
    if (wheel) {
        wheel->highlightButtons(mHighlightedIds);
    }
}

void UnitActionBar::giveInputToController() {
    // With an empty bar the controller would have nothing to focus, so the scene keeps its input.
    // Otherwise the scene's delegate is removed before the controller becomes active;
    // releaseControlHandler is the way back.
    if (mButtons.empty()) {
        return;
    }
    if (IBattleScene* scene = mHud->getScene()) {
        scene->removeInputDelegate();
        scene->setInputDelegateActive(false);
    }
    if (ControlHandler* handler = mHud->getControlHandler()) {
        handler->resetFocus();
        handler->activate();
    }
}

void UnitActionBar::refreshSelection(bool untoggle) {
    if (Unit* unit = selectedUnit()) {
        refresh(unit, untoggle);
    }
}

void UnitActionBar::onScriptPermission(int32_t id, int32_t interactionId) {
    switch (id) {
    case kEnableInteractionButtonEvent: {
        auto found = std::find(mDisabledIds.begin(), mDisabledIds.end(), interactionId);
        // An id that is not disabled needs no change, and returning here spares the bar a rebuild.
        // Disabling an id twice ends early in the same way, which also keeps the list free of
        // duplicates.
        if (found == mDisabledIds.end()) {
            return;
        }
        mDisabledIds.erase(found);
        break;
    }
    case kDisableInteractionButtonEvent:
        if (contains(mDisabledIds, interactionId)) {
            return;
        }
        mDisabledIds.push_back(interactionId);
        break;
    case kEnableEveryInteractionButtonEvent:
        mDisabledIds.clear();
        break;
    // onGameEvent sends four ids here, so this branch stands for disabling everything. The list is
    // replaced and not extended, so ids disabled singly before are not kept twice.
    default:
        mDisabledIds = allInteractionIds();
        break;
    }
    refreshSelection(true);
}

bool UnitActionBar::isReplaySkipped(int32_t id) const {
    // During a replay these events are reported as handled without touching the bar. Events not
    // listed here, such as the script permissions, still take effect then.
    switch (id) {
    case kSelectionChangedEvent:
    case kAttackEndsEvent:
    case kAreaAttackEndsEvent:
    case kMoveStartsEvent:
    case kMoveEndsEvent:
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
    case kCaptureEndsEvent:
    case kUnloadingEndsEvent:
    case kFortifiedEvent:
    case kUnfortifiedEvent:
    case kCamouflageStartedEvent:
    case kCamouflageEndedEvent:
    case kTurnedEvent:
    case kPaidResupplyEvent:
        return ActionRecorder::isReplaying();
    default:
        return false;
    }
}

bool UnitActionBar::onGameEvent(Message* message) {
    const int32_t id = message->getId();
    // The result says whether the id belongs to the bar, not whether anything changed: skipped and
    // ignored events return true as well.
    if (isReplaySkipped(id)) {
        return true;
    }
    Unit* unit = unitOf(message);
    switch (id) {
    case kSelectionChangedEvent:
        // Toggles are reset while the old buttons are still in the list, before the refresh
        // replaces them.
        resetToggles();
        if (unit) {
            refresh(unit, false);
            // The mode is set to idle after the refresh, because the refresh still reads the old
            // value: it decides about the supply button and lets releaseControlHandler end an
            // interaction that is under way.
            unit->getContext()->setInt("unit.interactionmode", -1);
        } else {
            hide(false);
        }
        mHud->showPlayerInfo(dynamic_cast<Player*>(getGameContext()->getObject("active.player")), unit);
        return true;
    case kAttackEndsEvent:
    case kSupplyEndsEvent:
    case kCarrierResupplyEvent:
    case kCaptureEndsEvent: {
        auto* interaction = dynamic_cast<InteractingUnits*>(message);
        Unit* refreshed = interaction ? interaction->getUnit() : unit;
        // Two units take part and either may be the selected one. When the selected unit is
        // attacked, the acting unit is not the selection, so the target is taken; if that is not
        // selected either, refresh ignores it.
        if (refreshed != selectedUnit() && interaction) {
            refreshed = interaction->getTargetUnit();
        }
        // A unit destroyed by the interaction is not refreshed, so no buttons are offered for it.
        if (refreshed && refreshed->getHealth() > 0) {
            refresh(refreshed, false);
        }
        return true;
    }
    case kAreaAttackEndsEvent: {
        auto* combat = dynamic_cast<AoeCombatMessage*>(message);
        Unit* selection = selectedUnit();
        if (!combat || !selection || selection->isDead()) {
            return true;
        }
        const std::vector<Unit*> targets = combat->getTargets();
        // The attacker leaves attack mode before its bar is rebuilt, so that the attack button is
        // offered again in its off state. A selected unit among the targets is just refreshed,
        // since its own health and options may have changed.
        if (combat->getAttacker() == selection) {
            AttackHandlerComponent* handler = selection->getAttackHandler();
            if (handler && handler->isAttackMode()) {
                pressAttackButtonOff();
            }
            refresh(selection, false);
        } else if (std::find(targets.begin(), targets.end(), selection) != targets.end()) {
            refresh(selection, false);
        }
        return true;
    }
    case kMoveStartsEvent:
        // The bar closes for any moving unit, not just the selected one, and the refresh at the
        // end of the move brings it back for the selection.
        if (unit) {
            hide(false);
        }
        return true;
    case kDeckPlaneStartsEvent:
        hide(false);
        return true;
    case kMoveEndsEvent:
    case kFortifiedEvent:
    case kUnfortifiedEvent:
    case kCamouflageStartedEvent:
    case kCamouflageEndedEvent:
    case kTurnedEvent:
    case kPaidResupplyEvent:
        refresh(unit, false);
        return true;
    case kUnloadingEndsEvent:
        mHud->dismissTooltip();
        refresh(unit, true);
        return true;
    case kUnitButtonsChangedEvent:
        // The sender decides with a second parameter of 1 that toggles are to be cleared as well.
        refresh(unit, message->getParam2() == 1);
        return true;
    case kMineDisarmedEvent:
    case kHiddenMineFoundEvent:
        // These two events are not in isReplaySkipped, so the replay check is made here.
        if (!ActionRecorder::isReplaying()) {
            refresh(unit, true);
        }
        return true;
    case kEnableInteractionButtonEvent:
    case kDisableInteractionButtonEvent:
    case kEnableEveryInteractionButtonEvent:
    case kDisableEveryInteractionButtonEvent:
        onScriptPermission(id, message->getParam1());
        return true;
    case kHighlightInteractionButtonEvent:
        highlight(message->getParam1());
        return true;
    case kStopHighlightingInteractionButtonEvent:
        stopHighlighting(message->getParam1());
        return true;
    default:
        return false;
    }
}

} // namespace kestrelmoor
