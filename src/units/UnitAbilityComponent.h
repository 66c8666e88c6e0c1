#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"
#include "src/object/ITapOffer.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kestrelmoor {

class HexMap;
class MenuButtonToggleSprite;
class Unit;

// One ability of a unit on the current map (capture, supply, transport, mines, sonar, ...): bound to its
// owner unit and the map, it handles its tasks while enabled, a few standing ones (saving) even while
// disabled, and offers its interaction buttons while enabled. Main thread only.
class UnitAbilityComponent : public Component, public ITapOffer {
public:
    UnitAbilityComponent();
    ~UnitAbilityComponent() override;

    // False when the owner is no unit.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    // Subscribes the ability's tasks and makes its buttons.
    void enable() override;
    // Leaves the ability's tasks, keeps the standing ones and lets the buttons go.
    void disable() override;
    // Lets the map go: the map holds the unit.
    void cleanup() override;

    Unit* getUnit() const { return mUnit; }
    MenuButtonToggleSprite* getButton() const { return mButton.get(); }

protected:
    // The tasks handled while enabled, in the order they are subscribed.
    void setAbilityTasks(std::initializer_list<int32_t> tasks) { mAbilityTasks.assign(tasks); }
    template <size_t N> void setAbilityTasks(const int32_t (&tasks)[N]) {
        mAbilityTasks.assign(tasks, tasks + N);
    }
    // Subscribes tasks handled whether enabled or not, now and again after each disable.
    void keepTasks(std::initializer_list<int32_t> tasks) { keepTasks(tasks.begin(), tasks.end()); }
    template <size_t N> void keepTasks(const int32_t (&tasks)[N]) { keepTasks(tasks, tasks + N); }
    // The buttons' hooks: made on enable (only those not made yet), let go on disable.
    virtual void createButtons() {}
    virtual void releaseButtons();

    Unit* mUnit = nullptr;
    gannet::GNRetained<HexMap> mMap;
    gannet::GNRetained<MenuButtonToggleSprite> mButton;

private:
    void keepTasks(const int32_t* first, const int32_t* last);

    std::vector<int32_t> mAbilityTasks;
    std::vector<int32_t> mStandingTasks;
};

} // namespace kestrelmoor
