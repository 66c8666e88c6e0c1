/*
 * Shows campaign plates side by side in a horizontal scroll layer and turns swipes, taps beside
 * the plate and button codes into page changes. Touch handling in the base class gathers a pending
 * scroll, which update() spends on moving the content node. scrollToPage() only moves the content;
 * the current page changes when updateCurrentPage() finds another plate nearest the centre, and
 * that step also switches visibility, indicator dot and the active plate. Paging therefore depends
 * on update() running.
 */
#include "src/menus/AbstractLevelSelectorNode.h"

#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CampaignBox.h"
#include "src/util/FrameSprite.h"

#include <cmath>

namespace kestrelmoor {

namespace {
constexpr float kDotSize = 15.0f;
constexpr float kDotGap = 8.0f;
constexpr float kIndicatorHeight = 17.0f;
constexpr float kIndicatorY = 21.0f;

// A duration of zero or less sets the opacity at once, and does nothing to a node without
// GNRGBAProtocol; otherwise a fade action runs on the node.
void fadeNode(gannet::GNNode* node, uint8_t opacity, float duration) {
    if (duration <= 0.0f) {
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(node)) {
            rgba->setOpacity(opacity);
        }
        return;
    }
    node->runAction(gannet::GNFadeTo::create(duration, opacity));
}
} // namespace

AbstractLevelSelectorNode::~AbstractLevelSelectorNode() = default;

// Activates the first plate and deactivates the others before the base layer is set up. Plates are
// taken to be equally large: the first one's size gives the side margin and the vertical centring.
// An empty list counts as a plate of size zero.
bool AbstractLevelSelectorNode::init(AbstractLevelSelectionScene* owner, const std::vector<CampaignBox*>& plates,
                                     float height) {
    mOwner = owner;
    mPlates = plates;
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    for (size_t k = 0; k < mPlates.size(); ++k) {
        if (k == 0) {
            mPlates[k]->activate(false);
        } else {
            mPlates[k]->deactivate();
        }
    }
    const gannet::GNSize plate = mPlates.empty() ? gannet::GNSizeZero : mPlates.front()->getContentSize();
    // The margin that centres a plate is also the width of the two tap strips. With a window of
    // 480 and a plate of 300 it is 90, so the strips cover x 0 to 90 and 390 to 480.
    const float side = (window.width - plate.width) * 0.5f;
    mPreviousPageArea = gannet::GNRect(0.0f, 0.0f, side, height);
    mNextPageArea = gannet::GNRect(window.width - side, 0.0f, side, height);

    std::vector<gannet::GNNode*> items(mPlates.begin(), mPlates.end());
    if (!GNScrollLayer::init(gannet::GNSize(window.width, height), kHorizontal, false, kPlateSpacing,
                             static_cast<int>(items.size()), items.data(),
                             gannet::GNPoint(side, (height - plate.height) * 0.5f), gannet::GNSize(side, 0.0f))) {
        return false;
    }
    updatePlateVisibility();
    if (mPlates.size() > 1) {
        buildIndicator();
    }
    return true;
}

// The row is as wide as its dots plus the gaps between them: three plates give 3 * 15 + 2 * 8 =
// 61, with dot centres at 7.5, 30.5 and 53.5.
void AbstractLevelSelectorNode::buildIndicator() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const auto n = static_cast<float>(mPlates.size());
    mIndicator = gannet::GNNode::create();
    mIndicator->setContentSize(gannet::GNSize(n * kDotSize + (n - 1.0f) * kDotGap, kIndicatorHeight));
    mIndicator->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    mIndicator->setPosition(gannet::GNPoint(window.width * 0.5f, kIndicatorY));
    for (size_t k = 0; k < mPlates.size(); ++k) {
        gannet::GNSprite* dot = frameSprite("LSmenuIndicatorOff");
        dot->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        dot->setPosition(gannet::GNPoint(kDotSize * 0.5f + (kDotSize + kDotGap) * static_cast<float>(k), kIndicatorHeight * 0.5f));
        mIndicator->addChild(dot);
        mIndicatorDots.push_back(dot);
    }
    addChild(mIndicator.get());
    updatePageIndicator();
}

void AbstractLevelSelectorNode::registerWithTouchDispatcher() {
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

// The flags are reset before the notification check, so a refused touch clears them as well.
bool AbstractLevelSelectorNode::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    mPageChangedDuringTouch = false;
    mSwiping = false;
    if (NotificationManager::sharedInstance()->hasNotifications()) {
        return false;
    }
    return GNScrollLayer::gnTouchBegan(touch, event);
}

void AbstractLevelSelectorNode::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) {
    GNScrollLayer::gnTouchMoved(touch, event);
    // Judged anew at each move from the scroll still pending, which update() halves per frame
    // while the finger is down; it reflects recent movement, not the whole distance of the drag.
    mSwiping = std::fabs(getPendingScroll().x) > kSwipeThreshold;
}

void AbstractLevelSelectorNode::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) {
    GNScrollLayer::gnTouchEnded(touch, event);
    // The end of a swipe is left to update(); only a touch that did not end as a swipe may count
    // as a tap on a side strip.
    if (mSwiping) {
        return;
    }
    const gannet::GNPoint point = gannet::GNDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    if (mPreviousPageArea.containsPoint(point)) {
        if (mCurrentPage != 0) {
            scrollToPage(mCurrentPage - 1, kTapSeconds);
        }
    } else if (mNextPageArea.containsPoint(point)) {
        showNextPage();
    }
}

// Each frame applies half of the pending scroll. While touched, the other half stays pending, so
// 40 moves the content by 20, then 10, then 5, which smooths the drag. After release the rest is
// dropped and the layer either flicks to a neighbour or settles on the current page.
void AbstractLevelSelectorNode::update(float dt) {
    gannet::GNNode::update(dt);
    gannet::GNPoint pending = getPendingScroll();
    if (pending.x != 0.0f) {
        gannet::GNNode* content = getContentNode();
        const float viewWidth = getContentSize().width;
        float x = content->getPositionX() + pending.x * 0.5f;
        // Keeps the content's edges from entering the view: with a view of 480 and a scrolled
        // width of 1200, x stays between -720 and 0.
        if (x > 0.0f) {
            x = 0.0f;
        } else if (x < viewWidth - getScrolledSize().width) {
            x = viewWidth - getScrolledSize().width;
        }
        content->setPositionX(x);
        if (isTouching()) {
            // A page already changed in this touch rules out the flick. Otherwise dragging from
            // page 1 past the midpoint to page 2 and letting go with speed would carry on to page
            // 3.
            pending.x *= 0.5f;
        } else if (std::fabs(pending.x) > kSwipeThreshold && !mPageChangedDuringTouch) {
            const int last = static_cast<int>(mPlates.size()) - 1;
            // A positive pending scroll moves the content right and so leads to the previous page.
            // The target is clamped, so a flick at either end returns to the same page.
            int target = mCurrentPage + (pending.x > 0.0f ? -1 : 1);
            target = target < 0 ? 0 : (target > last ? last : target);
            scrollToPage(target, kFlickSeconds);
            pending.x = 0.0f;
            mPageChangedDuringTouch = true;
        } else {
            scrollToPage(mCurrentPage, -1.0f);
            pending.x = 0.0f;
        }
        setPendingScroll(pending);
    }
    updateCurrentPage();
}

// Picks the plate whose anchor is nearest the view's centre; on a tie the lower index wins, as the
// comparison is strict.
void AbstractLevelSelectorNode::updateCurrentPage() {
    if (mPlates.empty()) {
        return;
    }
    const float centre = getContentSize().width * 0.5f;
    int nearest = 0;
    float best = 0.0f;
    for (size_t k = 0; k < mPlates.size(); ++k) {
        const float distance = std::fabs(mPlates[k]->convertToWorldSpaceAR(gannet::GNPointZero).x - centre);
        if (k == 0 || distance < best) {
            best = distance;
            nearest = static_cast<int>(k);
        }
    }
    if (nearest == mCurrentPage) {
        return;
    }
    const int old = mCurrentPage;
    // Must be set before the next calls, since visibility and indicator read it. The
    // onPageChanged() hook thus sees the new page as current while the old plate is not yet
    // deactivated.
    mCurrentPage = nearest;
    updatePlateVisibility();
    updatePageIndicator();
    onPageChanged(old, nearest);
    mPlates[static_cast<size_t>(old)]->deactivate();
    // The argument is true when paging backwards, to a lower index.
    mPlates[static_cast<size_t>(nearest)]->activate(nearest < old);
    mPageChangedDuringTouch = true;
}

// Moves the content by the distance between the plate and the layer's centre. A negative duration
// means settling at constant speed, zero jumps, and a bad index is ignored. The current page is
// not touched here, so a second call for "next" before the midpoint aims at the same page again.
void AbstractLevelSelectorNode::scrollToPage(int page, float duration) {
    CampaignBox* plate = getPlate(page);
    if (!plate) {
        return;
    }
    const float d = (getPositionX() + getContentSize().width * 0.5f) - plate->convertToWorldSpaceAR(gannet::GNPointZero).x;
    if (d == 0.0f) {
        return;
    }
    if (duration < 0.0f) {
        duration = std::fabs(d) / kSettleSpeed;
    }
    gannet::GNNode* content = getContentNode();
    // A move still running would add its offset to the new one, and the plate would miss the
    // centre.
    content->stopAllActions();
    if (duration > 0.0f) {
        content->runAction(gannet::GNEaseSineOut::create(gannet::GNMoveBy::create(duration, gannet::GNPoint(d, 0.0f))));
    } else {
        content->setPositionX(content->getPositionX() + d);
    }
    if (page != mCurrentPage) {
        // The duration doubles as the kind of page change: only callers passing exactly these
        // constants get a sound, and settling stays silent.
        if (duration == kTapSeconds) {
            playPageSound("sfx_menu_swipe_2");
        } else if (duration == kFlickSeconds) {
            playPageSound("sfx_menu_swipe_1");
        }
    }
}

void AbstractLevelSelectorNode::playPageSound(const char* name) {
    SoundSystem::sharedInstance()->playSound(name);
}

// Returns true only when a page change was requested; other codes, and a press at the first or
// last page, give false.
bool AbstractLevelSelectorNode::navigate(int buttonCode) {
    if (buttonCode == 9) {
        return showPreviousPage();
    }
    if (buttonCode == 10) {
        return showNextPage();
    }
    return false;
}

bool AbstractLevelSelectorNode::showPreviousPage() {
    if (mCurrentPage <= 0) {
        return false;
    }
    scrollToPage(mCurrentPage - 1, kTapSeconds);
    return true;
}

bool AbstractLevelSelectorNode::showNextPage() {
    if (mCurrentPage + 1 >= static_cast<int>(mPlates.size())) {
        return false;
    }
    scrollToPage(mCurrentPage + 1, kTapSeconds);
    return true;
}

void AbstractLevelSelectorNode::setPlatesOpacity(uint8_t opacity, float duration) {
    for (CampaignBox* plate : mPlates) {
        fadeNode(plate, opacity, duration);
    }
    for (gannet::GNSprite* dot : mIndicatorDots) {
        fadeNode(dot, opacity, duration);
    }
    // The lit marker is a child of one dot but is faded separately from it.
    if (mIndicatorOn) {
        fadeNode(mIndicatorOn.get(), opacity, duration);
    }
}

void AbstractLevelSelectorNode::fadeOutOtherPlates(float duration) {
    for (size_t k = 0; k < mPlates.size(); ++k) {
        if (static_cast<int>(k) != mCurrentPage) {
            fadeNode(mPlates[k], 0, duration);
        }
    }
}

void AbstractLevelSelectorNode::fadeInOtherPlates(float duration) {
    for (size_t k = 0; k < mPlates.size(); ++k) {
        if (static_cast<int>(k) != mCurrentPage) {
            fadeNode(mPlates[k], 255, duration);
        }
    }
}

CampaignBox* AbstractLevelSelectorNode::getCurrentPlate() const {
    return getPlate(mCurrentPage);
}

// Returns null outside the list, which scrollToPage() and getPlatePosition() rely on; with no
// plates, getCurrentPlate() is null too.
CampaignBox* AbstractLevelSelectorNode::getPlate(int index) const {
    if (index < 0 || index >= static_cast<int>(mPlates.size())) {
        return nullptr;
    }
    return mPlates[static_cast<size_t>(index)];
}

bool AbstractLevelSelectorNode::hasPlateOfCampaign(int campaignId) const {
    for (CampaignBox* plate : mPlates) {
        if (plate->getCampaignId() == campaignId) {
            return true;
        }
    }
    return false;
}

CampaignBox* AbstractLevelSelectorNode::getPlateById(int campaignId) const {
    for (CampaignBox* plate : mPlates) {
        if (plate->getCampaignId() == campaignId) {
            return plate;
        }
    }
    gannet::gnReportAssert("id not found");
    return nullptr;
}

// An unknown id is reported and yields 0, which looks like a real first page; hasPlateOfCampaign()
// tests for an id without a report.
int AbstractLevelSelectorNode::getPageOfCampaign(int campaignId) const {
    for (size_t k = 0; k < mPlates.size(); ++k) {
        if (mPlates[k]->getCampaignId() == campaignId) {
            return static_cast<int>(k);
        }
    }
    gannet::gnReportAssert("id not found");
    return 0;
}

gannet::GNPoint AbstractLevelSelectorNode::getPlatePosition(int index) {
    CampaignBox* plate = getPlate(index);
    return plate ? plate->convertToWorldSpaceAR(gannet::GNPointZero) : gannet::GNPointZero;
}

void AbstractLevelSelectorNode::releasePlates() {
    for (CampaignBox* plate : mPlates) {
        plate->stopAnimations();
    }
}

void AbstractLevelSelectorNode::refreshPlates() {
    for (CampaignBox* plate : mPlates) {
        plate->startAnimations();
    }
}

void AbstractLevelSelectorNode::onPageChanged(int /*oldPage*/, int /*newPage*/) {}

// Shows the current plate and its direct neighbours, the ones a drag can bring into view: on page
// 2 of 0 to 4, plates 1, 2 and 3.
void AbstractLevelSelectorNode::updatePlateVisibility() {
    for (size_t k = 0; k < mPlates.size(); ++k) {
        const int page = static_cast<int>(k);
        mPlates[k]->setVisible(page >= mCurrentPage - 1 && page <= mCurrentPage + 1);
    }
}

// A single lit sprite, made on first use, moves from dot to dot as a child at the dot's origin.
// Without an indicator, as with just one plate, nothing happens.
void AbstractLevelSelectorNode::updatePageIndicator() {
    if (!mIndicator || mIndicatorDots.empty()) {
        return;
    }
    if (!mIndicatorOn) {
        mIndicatorOn = frameSprite("LSmenuIndicatorOn");
        mIndicatorOn->setAnchorPoint(gannet::GNPointZero);
        mIndicatorOn->setPosition(gannet::GNPointZero);
    } else {
        mIndicatorOn->removeFromParentAndCleanup(true);
    }
    mIndicatorDots[static_cast<size_t>(mCurrentPage)]->addChild(mIndicatorOn.get());
}

} // namespace kestrelmoor
