#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexMap;
class MenuButtonToggleSprite;
class Path;
class Unit;

// Removes a revealed enemy mine for a gold price (interaction mode 12): the first tap on an offered mine
// chooses it, the second walks the unit next to it if needed and disarms it. The factory adds it as
// "disarmMine". Main thread only.
class DisarmMineComponent : public UnitAbilityComponent {
public:
    static constexpr int32_t kMode = ::kestrelmoor::kDisarmMineMode;

    DisarmMineComponent();
    ~DisarmMineComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static DisarmMineComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    int32_t getDisarmCost() const;
    bool isTargeting() const { return mTargeting; }
    bool acceptsNextTap() const { return mAcceptsNextTap; }
    // Once after the component acted on a tap itself: the controller lets that tap go by.
    bool letsTapGoBy() override;
    Unit* getTargetMine() const { return mTargetMine.get(); }
    const std::vector<gannet::GNRetained<Unit>>& getMarkedMines() const { return mMarkedMines; }

    // Whether a revealed enemy mine lies next to a tile the unit can reach this turn; unless checkOnly, such
    // mines are offered (their markers shown).
    bool markMines(bool checkOnly);
    void selectTarget(int32_t column, int32_t row);
    void disarm(Unit* mine);

    // The button while the unit in "active.selection" has a disarmer with a mine to offer.
    static MenuButtonToggleSprite* getActiveSelectionButton();

private:
    void createButtons() override;
    void reset(bool full, bool keepOffered);
    void finishApproachStep(float dt);

    bool mTargeting = false;
    bool mAcceptsNextTap = true;
    gannet::GNRetained<Path> mPath;
    gannet::GNRetained<Unit> mTargetMine;
    std::vector<gannet::GNRetained<Unit>> mMarkedMines;
};

} // namespace kestrelmoor
