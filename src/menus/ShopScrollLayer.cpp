/*
 * Builds a row of two-item columns once and then lets the row's position drive the rest. A drag
 * arrives as a pending distance that update() eases into the content node; on release the same
 * method picks a page step or a snap back. Margin taps, controller buttons and releases all end in
 * scrollToColumn(), which only starts a move. mCurrentColumn is not set there: update() finds the
 * column nearest to mReferenceX and enables the items in view. That reference is measured on the
 * first onEnter(), so scrolling relies on the layer having entered a scene.
 */
#include "src/menus/ShopScrollLayer.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/input/GNTouch.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/util/FrameSprite.h"
#include "src/menus/ShopItem.h"
#include "src/menus/ShopScene.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ServiceIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

ShopScrollLayer* ShopScrollLayer::create(ShopScene* owner, float viewHeight) {
    ShopScrollLayer* layer = gannet::gnCreateAutoreleased<ShopScrollLayer>(
        [&](ShopScrollLayer* made) { return made->initWithOwner(owner, viewHeight); });
    if (layer) {
        layer->scheduleUpdate();
    }
    return layer;
}

ShopScrollLayer::~ShopScrollLayer() = default;

// Rounds to the nearest whole number, which keeps the stretching of each plate small: 492 over
// plates of 150 gives 3.28 and so 3, 530 gives 3.53 and so 4. The negated comparisons also catch
// NaN and keep a zero width out of the division.
int ShopScrollLayer::plateCount(float stretch, float plateWidth) {
    if (!(plateWidth > 0.0f) || !(stretch > 0.0f)) {
        return 1;
    }
    return std::max(1, static_cast<int>(stretch / plateWidth + 0.5f));
}

// Filters the table, pairs the rest into columns and links their neighbours before the base init,
// which takes the finished column array and offsets computed from the column size. The filters
// read the profile as it is now; a later change does not rebuild the row. One offer that cannot be
// made fails the whole layer.
bool ShopScrollLayer::initWithOwner(ShopScene* owner, float viewHeight) {
    mOwner = owner;
    const float viewWidth = gannet::GNDirector::sharedDirector()->getWinSize().width;

    PlayerProfile* profile = PlayerProfile::sharedInstance();
    std::vector<const ShopItemData*> rows;
    for (const ShopItemData& row : SHOP_ITEMS) {
        if (isAdRemovalItem(row.identifier) && !profile->isAdsEnabled()) {
            continue;
        }
        if (isLikeItem(row.identifier) && profile->isFacebookLiked()) {
            continue;
        }
        rows.push_back(&row);
    }
    mItemCount = static_cast<int>(rows.size());
    mControlHandler = ControlHandler::create(0);

    gannet::GNSize columnSize;
    ShopItem* previousTop = nullptr;
    ShopItem* previousBottom = nullptr;
    for (size_t first = 0; first < rows.size(); first += 2) {
        ShopItem* top = ShopItem::create(*rows[first], owner);
        ShopItem* bottom = first + 1 < rows.size() ? ShopItem::create(*rows[first + 1], owner) : nullptr;
        if (!top || (first + 1 < rows.size() && !bottom)) {
            return false;
        }
        const gannet::GNSize item = top->getContentSize();
        // The 12 extra units leave 5 above, 3 between and 4 below the items: with items 100 high
        // the column is 212, the top one covers 107 to 207 and the bottom one 4 to 104.
        columnSize = gannet::GNSize(item.width, 2.0f * item.height + 12.0f);
        gannet::GNNode* column = gannet::GNNode::create();
        column->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        column->setContentSize(columnSize);
        top->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        top->setPosition(gannet::GNPoint(item.width / 2.0f, 2.0f * item.height + 7.0f));
        column->addChild(top);
        for (ShopItem* made : {top, bottom}) {
            if (made) {
                made->addComponent(ControllerButtonComponent::create(made, 'a'));
                mControlHandler->addNode(made);
                mShopItems.push_back(made);
            }
        }
        if (bottom) {
            bottom->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
            bottom->setPosition(gannet::GNPoint(item.width / 2.0f, 4.0f));
            column->addChild(bottom);
            top->setDownNeighbor(bottom);
            bottom->setUpNeighbor(top);
        } else {
            // An item alone in its column is its own vertical neighbour;
            // removeItemFromNavigation() has to tell such self-links from real ones.
            top->setDownNeighbor(top);
            top->setUpNeighbor(top);
        }
        if (previousTop) {
            top->setLeftNeighbor(previousTop);
            previousTop->setRightNeighbor(top);
        }
        if (previousBottom && bottom) {
            bottom->setLeftNeighbor(previousBottom);
            previousBottom->setRightNeighbor(bottom);
        }
        if (!mFocusedItem) {
            mFocusedItem = top;
        }
        previousTop = top;
        previousBottom = bottom;
        mColumns.push_back(column);
    }

    const int columns = static_cast<int>(mColumns.size());
    // A column wider than the view still shows one column, so the last column index stays in range.
    mVisibleColumns = std::clamp(static_cast<int>(std::floor(viewWidth / (columnSize.width + kColumnSpacing))), 1,
                                 std::max(columns, 1));
    // With a view 480 wide and at least four columns of 100, 480 / 104 shows 4 of them: the row is
    // 4 * 100 + 3 * 4 = 412 wide and an offset of 34 centres it.
    const float rowWidth = static_cast<float>(mVisibleColumns) * columnSize.width +
                           static_cast<float>(mVisibleColumns - 1) * kColumnSpacing;
    const float rowOffset = (viewWidth - rowWidth) / 2.0f;
    if (!GNScrollLayer::init(gannet::GNSize(viewWidth, viewHeight), kHorizontal, false,
                             static_cast<int>(kColumnSpacing), columns, mColumns.data(),
                             gannet::GNPoint(rowOffset, (viewHeight - columnSize.height) / 2.0f),
                             gannet::GNSize(rowOffset, 0.0f))) {
        return false;
    }
    setContentSize(gannet::GNSize(viewWidth, viewHeight));
    addPlates(rowOffset, viewHeight, columnSize.width);

    mHasMorePages = mVisibleColumns < columns;
    const float edgeWidth = frameSprite("ShopPlateEdge")->getContentSize().width;
    // The space beside the row, less half an edge plate, becomes a tap zone: (480 - 412 - 20) / 2
    // = 24 for an edge 20 wide. The floor at zero prevents rectangles of negative width.
    const float side = std::max(0.0f, (viewWidth - rowWidth - edgeWidth) / 2.0f);
    mLeftMargin = gannet::GNRect(0.0f, 0.0f, side, viewHeight);
    mRightMargin = gannet::GNRect(viewWidth - side, 0.0f, side, viewHeight);

    mControlHandler->setButtonCallback(1, [this] {
        if (mOwner) {
            mOwner->activateFocus();
        }
    });
    for (int code : {3, 9}) {
        mControlHandler->setButtonCallback(code, [this] { scrollLeft(); });
    }
    for (int code : {4, 10}) {
        mControlHandler->setButtonCallback(code, [this] { scrollRight(); });
    }
    return true;
}

// Lays the backdrop under the whole row, columns out of view included, and inside the content node
// so that it scrolls along. The edge plates are centred 2 inside the row's ends and the middle
// plates fill the gap. Five columns of 100 with edges of 20 make a row of 516 and a stretch of
// 492, so the edge centres lie 10 + 492 + 10 = 512 apart.
void ShopScrollLayer::addPlates(float rowOffset, float viewHeight, float columnWidth) {
    gannet::GNNode* content = getContentNode();
    const float y = viewHeight / 2.0f;
    gannet::GNSprite* leftEdge = frameSprite("ShopPlateEdge");
    const float edgeWidth = leftEdge->getContentSize().width;
    leftEdge->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    leftEdge->setPosition(gannet::GNPoint(rowOffset + 2.0f, y));
    content->addChild(leftEdge, -1);

    const auto columns = static_cast<float>(mColumns.size());
    const float stretch = columns * columnWidth + (columns - 1.0f) * kColumnSpacing - edgeWidth - kColumnSpacing;
    const float plateFrameWidth = frameSprite("ShopPlate1")->getContentSize().width;
    mPlateCount = plateCount(stretch, plateFrameWidth);
    const float plateWidth = std::max(stretch, 0.0f) / static_cast<float>(mPlateCount);
    const float step = edgeWidth / 2.0f + plateWidth / 2.0f;
    float x = rowOffset + 2.0f + step;
    for (int k = 0; k < mPlateCount; ++k) {
        if (k > 0) {
            x += plateWidth;
        }
        gannet::GNSprite* plate = frameSprite(k % 2 == 0 ? "ShopPlate1" : "ShopPlate2");
        const float frameWidth = plate->getContentSize().width;
        if (frameWidth > 0.0f) {
            plate->setScaleX(plateWidth / frameWidth);
        }
        plate->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        plate->setPosition(gannet::GNPoint(x, y));
        content->addChild(plate, -2);
    }
    gannet::GNSprite* rightEdge = frameSprite("ShopPlateEdge");
    rightEdge->setFlipX(true);
    rightEdge->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    rightEdge->setPosition(gannet::GNPoint(x + step, y));
    content->addChild(rightEdge, -1);
}

// A column's position is its centre because of its (0.5, 0.5) anchor, and world space includes the
// scroll, so the result changes as the row moves. The index is not checked; callers keep it in
// range.
float ShopScrollLayer::columnCentreX(int index) const {
    const gannet::GNNode* column = mColumns[static_cast<size_t>(index)];
    return getContentNode()->convertToWorldSpace(column->getPosition()).x;
}

int ShopScrollLayer::nearestColumn() const {
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < getColumnCount(); ++i) {
        const float distance = std::fabs(columnCentreX(i) - mReferenceX);
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void ShopScrollLayer::updateEnabledItems() {
    for (int i = 0; i < getColumnCount(); ++i) {
        const bool inView = mCurrentColumn <= i && i <= mCurrentColumn + mVisibleColumns - 1;
        gannet::GNArray* children = mColumns[static_cast<size_t>(i)]->getChildren();
        for (uint32_t c = 0; children && c < children->count(); ++c) {
            if (auto* item = dynamic_cast<ShopItem*>(children->objectAtIndex(c))) {
                item->setEnabled(inView);
            }
        }
    }
}

void ShopScrollLayer::onEnter() {
    GNLayer::onEnter();
    // Measured once, while the row is unscrolled. Taken again on a later entry, column 0 could be
    // off to the left and every scroll target would shift with it.
    if (mFirstEntry && !mColumns.empty()) {
        mReferenceX = columnCentreX(0);
        mFirstEntry = false;
        updateEnabledItems();
    }
}

void ShopScrollLayer::onExit() {
    GNLayer::onExit();
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
}

// Goes back two columns but not past 0. From column 1 a single column is left, so the time is
// halved to keep the pace, 0.25 instead of 0.5 s. Resetting the step time afterwards limits the
// shorter time that update() sets after a drag to one step.
void ShopScrollLayer::scrollLeft() {
    if (mCurrentColumn <= 0) {
        return;
    }
    const int target = std::max(mCurrentColumn - 2, 0);
    const float duration = mCurrentColumn == 1 ? mLeftStepSeconds / 2.0f : mLeftStepSeconds;
    scrollToColumn(target, duration);
    mLeftStepSeconds = kStepSeconds;
}

void ShopScrollLayer::scrollRight() {
    // The last column that may stand leftmost with the view still full: 7 columns with 4 in view
    // stop at 3, so a step from 2 covers one column in half the time.
    const int last = getColumnCount() - mVisibleColumns;
    if (mCurrentColumn >= last) {
        return;
    }
    const int target = std::min(last, mCurrentColumn + 2);
    const float duration = target - mCurrentColumn == 1 ? mRightStepSeconds / 2.0f : mRightStepSeconds;
    scrollToColumn(target, duration);
    mRightStepSeconds = kStepSeconds;
}

void ShopScrollLayer::scrollToColumn(int index, float duration) {
    if (index < 0 || index >= getColumnCount()) {
        return;
    }
    // How far the content must move to put the target on the reference point: a reference of 84
    // and a target at 292 give -208, a move to the left.
    const float distance = mReferenceX - columnCentreX(index);
    if (distance == 0.0f) {
        return;
    }
    const bool snap = duration < 0.0f;
    if (snap) {
        duration = std::fabs(distance) / kSnapSpeed;
    }
    gannet::GNNode* content = getContentNode();
    // A move still running would keep setting the position against the new one. Fades go on, since
    // fadeChildren() runs them on the content's descendants and not on the content itself.
    content->stopAllActions();
    content->runAction(gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(
        duration, gannet::GNPoint(content->getPositionX() + distance, content->getPositionY()))));
    if (snap || index == mCurrentColumn) {
        return;
    }
    // A full step of 0.5 s plays the second sound, a halved step or one after a drag the first;
    // anything longer is silent.
    if (duration <= 0.3f) {
        playStepSound("sfx_menu_swipe_1");
    } else if (duration <= 0.5f) {
        playStepSound("sfx_menu_swipe_2");
    }
}

void ShopScrollLayer::playStepSound(const char* name) {
    SoundSystem::sharedInstance()->playSound(name);
}

void ShopScrollLayer::update(float /*dt*/) {
    // Half of the pending distance is applied per frame and, while the finger is down, the other
    // half is kept: 40 moves the row by 20, then 10, then 5, so it trails the finger smoothly.
    gannet::GNPoint pending = getPendingScroll();
    if (pending.x != 0.0f) {
        gannet::GNNode* content = getContentNode();
        // The content's position when the row's end is reached; a row narrower than the view gets
        // 0 here and so cannot be dragged.
        const float lowest = std::min(getContentSize().width - getScrolledSize().width, 0.0f);
        content->setPosition(
            gannet::GNPoint(std::clamp(content->getPositionX() + pending.x / 2.0f, lowest, 0.0f), content->getPositionY()));
        notifyScrollListener();
        if (isTouching()) {
            pending.x /= 2.0f;
        } else {
            // On release, a pending distance of up to 4 either way returns to the current column
            // and a larger one turns a page. A positive distance moves the content right, towards
            // earlier columns, hence scrollLeft().
            if (std::fabs(pending.x) <= kStepDistance) {
                scrollToColumn(mCurrentColumn, -1.0f);
            } else if (pending.x > kStepDistance) {
                mLeftStepSeconds = kStepAfterDragSeconds;
                scrollLeft();
            } else {
                mRightStepSeconds = kStepAfterDragSeconds;
                scrollRight();
            }
            // Cleared once the release is handled, or the next frame would act on it again.
            pending.x = 0.0f;
        }
        setPendingScroll(gannet::GNPoint(pending.x, 0.0f));
    }
    if (mArrowsEnabled && mOwner) {
        const bool hide = isTouching() || getContentNode()->numberOfRunningActions() > 0;
        mOwner->updateArrows(hide);
    }
    if (mColumns.empty()) {
        return;
    }
    const int nearest = nearestColumn();
    if (nearest != mCurrentColumn) {
        mCurrentColumn = nearest;
        updateEnabledItems();
    }
}

// The flag is reset before a touch can be refused, so no touch starts with the drag state of an
// earlier one.
bool ShopScrollLayer::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    mMovedFar = false;
    if (NotificationManager::sharedInstance()->hasNotifications()) {
        return false;
    }
    return GNScrollLayer::gnTouchBegan(touch, event);
}

void ShopScrollLayer::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) {
    GNScrollLayer::gnTouchMoved(touch, event);
    // Looks at the distance pending at this move, not at the finger's whole path, with the same
    // limit that update() applies on release.
    mMovedFar = std::fabs(getPendingScroll().x) > kStepDistance;
}

void ShopScrollLayer::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) {
    GNScrollLayer::gnTouchEnded(touch, event);
    if (mMovedFar) {
        return;
    }
    // The margins are in the layer's own space and stay put while the content scrolls, so the
    // touch is converted to the layer and not to the content node.
    const gannet::GNPoint point = convertToNodeSpace(touch->getLocation());
    if (mLeftMargin.containsPoint(point)) {
        claimTouch(touch, event);
        scrollLeft();
    } else if (mRightMargin.containsPoint(point)) {
        claimTouch(touch, event);
        scrollRight();
    }
}

// Changes only the navigation; the item stays in its column and in mShopItems. With A, B and C
// side by side, removing B links A to C and moves the focus to A. The focus prefers left, then
// right, below and above, and moves before the item leaves the handler.
void ShopScrollLayer::removeItemFromNavigation(ShopItem* item) {
    MenuButton* left = item->getLeftNeighbor();
    MenuButton* right = item->getRightNeighbor();
    MenuButton* down = item->getDownNeighbor();
    MenuButton* up = item->getUpNeighbor();
    MenuButton* candidate = nullptr;
    if (left && left != item) {
        left->setRightNeighbor(right);
        candidate = left;
    }
    if (right && right != item) {
        right->setLeftNeighbor(left);
        candidate = candidate ? candidate : right;
    }
    if (down && down != item) {
        down->setUpNeighbor(nullptr);
        candidate = candidate ? candidate : down;
    }
    if (up && up != item) {
        up->setDownNeighbor(nullptr);
        candidate = candidate ? candidate : up;
    }
    if (candidate) {
        mControlHandler->selectButton(candidate);
    } else if (mOwner) {
        mOwner->activateFocus();
    }
    mControlHandler->removeNode(item);
}

// Focus starts at the first column's top item, chosen in initWithOwner(), not where it was last.
void ShopScrollLayer::activateFocus() {
    mControlHandler->activate();
    mControlHandler->selectButton(mFocusedItem);
}

void ShopScrollLayer::deactivateFocus() {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
}

void ShopScrollLayer::refreshFocus() {
    if (MenuButton* focused = mControlHandler->getFocusedNode()) {
        focused->onControllerSelect();
    }
}

void ShopScrollLayer::fadeIn(float duration) {
    fadeChildren(getContentNode(), 255, duration);
    // The tag lets a later fade find the delayed enabling. Without the stop in fadeOut(), an
    // earlier fadeIn() could switch the arrows back on after the row has faded away.
    stopActionByTag(kArrowsTag);
    gannet::GNAction* enable = gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(duration), brisquell::LambdaAction::create([this] { mArrowsEnabled = true; }));
    enable->setTag(kArrowsTag);
    runAction(enable);
}

void ShopScrollLayer::fadeOut(float duration) {
    stopActionByTag(kArrowsTag);
    mArrowsEnabled = false;
    fadeChildren(getContentNode(), 0, duration);
}

// Visits the whole tree below the node, since a child without opacity may hold others that have
// it. A zero duration sets the value at once, a negative one changes nothing.
void ShopScrollLayer::fadeChildren(gannet::GNNode* node, uint8_t value, float duration) {
    gannet::GNArray* children = node->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            if (duration == 0.0f) {
                rgba->setOpacity(value);
            } else if (duration > 0.0f) {
                child->runAction(gannet::GNFadeTo::create(duration, value));
            }
        }
        fadeChildren(child, value, duration);
    }
}

} // namespace kestrelmoor
