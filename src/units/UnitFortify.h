#pragma once

#include "gannet/base/GNRetained.h"
#include "src/audio/TrackedSound.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>

namespace gannet {
class GNSprite;
}

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

class MenuButtonToggleSprite;
class Unit;

// Lets a unit whose template can fortify dig in: a fortified unit takes 0.8 times the damage, shows a
// sprite in front of it and one below it, and stays fortified until it moves, is loaded or leaves the
// position. Reports the changes with messages 56 to 59. The factory adds it as "fortify". Main thread only.
class UnitFortify : public UnitAbilityComponent {
public:
    UnitFortify();
    ~UnitFortify() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    void showSprites();
    void hideSprites();
    gannet::GNSprite* getFrontSprite() const { return mFrontSprite.get(); }
    gannet::GNSprite* getBelowSprite() const { return mBelowSprite.get(); }

    // The class-wide fortify button while the unit in "active.selection" has an enabled fortification.
    static MenuButtonToggleSprite* getActiveSelectionButton();
    // The class-wide button, null once its last holder let it go.
    static MenuButtonToggleSprite* getSharedButton();

private:
    void createButtons() override;
    void releaseButtons() override;
    void fortifyDone();
    void leaveDone();
    void runDone(void (UnitFortify::*done)());
    void dispatch(int32_t messageId);
    void leaveInteractionMode();

    bool mSilentLeave = false;
    gannet::GNRetained<gannet::GNSprite> mFrontSprite;
    gannet::GNRetained<gannet::GNSprite> mBelowSprite;
    TrackedSound mSound;
    bool mFortifying = false;
    bool mLeaving = false;
    bool mHoldsButton = false;
};

} // namespace kestrelmoor
