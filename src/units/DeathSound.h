#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

class Unit;

// A unit's destruction sound, "death.sound" of its template: at once when the unit dies outside combat
// (task 58), and after the unit's impact duration when combat kills it (task 19); never while the game's
// animation speed is 0 or the unit is hidden. Main thread only.
class DeathSound : public Component {
public:

    // False without an owner or when the owner is not a unit.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void playDeathSound();

private:
    float getAnimationSpeed() const;

    Unit* mUnit = nullptr;
};

} // namespace kestrelmoor
