/*
 * Builds a popup frame from four sprite pieces that stretches to its content, and runs it from
 * opening to removal. open() or queue() hands it to the NotificationManager; the first onEnter()
 * calls present(), which scales the frame up, and input comes on when that ends. close() reverses
 * this, and onCloseFinished() takes the popup off the stage and asks for the next queued one.
 * Content goes through setContent(), which may put it in a scroll layer, so frame height and
 * margins must be settled before it runs; switchContent() resizes the frame first and reaches it
 * through showNextContent().
 */
#include "src/menus/Popup.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/ads/AdManager.h"
#include "service/input/InputManager.h"
#include "service/social/SocialGamingManager.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/menus/BasicSettingsNode.h"
#include "src/menus/GNScrollLayer.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/AdBannerManager.h"
#include "src/util/FontTable.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <string>

namespace kestrelmoor {

namespace {

// Indexes both kPieceSuffix and mPieces, so the order must match the suffix table: kBottom is 1
// and its suffix "_04" stands second there.
enum Piece { kTop, kBottom, kUpperMiddle, kLowerMiddle };
constexpr const char* kPieceSuffix[4] = {"_01", "_04", "_02", "_03"};
// Vertical scale of the middle pieces in a frame that has not grown. Growth is added on top of it.
constexpr float kMiddleRestScale = 0.1f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kBackgroundSeconds = 0.25f;
constexpr float kContentSeconds = 0.15f;
constexpr int kBackgroundZ = -500;
constexpr int kButtonZ = -1;
const gannet::gnColor3B kTextColour{80, 70, 40};

// Integer division, so positions fall on whole points: 301 gives 150.
float half(int value) {
    return static_cast<float>(value / 2);
}

// Casts each action to the common base and adds the closing null, because a variadic create() can
// neither convert the pointers nor know where the list ends.
template <typename... Actions> gannet::GNSequence* sequence(Actions*... actions) {
    return gannet::GNSequence::create(static_cast<gannet::GNFiniteTimeAction*>(actions)..., nullptr);
}

gannet::GNFiniteTimeAction* call(Popup* popup, void (Popup::*method)()) {
    return gannet::GNCallFunc::create(popup, static_cast<gannet::SEL_CallFunc>(method));
}

void fadeIn(gannet::GNNode* node) {
    node->runAction(gannet::GNFadeIn::create(kContentSeconds));
}

} // namespace

Popup* Popup::create(gannet::GNNode* content) {
    return gannet::gnCreateAutoreleased<Popup>(
        [content](Popup* popup) { return popup->initWithContent(content, kSmallFrame); });
}

Popup* Popup::createLarge(gannet::GNNode* content) {
    return gannet::gnCreateAutoreleased<Popup>(
        [content](Popup* popup) { return popup->initWithContent(content, kLargeFrame); });
}

Popup::~Popup() {
    if (mBackground) {
        mBackground->stopAllActions();
    }
    // A popup never shown still has its parts' entry animations waiting, which would hold them.
    if (mFrameNode) {
        mFrameNode->cleanup();
    }
    mRightButtons.clear();
    mLeftButtons.clear();
}

// Returns how much the frame must grow for the content, with 4 points to spare, capped so that
// frame, banner and reserve fit the window. With a frame of 300 and vertical margins of 60 the
// room is 180, so content of 400 asks for 224. Content of 500 asks for 324, but a window of 600
// with a banner of 50 leaves 250. mFrameHeight must still hold the ungrown height here.
float Popup::growthFor(float contentHeight, float topReserve) const {
    float extra = contentHeight - (static_cast<float>(mFrameHeight) - 2.0f * mMarginY) + 4.0f;
    const float window = gannet::GNDirector::sharedDirector()->getWinSize().height;
    if (topReserve + static_cast<float>(mFrameHeight) + extra + mBannerHeight > window) {
        extra = window - mBannerHeight - static_cast<float>(mFrameHeight) - topReserve;
    }
    return std::max(extra, 0.0f);
}

// Measures the pieces, grows the frame to the content, then places pieces and content. The order
// matters: setContent() reads the final frame size, the margins and mContentHeight. Buttons can be
// added only after this, as they need mControlHandler and the frame size.
bool Popup::initWithContent(gannet::GNNode* content, int frameSize) {
    if (!gannet::GNNodeRGBA::init()) {
        return false;
    }
    if (frameSize != kSmallFrame && frameSize != kLargeFrame) {
        return false;
    }
    mFrameSize = frameSize;
    mFrameNode = gannet::GNNodeRGBA::create();
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    // Read once here. A banner that appears or goes later does not move this popup.
    mBannerHeight = mvutil::AdManager::sharedInstance()->isAdVisible() ? AdBannerManager::getBannerSize().height : 0.0f;

    const std::string family = std::string("Popup") + (frameSize == kSmallFrame ? "Small" : "Large");
    for (int piece = 0; piece < 4; ++piece) {
        mPieces[piece] = frameSprite(family + kPieceSuffix[piece]);
    }
    gannet::GNSprite* top = mPieces[kTop].get();
    gannet::GNSprite* bottom = mPieces[kBottom].get();
    gannet::GNSprite* upper = mPieces[kUpperMiddle].get();
    gannet::GNSprite* lower = mPieces[kLowerMiddle].get();
    const gannet::GNSize topSize = top->getContentSize();
    top->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    bottom->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    // Top and bottom piece alone make up the ungrown frame; the middle pieces do not count, as
    // they lie over the place where the two meet.
    mFrameHeight = static_cast<int>(topSize.height + bottom->getContentSize().height);
    mFrameWidth = static_cast<int>(topSize.width);
    // A top piece of 400 by 150 gives margins of 40 and 60, and so a content width of 320.
    mMarginX = topSize.width * 0.1f;
    mMarginY = topSize.height * 0.4f;
    mContentWidth = topSize.width - 2.0f * mMarginX;

    // The upper piece is anchored at its bottom edge and the lower one at its top edge, so from
    // the shared centre they stretch away from each other.
    upper->setScaleY(kMiddleRestScale);
    upper->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    lower->setScaleY(kMiddleRestScale);
    lower->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    const gannet::GNPoint centre(half(mFrameWidth), half(mFrameHeight));
    upper->setPosition(centre);
    lower->setPosition(centre);

    // An empty node has no height to grow for and spares the code below further null checks.
    if (!content) {
        content = gannet::GNNodeRGBA::create();
    }
    const float contentHeight = content->getContentSize().height;
    const float middleHeight = upper->getContentSize().height;
    if (contentHeight > static_cast<float>(mFrameHeight) - 2.0f * mMarginY) {
        const float extra = growthFor(contentHeight, 0.0f);
        // Growth as a multiple of the middle piece's height, plus the resting scale. With a middle
        // piece 100 high, growth of 224 gives 2.34 and growth of 80 gives 0.9.
        const float s = (middleHeight > 0.0f ? extra / middleHeight : 0.0f) + kMiddleRestScale;
        mFrameHeight = static_cast<int>(static_cast<float>(mFrameHeight) + extra);
        // A large gap is shared by both pieces, which meet at the new centre: 2.34 becomes 1.17
        // each. A small one is filled by the upper piece alone, lowered by half its height so that
        // it straddles the new centre, while the lower piece stays at rest at the old one.
        if (s > 1.25f) {
            upper->setScaleY(s / 2.0f);
            lower->setScaleY(s / 2.0f);
            upper->setPosition(gannet::GNPoint(half(mFrameWidth), half(mFrameHeight)));
            lower->setPosition(gannet::GNPoint(half(mFrameWidth), half(mFrameHeight)));
        } else {
            upper->setScaleY(s);
            upper->setPosition(gannet::GNPoint(half(mFrameWidth), half(mFrameHeight) - s * middleHeight * 0.5f));
        }
    }
    mFrameNode->addChild(upper);
    mFrameNode->addChild(lower);
    // Decides in setContent() whether to scroll. Content of 400 in a frame grown to 524 has 404
    // and fits; content of 500 in a frame capped at 550 has 430 and scrolls.
    mContentHeight = static_cast<float>(mFrameHeight) - 2.0f * mMarginY;
    top->setPosition(gannet::GNPoint(half(mFrameWidth), static_cast<float>(mFrameHeight - 1)));
    bottom->setPosition(gannet::GNPoint(half(mFrameWidth), 0.0f));
    mFrameNode->addChild(top);
    mFrameNode->addChild(bottom);

    if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(content)) {
        label->setColor(kTextColour);
    }
    setContent(content);
    // Stays the node that was passed in, even when enableScrolling() has put a re-wrapped label in
    // mContent.
    mInitialContent = content;

    mFrameNode->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    // Centred in the window less the banner's height, which leaves that height free at the top.
    mFrameNode->setPosition(gannet::GNPoint(window.width * 0.5f, (window.height - mBannerHeight) * 0.5f));
    mFrameNode->setContentSize(gannet::GNSize(static_cast<float>(mFrameWidth), static_cast<float>(mFrameHeight)));
    mFrameNode->ignoreAnchorPointForPosition(false);
    // Invisible until present() scales it up.
    mFrameNode->setScale(0.0f);
    addChild(mFrameNode.get());

    mControlHandler = ControlHandler::create(1);
    // Drives update(), which scrolls while the stick is held.
    scheduleUpdate();
    return true;
}

// Removes the old content with its scroll bar, then places the new node and lets it pop in. A null
// node only clears. Content taller than mContentHeight goes into a scroll layer, so mFrameHeight,
// mMarginY and mContentHeight must already be those of the new content.
void Popup::setContent(gannet::GNNode* node) {
    if (mContent) {
        mContent->stopAllActions();
        mContent->removeFromParentAndCleanup(true);
        mContent.reset();
    }
    // The track, its two ends and the scroll layer share one tag, so they are taken off one by one
    // until none is found. The handle carries no such tag and goes separately below.
    while (gannet::GNNode* part = mFrameNode->getChildByTag(kScrollPartTag)) {
        part->removeFromParentAndCleanup(true);
    }
    mScrollLayer.reset();
    if (mScrollHandle) {
        mScrollHandle->removeFromParentAndCleanup(true);
        mScrollHandle.reset();
    }
    if (!node) {
        return;
    }
    node->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    node->setPosition(gannet::GNPoint(static_cast<float>(mFrameWidth) * 0.5f, static_cast<float>(mFrameHeight) * 0.5f));
    // Set before enableScrolling(), which may replace it with a re-wrapped label.
    mContent = node;
    // Settings nodes are placed directly in the frame even when they are too tall.
    const bool settings = dynamic_cast<BasicSettingsNode*>(node) != nullptr;
    if (!settings && node->getContentSize().height > mContentHeight) {
        enableScrolling(node);
    } else {
        node->setPosition(gannet::GNPoint(half(mFrameWidth), half(mFrameHeight)));
        mFrameNode->addChild(node);
    }
    // Undoes the narrowing that enableScrolling() makes for a label, so that the width test below
    // uses the full room between the margins.
    mContentWidth = static_cast<float>(mFrameWidth) - 2.0f * mMarginX;
    // Taken from mContent, not from the parameter, because the label on show may be the re-wrapped
    // one.
    gannet::GNNode* shown = mContent.get();
    float scaleX = shown->getScaleX();
    float scaleY = shown->getScaleY();
    if (shown->getContentSize().width > mContentWidth) {
        scaleX *= mPieceScale;
        scaleY *= mPieceScale;
    }
    // The scale is read beforehand, so the content grows from nothing back to its own scale rather
    // than to 1.
    shown->setScale(0.0f);
    shown->runAction(gannet::GNScaleTo::create(kContentSeconds, scaleX, scaleY));
    const gannet::GNPoint position = shown->getPosition();
    // Starts a quarter of the frame's height change away and glides into place, following the
    // movement of the old content in switchContent(). A frame that grew by 224 starts its content
    // 56 lower.
    shown->setPosition(gannet::GNPoint(position.x, position.y - mSwitchOffset * 0.25f));
    shown->runAction(gannet::GNMoveBy::create(kContentSeconds, gannet::GNPoint(0.0f, mSwitchOffset * 0.25f)));
    mSwitching = false;
}

// Builds the track and handle at the right margin and puts the content in a clipped scroll layer.
// Expects mContentHeight to be current. A text label is replaced by a narrower copy, in mContent
// as well, which the caller must then use.
void Popup::enableScrolling(gannet::GNNode* content) {
    gannet::GNSprite* track = frameSprite("PopupScrollBar");
    gannet::GNSprite* trackTop = frameSprite("PopupScrollBarTop");
    gannet::GNSprite* trackBottom = frameSprite("PopupScrollBarBottom");
    const float x = static_cast<float>(mFrameWidth) - mMarginX;
    const float trackHeight = track->getContentSize().height;
    const float topHeight = trackTop->getContentSize().height;
    const float bottomHeight = trackBottom->getContentSize().height;
    if (trackHeight > 0.0f) {
        // The track reaches from the middle of one end piece to the middle of the other. With 430
        // of content height and ends 20 high it is 410 long, from y 70 to 480 when the margin is
        // 60.
        track->setScaleY((mContentHeight - topHeight * 0.5f - bottomHeight * 0.5f) / trackHeight);
    }
    track->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    track->setPosition(gannet::GNPoint(x, mMarginY + bottomHeight * 0.5f));
    trackBottom->setPosition(gannet::GNPoint(x, mMarginY));
    trackTop->setPosition(gannet::GNPoint(x, mMarginY + mContentHeight));
    for (gannet::GNSprite* part : {track, trackBottom, trackTop}) {
        mFrameNode->addChild(part, 0, kScrollPartTag);
        fadeIn(part);
    }
    // The handle's limits, cut to whole points, reach slightly past the track into its end pieces.
    // In the same example they are 70 - 5 = 65 and 480 + 8 = 488.
    mScrollTrackBottom = static_cast<int>(track->getPositionY() - bottomHeight * 0.25f);
    mScrollTrackTop = static_cast<int>(track->getPositionY() + trackHeight * track->getScaleY()) +
                      static_cast<int>(topHeight / 2.5f);

    const float trackWidth = static_cast<float>(static_cast<int>(track->getContentSize().width));
    auto* label = dynamic_cast<gannet::GNLabelTTF*>(content);
    if (label) {
        // Re-wrapped to the narrower room left of the track.
        mContentWidth -= trackWidth;
        gannet::GNLabelTTF* wrapped =
            gannet::GNLabelTTF::create(label->getString(), getFontName(0), label->getFontSize(),
                                       gannet::GNSize(mContentWidth, 0.0f),
                                       static_cast<gannet::GNTextAlignment>(mLabelAlignment));
        // If no copy could be made, the original label stays and scrolls at its old width.
        if (wrapped) {
            wrapped->setColor(kTextColour);
            wrapped->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
            content = wrapped;
            // This may release the original label, so from here on its pointer is tested for null
            // and no longer followed.
            mContent = wrapped;
        }
    }
    mContentHeight = static_cast<float>(mFrameHeight) - 2.0f * mMarginY;
    gannet::GNSprite* handle = frameSprite("PopupScroHandle");
    gannet::GNSprite* handleBottom = frameSprite("PopupScrollHandleBottom");
    const float handleMinimum = handle->getContentSize().height;
    // At least 1, because the handle height is divided by it.
    const float contentHeight = std::max(content->getContentSize().height, 1.0f);
    // The handle takes the share of the track that the view takes of the content, but is never
    // shorter than its picture. With limits 65 and 488, a view of 430 and content of 500, it is
    // 423 * 430 / 500, about 364 high.
    const float handleHeight =
        std::max(static_cast<float>(mScrollTrackTop - mScrollTrackBottom) * mContentHeight / contentHeight, handleMinimum);
    if (handleMinimum > 0.0f) {
        // The bottom piece is part of the handle's height, so just the rest is stretched.
        handle->setScaleY((handleHeight - handleBottom->getContentSize().height) / handleMinimum);
    }
    // Both pieces hang down from the node's origin, so the y of mScrollHandle is the handle's top
    // edge. updateScrollHandle() relies on that.
    handle->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    handleBottom->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    handleBottom->setPositionY(-handle->getContentSize().height * handle->getScaleY());
    mScrollHandle = gannet::GNNodeRGBA::create();
    // Lets the fades, which run on the node, reach both pieces.
    mScrollHandle->setCascadeOpacityEnabled(true);
    mScrollHandle->addChild(handle);
    mScrollHandle->addChild(handleBottom);
    mScrollHandle->setContentSize(gannet::GNSize(handle->getContentSize().width, handleHeight));
    mScrollHandle->setPosition(gannet::GNPoint(x, static_cast<float>(mScrollTrackTop)));
    mFrameNode->addChild(mScrollHandle.get());
    fadeIn(mScrollHandle.get());

    // One item, centred across, its top a margin below the top of the clipped view.
    gannet::GNNode* items[] = {content};
    const gannet::GNPoint start((mContentWidth - content->getContentSize().width) * 0.5f,
                                static_cast<float>(static_cast<int>(mMarginY)));
    mScrollLayer = GNScrollLayer::create(gannet::GNSize(mContentWidth, mContentHeight), GNScrollLayer::kVertical,
                                         true, 0, 1, items, start, gannet::GNSizeZero);
    // Moves the view left to make room for the track. A label was already narrowed by the track's
    // width, so half of that aligns it with the left margin; other content keeps its full width
    // and moves by a quarter.
    const float shift = label ? trackWidth / 2.0f : trackWidth / 4.0f;
    mScrollLayer->ignoreAnchorPointForPosition(false);
    mScrollLayer->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mScrollLayer->setPosition(gannet::GNPoint(half(mFrameWidth) - shift,
                                              static_cast<float>(mFrameHeight) * 0.5f +
                                                  handleBottom->getContentSize().height));
    // Captures a plain pointer, so the layer does not keep its own popup alive.
    mScrollLayer->setScrollListener([this](GNScrollLayer*) { updateScrollHandle(); });
    // The tag lets setContent() remove the layer and switchContent() fade it with the bar.
    mFrameNode->addChild(mScrollLayer.get(), 0, kScrollPartTag);
}

void Popup::updateScrollHandle() {
    if (!mScrollLayer || !mScrollHandle) {
        return;
    }
    // At the top of the track while the content shows its start (ratio 1), at the bottom at its end (0).
    const float ratio = mScrollLayer->getScrollRatio();
    // The top edge can travel the track less the handle's own height. With limits 488 and 65 and a
    // handle of 364 that is 59: ratio 1 puts the top at 488, ratio 0 at 429, where the lower edge
    // meets 65.
    const float span = static_cast<float>(mScrollTrackTop - mScrollTrackBottom) - mScrollHandle->getContentSize().height;
    mScrollHandle->setPositionY(static_cast<float>(mScrollTrackTop) - (1.0f - ratio) * span);
}

// Just remembers the direction. Events report changes of the axis, so a stick held still needs
// update() to go on scrolling.
void Popup::onAxisChanged(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/, int axis, float value,
                          float /*previousValue*/) {
    if (axis == 4 && mScrollLayer) {
        mScrollDirection = static_cast<int>(value);
    }
}

void Popup::update(float dt) {
    if (!mScrollLayer) {
        return;
    }
    const float threshold = PlayerProfile::sharedInstance()->getStickThreshold();
    const auto direction = static_cast<float>(mScrollDirection);
    // Scrolls only while there is content left on that side, so the stick cannot push it past
    // either end.
    if ((direction >= threshold && mScrollLayer->canScrollForward()) ||
        (direction <= -threshold && !mScrollLayer->isAtStart())) {
        // Scaled by the frame time: direction 1 moves the content 50 points a second, or 1 point
        // in a frame of 0.02 seconds.
        mScrollLayer->moveContentBy(direction * -50.0f * dt);
        updateScrollHandle();
    }
}

void Popup::open(bool withBackground) {
    // Stored before the popup is handed over, because present() reads it on entering the stage.
    mWithBackground = withBackground;
    NotificationManager::sharedInstance()->showPopup(this);
}

void Popup::queue(bool withBackground) {
    mWithBackground = withBackground;
    NotificationManager::sharedInstance()->queuePopup(this);
}

// Presents the popup the first time. On a later entry the opening is not repeated; the delegate
// that onExit() removed is put back, unless the popup is already closing.
void Popup::onEnter() {
    gannet::GNNodeRGBA::onEnter();
    if (!mPresented) {
        present();
    } else if (!mClosing) {
        mvutil::SocialGamingManager::sharedInstance()->addDelegate(this, "");
    }
}

void Popup::onExit() {
    // A popup taken off the stage open (its scene replaced) would otherwise stay with the social service
    // for good, and be released only at program exit, after the game's singletons it still calls.
    mvutil::SocialGamingManager::sharedInstance()->removeDelegate(this, "");
    gannet::GNNodeRGBA::onExit();
}

// Runs once for each popup. The pause sent here is matched by the resume in onCloseFinished(), and
// buttons do not react to the controller until the frame has reached full size and onOpened()
// runs.
void Popup::present() {
    mPresented = true;
    SoundSystem::sharedInstance()->playSound("sfx_popup_open");
    dispatchMessageNow(kPausedEvent);
    dispatchMessageNow(kPopupOpenedEvent);
    mFrameNode->runAction(sequence(gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(kOpenSeconds, 1.0f)),
                                   call(this, &Popup::onOpened)));
    if (mWithBackground) {
        showBackground();
    }
    animateButtonsIn();
    mvutil::SocialGamingManager::sharedInstance()->addDelegate(this, "");
}

// Fades in a black layer behind the frame and takes touches. The layer is made once and starts
// fully transparent; the flag prevents a second registration and tells onCloseFinished() to undo
// it.
void Popup::showBackground() {
    if (!mBackground) {
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        mBackground = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0}, window.width, window.height);
        mBackground->setOpacityModifyRGB(true);
        addChild(mBackground.get(), kBackgroundZ);
    }
    mBackground->runAction(gannet::GNFadeTo::create(kBackgroundSeconds, kBackgroundOpacity));
    if (!mTouchDelegateRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kBackgroundTouchPriority,
                                                                                      true);
        mTouchDelegateRegistered = true;
    }
}

void Popup::onOpened() {
    enableInput();
}

// The flag pairs each registration with one removal, so repeated calls do not register twice.
// disableInput() undoes the steps in the opposite order.
void Popup::enableInput() {
    mControlHandler->activate();
    mControlHandler->resetFocus();
    if (!mInputEnabled) {
        mvutil::InputManager::sharedInstance()->addDelegate(this, "");
        mInputEnabled = true;
    }
}

void Popup::disableInput() {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    if (mInputEnabled) {
        mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
        mInputEnabled = false;
    }
}

// Does nothing before the popup is presented or once it is closing. An action may therefore close
// the popup itself, although confirm() and cancel() call this again afterwards.
void Popup::close() {
    if (!mPresented || mClosing) {
        return;
    }
    mClosing = true;
    // Comes first, so that no further input reaches the popup during the closing animation.
    disableInput();
    dispatchMessageNow(kPopupClosedEvent);
    // Also drops an opening still under way, whose onOpened() would otherwise turn input back on
    // in a closing popup.
    mFrameNode->stopAllActions();
    mFrameNode->runAction(sequence(gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(kOpenSeconds, 0.0f)),
                                   call(this, &Popup::onCloseFinished)));
    if (mBackground) {
        mBackground->stopAllActions();
        mBackground->runAction(gannet::GNFadeTo::create(kBackgroundSeconds, 0));
    }
    SoundSystem::sharedInstance()->playSound("sfx_popup_close");
}

void Popup::onCloseFinished() {
    // The layer may hold the last reference; the steps after the removal still need the popup.
    const gannet::GNRetained<Popup> keep(this);
    // The game is told to resume while the popup is still on the stage; the next queued popup
    // comes after the removal and can then pause it again.
    dispatchMessageNow(kResumedEvent);
    if (mTouchDelegateRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        mTouchDelegateRegistered = false;
    }
    removeFromParentAndCleanup(true);
    NotificationManager::sharedInstance()->showNextQueuedPopup();
    mvutil::SocialGamingManager::sharedInstance()->removeDelegate(this, "");
}

void Popup::onSocialGamingUIClosed(const std::string& /*moduleId*/) {
    ControllerManager::sharedInstance()->setPauseButtonEnabled(true);
}

// Returns false while the pause overlay is shown, leaving the key unhandled here. Otherwise the
// key is used up, even when closing or when nothing is set for it. Cancelling takes precedence
// over mBackAction.
bool Popup::onBack() {
    if (PauseOverlay::isShown()) {
        return false;
    }
    if (mClosing) {
        return true;
    }
    if (mBackCancels) {
        cancel(nullptr);
    } else if (mBackAction) {
        mBackAction();
    }
    return true;
}

void Popup::setCallbacks(Action enableOwnerInput, Action disableOwnerInput) {
    mEnableOwnerInput = std::move(enableOwnerInput);
    mDisableOwnerInput = std::move(disableOwnerInput);
}

// Runs the action while the popup is still open, then closes it. The button is disabled first so
// that a second press cannot run the action again, and the popup is held because the action may
// release it.
void Popup::confirm(MenuButton* button) {
    const gannet::GNRetained<Popup> keep(this);
    if (button) {
        button->setEnabled(false);
    }
    if (mConfirmAction) {
        mConfirmAction();
    }
    close();
}

void Popup::cancel(MenuButton* button) {
    // As in confirm(), the action may drop the last reference. The back key arrives here with no
    // button to disable.
    const gannet::GNRetained<Popup> keep(this);
    if (button) {
        button->setEnabled(false);
    }
    if (mCancelAction) {
        mCancelAction();
    }
    close();
}

float Popup::getFramePositionX() const {
    return mFrameNode->getPositionX();
}

float Popup::getFramePositionY() const {
    return mFrameNode->getPositionY();
}

void Popup::setFramePositionX(float x) {
    mFrameNode->setPositionX(x);
}

void Popup::setFramePositionY(float y) {
    mFrameNode->setPositionY(y);
}

// Builds a button that is hidden at first and known to the control handler. The caller puts it on
// a list and positions it; layOutAndSlideIn() shows it. Null when the button cannot be made.
MenuButton* Popup::createSideButton(bool right, MenuButton::Callback callback, const char* iconFrame) {
    MenuButtonSprite* button =
        right ? MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select", std::move(callback))
              : MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1", "ButtonLeft1Select", std::move(callback));
    if (!button) {
        return nullptr;
    }
    const std::string icon = iconFrame ? iconFrame : "";
    // The pressed look uses the icon's name with a suffix: "IconConfirm" turns into
    // "IconConfirmPressed".
    SpriteFrameComponent* iconLook =
        SpriteFrameComponent::create(button, 0, icon.c_str(), (icon + "Pressed").c_str(), icon.c_str());
    if (iconLook) {
        if (gannet::GNSprite* sprite = iconLook->getSprite()) {
            sprite->setPositionX(sprite->getPositionX() + (right ? 10.0f : -5.0f));
        }
        button->addComponent(iconLook);
    }
    button->setTouchableWhileLocked(true);
    button->setVisible(false);
    // Tells slideButtonsOut() that this button has not been shown yet, so it is not one to remove.
    button->setTag(kButtonCreatedTag);
    button->setTouchPriority(kButtonTouchPriority);
    button->addComponent(ControllerButtonComponent::create(button, 'a', false, false, 0.0f, 0.0f, 1.0f));
    mControlHandler->addNode(button);
    // Behind the frame's pieces, so a button slides out from under the frame.
    mFrameNode->addChild(button, kButtonZ);
    return button;
}

MenuButton* Popup::addRightButton(MenuButton::Callback callback, const char* iconFrame) {
    MenuButton* button = createSideButton(true, std::move(callback), iconFrame);
    if (button) {
        mRightButtons.emplace_back(button);
        // Despite the name, the button ends up at the frame's left edge. A button 100 wide waits
        // at x = 100, covering 10 to 110 behind the frame; layOutAndSlideIn() moves it to 0, where
        // it covers -90 to 10.
        button->setPosition(gannet::GNPoint(button->getContentSize().width, static_cast<float>(mFrameHeight) * 0.5f));
        button->setAnchorPoint(gannet::GNPoint(0.9f, 0.5f));
    }
    return button;
}

MenuButton* Popup::addLeftButton(MenuButton::Callback callback, const char* iconFrame) {
    MenuButton* button = createSideButton(false, std::move(callback), iconFrame);
    if (button) {
        mLeftButtons.emplace_back(button);
        // The mirror image, at the frame's right edge. Content width plus both margins is the
        // frame's width: with 400 and a button 100 wide it waits at x = 300 and slides to 400,
        // covering 390 to 490.
        button->setPosition(gannet::GNPoint(mContentWidth + 2.0f * mMarginX - button->getContentSize().width,
                                            static_cast<float>(mFrameHeight) * 0.5f));
        button->setAnchorPoint(gannet::GNPoint(0.1f, 0.5f));
    }
    return button;
}

MenuButton* Popup::addConfirmButton(Action action) {
    // One action is held for the popup, so adding another confirm button replaces it for both.
    // Without an action the button just closes.
    mConfirmAction = std::move(action);
    return addRightButton([this](MenuButton* button) { confirm(button); }, "IconConfirm");
}

MenuButton* Popup::addCancelButton(Action action) {
    // Shared with the back key, which runs the same action when mBackCancels is set.
    mCancelAction = std::move(action);
    return addLeftButton([this](MenuButton* button) { cancel(button); }, "IconCancel");
}

void Popup::addQuestionButtons(Action confirmAction, Action cancelAction) {
    MenuButton* confirm = addConfirmButton(std::move(confirmAction));
    MenuButton* cancel = addCancelButton(std::move(cancelAction));
    // With two buttons, either direction leads to the other, so the focus goes round in both.
    confirm->setLeftNeighbor(cancel);
    confirm->setRightNeighbor(cancel);
    cancel->setLeftNeighbor(confirm);
    cancel->setRightNeighbor(confirm);
    getControlHandler()->selectButton(confirm);
    setBackCancels(true);
}

void Popup::removeButton(MenuButton* button) {
    if (!button) {
        return;
    }
    // The lists and the frame node may hold the last references, and the control handler still
    // needs the button at the end.
    const gannet::GNRetained<MenuButton> keep(button);
    for (auto* list : {&mRightButtons, &mLeftButtons}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [button](const gannet::GNRetained<MenuButton>& held) { return held.get() == button; }),
                    list->end());
    }
    button->removeAllChildrenWithCleanup(true);
    button->removeFromParentAndCleanup(true);
    mControlHandler->removeNode(button);
}

// Slides the present buttons out, waits, then slides the new ones in. The flag drops calls made
// while this runs. The wait of 0.2 seconds covers the 0.1 seconds of the slide out, so the two
// movements do not overlap.
void Popup::animateButtonsIn() {
    if (!mButtonsAnimatable) {
        return;
    }
    mButtonsAnimatable = false;
    runAction(sequence(call(this, &Popup::slideButtonsOut), gannet::GNDelayTime::create(0.2f),
                       call(this, &Popup::layOutAndSlideIn), call(this, &Popup::setButtonsAnimatable)));
}

void Popup::setButtonsAnimatable() {
    mButtonsAnimatable = true;
}

// Clears the way for the buttons added since the last round. Buttons already shown leave for good,
// while new ones are still invisible and are skipped, so at first presentation nothing moves here.
void Popup::slideButtonsOut() {
    for (bool right : {true, false}) {
        // A copy: leaving buttons take themselves off the lists.
        const std::vector<gannet::GNRetained<MenuButton>> buttons = right ? mRightButtons : mLeftButtons;
        for (const auto& held : buttons) {
            MenuButton* button = held.get();
            if (!button->isVisible()) {
                continue;
            }
            const float width = button->getContentSize().width;
            // Exactly undoes the move made by layOutAndSlideIn(), back behind the frame.
            const gannet::GNPoint target(button->getPositionX() + (right ? width : -width), button->getPositionY());
            button->setEnabled(false);
            button->stopActionByTag(kSlideOutActionTag);
            gannet::GNAction* slide = nullptr;
            if (button->getTag() == kButtonShownTag) {
                button->setTag(kButtonLeavingTag);
                // The popup stays alive through the sequence, which names the button to remove.
                slide = sequence(gannet::GNMoveTo::create(0.1f, target),
                                 gannet::GNCallFunc::create(button, static_cast<gannet::SEL_CallFunc>(
                                                                        &MenuButton::removeFromParent)));
                // Off the lists at once, so that layOutAndSlideIn() spaces only the remaining
                // buttons. The button itself stays in the frame until its slide has ended.
                gannet::GNRetained<MenuButton> leaving(button);
                for (auto* list : {&mRightButtons, &mLeftButtons}) {
                    list->erase(std::remove_if(list->begin(), list->end(),
                                               [button](const gannet::GNRetained<MenuButton>& b) { return b.get() == button; }),
                                list->end());
                }
                mControlHandler->removeNode(button);
            } else {
                button->setTag(kButtonHiddenTag);
                slide = sequence(gannet::GNMoveTo::create(0.1f, target), gannet::GNHide::create());
            }
            slide->setTag(kSlideOutActionTag);
            button->runAction(slide);
        }
    }
}

void Popup::layOutAndSlideIn() {
    for (bool right : {true, false}) {
        const std::vector<gannet::GNRetained<MenuButton>>& buttons = right ? mRightButtons : mLeftButtons;
        const int count = static_cast<int>(buttons.size());
        for (int i = 1; i <= count; ++i) {
            MenuButton* button = buttons[static_cast<size_t>(i - 1)].get();
            // Spreads the buttons evenly from the bottom up. The division comes first and drops
            // the remainder: two buttons in a frame of 524 stand at 174 and 348.
            const auto y = static_cast<float>(mFrameHeight / (count + 1) * i);
            button->setPositionY(y);
            // A visible button already stands outside the frame; it takes its new height and is
            // not moved sideways again.
            if (button->isVisible()) {
                continue;
            }
            button->setEnabled(true);
            button->setTouchPriority(kButtonTouchPriority);
            button->setVisible(true);
            button->setTag(kButtonShownTag);
            const float width = button->getContentSize().width;
            button->stopActionByTag(kSlideInActionTag);
            gannet::GNAction* slide =
                gannet::GNMoveTo::create(0.2f, gannet::GNPoint(button->getPositionX() + (right ? -width : width), y));
            slide->setTag(kSlideInActionTag);
            button->runAction(slide);
        }
    }
}

// Resizes the frame in 0.3 seconds while the old content shrinks away in 0.15, after which
// showNextContent() puts in the new one. Sizes take their final values at once and only the
// sprites lag behind, so setContent() already finds the new measurements. A null node stands for
// empty content.
void Popup::switchContent(gannet::GNNode* node) {
    if (!node) {
        node = gannet::GNNodeRGBA::create();
    }
    // Cleared at the end of setContent().
    mSwitching = true;
    SoundSystem::sharedInstance()->playSound("sfx_popup_switch");
    const int oldHeight = mFrameHeight;
    gannet::GNSprite* top = mPieces[kTop].get();
    gannet::GNSprite* upper = mPieces[kUpperMiddle].get();
    gannet::GNSprite* lower = mPieces[kLowerMiddle].get();
    // Back to the ungrown height, which growthFor() starts from. Without this each switch would
    // add to the growth of the one before.
    mFrameHeight = static_cast<int>(top->getContentSize().height + mPieces[kBottom]->getContentSize().height);
    const gannet::GNPoint centre(half(mFrameWidth), half(mFrameHeight));
    // Sends the middle pieces to rest, which is the whole job when the new content fits. If the
    // frame must grow, these moves are stopped again below.
    for (gannet::GNSprite* middle : {upper, lower}) {
        middle->stopAllActions();
        middle->setScaleX(1.0f);
        middle->runAction(gannet::GNScaleTo::create(kOpenSeconds, 1.0f, kMiddleRestScale));
        middle->runAction(gannet::GNMoveTo::create(kOpenSeconds, centre));
    }
    // Content counts as at least three margins high, which also covers an empty node.
    const float height = std::max(node->getContentSize().height, 3.0f * mMarginY);
    if (height > static_cast<float>(mFrameHeight) - 2.0f * mMarginY) {
        const float middleHeight = upper->getContentSize().height;
        // Unlike at creation, most of a margin stays free as well. With a margin of 60 the reserve
        // is 48, so content of 400 in a window of 600 with a banner of 50 gets 202 instead of 224,
        // and the frame ends at 502.
        const float extra = growthFor(height, static_cast<float>(static_cast<int>(mMarginY * 0.8f)));
        const float s = (middleHeight > 0.0f ? extra / middleHeight : 0.0f) + kMiddleRestScale;
        mFrameHeight = static_cast<int>(static_cast<float>(mFrameHeight) + extra);
        const gannet::GNPoint grownCentre(half(mFrameWidth), half(mFrameHeight));
        for (gannet::GNSprite* middle : {upper, lower}) {
            middle->stopAllActions();
        }
        // The same split as in initWithContent(), here as movements: both pieces share a large
        // gap, the upper one fills a small gap alone.
        if (s > 1.25f) {
            for (gannet::GNSprite* middle : {upper, lower}) {
                middle->runAction(gannet::GNScaleTo::create(kOpenSeconds, 1.0f, s / 2.0f));
                middle->runAction(gannet::GNMoveTo::create(kOpenSeconds, grownCentre));
            }
        } else {
            upper->runAction(gannet::GNScaleTo::create(kOpenSeconds, 1.0f, s));
            upper->runAction(gannet::GNMoveTo::create(
                kOpenSeconds, gannet::GNPoint(grownCentre.x, grownCentre.y - s * middleHeight * 0.5f)));
            lower->runAction(gannet::GNScaleTo::create(kOpenSeconds, 1.0f, kMiddleRestScale));
            lower->runAction(gannet::GNMoveTo::create(kOpenSeconds, centre));
        }
    }
    mContentHeight = static_cast<float>(mFrameHeight) - 2.0f * mMarginY;
    top->runAction(gannet::GNMoveTo::create(kOpenSeconds, gannet::GNPoint(half(mFrameWidth), static_cast<float>(mFrameHeight - 1))));
    // The frame is anchored at its centre, so a new height alone would make its lower edge jump.
    // Going from 300 to 524 the shift is -112: the frame is raised by 112 at once, which keeps the
    // lower edge still, and then glides down by 112 until it is centred again.
    const float shift = static_cast<float>(oldHeight - mFrameHeight) * 0.5f;
    mFrameNode->setPositionY(mFrameNode->getPositionY() - shift);
    mFrameNode->runAction(gannet::GNMoveBy::create(kOpenSeconds, gannet::GNPoint(0.0f, shift)));
    mFrameNode->setContentSize(gannet::GNSize(static_cast<float>(mFrameWidth), static_cast<float>(mFrameHeight)));
    if (mContent) {
        mContent->runAction(gannet::GNScaleTo::create(kContentSeconds, 0.0f));
        mContent->runAction(gannet::GNMoveBy::create(
            kContentSeconds, gannet::GNPoint(0.0f, static_cast<float>(mFrameHeight - oldHeight) * 0.25f)));
    }
    gannet::GNArray* children = mFrameNode->getChildren();
    for (gannet::GNObject* child : children->elements<gannet::GNObject>()) {
        auto* part = static_cast<gannet::GNNode*>(child);
        // The handle has no scroll tag and is matched by pointer. setContent() removes the faded
        // parts afterwards.
        if (part->getTag() == kScrollPartTag || part == mScrollHandle.get()) {
            part->runAction(gannet::GNFadeOut::create(kContentSeconds));
        }
    }
    // Read by setContent() for the new content's glide.
    mSwitchOffset = static_cast<float>(mFrameHeight - oldHeight);
    // The new content comes once the old one has shrunk away.
    gannet::GNRetained<gannet::GNNode> next(node);
    // Keeps the node alive during the wait, as nothing else here holds it until setContent() takes
    // it.
    mNextContent = next;
    runAction(sequence(gannet::GNDelayTime::create(kContentSeconds), call(this, &Popup::showNextContent)));
}

void Popup::showNextContent() {
    // Moved out, so the popup does not hold on to this node after a later switch has replaced it.
    gannet::GNRetained<gannet::GNNode> next = std::move(mNextContent);
    setContent(next.get());
}

} // namespace kestrelmoor
