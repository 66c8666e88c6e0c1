#pragma once

// What the map asks of the battle's HUD before it takes a tap, so that it need not include the HUD; the
// battle scene registers its HUD from set-up to teardown. Main thread only.

namespace kestrelmoor {

class IBattleHud {
public:
    virtual bool hasSelectionWheelOpen() const = 0;

    // Null between battles.
    static IBattleHud* current();
    static void setCurrent(IBattleHud* hud);

protected:
    ~IBattleHud() = default;
};

} // namespace kestrelmoor
