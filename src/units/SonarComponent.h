#pragma once

#include "src/audio/TrackedSound.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/rules/SonarPing.h"
#include "src/units/AreaSearchComponent.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kestrelmoor {

class HexTile;
class MenuButtonToggleSprite;

// A ship's sonar: a paid one-shot ping (interaction mode 8) sweeps a line once around the unit; enemy ships
// it finds in the owner's sight lose their camouflage, those on tiles the viewer cannot see become contacts
// whose tiles stay marked for some of the owner's turns. The factory adds it as "sonar". Main thread only.
class SonarComponent : public AreaSearchComponent, public IGameEventReceiver {
public:
    static constexpr int32_t kMode = ::kestrelmoor::kSonarMode;

    SonarComponent();
    ~SonarComponent() override;

    // Autoreleased; null without a unit as owner.
    static SonarComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void onGameEvent(Message* message) override;

    int32_t getSonarCost() const;
    int32_t getSonarRadius() const;
    // Whole degrees the sweep line turns per step; at least 1.
    int32_t getSweepStep() const { return sweepStepFor(getSonarRadius()); }
    static int32_t sweepStepFor(int32_t radius);

    int32_t getContactTurnsLeft() const { return mContactTurnsLeft; }
    void setContactTurnsLeft(int32_t turns) { mContactTurnsLeft = turns; }
    // Not retained.
    const std::vector<HexTile*>& getPingTiles() const { return mPingTiles; }
    void setPingTiles(std::vector<HexTile*> tiles) { mPingTiles = std::move(tiles); }

    // The class-wide button while the unit in "active.selection" has a sonar with a radius above 0.
    static MenuButtonToggleSprite* getActiveSelectionButton();
    static MenuButtonToggleSprite* getSharedButton();

private:
    void start(int32_t firstInt) override;
    void scan(HexTile* own);
    // What the ping's rule needs to know of a unit besides its record.
    SonarTarget targetOf(const Unit* unit) const;
    void sweepStep();
    void finish() override;
    void clearContacts();
    void showContacts(bool refresh);
    void dropArea();

    std::vector<HexTile*> mPingTiles;
    int32_t mContactTurnsLeft = 0;
    bool mStartMessageSent = false;
    bool mReplayMarker = false;
    bool mTurnEnded = false;
    bool mSweepActive = false;
    bool mSweepDone = false;
    float mSweepAngle = 0.0f;
    HexTile* mLastSweptTile = nullptr;
    std::map<HexTile*, float> mSweptTiles;
    bool mHoldsButton = false;
    bool mInputBlocked = false;
    TrackedSound mSound;
};

} // namespace kestrelmoor
