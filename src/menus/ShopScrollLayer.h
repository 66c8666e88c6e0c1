#pragma once

// The shop's row of offers: the items of the shop table that apply to the player, two to a column, on a
// stretched plate, scrolled two columns at a time by a drag, a tap beside the plates or the controller.
// Only the items of the columns in view can be pressed. Every frame it tells the shop whether the page
// arrows may show. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "src/menus/GNScrollLayer.h"

#include <vector>

namespace kestrelmoor {

class ControlHandler;
class ShopItem;
class ShopScene;

class ShopScrollLayer : public GNScrollLayer {
public:
    static constexpr float kColumnSpacing = 4.0f;
    // Pending drag beyond which a release steps instead of snapping back.
    static constexpr float kStepDistance = 4.0f;
    static constexpr float kSnapSpeed = 300.0f;
    static constexpr float kStepSeconds = 0.5f;
    static constexpr float kStepAfterDragSeconds = 0.3f;

    // The owner is not retained. Autoreleased with its update scheduled; null when it cannot be made.
    static ShopScrollLayer* create(ShopScene* owner, float viewHeight);
    ~ShopScrollLayer() override;

    // How many middle plates fill a stretch: at least one, however wide a plate.
    static int plateCount(float stretch, float plateWidth);

    bool hasMorePages() const { return mHasMorePages; }
    void fadeIn(float duration);
    void fadeOut(float duration);
    void removeItemFromNavigation(ShopItem* item);
    void scrollLeft();
    void scrollRight();
    // A negative duration snaps at the snap speed, without a sound.
    void scrollToColumn(int index, float duration);
    void activateFocus();
    void deactivateFocus();
    void refreshFocus();

    int getColumnCount() const { return static_cast<int>(mColumns.size()); }
    int getVisibleColumns() const { return mVisibleColumns; }
    int getCurrentColumn() const { return mCurrentColumn; }
    int getOfferCount() const { return mItemCount; }
    int getPlateCountUsed() const { return mPlateCount; }
    bool areArrowsEnabled() const { return mArrowsEnabled; }
    float getReferenceX() const { return mReferenceX; }
    const gannet::GNRect& getLeftMargin() const { return mLeftMargin; }
    const gannet::GNRect& getRightMargin() const { return mRightMargin; }
    // Column by column, top before bottom.
    const std::vector<ShopItem*>& getShopItems() const { return mShopItems; }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;

protected:
    bool initWithOwner(ShopScene* owner, float viewHeight);
    virtual void playStepSound(const char* name);

private:
    static constexpr int kArrowsTag = 7301;

    void addPlates(float rowOffset, float viewHeight, float columnWidth);
    float columnCentreX(int index) const;
    int nearestColumn() const;
    void updateEnabledItems();
    static void fadeChildren(gannet::GNNode* node, uint8_t value, float duration);

    ShopScene* mOwner = nullptr;
    std::vector<gannet::GNNode*> mColumns;
    std::vector<ShopItem*> mShopItems;
    float mReferenceX = 0.0f;
    gannet::GNRect mLeftMargin;
    gannet::GNRect mRightMargin;
    float mRightStepSeconds = kStepSeconds;
    float mLeftStepSeconds = kStepSeconds;
    int mCurrentColumn = 0;
    int mVisibleColumns = 0;
    int mItemCount = 0;
    int mPlateCount = 0;
    bool mFirstEntry = true;
    bool mHasMorePages = false;
    bool mArrowsEnabled = false;
    bool mMovedFar = false;
    ShopItem* mFocusedItem = nullptr;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
