#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class MenuButtonToggleSprite;
class Unit;

// Lays a mine of the unit's fixed mine template on a neighbouring tile (interaction mode 10), paid with the
// unit's supply load or its ammunition; a tap on a tile that hides an enemy mine reveals that mine instead.
// The factory adds it as "minelayer". Main thread only.
class MinelayerComponent : public UnitAbilityComponent {
public:
    static constexpr int32_t kMode = ::kestrelmoor::kLayMinesMode;
    // The most own mines a player may have on the map.
    static constexpr int32_t kMineLimit = 20;

    MinelayerComponent();
    ~MinelayerComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static MinelayerComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // False while disabled; otherwise whether a mine can be laid on some tile now (the button's show rule).
    bool canLayMine();
    void layMine(HexTile* tile);
    bool paysWithAmmo() const;
    // The unit has the component that pays for a mine (its attack handler or its supply).
    bool hasPayer() const;
    int32_t getMineTemplateId() const { return mMineTemplateId; }
    // The price of one mine, in supply load or ammunition.
    int32_t getMinePrice() const;
    bool acceptsNextTap() const { return mAcceptsNextTap; }
    // Once after the component acted on a tap itself: the controller lets that tap go by.
    bool letsTapGoBy() override;
    bool isTargeting() const { return mTargeting; }
    const std::vector<gannet::GNRetained<HexTile>>& getCandidateTiles() const { return mCandidateTiles; }

    // The button of the unit in "active.selection" with an enabled minelayer, its badge showing what pays.
    static MenuButtonToggleSprite* getActiveSelectionButton();

private:
    void createButtons() override;
    void clearCandidates();
    void findCandidates();
    void markCandidates();

    bool mAcceptsNextTap = true;
    std::vector<gannet::GNRetained<HexTile>> mCandidateTiles;
    int32_t mMineTemplateId = -1;
    bool mTargeting = false;
};

} // namespace kestrelmoor
