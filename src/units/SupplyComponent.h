#pragma once

#include "gannet/base/GNRetained.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Component.h"
#include "src/object/ComponentTypeIds.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class SpriteFrameToggleComponent;
class Unit;
struct SupplyRecord;

// A supply unit's load and the rules of its template's supply records: what each record gives to which
// templates, and whether a unit needs anything the unit can give. Owns the supply button (mode 5). Main
// thread only.
class SupplyComponent : public Component {
public:
    SupplyComponent() { mTypeId = kSupplyTypeId; }
    ~SupplyComponent() override;

    // Becomes the unit's supply component and is enabled.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void enable() override;
    void disable() override;
    void cleanup() override;

    int32_t getSupplyLoad() const;
    int32_t getMaxSupplyLoad() const;
    // Kept within 0 and the maximum.
    void setSupplyLoad(int32_t load);
    int32_t fillSupplyLoad();
    void addSupplyLoad(int32_t amount) { setSupplyLoad(getSupplyLoad() + amount); }
    void consumeSupplyLoad(int32_t amount) { setSupplyLoad(getSupplyLoad() - amount); }

    bool isAirfield() const;
    int32_t getSupplyRange() const;
    // The steps of the first record, in record order, that gives the kind and serves the template; else 0.
    int32_t getAmmoSteps(int32_t templateId) const;
    int32_t getFuelSteps(int32_t templateId) const;
    int32_t getRepairSteps(int32_t templateId) const;
    int32_t getLoadSteps(int32_t templateId) const;
    bool servesTemplateAnyRecord(int32_t templateId) const;
    // Whether the unit, of the supplier's side, needs something this supplier gives.
    bool canSupply(const Unit* unit) const;

    // Not retained.
    const std::vector<HexTile*>& getLandingTiles() const { return mLandingTiles; }
    void addLandingTile(HexTile* tile) { mLandingTiles.push_back(tile); }
    void setOtherLayerTargets(bool any) { mOtherLayerTargets = any; }
    bool hasOtherLayerTargets() const { return mOtherLayerTargets; }

    void createInteractionButton();
    MenuButtonToggleSprite* getButton() const { return mButton.get(); }
    // The active selection's button, its icon showing repair for a repair-only supplier; null without one.
    static MenuButtonToggleSprite* getActiveSelectionButton();

protected:
    // The first supply record of the unit's template; null without one.
    const SupplyRecord* firstRecord() const;
    // The steps of the first record serving the template whose flag (picked by the member) is set.
    int32_t stepsFor(bool SupplyRecord::*gives, int32_t templateId) const;

    bool mOtherLayerTargets = false;
    Unit* mUnit = nullptr;
    std::vector<HexTile*> mLandingTiles;
    gannet::GNRetained<MenuButtonToggleSprite> mButton;
    SpriteFrameToggleComponent* mSupplyIcon = nullptr;
    SpriteFrameToggleComponent* mRepairIcon = nullptr;
};

} // namespace kestrelmoor
