#pragma once

// The ring menu over a tile that holds several units: one arm per level (air, surface, under water) with
// a button per unit the player can act on there (select, attack, supply) and a plate with the unit's
// category icon and its borrowed overlay. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

class HexTile;
class MenuButton;
class Unit;

class SelectionWheel : public gannet::GNNodeRGBA {
public:
    // Slots (arm tags).
    static constexpr int32_t kAirSlot = 0;
    static constexpr int32_t kSurfaceSlot = 1;
    static constexpr int32_t kUnderWaterSlot = 2;
    // Entry kinds.
    static constexpr int32_t kAttackEntry = 0;
    static constexpr int32_t kSelectEntry = 2;
    static constexpr int32_t kSupplyEntry = 3;
    static constexpr int32_t kButtonTagBase = 600;
    static constexpr int32_t kBorrowedOverlayTag = 1433;
    static constexpr int32_t kPulseActionTag = 100;
    static constexpr float kOpenSeconds = 0.2f;

    struct Entry {
        int32_t slot;
        int32_t kind;
        Unit* unit;
    };

    ~SelectionWheel() override;

    // Autoreleased; null without a tile. The selected unit may be null.
    static SelectionWheel* create(HexTile* tile, Unit* selected);
    bool init(HexTile* tile, Unit* selected);

    void show();
    void close();
    // The HUD passes true when the wheel sits in the left half of the window: it then opens to the right.
    void setMirrored(bool mirrored) { mMirrored = mirrored; }
    bool isMirrored() const { return mMirrored; }
    // The buttons whose tag (600 + slot) is listed pulse, the others stop pulsing.
    void highlightButtons(const std::vector<int32_t>& ids);
    // The borrowed overlays go back to the units of the tile.
    void restoreOverlays();

    HexTile* getTile() const { return mTile; }
    bool isOpen() const { return mOpen; }
    bool isActionTaken() const { return mActionTaken; }
    int32_t getArcType() const { return mArcType; }
    gannet::GNSprite* getBackground() const { return mBackground.get(); }
    const std::vector<gannet::GNNode*>& getArms() const { return mArms; }
    const std::vector<Entry>& getEntries() const { return mEntries; }
    const std::map<int32_t, std::vector<MenuButton*>>& getButtonsBySlot() const { return mButtonsBySlot; }

    // Normal, selected and normal frame of a slot's plate icon; empty (and an assertion) for an unknown slot.
    static std::vector<std::string> getIconFrames(int32_t slot, const Unit* unit);
    // The unit's two overlay groups go back to its overlay, which bobs again.
    static void giveOverlayBack(Unit* unit);
    // Starts or stops a button's pulse.
    static void highlightButton(gannet::GNNode* button, bool highlighted);
    // Where an arm of the slot ends up, before mirroring.
    static gannet::GNPoint getSlotOffset(int32_t slot);

    void onButtonPressed(MenuButton* button);
    void onButtonReleased(MenuButton* button);

private:
    bool collectEntry(int32_t layer, int32_t slot);
    gannet::GNNodeRGBA* createArm(int32_t slot);
    void addPlate(gannet::GNNode* arm, int32_t slot, Unit* unit);
    void chooseArc();
    void linkControllerNavigation();

    std::vector<gannet::GNNode*> mArms;
    std::vector<Entry> mEntries;
    HexTile* mTile = nullptr;
    bool mMirrored = false;
    bool mOpen = false;
    gannet::GNRetained<gannet::GNSprite> mBackground;
    bool mActionTaken = false;
    std::map<int32_t, std::vector<MenuButton*>> mButtonsBySlot;
    int32_t mArcType = 1;
    std::map<int32_t, gannet::GNRetained<gannet::GNNode>> mBorrowedOverlays;
    Unit* mSelectedUnit = nullptr;
};

} // namespace kestrelmoor
