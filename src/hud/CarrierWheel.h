#pragma once

// The half ring of plane buttons a carrier opens over the HUD: one item per aircraft aboard, in load
// order, each with a launch toggle (launch mode 51), a restock button (restock mode 50) and the
// aircraft's borrowed overlay. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/MessageAndTaskIds.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class MenuButton;
class SpriteFrameComponent;
class Unit;

class CarrierWheel : public gannet::GNNodeRGBA {
public:
    static constexpr int32_t kNoMode = -1;
    static constexpr int32_t kRestockMode = ::kestrelmoor::kRestockMode;
    static constexpr int32_t kLaunchMode = ::kestrelmoor::kLaunchMode;
    // Tags of an item's children above the item's index.
    static constexpr int32_t kLaunchTagBase = 13;
    static constexpr int32_t kRestockTagBase = 567;
    static constexpr int32_t kOverlayTagBase = 99;
    static constexpr int32_t kPulseActionTag = 100;

    ~CarrierWheel() override;

    // Autoreleased; null without a carrier.
    static CarrierWheel* create(Unit* carrier);
    bool init(Unit* carrier);

    // -1 before init, 0 after it, then the tag of the carrier button that set it.
    int32_t getMode() const { return mMode; }
    // Restock or launch; the current mode again hides the wheel; a hidden wheel shows.
    void setMode(int32_t mode);
    void show();
    // restore: the first aircraft aboard gets its overlay back; notify: the carrier shows its range again.
    void hide(bool restore, bool notify);
    // Drops the item of the chosen launch toggle and lays the others out again.
    void removeChosenItem();
    void restoreOverlay(Unit* aircraft);
    void refreshOverlays();
    // The listed button tags pulse, the others stop pulsing.
    void highlightButtons(const std::vector<int32_t>& ids);

    bool isShown() const { return mShown; }
    const std::vector<gannet::GNNodeRGBA*>& getItems() const { return mItems; }
    gannet::GNNodeRGBA* getChosenItem() const { return mChosenItem; }
    gannet::GNSprite* getArc() const { return mArc.get(); }
    bool hasSupplyIcon(MenuButton* button) const { return mSupplyIcons.count(button) > 0; }
    // The angle in degrees of item i of n for a carrier of the capacity.
    static float itemAngle(int32_t capacity, int32_t count, int32_t index);

    void onLaunchButton(MenuButton* button);
    void onRestockButton(MenuButton* button);

private:
    gannet::GNNodeRGBA* createItem(Unit* aircraft, int32_t index);
    void layOutItems();
    bool canRestock(Unit* aircraft) const;
    void placeOverlayAbove(gannet::GNNode* item, gannet::GNNode* button);
    std::vector<Unit*> loadedAircraft() const;

    gannet::GNRetained<gannet::GNSprite> mArc;
    Unit* mCarrier = nullptr;
    std::vector<gannet::GNNodeRGBA*> mItems;
    bool mShown = false;
    std::map<int32_t, gannet::GNRetained<gannet::GNNode>> mBorrowedOverlays;
    gannet::GNNodeRGBA* mChosenItem = nullptr;
    int32_t mMode = kNoMode;
    std::map<MenuButton*, SpriteFrameComponent*> mSupplyIcons;
};

} // namespace kestrelmoor
