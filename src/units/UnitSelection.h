#pragma once

#include "gannet/base/GNRetained.h"
#include "src/audio/TrackedSound.h"
#include "src/units/UnitAbilityComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {
class AudioPlayer;
struct Random;
}

namespace kestrelmoor {

class Unit;

// Makes its unit the battle's selected unit ("active.selection") and lets it go again. A tap on a unit
// while another is selected is first offered to the selected one as an interaction target; selecting
// one's own unit plays its selection sound and now and then a voice line. Every unit has one. Main thread
// only.
class UnitSelection : public UnitAbilityComponent {
public:
    UnitSelection();
    ~UnitSelection() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;

    // Keeps the names ending in "0", "1" or "2", in their order.
    void setVoices(const std::vector<std::string>& voices);
    const std::vector<std::string>& getVoices() const { return mVoices; }
    bool isSelected() const { return mSelected; }

    // Voice lines come at most every sixth selection, counted over every unit.
    static int32_t getVoiceCooldown();
    static void resetVoiceCooldown();
    // Voice picks draw from this generator only: the game's shared one decides damage and must replay.
    static mvutil::Random& voiceRandom();

private:
    void tapped();
    void select();
    void deselect(bool flag);

    bool mSelected = false;
    // The voice or sound of the last selection while it plays; a new one lets it play out.
    TrackedSound mSelectSound;
    std::vector<std::string> mVoices;
};

} // namespace kestrelmoor
