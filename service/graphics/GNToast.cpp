/*
 * Builds a toast's box from its text, its settings and an optional image, and runs it through
 * fade-in, wait and fade-out on the director's notification node. show() measures the text, lays
 * out the box, replaces whatever box it finds under kViewTag, then starts the actions and the
 * touch listening; the timer and a touch both end in hideToast(). Toasts share two things:
 * shownToast, which keeps the latest one alive and reachable, and the view tag, by which the next
 * show() finds the old box.
 */
#include "service/graphics/GNToast.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace gannet;

namespace mvutil {

namespace {

const char* const kFontName = "Helvetica";
constexpr float kFontSize = 16.0f;
// These limits hold for the bare text, before padding: text of 280 x 60 gives a label of 290 x 70
// and, without an image, a box of 300 x 80.
constexpr float kMaxTextWidth = 280.0f;
constexpr float kMaxTextHeight = 60.0f;
// From the edge of the window for the top and bottom gravities.
constexpr float kEdgeDistance = 45.0f;
constexpr float kFadeSeconds = 0.2f;
// 0.7 of full opacity.
constexpr uint8_t kBoxOpacity = 179;
// Lets hideToast() stop the fade-in by itself, without touching the view's other actions.
constexpr int kFadeInTag = 1;

// The toast whose box is on the screen (retained), so that a new one can silence it.
GNToast* shownToast = nullptr;

// The director's notification node; one is made (and entered, so that actions run in it) when the game
// has none.
GNNode* notificationNode() {
    GNDirector* director = GNDirector::sharedDirector();
    GNNode* node = director->getNotificationNode();
    if (!node) {
        node = GNNode::create();
        director->setNotificationNode(node);
        node->onEnter();
    }
    return node;
}

// Takes a box out of the notification node, leaving the running state as it found it.
void takeAway(GNNode* box) {
    GNNode* parent = box->getParent();
    if (!parent) {
        return;
    }
    // show() enters the box by hand when the notification node is not running, so the matching
    // exit calls are made by hand here, before the parent is lost.
    if (box->isRunning() && !parent->isRunning()) {
        box->onExitTransitionDidStart();
        box->onExit();
    }
    parent->removeChild(box, true);
}

// The label's text size in points: one line, wrapped at the widest a toast may be, cut at its highest.
GNSize measuredText(GNLabelTTF* label) {
    GNSize size = label->getContentSize();
    if (size.width > kMaxTextWidth) {
        // Height 0 leaves the height open, so the text wraps at 280 points and grows as tall as it
        // needs; the size is read again because the height test below depends on the wrapped
        // result.
        label->setDimensions(GNSize(kMaxTextWidth, 0.0f));
        size = label->getContentSize();
    }
    if (size.height > kMaxTextHeight) {
        label->setDimensions(GNSize(std::min(size.width, kMaxTextWidth), kMaxTextHeight));
        size = label->getContentSize();
    }
    return GNSize(std::ceil(size.width), std::ceil(size.height));
}

} // namespace

GNToast::~GNToast() = default;

GNToast* GNToast::makeText(const std::string& text) {
    return gnCreateAutoreleased<GNToast>([&text](GNToast* toast) { return toast->initWithText(text); });
}

bool GNToast::initWithText(const std::string& text) {
    mText = text;
    return true;
}

GNToast* GNToast::setDuration(int64_t milliseconds) {
    theSettings()->setDuration(milliseconds);
    return this;
}

GNToast* GNToast::setGravity(int gravity) {
    theSettings()->setGravity(gravity);
    return this;
}

// The offsets belong to the toast, not to its settings, and the one-argument setGravity() leaves
// them as they are.
GNToast* GNToast::setGravity(int gravity, int64_t offsetLeft, int64_t offsetTop) {
    theSettings()->setGravity(gravity);
    mOffsetLeft = offsetLeft;
    mOffsetTop = offsetTop;
    return this;
}

GNToast* GNToast::setPostion(const GNPoint& position) {
    theSettings()->setPostition(position);
    return this;
}

// From the first call on, the toast is cut off from the shared settings: changes made to them
// earlier are in the copy, later ones do not reach it.
GNToastSettings* GNToast::theSettings() {
    if (!mSettings) {
        auto* copy = static_cast<GNToastSettings*>(GNToastSettings::getSharedSettings()->copy());
        mSettings = copy;
        // copy() hands over a reference and mSettings has taken its own, so the first one is given
        // back.
        copy->release();
    }
    return mSettings;
}

void GNToast::show(int type) {
    // A toast that never asked for settings of its own reads the shared ones at this moment,
    // without copying them.
    GNToastSettings* settings = mSettings ? mSettings.get() : GNToastSettings::getSharedSettings();
    GNTexture2D* image = settings->imageForType(type);
    const int location = settings->getImageLocation();

    GNLabelTTF* label = GNLabelTTF::create(mText.c_str(), kFontName, kFontSize, GNSize(), kGNTextAlignmentCenter,
                                           kGNVerticalTextAlignmentCenter);
    const GNSize text = measuredText(label);
    // Five points of room on each side of the centred text; the box sizes below are worked out
    // from the bare text, not from this.
    const GNSize labelSize(text.width + 10.0f, text.height + 10.0f);
    label->setDimensions(labelSize);
    label->setColor({255, 255, 255});
    label->enableShadow(GNSize(1.0f, -1.0f), 1.0f, 0.0f);

    // The layout in points with y downwards, as the box is measured from its top left.
    const GNSize imageSize = image ? image->getContentSize() : GNSize();
    GNSize box;
    GNPoint labelCentre(labelSize.width / 2.0f, labelSize.height / 2.0f);
    GNPoint imageOrigin;
    bool imageShown = false;
    if (image && location == GNToastSettings::kImageLocationTop) {
        // Image above text, 10 points from the top. With text 100 x 20 and an image 40 x 30 the
        // box is 120 x 80, the image starts at (40, 10) and the label's centre is (60, 65), the
        // middle of what lies below 30 + 20.
        box = GNSize(std::max(text.width, imageSize.width) + 20.0f, imageSize.height + text.height + 30.0f);
        labelCentre = GNPoint(box.width / 2.0f, imageSize.height + 20.0f + (box.height - imageSize.height - 20.0f) / 2.0f);
        imageOrigin = GNPoint((box.width - imageSize.width) / 2.0f, 10.0f);
        imageShown = true;
    } else if (image && location == GNToastSettings::kImageLocationLeft) {
        // Image left of text, 10 points from the left edge. The same sizes give a box of 170 x 50,
        // the image at (10, 10) and the label's centre at (115, 25).
        box = GNSize(imageSize.width + text.width + 30.0f, std::max(text.height, imageSize.height) + 20.0f);
        labelCentre = GNPoint(imageSize.width + 20.0f + (box.width - imageSize.width - 20.0f) / 2.0f, box.height / 2.0f);
        imageOrigin = GNPoint(10.0f, (box.height - imageSize.height) / 2.0f);
        imageShown = true;
    } else if (!image) {
        box = GNSize(text.width + 20.0f, text.height + 20.0f);
        labelCentre = GNPoint(box.width / 2.0f, box.height / 2.0f);
    }
    const GNPoint labelOrigin(std::ceil(labelCentre.x - labelSize.width / 2.0f),
                              std::ceil(labelCentre.y - labelSize.height / 2.0f));

    GNNodeRGBA* view = GNNodeRGBA::create();
    // With cascading on, fading the view alone fades the background, label and picture together;
    // the background keeps its 179 as the share it has at full opacity.
    view->setCascadeOpacityEnabled(true);
    view->setContentSize(box);
    view->setAnchorPoint(GNPoint(0.5f, 0.5f));
    view->addChild(GNLayerColor::create(gnColor4B{0, 0, 0, kBoxOpacity}, box.width, box.height));
    // Turns the layout's downward y into the node's upward y. In the image-above example the label
    // is 110 x 30 with its origin at (5, 50), so its centre lands at y = 80 - 50 - 15 = 15.
    label->setPosition(GNPoint(labelOrigin.x + labelSize.width / 2.0f,
                               box.height - labelOrigin.y - labelSize.height / 2.0f));
    view->addChild(label);
    if (imageShown) {
        GNSprite* picture = GNSprite::createWithTexture(image);
        picture->setAnchorPoint(GNPoint(0.0f, 0.0f));
        picture->setPosition(GNPoint(imageOrigin.x, box.height - imageOrigin.y - imageSize.height));
        view->addChild(picture);
    }

    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    GNPoint centre(window.width / 2.0f, window.height / 2.0f);
    switch (settings->getGravity()) {
    case GNToastSettings::kGravityTop:
        centre.y = kEdgeDistance;
        break;
    case GNToastSettings::kGravityBottom:
        centre.y = window.height - kEdgeDistance;
        break;
    case GNToastSettings::kGravityCenter:
        break;
    default:
        centre = settings->getPostition();
        break;
    }
    // The centre is still measured downwards here, so a positive top offset lowers the box: in a
    // window 320 high, top gravity with an offset of 10 gives 320 - (45 + 10) = 265.
    view->setPosition(GNPoint(centre.x + static_cast<float>(mOffsetLeft),
                              window.height - (centre.y + static_cast<float>(mOffsetTop))));

    GNNode* parent = notificationNode();
    // The old box may belong to this same toast when it is shown twice; it goes before the new one
    // is added, so the tag stays unique.
    if (GNNode* previous = parent->getChildByTag(kViewTag)) {
        takeAway(previous);
    }
    // The former toast must stop listening before the assignment below, which may drop the last
    // reference to it.
    if (shownToast && shownToast != this) {
        shownToast->stopListening();
    }
    gnAssignRetained(shownToast, this);

    // Starts invisible, since the fade-in runs from the current opacity up to 255.
    view->setOpacity(0);
    parent->addChild(view, 0, kViewTag);
    if (!view->isRunning()) {
        view->onEnter();
        view->onEnterTransitionDidFinish();
    }
    GNFadeTo* fadeIn = GNFadeTo::create(kFadeSeconds, 255);
    fadeIn->setTag(kFadeInTag);
    view->runAction(fadeIn);
    // The wait runs beside the fade-in, not after it: with 3000 ms the fade-out begins 3 seconds
    // after show() and ends 0.2 seconds later.
    view->runAction(GNSequence::createWithTwoActions(
        GNDelayTime::create(static_cast<float>(settings->getDuration()) / 1000.0f),
        GNCallFunc::create(this, gnCallFuncSelector(&GNToast::hideToast))));
    mView = view;
    mHidden = false;
    // A toast shown again while it still listens is not registered a second time. INT_MIN puts it
    // ahead of other targeted delegates, and without a dispatcher the flag stays false.
    if (!mListening) {
        if (GNTouchDispatcher* touches = GNDirector::sharedDirector()->getTouchDispatcher()) {
            touches->addTargetedDelegate(this, INT_MIN, true);
            mListening = true;
        }
    }
}

// Both the timer and a touch arrive here; after a touch, the timer's later call finds mHidden set
// and does nothing.
void GNToast::hideToast() {
    if (mHidden || !mView) {
        return;
    }
    mHidden = true;
    // Otherwise a toast touched within its first 0.2 seconds would have two fades setting its
    // opacity at once.
    mView->stopActionByTag(kFadeInTag);
    mView->runAction(GNFadeTo::create(kFadeSeconds, 0));
    stopListening();
}

void GNToast::removeToast() {
    stopListening();
    if (mView) {
        // The box may already have been taken out by a later toast; takeAway() then finds no
        // parent and returns. mView holds the box until the removal is done.
        takeAway(mView);
        mView.reset();
    }
}

bool GNToast::gnTouchBegan(GNTouch* touch, GNEvent* /*event*/) {
    if (mHidden || !mView) {
        return false;
    }
    // In the box's own space the test is a plain rectangle from (0, 0) to its size, edges
    // included. A miss returns false, which leaves the touch to others.
    const GNPoint local = mView->convertToNodeSpace(touch->getLocation());
    const GNSize size = mView->getContentSize();
    if (local.x < 0.0f || local.y < 0.0f || local.x > size.width || local.y > size.height) {
        return false;
    }
    hideToast();
    return true;
}

void GNToast::stopListening() {
    if (!mListening) {
        return;
    }
    mListening = false;
    if (GNTouchDispatcher* touches = GNDirector::sharedDirector()->getTouchDispatcher()) {
        touches->removeDelegate(this);
    }
}

} // namespace mvutil
