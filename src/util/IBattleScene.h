#pragma once

// What the folders below the scenes ask of the battle scene, which answers it, so that they need not
// include it. Main thread only.

#include <cstdint>

namespace kestrelmoor {

class GlobalHud;
class Player;

class IBattleScene {
public:
    virtual int32_t getGameMode() const = 0;
    virtual bool isMultiplayer() const = 0;
    virtual int32_t getLevelId() const = 0;
    virtual Player* getLocalPlayer() const = 0;
    virtual int32_t getProfileXp() const = 0;
    // The pot grows by the amount; a growth is shown.
    virtual void addToGoldPot(float amount) = 0;

    // The battle's HUD, which the battle scene keeps from its set-up to its teardown; null between battles.
    static GlobalHud* getHud();
    static void setHud(GlobalHud* hud);

protected:
    ~IBattleScene() = default;
};

} // namespace kestrelmoor
