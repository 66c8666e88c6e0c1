/*
 * Maps a design-sized coordinate space onto the screen and turns platform input into engine
 * touches and mouse events. setDesignResolutionSize derives the scales and the viewport rectangle,
 * which the viewport and scissor calls apply and toDesignPoints inverts for input. Touch state is
 * shared by the whole process, not kept per view: a slot array, a bit mask of used slots and a map
 * from platform id to slot must change together. A touch takes a slot on begin, is updated on move
 * and gives the slot back on end or cancel.
 */
#include "gannet/platform/GNEGLViewProtocol.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/EGLTouchDelegate.h"
#include "gannet/input/GNMouseDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace gannet {

namespace {

// Process-wide touch state: slot index = engine touch id.
GNTouch* touchSlots[GN_MAX_TOUCHES] = {};
// Bit i is set while slot i is taken. The mask has 32 bits, so GN_MAX_TOUCHES must not exceed 32.
uint32_t usedIndexMask = 0;
GNDictionary* touchIdMap = nullptr;

// Built on demand, because resetTouches drops the map and a later touch needs a new one.
GNDictionary* idMap() {
    if (!touchIdMap) {
        touchIdMap = new GNDictionary();
    }
    return touchIdMap;
}

// Freed ids are reused: with touches 0 and 1 down, lifting 0 makes the next touch 0 again.
int takeLowestFreeSlot() {
    for (int i = 0; i < GN_MAX_TOUCHES; ++i) {
        if ((usedIndexMask & (1u << i)) == 0) {
            usedIndexMask |= 1u << i;
            return i;
        }
    }
    return -1;
}

// -1 when the platform id is not down.
int slotForPlatformId(intptr_t id) {
    auto* index = dynamic_cast<GNInteger*>(idMap()->objectForKey(id));
    return index ? index->getValue() : -1;
}

// Truncation toward zero that stays defined for values no int holds (a zero scale gives infinities).
GLint truncateToGLint(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<float>(std::numeric_limits<GLint>::min())) {
        return std::numeric_limits<GLint>::min();
    }
    // The largest GLint rounds up to 2147483648 as a float, so equality must be caught here too;
    // casting that value would be undefined.
    if (value >= static_cast<float>(std::numeric_limits<GLint>::max())) {
        return std::numeric_limits<GLint>::max();
    }
    return static_cast<GLint>(value);
}

} // namespace

// Forgets every touch without telling the delegate. Fingers still down are then unknown, so their
// moves are skipped until they begin again.
void GNEGLViewProtocol::resetTouches() {
    for (auto& slot : touchSlots) {
        if (slot) {
            slot->release();
            slot = nullptr;
        }
    }
    usedIndexMask = 0;
    if (touchIdMap) {
        touchIdMap->release();
        touchIdMap = nullptr;
    }
}

const GNSize& GNEGLViewProtocol::getFrameSize() const {
    return mScreenSize;
}

void GNEGLViewProtocol::setFrameSize(float width, float height) {
    mScreenSize = GNSize(width, height);
    mDesignResolutionSize = mScreenSize;
}

GNSize GNEGLViewProtocol::getVisibleSize() const {
    if (mResolutionPolicy == kResolutionNoBorder) {
        // The part of the design that fits on the screen. A 960x640 screen with a 480x360 design
        // has scale 2, so 480x320 is visible.
        return GNSize(mScreenSize.width / mScaleX, mScreenSize.height / mScaleY);
    }
    return mDesignResolutionSize;
}

GNPoint GNEGLViewProtocol::getVisibleOrigin() const {
    if (mResolutionPolicy == kResolutionNoBorder) {
        // Half of the cropped design on each axis: in the same example y is (360 - 320) / 2 = 20
        // and x is 0.
        return GNPoint((mDesignResolutionSize.width - mScreenSize.width / mScaleX) / 2,
                       (mDesignResolutionSize.height - mScreenSize.height / mScaleY) / 2);
    }
    return GNPoint(0, 0);
}

void GNEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    GNAssert(policy != kResolutionUnKnown, "should set resolutionPolicy");
    // Returns before anything changes, as the divisions below need nonzero sides.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    mDesignResolutionSize = GNSize(width, height);
    mScaleX = mScreenSize.width / width;
    mScaleY = mScreenSize.height / height;

    float viewPortWidth = 0;
    float viewPortHeight = 0;
    switch (policy) {
    case kResolutionNoBorder:
        // The larger scale fills the screen and crops the rest. For 960x640 and 480x360 the scales
        // are 2 and about 1.78; 2 wins, and the 960x720 viewport starts at y = -40.
        mScaleX = mScaleY = (mScaleX < mScaleY) ? mScaleY : mScaleX;
        viewPortWidth = width * mScaleX;
        viewPortHeight = height * mScaleY;
        break;
    case kResolutionShowAll:
        // The smaller scale keeps the whole design on screen and leaves bars. The same sizes give
        // a viewport about 853 wide, starting near x = 53.
        mScaleX = mScaleY = (mScaleX > mScaleY) ? mScaleY : mScaleX;
        viewPortWidth = width * mScaleX;
        viewPortHeight = height * mScaleY;
        break;
    case kResolutionFixedHeight:
        mScaleX = mScaleY;
        // The requested width is replaced by what the screen holds at the height's scale: 960x640
        // with a 400x320 design gives scale 2 and width 480. Rounding up keeps the design from
        // falling short of the screen edge.
        mDesignResolutionSize.width = std::ceil(mScreenSize.width / mScaleY);
        viewPortWidth = mScreenSize.width;
        viewPortHeight = height * mScaleY;
        break;
    case kResolutionFixedWidth:
        mScaleY = mScaleX;
        // The mirror case: 960x640 with a 480x300 design gives scale 2 and a design height of 320.
        mDesignResolutionSize.height = std::ceil(mScreenSize.height / mScaleX);
        viewPortWidth = width * mScaleX;
        viewPortHeight = mScreenSize.height;
        break;
    default:
        // The two scales stay independent, so the design is stretched to cover the whole screen.
        viewPortWidth = width * mScaleX;
        viewPortHeight = height * mScaleY;
        break;
    }
    mViewPortRect = GNRect((mScreenSize.width - viewPortWidth) * 0.5f,
                           (mScreenSize.height - viewPortHeight) * 0.5f, viewPortWidth, viewPortHeight);
    mResolutionPolicy = policy;

    GNDirector* director = GNDirector::sharedDirector();
    // Must follow the switch, since the fixed policies change one side of the design size.
    director->mWinSizeInPoints = mDesignResolutionSize;
    director->setGLDefaultValues();
}

const GNSize& GNEGLViewProtocol::getDesignResolutionSize() const {
    return mDesignResolutionSize;
}

void GNEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) {
    mDelegate = delegate;
}

void GNEGLViewProtocol::setMouseDelegate(GNMouseDelegate* delegate) {
    mMouseDelegate = delegate;
}

void GNEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // Waiting quads belong to the box they were visited in.
    GNQuadBatch::flushPending();
    glViewport(truncateToGLint(x * mScaleX + mViewPortRect.origin.x),
               truncateToGLint(y * mScaleY + mViewPortRect.origin.y), truncateToGLint(w * mScaleX),
               truncateToGLint(h * mScaleY));
}

void GNEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    // Unlike the viewport, the scissor box takes the content scale factor out.
    GNQuadBatch::flushPending();
    const float contentScale = GNDirector::sharedDirector()->getContentScaleFactor();
    // With a view scale of 2 and a content scale factor of 2, kx is 1, so a width of 100 gives 100
    // pixels.
    const float kx = mScaleX / contentScale;
    const float ky = mScaleY / contentScale;
    glScissor(truncateToGLint(x * kx + mViewPortRect.origin.x),
              truncateToGLint(y * ky + mViewPortRect.origin.y), truncateToGLint(w * kx),
              truncateToGLint(h * ky));
}

bool GNEGLViewProtocol::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

GNRect GNEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return GNRect((params[0] - mViewPortRect.origin.x) / mScaleX,
                  (params[1] - mViewPortRect.origin.y) / mScaleY, params[2] / mScaleX, params[3] / mScaleY);
}

void GNEGLViewProtocol::setViewName(const char* viewName) {
    if (viewName && *viewName) {
        // strncpy writes no terminator when it fills its limit, so the last byte is set by hand.
        // Longer names are cut, and a null or empty name keeps the old one.
        std::strncpy(mViewName, viewName, sizeof(mViewName) - 1);
        mViewName[sizeof(mViewName) - 1] = '\0';
    }
}

GNPoint GNEGLViewProtocol::toDesignPoints(float x, float y) const {
    // Undoes the viewport offset first, then the scale. With offset -40 and scale 2, pixel y = 0
    // becomes 20, the visible origin of that layout.
    return GNPoint((x - mViewPortRect.origin.x) / mScaleX, (y - mViewPortRect.origin.y) / mScaleY);
}

void GNEGLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
    GNSet* set = new GNSet();
    for (int i = 0; i < num; ++i) {
        // A platform id that is already down keeps its slot; taking a second one would overwrite
        // the map entry and strand the first.
        if (slotForPlatformId(ids[i]) >= 0) {
            continue;
        }
        const int slot = takeLowestFreeSlot();
        // With every slot taken the touch is dropped. It gets no map entry, so its later moves and
        // its end are skipped as well.
        if (slot < 0) {
            continue;
        }
        GNTouch* touch = new GNTouch();
        // The slot owns the reference from new until endTouches or resetTouches releases it.
        touchSlots[slot] = touch;
        const GNPoint point = toDesignPoints(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        GNInteger* index = new GNInteger(slot);
        idMap()->setObject(index, ids[i]);
        index->release();
        set->addObject(touch);
    }
    // One call carries all new touches of the batch, and none is made when every id was skipped.
    if (set->count() > 0 && mDelegate) {
        mDelegate->touchesBegan(set, nullptr);
    }
    set->release();
}

void GNEGLViewProtocol::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
    GNSet* set = new GNSet();
    for (int i = 0; i < num; ++i) {
        const int slot = slotForPlatformId(ids[i]);
        if (slot < 0) {
            continue;
        }
        GNTouch* touch = touchSlots[slot];
        if (!touch) {
            set->release();
            return;
        }
        const GNPoint point = toDesignPoints(xs[i], ys[i]);
        // The same touch object is updated in place under its slot number, so its id stays stable
        // from begin to end.
        touch->setTouchInfo(slot, point.x, point.y);
        set->addObject(touch);
    }
    if (set->count() > 0 && mDelegate) {
        mDelegate->touchesMoved(set, nullptr);
    }
    set->release();
}

void GNEGLViewProtocol::endTouches(EndKind kind, int num, intptr_t ids[], float xs[], float ys[]) {
    GNSet* set = new GNSet();
    for (int i = 0; i < num; ++i) {
        const int slot = slotForPlatformId(ids[i]);
        if (slot < 0) {
            continue;
        }
        GNTouch* touch = touchSlots[slot];
        if (!touch) {
            break;
        }
        const GNPoint point = toDesignPoints(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        // The set must take the touch before the slot's reference is released, because the
        // delegate still reads it below.
        set->addObject(touch);
        touch->release();
        touchSlots[slot] = nullptr;
        // Slot, mask bit and map entry are all cleared before the delegate runs, so a touch begun
        // from inside the callback can reuse the slot.
        usedIndexMask &= ~(1u << slot);
        idMap()->removeObjectForKey(ids[i]);
    }
    // Unlike begin and move, this has no count check, so a delegate must accept an empty set.
    if (mDelegate) {
        if (kind == EndKind::Ended) {
            mDelegate->touchesEnded(set, nullptr);
        } else {
            mDelegate->touchesCancelled(set, nullptr);
        }
    }
    set->release();
}

void GNEGLViewProtocol::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
    endTouches(EndKind::Ended, num, ids, xs, ys);
}

void GNEGLViewProtocol::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
    endTouches(EndKind::Cancelled, num, ids, xs, ys);
}

void GNEGLViewProtocol::handleMouseDown(int button, float x, float y) {
    if (mMouseDelegate) {
        // Mouse positions use the same conversion as touches, so both arrive in design points.
        const GNPoint point = toDesignPoints(x, y);
        mMouseDelegate->mouseDown(button, point.x, point.y);
    }
}

void GNEGLViewProtocol::handleMouseUp(int button, float x, float y) {
    if (mMouseDelegate) {
        const GNPoint point = toDesignPoints(x, y);
        mMouseDelegate->mouseUp(button, point.x, point.y);
    }
}

void GNEGLViewProtocol::handleMouseValue(int32_t value) {
    if (mMouseDelegate) {
        // Passed on unconverted, as it is not a position.
        mMouseDelegate->mouseValue(value);
    }
}

void GNEGLViewProtocol::handleMouseMove(float x, float y) {
    if (mMouseDelegate) {
        const GNPoint point = toDesignPoints(x, y);
        mMouseDelegate->mouseMoved(point.x, point.y);
    }
}

} // namespace gannet
