/*
 * Answers what a supplying unit can give, to whom and how much, by reading its template's supply
 * records on demand. Load limit, range and airfield flag come from the first record alone, while
 * the step getters search all records through stepsFor. canSupply combines those steps with what
 * the other unit lacks. The current load lives in the unit's state, and the component itself holds
 * the button, which exists from enable to disable or cleanup.
 */
#include "src/units/SupplyComponent.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/level/UnitTemplate.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// An empty id list means the record serves every template.
bool serves(const SupplyRecord& record, int32_t templateId) {
    const std::vector<int>& ids = record.suppliedTemplateIds;
    return ids.empty() || std::find(ids.begin(), ids.end(), templateId) != ids.end();
}

const std::vector<SupplyRecord>* recordsOf(const Unit* unit) {
    const UnitTemplate* unitTemplate = unit ? unit->getTemplate() : nullptr;
    return unitTemplate ? &unitTemplate->supplies : nullptr;
}

} // namespace

SupplyComponent::~SupplyComponent() = default;

void SupplyComponent::cleanup() {
    // A unit in its own teardown (no references left) is no unit any more: only a live one is told.
    if (mUnit && mOwner && mOwner->retainCount() > 0 && mUnit->getSupplyComponent() == this) {
        // The identity check above keeps a component that has already been replaced from unhooking
        // its successor.
        mUnit->setSupplyComponent(nullptr);
    }
    // From here on the getters answer 0 and canSupply answers false.
    mUnit = nullptr;
    mButton.reset();
}

bool SupplyComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    // An owner that is no Unit is accepted: the component still works, but reports no records and
    // no load.
    mUnit = dynamic_cast<Unit*>(owner);
    if (mUnit) {
        mUnit->setSupplyComponent(this);
    }
    enable();
    return true;
}

void SupplyComponent::enable() {
    if (mActive) {
        return;
    }
    createInteractionButton();
    Component::enable();
}

void SupplyComponent::disable() {
    if (!mActive) {
        return;
    }
    mButton.reset();
    // Both icons belong to the button and are held as plain pointers, so they have to be forgotten
    // together with it.
    mSupplyIcon = nullptr;
    mRepairIcon = nullptr;
    Component::disable();
}

const SupplyRecord* SupplyComponent::firstRecord() const {
    const std::vector<SupplyRecord>* records = recordsOf(mUnit);
    return records && !records->empty() ? &records->front() : nullptr;
}

int32_t SupplyComponent::getMaxSupplyLoad() const {
    const SupplyRecord* record = firstRecord();
    return record ? record->maxSupplyLoad : 0;
}

int32_t SupplyComponent::getSupplyLoad() const {
    return mUnit ? mUnit->getState()->supplyLoad : 0;
}

void SupplyComponent::setSupplyLoad(int32_t load) {
    if (mUnit) {
        // With a maximum of 10, a load of 12 becomes 10 and one of -2 becomes 0; addSupplyLoad and
        // consumeSupplyLoad rely on this. Without a supply record the maximum is 0, so any load
        // becomes 0.
        mUnit->getState()->supplyLoad = std::max(0, std::min(load, getMaxSupplyLoad()));
    }
}

int32_t SupplyComponent::fillSupplyLoad() {
    setSupplyLoad(getMaxSupplyLoad());
    return getSupplyLoad();
}

bool SupplyComponent::isAirfield() const {
    const SupplyRecord* record = firstRecord();
    return record && record->isAirfield;
}

int32_t SupplyComponent::getSupplyRange() const {
    const SupplyRecord* record = firstRecord();
    return record ? record->supplyRange : 0;
}

// Record order decides. If the first record gives ammo to template 7 in 1 step and the second
// gives it to all in 3, template 7 gets 1 and the others 3. A match with 0 steps also ends the
// search.
int32_t SupplyComponent::stepsFor(bool SupplyRecord::*gives, int32_t templateId) const {
    const std::vector<SupplyRecord>* records = recordsOf(mUnit);
    if (!records) {
        return 0;
    }
    for (const SupplyRecord& record : *records) {
        if (record.*gives && serves(record, templateId)) {
            return record.supplySteps;
        }
    }
    return 0;
}

int32_t SupplyComponent::getAmmoSteps(int32_t templateId) const {
    return stepsFor(&SupplyRecord::givesAmmo, templateId);
}

int32_t SupplyComponent::getFuelSteps(int32_t templateId) const {
    return stepsFor(&SupplyRecord::givesFuel, templateId);
}

int32_t SupplyComponent::getRepairSteps(int32_t templateId) const {
    return stepsFor(&SupplyRecord::repairs, templateId);
}

int32_t SupplyComponent::getLoadSteps(int32_t templateId) const {
    return stepsFor(&SupplyRecord::givesSupplyLoad, templateId);
}

// Asks only whether the template is listed, whatever the record gives, so true here does not mean
// that a step getter returns more than 0.
bool SupplyComponent::servesTemplateAnyRecord(int32_t templateId) const {
    const std::vector<SupplyRecord>* records = recordsOf(mUnit);
    return records && std::any_of(records->begin(), records->end(),
                                  [templateId](const SupplyRecord& record) { return serves(record, templateId); });
}

bool SupplyComponent::canSupply(const Unit* unit) const {
    if (!unit || !mUnit || unit->getPlayer() != mUnit->getPlayer()) {
        return false;
    }
    const AirplaneComponent* airplane = unit->getAirplaneComponent();
    // A plane in the air cannot be supplied, whatever it lacks.
    if (airplane && !airplane->isLanded()) {
        return false;
    }
    const int32_t templateId = unit->getTemplateId();
    const AttackHandlerComponent* attacks = unit->getAttackHandler();
    const SupplyComponent* load = unit->getSupplyComponent();
    // False for a unit without a supply component and for one whose maximum is 0.
    const bool loadMissing = load && load->getSupplyLoad() < load->getMaxSupplyLoad();
    // Health, ammo and fuel each need both a shortage and a record with steps for it. Two cases
    // need no record: a stationary supplier tops up a missing load, and a landed plane short of
    // plane turns qualifies by that alone.
    return (unit->getHealth() < unit->getMaxHealth() && getRepairSteps(templateId) != 0) ||
           (attacks && attacks->getAmmo() < attacks->getMaxAmmo() && getAmmoSteps(templateId) != 0) ||
           (unit->usesFuel() && unit->getFuel() < unit->getMaxFuel() && getFuelSteps(templateId) != 0) ||
           (mUnit->isStationarySupplier() && loadMissing) || (loadMissing && getLoadSteps(templateId) != 0) ||
           (airplane && airplane->getPlaneTurns() < airplane->getMaxPlaneTurns());
}

void SupplyComponent::createInteractionButton() {
    if (mButton) {
        return;
    }
    InteractionButton::Look look;
    look.tag = kSupplyMode;
    look.inactiveFrame = "iconSupplyInactive";
    look.activeFrame = "iconSupplyActive";
    look.silent = true;
    // The callback captures nothing, so the button may outlive this component.
    MenuButtonToggleSprite* button = InteractionButton::create(
        look, [](MenuButton* sender) { InteractionButtonHandler::sharedInstance()->onSupplySelectButton(sender); });
    if (!button) {
        return;
    }
    mButton = button;
    mSupplyIcon = button->getToggleComponent();
    // A second icon on the same button, hidden at first; getActiveSelectionButton later shows one
    // of the two.
    mRepairIcon = SpriteFrameToggleComponent::create(button, 0, "iconRepairInactive", "iconRepairActive",
                                                     "iconRepairInactive");
    if (mRepairIcon) {
        button->addComponent(mRepairIcon);
        mRepairIcon->setVisible(false);
    }
}

MenuButtonToggleSprite* SupplyComponent::getActiveSelectionButton() {
    auto* unit = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    SupplyComponent* supply = unit ? unit->getSupplyComponent() : nullptr;
    if (!supply || !supply->isEnabled()) {
        return nullptr;
    }
    const SupplyRecord* record = supply->firstRecord();
    // Judged by the first record alone, and a record that also gives supply load still counts as
    // repair only. Without a record the supply icon is shown.
    const bool repairOnly = record && record->repairs && !record->givesFuel && !record->givesAmmo;
    if (supply->mSupplyIcon) {
        supply->mSupplyIcon->setVisible(!repairOnly);
    }
    if (supply->mRepairIcon) {
        supply->mRepairIcon->setVisible(repairOnly);
    }
    return supply->mButton.get();
}

} // namespace kestrelmoor
