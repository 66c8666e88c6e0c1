#pragma once

// The pager of the level selection: campaign plates in a row, one per page, paged by a flick, a tap on a
// side strip or the controller's shoulder buttons; exactly one plate is active, only it and its two
// neighbours are visible, and a row of dots marks the current page. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/GNScrollLayer.h"

#include <vector>

namespace kestrelmoor {

class AbstractLevelSelectionScene;
class CampaignBox;

class AbstractLevelSelectorNode : public GNScrollLayer {
public:
    static constexpr float kFlickSeconds = 0.3f;
    static constexpr float kTapSeconds = 0.5f;
    static constexpr float kSettleSpeed = 300.0f;
    static constexpr float kSwipeThreshold = 4.0f;
    static constexpr int kPlateSpacing = 25;
    static constexpr int kTouchPriority = 0;

    using GNScrollLayer::init;
    bool init(AbstractLevelSelectionScene* owner, const std::vector<CampaignBox*>& plates, float height);
    ~AbstractLevelSelectorNode() override;

    // 0 jumps at once; a negative duration takes as long as the distance at 300 points a second.
    void scrollToPage(int page, float duration);
    // 9 the previous page, 10 the next; true when a page change was started.
    bool navigate(int buttonCode);
    bool showPreviousPage();
    bool showNextPage();
    void fadeIn(float duration) { setPlatesOpacity(255, duration); }
    void fadeOut(float duration) { setPlatesOpacity(0, duration); }
    void setPlatesOpacity(uint8_t opacity, float duration);
    void fadeOutOtherPlates(float duration);
    void fadeInOtherPlates(float duration);
    // Null without plates.
    CampaignBox* getCurrentPlate() const;
    CampaignBox* getPlate(int index) const;
    // The first plate of the campaign; null / page 0 after an assertion when none has it.
    CampaignBox* getPlateById(int campaignId) const;
    int getPageOfCampaign(int campaignId) const;
    bool hasPlateOfCampaign(int campaignId) const;
    int getCurrentPage() const { return mCurrentPage; }
    int getPageCount() const { return static_cast<int>(mPlates.size()); }
    bool hasSeveralPages() const { return mPlates.size() > 1; }
    gannet::GNPoint getPlatePosition(int index);
    void releasePlates();
    void refreshPlates();
    AbstractLevelSelectionScene* getOwner() const { return mOwner; }
    gannet::GNNode* getIndicator() const { return mIndicator.get(); }
    gannet::GNSprite* getIndicatorOn() const { return mIndicatorOn.get(); }
    bool isSwiping() const { return mSwiping; }

    void update(float dt) override;
    void registerWithTouchDispatcher() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;

protected:
    virtual void onPageChanged(int oldPage, int newPage);
    virtual void playPageSound(const char* name);
    void updateCurrentPage();
    void updatePlateVisibility();
    void updatePageIndicator();

private:
    void buildIndicator();

    std::vector<CampaignBox*> mPlates;
    AbstractLevelSelectionScene* mOwner = nullptr;
    std::vector<gannet::GNSprite*> mIndicatorDots;
    gannet::GNRetained<gannet::GNSprite> mIndicatorOn;
    gannet::GNRetained<gannet::GNNode> mIndicator;
    gannet::GNRect mPreviousPageArea;
    gannet::GNRect mNextPageArea;
    int mCurrentPage = 0;
    bool mPageChangedDuringTouch = false;
    bool mSwiping = false;
};

} // namespace kestrelmoor
