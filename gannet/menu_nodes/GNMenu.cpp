/*
 * Tracks one press at a time over a set of menu items and lays those items out around the window's
 * centre. A press that hits an item moves the state from waiting to tracking, movement changes the
 * selected item, and release activates it and returns to waiting. Mouse input is turned into
 * touches and takes the same path. The grid layouts first measure all rows or columns and then
 * place the items, because the starting position depends on the total size.
 */
#include "gannet/menu_nodes/GNMenu.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNInteger.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/menu_nodes/GNMenuItem.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <vector>

namespace gannet {

namespace {

constexpr float kDefaultPadding = 5.0f;

// The counts of a grid layout; an entry that is not an integer counts as 0.
std::vector<int> countsOf(GNArray* array) {
    std::vector<int> counts;
    if (array) {
        for (GNObject* object : *array) {
            auto* number = dynamic_cast<GNInteger*>(object);
            // The 0 holds the entry's place, so later counts keep their index; countAt rejects it
            // when the layout gets there.
            counts.push_back(number ? number->getValue() : 0);
        }
    }
    return counts;
}

// The zero-terminated counts, as integer objects.
GNArray* countsArray(int first, va_list rest) {
    GNArray* array = GNArray::create();
    // The arguments must end with 0, or the loop reads past them. A first count of 0 gives an
    // empty array.
    for (int count = first; count != 0; count = va_arg(rest, int)) {
        array->addObject(GNInteger::create(count));
    }
    return array;
}

// The count at index, or 0 after the (empty) report when there is no usable one: layouts stop there.
int countAt(const std::vector<int>& counts, size_t index) {
    // The range test comes first, so counts is not indexed past its end.
    if (!gnCheck(index < counts.size(), "") || !gnCheck(counts[index] > 0, "")) {
        return 0;
    }
    return counts[index];
}

// The larger of a whole size and a node's size truncated to a whole number; a size that is not a
// number, or not larger, leaves it.
unsigned int largerWhole(unsigned int current, float size) {
    // Written as a negated comparison so that a size that is not a number also returns here. With
    // current 30, a size of 30.9 passes the test and still gives 30.
    if (!(size > static_cast<float>(current))) {
        return current;
    }
    // Converting a float outside the target's range is undefined, so such sizes are capped first.
    return size >= 4294967296.0f ? UINT_MAX : static_cast<unsigned int>(size);
}

// A float truncated to an int, held inside the int range (0 for not a number).
int64_t wholeNumber(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // This is one more than INT_MAX, which a float cannot hold exactly. The 64-bit result lets the
    // layouts add up many such values without overflow.
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The children the layouts place: every node, in the children's order.
std::vector<GNNode*> nodesOf(GNArray* children) {
    std::vector<GNNode*> nodes;
    if (children) {
        for (GNObject* object : *children) {
            if (auto* node = dynamic_cast<GNNode*>(object)) {
                nodes.push_back(node);
            }
        }
    }
    return nodes;
}

} // namespace

GNMenu* GNMenu::create() {
    return createWithArray(nullptr);
}

GNMenu* GNMenu::createWithItem(GNMenuItem* item) {
    // The nullptr ends the argument list. A null item yields an empty menu.
    return createWithItems(item, nullptr);
}

GNMenu* GNMenu::createWithItems(GNMenuItem* item, ...) {
    GNArray* items = nullptr;
    if (item) {
        items = GNArray::create();
        va_list arguments;
        va_start(arguments, item);
        // Callers must end the list with a null item pointer, as that is the only thing that stops
        // the loop.
        for (GNMenuItem* next = item; next; next = va_arg(arguments, GNMenuItem*)) {
            items->addObject(next);
        }
        va_end(arguments);
    }
    return createWithArray(items);
}

GNMenu* GNMenu::createWithArray(GNArray* items) {
    return gnCreateAutoreleased<GNMenu>([&](GNMenu* menu) { return menu->initWithArray(items); });
}

bool GNMenu::init() {
    return initWithArray(nullptr);
}

bool GNMenu::initWithArray(GNArray* items) {
    if (!GNLayer::init()) {
        return false;
    }
    // The priority is set before touches are enabled, so that registerWithTouchDispatcher reads
    // the menu's own value.
    setTouchPriority(kGNMenuHandlerPriority);
    setTouchMode(kGNTouchesOneByOne);
    setTouchEnabled(true);
    setMouseMode(1);
    setMouseEnabled(true);
    mEnabled = true;

    // The menu covers the window, its origin at the window's centre.
    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(GNPoint(0.5f, 0.5f));
    setContentSize(window);
    // The layouts rely on this origin: in a window 960 by 640 the menu sits at (480, 320), and an
    // item at x = -480 is on the left edge.
    setPosition(GNPoint(window.width / 2, window.height / 2));

    if (items) {
        // Array order becomes z order 0, 1, 2 and so on.
        int z = 0;
        for (GNObject* object : *items) {
            addChild(dynamic_cast<GNNode*>(object), z++);
        }
    }
    mSelectedItem = nullptr;
    mState = kGNMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void GNMenu::addChild(GNNode* child, int zOrder, int tag) {
    // A null child fails this check too, since the cast of null is null.
    GNAssert(dynamic_cast<GNMenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
    GNLayerRGBA::addChild(child, zOrder, tag);
}

void GNMenu::removeChild(GNNode* child, bool cleanup) {
    GNAssert(dynamic_cast<GNMenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
    // A tracked press would otherwise call unselected on a removed item later. The state stays
    // tracking, and the touch handlers accept an empty selection.
    if (child && child == mSelectedItem) {
        mSelectedItem = nullptr;
    }
    GNLayerRGBA::removeChild(child, cleanup);
}

void GNMenu::removeAllChildrenWithCleanup(bool cleanup) {
    // The selection must not outlive the items.
    mSelectedItem = nullptr;
    GNLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void GNMenu::onExit() {
    // Leaving in the middle of a press must reset the state, because gnTouchBegan refuses every
    // touch unless the menu is waiting.
    if (mState == kGNMenuStateTrackingTouch) {
        if (mSelectedItem) {
            mSelectedItem->unselected();
            mSelectedItem = nullptr;
        }
        mState = kGNMenuStateWaiting;
    }
    GNLayerRGBA::onExit();
}

void GNMenu::registerWithTouchDispatcher() {
    if (GNTouchDispatcher* dispatcher = GNDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void GNMenu::setHandlerPriority(int priority) {
    if (GNTouchDispatcher* dispatcher = GNDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->setPriority(priority, this);
    }
}

bool GNMenu::isEnabled() const {
    return mEnabled;
}

// Only gnTouchBegan reads this flag, so a press already being tracked carries on after the menu is
// disabled.
void GNMenu::setEnabled(bool enabled) {
    mEnabled = enabled;
}

GNMenuItem* GNMenu::itemForTouch(GNTouch* touch) {
    if (!touch || !mChildren) {
        return nullptr;
    }
    const GNPoint location = touch->getLocation();
    for (GNObject* object : *mChildren) {
        auto* item = dynamic_cast<GNMenuItem*>(object);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The point is taken into the item's own space, so the plain rectangle test still holds
        // when the item is moved or scaled. Where items overlap, the first in the children's order
        // wins.
        const GNPoint local = item->convertToNodeSpace(location);
        const GNSize& size = item->getContentSize();
        if (GNRect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool GNMenu::gnTouchBegan(GNTouch* touch, GNEvent* event) {
    (void)event;
    if (mState != kGNMenuStateWaiting || !mVisible || !mEnabled) {
        return false;
    }
    // A hidden ancestor does not change the menu's own mVisible, so the whole chain is checked.
    for (GNNode* ancestor = mParent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) {
            return false;
        }
    }
    mSelectedItem = itemForTouch(touch);
    if (!mSelectedItem) {
        return false;
    }
    mState = kGNMenuStateTrackingTouch;
    mSelectedItem->selected();
    return true;
}

void GNMenu::gnTouchMoved(GNTouch* touch, GNEvent* event) {
    (void)event;
    GNAssert(mState == kGNMenuStateTrackingTouch, "[Menu gnTouchMoved] -- invalid state");
    GNMenuItem* current = itemForTouch(touch);
    // Also true when both are null, so selected and unselected are called only on a change.
    // Sliding off all items leaves no selection, and releasing there activates nothing.
    if (current == mSelectedItem) {
        return;
    }
    if (mSelectedItem) {
        mSelectedItem->unselected();
    }
    mSelectedItem = current;
    if (mSelectedItem) {
        mSelectedItem->selected();
    }
}

void GNMenu::gnTouchEnded(GNTouch* touch, GNEvent* event) {
    (void)touch;
    (void)event;
    GNAssert(mState == kGNMenuStateTrackingTouch, "[Menu gnTouchEnded] -- invalid state");
    // The local pointer is needed because removeChild and onExit clear mSelectedItem if the
    // callback reaches them.
    if (GNMenuItem* item = mSelectedItem) {
        // The callback may remove the item from the menu; it stays alive until the call returns.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    // Set after the callback, so a touch that begins while it runs is refused.
    mState = kGNMenuStateWaiting;
}

void GNMenu::gnTouchCancelled(GNTouch* touch, GNEvent* event) {
    (void)touch;
    (void)event;
    GNAssert(mState == kGNMenuStateTrackingTouch, "[Menu gnTouchCancelled] -- invalid state");
    // The item loses its highlight but is not activated.
    if (mSelectedItem) {
        mSelectedItem->unselected();
    }
    mState = kGNMenuStateWaiting;
}

bool GNMenu::mouseDown(int button, float x, float y) {
    return gnMouseDown(button, x, y);
}

void GNMenu::mouseUp(int button, float x, float y) {
    (void)x;
    (void)y;
    gnMouseUp(button);
}

void GNMenu::mouseMoved(float x, float y) {
    gnMouseMoved(x, y);
}

bool GNMenu::gnMouseDown(int button, float x, float y) {
    if (button != 0) {
        return false;
    }
    // A local touch is enough, because gnTouchBegan reads its location and keeps only the item
    // found.
    GNTouch touch;
    touch.setTouchInfo(0, x, y);
    return gnTouchBegan(&touch, nullptr);
}

void GNMenu::gnMouseUp(int button) {
    if (button != 0) {
        return;
    }
    // gnTouchEnded reads neither argument; it acts on the item selected last.
    gnTouchEnded(nullptr, nullptr);
}

void GNMenu::gnMouseMoved(float x, float y) {
    // A mouse also moves with no button held, and gnTouchMoved asserts that a press is being
    // tracked.
    if (mState != kGNMenuStateTrackingTouch) {
        return;
    }
    GNTouch touch;
    touch.setTouchInfo(0, x, y);
    gnTouchMoved(&touch, nullptr);
}

// Layouts

void GNMenu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void GNMenu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<GNNode*> children = nodesOf(mChildren);
    // Starting at minus one padding cancels the one added after the last item. Two items 40 high
    // with padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5.
    float height = -padding;
    for (GNNode* child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (GNNode* child : children) {
        const float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(GNPoint(0, y - childHeight / 2.0f));
        y -= childHeight + padding;
    }
}

void GNMenu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void GNMenu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<GNNode*> children = nodesOf(mChildren);
    // Items 100 and 60 wide with padding 5 give 165, so x starts at -82.5 and the centres land at
    // -32.5 and 52.5.
    float width = -padding;
    for (GNNode* child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (GNNode* child : children) {
        const float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(GNPoint(x + childWidth / 2.0f, 0));
        x += childWidth + padding;
    }
}

// Each count is the number of items in one row, and a 0 ends the list: 2, 3, 0 makes a row of two
// above a row of three.
void GNMenu::alignItemsInColumns(int columns, ...) {
    va_list arguments;
    va_start(arguments, columns);
    GNArray* rows = countsArray(columns, arguments);
    va_end(arguments);
    alignItemsInColumnsWithArray(rows);
}

void GNMenu::alignItemsInColumnsWithArray(GNArray* rowsArray) {
    const std::vector<int> rows = countsOf(rowsArray);
    const std::vector<GNNode*> children = nodesOf(mChildren);

    // Measuring: the rows' heights, 5 apart.
    int64_t height = -5;
    size_t row = 0;
    unsigned int rowHeight = 0;
    int columnsOccupied = 0;
    for (GNNode* child : children) {
        // When the counts run out or one is not positive, measuring stops, and the items left over
        // keep their positions.
        const int rowColumns = countAt(rows, row);
        if (rowColumns == 0) {
            break;
        }
        rowHeight = largerWhole(rowHeight, child->getContentSize().height);
        if (++columnsOccupied >= rowColumns) {
            // Rows 40 and 30 high add up as -5 + 45 + 35 = 75.
            height += static_cast<int64_t>(rowHeight) + 5;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
    // The last row must be full: with counts 2 and 3, five items pass and four do not.
    GNAssert(columnsOccupied == 0, "");

    // Placing: each row's items spread evenly over the window's width.
    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    // The halving is done on whole numbers, so a height of 75 starts the first row at 37.
    float y = static_cast<float>(height / 2);
    float x = 0.0f;
    float step = 0.0f;
    int rowColumns = 0;
    row = 0;
    rowHeight = 0;
    for (GNNode* child : children) {
        if (rowColumns == 0) {
            // The same test as in countAt but without the report, which the measuring pass has
            // already made.
            rowColumns = row < rows.size() && rows[row] > 0 ? rows[row] : 0;
            if (rowColumns == 0) {
                break;
            }
            // One more gap than there are columns: two columns in a window 960 wide give a step of
            // 320, and so x = -160 and 160 from the centre.
            step = window.width / (static_cast<float>(rowColumns) + 1.0f);
            x = step;
        }
        const float childHeight = child->getContentSize().height;
        rowHeight = largerWhole(rowHeight, childHeight);
        // Subtracting half of each item's own height lines up the top edges of a row at y.
        child->setPosition(GNPoint(x - window.width / 2, y - childHeight / 2));
        x += step;
        if (++columnsOccupied >= rowColumns) {
            y -= static_cast<float>(rowHeight) + 5;
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

// Each count is the number of items in one column, and a 0 ends the list.
void GNMenu::alignItemsInRows(int rows, ...) {
    va_list arguments;
    va_start(arguments, rows);
    GNArray* columns = countsArray(rows, arguments);
    va_end(arguments);
    alignItemsInRowsWithArray(columns);
}

void GNMenu::alignItemsInRowsWithArray(GNArray* columnsArray) {
    const std::vector<int> columns = countsOf(columnsArray);
    const std::vector<GNNode*> children = nodesOf(mChildren);

    // Measuring: columns 10 apart, items 5 apart.
    std::vector<unsigned int> columnWidths;
    std::vector<int64_t> columnHeights;
    int64_t width = -10;
    int64_t columnHeight = -5;
    size_t column = 0;
    unsigned int columnWidth = 0;
    int rowsOccupied = 0;
    for (GNNode* child : children) {
        const int columnRows = countAt(columns, column);
        if (columnRows == 0) {
            break;
        }
        columnWidth = largerWhole(columnWidth, child->getContentSize().width);
        // The gap is added before truncation, so a height of 30.6 counts as 35. Two items 30 high
        // give -5 + 35 + 35 = 65.
        columnHeight += wholeNumber(child->getContentSize().height + 5);
        if (++rowsOccupied >= columnRows) {
            // Kept for the placing pass, which needs a column's full width and height before its
            // first item.
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            // Columns 100 and 60 wide add up as -10 + 110 + 70 = 170, so placing starts at x =
            // -85.
            width += static_cast<int64_t>(columnWidth) + 10;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    GNAssert(rowsOccupied == 0, "");

    // Placing: columns 5 apart, items 10 apart; only columns the measuring pass completed are placed.
    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    float x = static_cast<float>(-(width / 2));
    float y = 0.0f;
    int columnRows = 0;
    column = 0;
    columnWidth = 0;
    for (GNNode* child : children) {
        if (columnRows == 0) {
            // Every measured column passed countAt, so an index inside columnHeights is also
            // inside columns.
            columnRows = column < columnHeights.size() && columns[column] > 0 ? columns[column] : 0;
            if (columnRows == 0) {
                break;
            }
            y = static_cast<float>(columnHeights[column]);
        }
        const GNSize& size = child->getContentSize();
        columnWidth = largerWhole(columnWidth, size.width);
        // Items are centred on their column's widest one: with widths 100 and 60 the columns'
        // centres are at -85 + 50 = -35 and 20 + 30 = 50.
        child->setPosition(GNPoint(x + static_cast<float>(columnWidths[column] / 2), y - window.height / 2));
        y -= size.height + 10;
        if (++rowsOccupied >= columnRows) {
            x += static_cast<float>(columnWidth) + 5;
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

} // namespace gannet
