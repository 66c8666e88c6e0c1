#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/IGameEventReceiver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class Player;
class Unit;

// Plays the turns of this device's player of an online battle with the computer opponent's judgement of
// the map, through the tasks a player's taps send: each unit attacks what it can hit, else walks towards
// the nearest enemy and attacks from there; then the end-turn button is pressed. The turn is recorded and
// sent as a tapped one, so that the other device replays it. A battle still running after kMostRounds
// rounds is given up, so that a match of two computers always ends. Main thread only.
class ComputerHand : public gannet::GNObject, public IGameEventReceiver {
public:
    static constexpr int32_t kMostRounds = 30;
    // An action whose end never comes is given up after this.
    static constexpr float kActionTimeout = 20.0f;

    // Autoreleased; it listens and plays while it lives.
    static ComputerHand* create();
    ~ComputerHand() override;

    void onGameEvent(Message* message) override;
    // One frame's step.
    void step(float dt);
    bool isPlaying() const { return mPlaying; }

    // The best tile for the unit to walk to this turn, towards the nearest enemy; null when staying is
    // as good. Pure: it moves nothing.
    static HexTile* chooseDestination(Unit* unit);
    // The weakest enemy the unit can attack from where it stands; null when none.
    static Unit* chooseTarget(Unit* unit);

private:
    bool init();
    void startTurn(Player* player);
    void act();
    void endTurn();
    // Waits for the event (a move's or an attack's end) before the next action.
    void await(int32_t eventId);

    bool mTurnPending = false;
    bool mPlaying = false;
    // Not retained: the battle's player list holds it while its turn runs.
    Player* mPlayer = nullptr;
    std::vector<int32_t> mUnitIds;
    size_t mNext = 0;
    // The current unit has walked and may still attack.
    bool mMoved = false;
    int32_t mAwaited = -1;
    // The move just asked for has started.
    bool mStarted = false;
    float mWaited = 0.0f;
};

} // namespace kestrelmoor
