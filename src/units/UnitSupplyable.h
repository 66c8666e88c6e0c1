#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexMap.h"
#include "src/units/UnitAbilityComponent.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestrelmoor {

class HexTile;
class Unit;

// Every unit's receiving side of a resupply, registered as "supplyable": plays the supply effect (six crates
// hopping from the supplier's tile onto the target's, or three dropping onto the unit for a paid resupply)
// with its sound, and owns the two paid resupply buttons (one step, everything). Main thread only.
class UnitSupplyable : public UnitAbilityComponent {
public:
    static constexpr int32_t kSpriteCount = 6;

    UnitSupplyable();
    ~UnitSupplyable() override;

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void cleanup() override;
    void handleTask(TaskData* task) override;

    void createButtons() override;
    void releaseButtons() override;
    void playSupplyAnimation(Unit* supplier, Unit* target);
    void playSelfSupplyAnimation(Unit* unit);
    void stopSupplyAnimation();
    void playSupplySound();
    void onSupplySoundEnded(mvutil::AudioPlayer* player);
    void fadeOutSupplySound();

    static MenuButtonToggleSprite* getActiveSelectionSingleButton();
    static MenuButtonToggleSprite* getActiveSelectionFullButton();
    static void setActiveSelectionSinglePrice(const std::string& text);
    static void setActiveSelectionFullPrice(const std::string& text);

    // Null when the frame is missing.
    gannet::GNSprite* getSprite(int32_t index) const { return mSprites[static_cast<size_t>(index)].get(); }
    mvutil::AudioPlayer* getSound() const { return mSound.get(); }
    bool isInputBlocked() const { return mInputBlocked; }
    MenuButtonToggleSprite* getSingleButton() const { return mSingleButton.get(); }
    MenuButtonToggleSprite* getFullButton() const { return mFullButton.get(); }

private:
    // The tile under the unit's node as drawn; null off the map.
    HexTile* tileUnder(const Unit* unit) const;
    void startSprite(int32_t index, HexTile* tile, bool last);
    void onSpriteDone(gannet::GNNode* sprite);
    void onLastSpriteDone(gannet::GNNode* sprite);
    void releaseInputBlock();
    static UnitSupplyable* activeSelectionComponent();

    std::array<gannet::GNRetained<gannet::GNSprite>, kSpriteCount> mSprites;
    gannet::GNRetained<mvutil::AudioPlayer> mSound;
    bool mInputBlocked = false;
    gannet::GNRetained<MenuButtonToggleSprite> mSingleButton;
    gannet::GNRetained<MenuButtonToggleSprite> mFullButton;
    gannet::GNRetained<gannet::GNLabelAtlas> mSinglePriceLabel;
    gannet::GNRetained<gannet::GNLabelAtlas> mFullPriceLabel;
};

} // namespace kestrelmoor
