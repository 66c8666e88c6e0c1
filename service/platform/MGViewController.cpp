/*
 * Lays a page and its continue strip over the game and turns touches into actions. viewDidLoad
 * computes the layout, hangs the strip on the director's notification node and starts listening;
 * removeFromView undoes this, from the destructor too. A touch that ends off the strip shows the
 * page, one on the strip goes through clickContinue to the backend. Later loads of the page are
 * refused in shouldStartLoad, resolved on a background thread and brought back to the main thread
 * to be opened.
 */
#include "service/platform/MGViewController.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/HttpTransport.h"
#include "service/platform/MoreGamesBackendRichMoreGames.h"
#include "service/platform/MoreGamesThread.h"
#include "service/platform/UrlOpener.h"

#include <algorithm>
#include <climits>

namespace mvinternal {

using gannet::GNRect;
using gannet::GNSize;

namespace {

// The director's notification node; one is made (and entered) while the game has none.
gannet::GNNode* notificationNode() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    gannet::GNNode* node = director->getNotificationNode();
    if (!node) {
        node = gannet::GNNode::create();
        director->setNotificationNode(node);
        node->onEnter();
    }
    return node;
}

bool isDoubleSize(const std::string& imageName) {
    return imageName.find("@2x") != std::string::npos;
}

} // namespace

MGViewController::Layout MGViewController::layoutFor(bool landscape, float width, float height,
                                                     const std::function<GNSize(const std::string&)>& imageSize) {
    Layout layout;
    if (landscape) {
        // Sorting the sides makes the result the same whichever way round the caller passes them.
        const float longSide = std::max(width, height);
        const float shortSide = std::min(width, height);
        layout.view = GNRect(0.0f, 0.0f, longSide, shortSide);
        layout.imageName = shortSide > 320.0f ? "mg_continue@2x.png" : "mg_continue.png";
        const GNSize image = imageSize(layout.imageName);
        // The image is scaled to fill the short side. An 80 by 320 image on a 1024 by 768 screen
        // grows 2.4 times to 192 wide, so the strip starts at x 832 and the page gets the 832
        // points left of it. An image without height gives a strip of width 0 and the page takes
        // everything.
        const float buttonWidth =
            image.height > 0.0f ? static_cast<float>(image.width * (shortSide / image.height)) : 0.0f;
        layout.button = GNRect(longSide - buttonWidth, 0.0f, buttonWidth, shortSide);
        layout.webView = GNRect(0.0f, 0.0f, longSide - buttonWidth, shortSide);
    } else {
        layout.view = GNRect(0.0f, 0.0f, width, height);
        layout.imageName = height > 320.0f ? "mg_continue-portrait@2x.png" : "mg_continue-portrait.png";
        const GNSize image = imageSize(layout.imageName);
        // Here the width is filled: a 320 by 80 image on a 640 wide screen becomes 160 high. With
        // y running down, the strip lies at the top and the page starts at y 160.
        const float buttonHeight =
            image.width > 0.0f ? static_cast<float>(image.height * (width / image.width)) : 0.0f;
        layout.button = GNRect(0.0f, 0.0f, width, buttonHeight);
        layout.webView = GNRect(0.0f, buttonHeight, width, height - buttonHeight);
    }
    return layout;
}

MGViewController* MGViewController::create(const std::string& moduleId, const std::string& pagePath) {
    auto* controller = new MGViewController(moduleId, pagePath);
    // The caller gets an autoreleased object and must retain it to keep it.
    controller->autorelease();
    return controller;
}

MGViewController::MGViewController(const std::string& moduleId, const std::string& pagePath)
    : mModuleIdentifier(moduleId), mPagePath(pagePath) {}

MGViewController::~MGViewController() {
    removeFromView();
    // The page host was given this pointer by show, so it has to let go before the object is gone.
    if (mPageShown) {
        WebPageHostSeam::get().hide(this);
    }
}

void MGViewController::viewDidLoad() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    const GNSize win = director->getWinSize();
    float width = 0.0f;
    float height = 0.0f;
    FrameworkWrapper::getScreenSize(&width, &height);
    // Without a known screen size the game's window stands in, and both scales below become 1.
    if (width <= 0.0f || height <= 0.0f) {
        width = win.width;
        height = win.height;
    }
    // The game runs in landscape; a screen taller than wide is held upright.
    mLayout = layoutFor(width >= height, width, height, [](const std::string& name) {
        // This sprite serves only to measure the texture; a missing image yields an empty size,
        // which layoutFor copes with.
        gannet::GNSprite* image = gannet::GNSprite::create(name.c_str());
        if (!image || !image->getTexture()) {
            return GNSize();
        }
        // A double-size image counts two pixels to the point: 200 by 640 pixels measure 100 by
        // 320.
        const float scale = isDoubleSize(name) ? 2.0f : 1.0f;
        return GNSize(static_cast<float>(image->getTexture()->getPixelsWide()) / scale,
                      static_cast<float>(image->getTexture()->getPixelsHigh()) / scale);
    });
    gannet::GNSprite* strip = gannet::GNSprite::create(mLayout.imageName.c_str());
    // A positive window means a positive view as well, because of the fallback above, so the
    // divisions by the view's size cannot hit zero.
    if (strip && win.width > 0.0f && win.height > 0.0f) {
        // Screen points (y down) to the game's points (y up).
        const float scaleX = win.width / mLayout.view.size.width;
        const float scaleY = win.height / mLayout.view.size.height;
        const GNRect& button = mLayout.button;
        const GNSize content = strip->getContentSize();
        strip->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        // The anchor is the lower left corner, so y is measured from the bottom: a strip 160 high
        // at the top of a 480 high view sits at 480 - 0 - 160 = 320, before scaling.
        strip->setPosition(gannet::GNPoint(button.origin.x * scaleX,
                                           (mLayout.view.size.height - button.origin.y - button.size.height) * scaleY));
        if (content.width > 0.0f && content.height > 0.0f) {
            strip->setScaleX(button.size.width * scaleX / content.width);
            strip->setScaleY(button.size.height * scaleY / content.height);
        }
        notificationNode()->addChild(strip);
        // A parent that is not running does not enter its new child, so the strip is entered by
        // hand; removeFromView has the matching exit.
        if (!strip->isRunning()) {
            strip->onEnter();
            strip->onEnterTransitionDidFinish();
        }
        mStrip = strip;
    } else {
        FrameworkWrapper::logWarning("More games: no continue strip " + mLayout.imageName + "; a tap goes on");
    }
    if (gannet::GNTouchDispatcher* touches = director->getTouchDispatcher()) {
        // INT_MIN is the lowest priority number there is, and the last argument asks for claimed
        // touches to be swallowed. gnTouchBegan claims every one, which keeps them from the game
        // underneath.
        touches->addTargetedDelegate(this, INT_MIN, true);
        mListening = true;
    }
    gohome();
}

// Only logs; the page itself is opened by gnTouchEnded.
void MGViewController::gohome() {
    FrameworkWrapper::logWarning("More games: the page " + mPagePath + " is not opened unasked; a tap opens it");
}

void MGViewController::clickContinue() {
    // The backend may drop its controller during the call below, so this reference keeps the
    // object alive until the method returns.
    const gannet::GNRetained<MGViewController> keep(this);
    if (mPageShown) {
        // Cleared before the host is called, so the destructor does not hide the page a second
        // time.
        mPageShown = false;
        WebPageHostSeam::get().hide(this);
    }
    MoreGamesBackendRichMoreGames::onPlayButtonClicked(mModuleIdentifier);
}

void MGViewController::removeFromView() {
    // Each part is guarded by its own state, so a second call, such as the destructor's, does
    // nothing.
    if (mListening) {
        mListening = false;
        if (gannet::GNTouchDispatcher* touches = gannet::GNDirector::sharedDirector()->getTouchDispatcher()) {
            touches->removeDelegate(this);
        }
    }
    if (mStrip) {
        gannet::GNNode* parent = mStrip->getParent();
        if (parent) {
            // Mirrors the entry by hand in viewDidLoad: removal from a parent that is not running
            // would not send the strip its exit calls.
            if (mStrip->isRunning() && !parent->isRunning()) {
                mStrip->onExitTransitionDidStart();
                mStrip->onExit();
            }
            parent->removeChild(mStrip.get(), true);
        }
        mStrip.reset();
    }
}

bool MGViewController::shouldStartLoad(const std::string& address) {
    // gnTouchEnded arms this for the page's own address. It lets one load through, and the next
    // one is treated as a link.
    if (mHomeRequestArmed) {
        mHomeRequestArmed = false;
        return true;
    }
    mITunesURL = address;
    openReferralURL(address);
    return false;
}

void MGViewController::didFailLoad(const std::string& failingAddress, const std::string& description) {
    FrameworkWrapper::logWarning("More games: " + failingAddress + ": " + description);
}

std::string MGViewController::resolveReferral(const std::string& address) {
    constexpr int kMostRedirections = 10;
    std::string answered = address;
    std::string next = address;
    for (int hop = 0; hop <= kMostRedirections; ++hop) {
        HttpTransportRequest request;
        request.url = next;
        // Redirects come back here one at a time, so the loop can count them: hops 0 to 10 allow
        // at most eleven requests.
        request.followRedirects = false;
        request.limits = HttpTransport::defaultLimits();
        request.limits.maxResponseBytes = 1024u * 1024u;
        const HttpTransportResponse response = HttpTransportSeam::get().perform(request);
        if (!response.completed) {
            // One request that does not complete voids the whole chain; connectionDidFinishLoading
            // takes the empty string as a failure.
            return std::string();
        }
        if (response.status < 300 || response.status >= 400 || response.redirectLocation.empty()) {
            return answered;
        }
        answered = next;
        next = response.redirectLocation;
    }
    return answered;
}

void MGViewController::openReferralURL(const std::string& address) {
    // The task copies the address and does not hold this controller, which may be gone before the
    // network answers. The controller on show is looked up afresh on the main thread.
    MoreGamesThread::runInBackground([address] {
        const std::string found = resolveReferral(address);
        mvutil::Framework::runOnMainThread([found] {
            if (MGViewController* controller = MoreGamesBackendRichMoreGames::getControllerOnShow()) {
                controller->connectionDidFinishLoading(found);
            } else if (!found.empty()) {
                // The page has gone meanwhile; the player still asked for the link.
                UrlOpenerSeam::get().open(found);
            }
        });
    });
}

void MGViewController::connectionDidFinishLoading(const std::string& address) {
    // A failed connection opens nothing.
    if (address.empty()) {
        return;
    }
    mITunesURL = address;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test,
    // and a case-sensitive one.
    if (address.rfind("https://", 0) != 0) {
        FrameworkWrapper::logWarning("More games: no opener for " + address + ": only https addresses are opened");
        return;
    }
    UrlOpenerSeam::get().open(address);
}

bool MGViewController::isInStrip(gannet::GNTouch* touch) const {
    // With no strip to aim at, a tap anywhere continues, so the player is not stuck behind the
    // swallowed touches.
    if (!mStrip) {
        return true;
    }
    // The conversion undoes the strip's position and scale, so the point is compared with the
    // unscaled content size; the edges count as inside.
    const gannet::GNPoint local = mStrip->convertToNodeSpace(touch->getLocation());
    const GNSize size = mStrip->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

bool MGViewController::gnTouchBegan(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    // Every touch is the page's while it is on show.
    return true;
}

void MGViewController::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (isInStrip(touch)) {
        clickContinue();
        return;
    }
    // The player asked for the page.
    mHomeRequestArmed = true;
    // Both flags are set before show, so that a load asked for during that call already passes
    // shouldStartLoad and is not taken for a link.
    mPageShown = true;
    WebPageHostSeam::get().show(this, "file://" + mPagePath);
}

} // namespace mvinternal
