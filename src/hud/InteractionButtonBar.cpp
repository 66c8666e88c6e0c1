/*
 * Fills a row at the bottom of the window with the interaction buttons that suit the selected
 * unit. showButtons empties the row, collects candidates from the unit's state, adopts each button
 * and links it to its neighbours, then lays out the row and greys unaffordable gold costs. The
 * buttons belong to other classes and are shared, so whatever is set on them here has to be reset
 * when they are shown again or cleared. slideAway only moves the row; its buttons stay until the
 * next clear.
 */
#include "src/hud/InteractionButtonBar.h"

#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/BlockButtonComponent.h"
#include "src/hud/InteractionButton.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/menus/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/units/DealerComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitFortify.h"
#include "src/units/UnitRotation.h"

#include <algorithm>
#include <cstdlib>

namespace kestrelmoor {

namespace {

// Camouflage of this type skips the plain silent-running button and can be offered only the paid
// one.
constexpr int32_t kPricedSilentRunType = 3;

void addIfShown(std::vector<MenuButtonToggleSprite*>* buttons, MenuButtonToggleSprite* button) {
    // Null means there is nothing to offer, so getter results can be passed in unchecked.
    if (button) {
        buttons->push_back(button);
    }
}

// The camouflage button, or one of the silent-running buttons showing whether silent running is on.
void addCamouflageButtons(std::vector<MenuButtonToggleSprite*>* buttons, Unit* unit, const HexTile* tile) {
    UnitCamouflage* camouflage = unit->getCamouflageComponent();
    if (!camouflage) {
        return;
    }
    const int32_t type = camouflage->getCamouflageType();
    const int32_t mode = camouflage->getCamouflageMode();
    const bool coverTile = tile && tile->canCamouflage();
    // Hiding is offered only to a unit of type 0 that is not yet camouflaged, stands on a tile
    // that allows it, and is neither attacked nor detected. Silent running is decided separately
    // below.
    if (!camouflage->isAttacked() && type == 0 && !unit->isCamouflaged() && coverTile && !camouflage->isDetected()) {
        addIfShown(buttons, UnitCamouflage::getCamouflageButton());
    }
    MenuButtonToggleSprite* silentRun = nullptr;
    // Mode 1 needs a tile that gives cover, modes above 2 work anywhere, and mode 2 or anything
    // below 1 rules the plain button out. The paid button is considered whenever this test fails.
    if (type != kPricedSilentRunType && unit->isCamouflaged() && mode != 2 && (mode > 1 || (mode > 0 && coverTile))) {
        silentRun = UnitCamouflage::getSilentRunButton();
    } else if (camouflage->isSilentRunAvailable() && !camouflage->isSilentRunPaid()) {
        silentRun = UnitCamouflage::getPaidSilentRunButton();
    }
    if (silentRun) {
        // The button is shared between units, so its toggle must be set from this unit or it would
        // keep the previous one's state.
        silentRun->setToggled(camouflage->isCamouflageModeActive());
        buttons->push_back(silentRun);
    }
}

} // namespace

InteractionButtonBar* InteractionButtonBar::create(GlobalHud* hud) {
    return gannet::gnCreateAutoreleased<InteractionButtonBar>([hud](InteractionButtonBar* bar) {
        bar->mHud = hud;
        return bar->init();
    });
}

std::vector<MenuButtonToggleSprite*> InteractionButtonBar::collectButtons(Unit* unit) {
    std::vector<MenuButtonToggleSprite*> buttons;
    const HexTile* tile = unit->getTile();
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    // A unit without a known template or without a tile simply gets no fortify button.
    if (unitTemplate && unitTemplate->canFortify && tile && tile->canFortify() && !unit->isFortified()) {
        addIfShown(&buttons, UnitFortify::getActiveSelectionButton());
    }
    addCamouflageButtons(&buttons, unit, tile);
    // Added whatever the unit can do; showButtons disables it when rotation is impossible. The
    // order of these additions is the order on screen, from left to right.
    addIfShown(&buttons, UnitRotation::getSelectedRotateButton());
    for (MenuButtonToggleSprite* offer : DealerComponent::getActiveSelectionButtons()) {
        addIfShown(&buttons, offer);
    }
    return buttons;
}

void InteractionButtonBar::showButtons(Unit* unit) {
    // Comes before the checks, so a null unit, a computer's unit or one of a player who is not
    // active leaves an empty row.
    clear();
    const Player* owner = unit ? unit->getPlayer() : nullptr;
    if (!owner || owner->isComputer() || owner != getGameContext()->getObject("active.player")) {
        return;
    }
    // Undoes the offset that slideAway leaves on the whole row.
    setPosition(gannet::GNPoint(0.0f, 0.0f));
    MenuButtonToggleSprite* previous = nullptr;
    for (MenuButtonToggleSprite* button : collectButtons(unit)) {
        if (mHiddenTags.count(button->getTag()) != 0) {
            continue;
        }
        // A shared button may still sit in another row, or in this one from a slide.
        gannet::GNRetained<MenuButtonToggleSprite> keep(button);
        // The old parent may hold the last reference, so keep carries the button across the move.
        button->removeFromParentAndCleanup(true);
        addChild(button);
        button->setVisible(true);
        const UnitRotation* rotation = unit->getRotationComponent();
        // Set for every button, because a shared one may still be disabled from an earlier unit.
        // The rotate button needs a rotation component that can turn now.
        button->setEnabled(button != UnitRotation::getSelectedRotateButton() || (rotation && rotation->canRotate()));
        if (BlockButtonComponent* block = button->getBlockButtonComponent()) {
            block->setHud(mHud);
        }
        // The right link stays null until another button follows, so the last one ends the chain.
        // Hidden tags are skipped before this point and leave no gap in it.
        button->setLeftNeighbor(previous);
        button->setRightNeighbor(nullptr);
        if (previous) {
            previous->setRightNeighbor(button);
        }
        previous = button;
        if (mHighlightTags.count(button->getTag()) != 0) {
            pulse(button);
        }
        mButtons.emplace_back(button);
    }
    layOut();
    updateCostBadges(unit);
    TaskData shown(kButtonsShownTask, 0, 0);
    // Sent even when no button was added; it is skipped only by the early return above.
    unit->sendTask(&shown);
}

void InteractionButtonBar::clear() {
    for (const auto& button : mButtons) {
        button->stopActionByTag(kPulseActionTag);
        // A pulse stopped midway leaves the scale somewhere between 0.9 and 1.1, so it is put back
        // to 1.
        button->setScale(1.0f);
        button->setVisible(false);
        button->setLeftNeighbor(nullptr);
        button->setRightNeighbor(nullptr);
        // Another row may have adopted the shared button since, and it must not be pulled out of
        // there.
        if (button->getParent() == this) {
            button->removeFromParentAndCleanup(true);
        }
    }
    mButtons.clear();
}

void InteractionButtonBar::layOut() {
    if (mButtons.empty()) {
        return;
    }
    const float width = mButtons.front()->getContentSize().width;
    const float height = mButtons.front()->getContentSize().height;
    const float step = width + kButtonGap;
    const float rowWidth = step * static_cast<float>(mButtons.size()) - kButtonGap;
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    // This is the centre of the first button. With a window of 1000, three buttons 80 wide and a
    // gap of 10, the step is 90 and the row 260, so the centres are 410, 500 and 590. The first
    // button's size stands for all.
    float x = (window.width - rowWidth + width) / 2.0f;
    for (const auto& button : mButtons) {
        button->setPosition(gannet::GNPoint(x, kBottomMargin + height / 2.0f));
        x += step;
    }
}

void InteractionButtonBar::pulse(MenuButtonToggleSprite* button) {
    // One cycle lasts 1.2 seconds and ends at scale 1, so repeats join without a jump. The closing
    // nullptr ends the argument list.
    gannet::GNAction* pulsing = gannet::GNRepeatForever::create(gannet::GNSequence::create(
        gannet::GNScaleTo::create(0.3f, 1.1f), gannet::GNScaleTo::create(0.6f, 0.9f),
        gannet::GNScaleTo::create(0.3f, 1.0f), nullptr));
    // clear finds the endless action by this tag.
    pulsing->setTag(kPulseActionTag);
    button->runAction(pulsing);
}

void InteractionButtonBar::slideAway() {
    float tallest = 0.0f;
    for (const auto& button : mButtons) {
        tallest = std::max(tallest, button->getContentSize().height);
    }
    // Moves down by the tallest button plus the margin: for buttons 80 high and a margin of 10
    // that is -90, which brings their top edge to the window's bottom. An empty row moves by the
    // margin alone.
    runAction(gannet::GNMoveTo::create(kSlideSeconds, gannet::GNPoint(0.0f, -(tallest + kBottomMargin))));
}

void InteractionButtonBar::updateCostBadges(const Unit* unit) {
    const Player* owner = unit ? unit->getPlayer() : nullptr;
    // Without an owner the gold counts as 0, so any price above 0 is greyed.
    const int32_t gold = owner ? owner->getGold() + owner->getMatchGold() : 0;
    for (const auto& button : mButtons) {
        // Looks for the gold icon only, so supplies and ammunition badges are left as they are.
        auto* icon = button->getChildByTag(InteractionButton::kGoldIconTag);
        auto* price = dynamic_cast<gannet::GNLabelAtlas*>(button->getChildByTag(InteractionButton::kPriceLabelTag));
        gannet::GNArray* overlays = icon ? icon->getChildren() : nullptr;
        if (!price || !overlays || overlays->count() == 0) {
            continue;
        }
        if (auto* grey = dynamic_cast<gannet::GNSprite*>(overlays->objectAtIndex(0))) {
            // Gold equal to the price is enough: at a price of 50, 49 shows the grey overlay and
            // 50 hides it.
            grey->setOpacity(gold < std::atoi(price->getString()) ? 255 : 0);
        }
    }
}

std::vector<MenuButtonToggleSprite*> InteractionButtonBar::getButtons() const {
    // The result is a separate list of plain pointers: later changes to the row do not alter it,
    // and it keeps no button alive.
    std::vector<MenuButtonToggleSprite*> buttons;
    for (const auto& button : mButtons) {
        buttons.push_back(button.get());
    }
    return buttons;
}

} // namespace kestrelmoor
