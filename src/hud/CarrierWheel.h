#pragma once

#include "gannet/base_nodes/GNNode.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class CarrierComponent;
class Unit;

// The arc of buttons over the HUD with one entry per aircraft on a carrier; holds only what its callers
// need so far: its mode, whether it shows, and closing, which tells the carrier and shows the carrier's
// movement range again. Main thread only.
class CarrierWheel : public gannet::GNNode {
public:
    static constexpr int32_t kNoMode = -1;

    // Autoreleased; null without a carrier.
    static CarrierWheel* create(Unit* carrier);

    // -1 before its first mode, else the tag of the carrier button that set it.
    int32_t getMode() const { return mMode; }
    // A hidden wheel shows again and hides the carrier's movement range.
    void setMode(int32_t mode);
    void close(bool restoreFirstHud, bool showRangeAgain);
    void removeSelectedItem() { ++mRemovedItems; }
    void restoreUnitHud(Unit* unit);
    void refresh() { ++mRefreshes; }
    // The ids of the HUD's highlighted interaction buttons.
    void highlightButtons(const std::vector<int32_t>& ids) { mHighlightedIds = ids; }
    const std::vector<int32_t>& getHighlightedIds() const { return mHighlightedIds; }
    void hide() { mShown = false; }
    bool isShown() const { return mShown; }
    bool isClosed() const { return mClosed; }
    int32_t getRemovedItemCount() const { return mRemovedItems; }
    int32_t getRefreshCount() const { return mRefreshes; }

private:
    Unit* mCarrier = nullptr;
    int32_t mMode = kNoMode;
    bool mShown = false;
    bool mClosed = false;
    int32_t mRemovedItems = 0;
    int32_t mRefreshes = 0;
    std::vector<int32_t> mHighlightedIds;
};

} // namespace kestrelmoor
