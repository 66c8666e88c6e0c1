#pragma once

#include "gannet/base/GNRetained.h"
#include "src/audio/TrackedSound.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/AreaSearchComponent.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class HexTile;
class MenuButtonToggleSprite;
class Unit;

// A paid one-shot search (interaction mode 11): a red wave runs outward over the tiles within the unit's
// detection radius, and every hidden enemy mine of a detectable type there is revealed. The factory adds it
// as "detectMine". Main thread only.
class DetectMineComponent : public AreaSearchComponent {
public:
    static constexpr int32_t kMode = ::kestrelmoor::kDetectMinesMode;

    DetectMineComponent();
    ~DetectMineComponent() override;

    // Autoreleased and enabled; null without a unit as owner.
    static DetectMineComponent* create(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name);
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;

    int32_t getDetectRadius() const;
    int32_t getDetectCost() const;

    // The button while the unit in "active.selection" has a detector with a radius above 0.
    static MenuButtonToggleSprite* getActiveSelectionButton();

private:
    void createButtons() override;
    void start(int32_t param1) override;
    void waveStep();
    void finish() override;

    std::vector<int32_t> mDetectableTemplateIds;
    int32_t mWaveRing = 0;
    bool mWaveActive = false;
    std::vector<HexTile*> mWaveTiles;
    std::vector<gannet::GNRetained<Unit>> mRevealedMines;
    TrackedSound mSound;
};

} // namespace kestrelmoor
