#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"
#include "src/units/UnitTransport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

// The cargo's side of a transport, registered as "transportable": while the unit is selected it marks the
// own transporters (and neutral bunkers it may occupy) that it can reach and board this turn, boards the one
// chosen with two taps, and leaves and re-enters the map with its glide and sound. A unit that is itself a
// transporter leaves the choice to its "transporter" component. Main thread only.
class UnitTransportable : public UnitTransport {
public:
    ~UnitTransportable() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;
    void clearSelection() override;
    float onLoaded(bool animate, Unit* transporter) override;
    void afterLoaded() override;
    float onUnloaded(bool animate, Unit* transporter, HexTile* tile) override;
    void afterUnloaded() override;

    bool findTransporters(bool countOnly);
    void playTransportSound(const std::string& name);
    void onSoundFinished(mvutil::AudioPlayer* player);

    // Not retained by the caller; a transporter met on several tiles is listed once per tile.
    std::vector<Unit*> getTransporterCandidates() const;
    gannet::GNPoint getMoveTarget() const { return mMoveTarget; }
    mvutil::AudioPlayer* getSound() const { return mSound.get(); }

private:
    bool isTransporter() const { return mUnit->getTransportComponent() != nullptr; }
    void refreshTargetsFlag();
    void onTransportersFrame(float dt);

    std::vector<gannet::GNRetained<Unit>> mTransporterCandidates;
    gannet::GNPoint mMoveTarget;
    gannet::GNRetained<mvutil::AudioPlayer> mSound;
};

} // namespace kestrelmoor
